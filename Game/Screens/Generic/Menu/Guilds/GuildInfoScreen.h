#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Screens/Generic/Menu/GenericInfo/GenericInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"

class CFlashingButton;
class CSprite;
class CTextObject;
class CValueDisplay;
class TaskBase;

struct SGuildInfoScreenData;

namespace NGuild
{
class CSyncLocalGuildState;
} // namespace NGuild

// The clan hub under the name "GuildInfoScreen": one clan (the player's or another) with its
// header of facts, a column of side buttons and a content box showing one clan sub-screen at a
// time. It fetches the clan through the detailed fetch chain, refreshes it on a timer and when a
// sub-screen says it changed, repairs the player's clan record when the service disagrees with
// the profile, and runs the join, application and leave flows.
class CGuildInfoScreen : public CGenericInfoScreen,
                         public CObserver<NGuild::CJoinGuildResultEvent>,
                         public CObserver<NGuild::CLeaveGuildResultEvent>,
                         public CObserver<NGuild::CLocalGuildInfoModifiedEvent>,
                         public CObserver<NGuild::CLocalGuildSpinnerEvent>,
                         public CObserver<NGuild::CLocalGuildErrorEvent>,
                         public CObserver<NGuild::CLocalGuildNotificationEvent>,
                         public CObserver<NGuild::CLocalGuildInfoInvalidatedEvent>,
                         public CObserver<NGuild::CRemoteGuildSelectedEvent>,
                         public CObserver<NGuild::CRemoteGuildLoadedEvent>,
                         public CObserver<NGuild::CRemoteGuildClosedEvent>,
                         public CScreenDataReceiver<SGuildInfoScreenData>
{
public:
    explicit CGuildInfoScreen(CGameSystemPointers* pointers);
    ~CGuildInfoScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;

    // --- Information screen ---
    void OpenKeyboardForField() override;
    void HandleButton(CBaseButton* button) override;
    void ShowBaseElements(uint32_t mask, bool hideOthers) override;
    // Redraws the header and (when the player's level changed) the side column, and picks the
    // sub-screen; nothing in another clan's view.
    void RefreshScreen() override;
    // The motto field: "Clan motto..." for a blank text, else the censored text.
    void UpdateEditFieldText(CTextObject* text, const std::string& value) override;
    void LoadPendingSubScreen() override;
    void CalculateScreenPoints() override;
    void TextInput(const std::string& text) override;
    void TextInputCancel() override;
    void TextInputAccept() override;
    void ResizeResponse() override;

    // --- Events ---
    void HandleEvent(NGuild::CJoinGuildResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLeaveGuildResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLocalGuildInfoModifiedEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLocalGuildSpinnerEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLocalGuildErrorEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLocalGuildNotificationEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLocalGuildInfoInvalidatedEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CRemoteGuildSelectedEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CRemoteGuildLoadedEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CRemoteGuildClosedEvent* event, bool& handled) override;

    // --- Refresh and repair ---
    // Starts a fetch: `resetShown` redraws everything afterwards; `force` starts it even while a
    // repair runs.
    void RequestGuildInfo(bool resetShown, bool force);
    // Takes a finished fetch: compares the service's membership with the profile's and redraws.
    void ProcessGuildInfo();
    void FixPlayersGuildState();
    void ProcessPlayerGuildStateResult(const NGuild::CSyncLocalGuildState& result);
    using CGenericInfoScreen::ShowErrorPopup;
    // `message` + a blank line + the error's text; "_Close" closes the hub with the popup.
    void ShowErrorPopup(const std::string& message, NGuild::EError::Enum error, const std::string& buttonSuffix);

    // --- Queries ---
    CTextObject* GetTitleText() const { return m_pTitleText; }
    CTextObject* GetMemberCountText() const { return m_pMemberCountText; }
    CTextObject* GetLeaderText() const { return m_pLeaderText; }
    CValueDisplay* GetScoreDisplay() const { return m_pScoreDisplay; }
    CBasePositionableObject* GetLeaderInset() const { return m_pLeaderInset; }
    CTextObject* GetMottoText() const { return m_pMottoText; }
    // The status box's text ("Open", "Full", ...), or null without status boxes.
    CTextObject* GetStatusText() const { return m_pStatusText; }
    CTextObject* GetBadgeText() const { return m_pBadgeText; }
    CSprite* GetBadgeCircle() const { return m_pBadgeCircle; }
    CBaseButton* GetSymbolButton() const { return m_pSymbolButton; }
    CBaseButton* GetOptionsButton() const { return m_pOptionsButton; }
    CBaseButton* GetMottoButton() const { return m_pMottoButton; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    const ScreenPointMap& GetScreenPoints() const { return m_ScreenPoints; }
    bool HasFetchTask() const { return m_pFetchTask != nullptr; }
    bool HasSyncTask() const { return m_pSyncTask != nullptr; }

    NGuild::SGuildInfo sGuildInfo;
    NGuild::SGuildInfo sShownGuildInfo;
    NGuild::SGuildInfo sRemoteGuildInfo;
    int iViewMode = 0; // 1 while another clan picked on the clan boards is shown
    bool bFromGuildList = false;
    NGuild::EError::Enum eFetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    double dPollCountdown = 0.0; // seconds
    bool bRefreshPending = false;
    SGuildJoinInfo sJoinInfoBeforeSync;
    // Every clan announcement in the chat invalidates the record for every viewer: a refresh asked
    // for starts no sooner than this after the last fetch began, so a burst makes one fetch.
    static constexpr double kMinRefreshIntervalSeconds = 5.0;
    double dSinceLastFetch = 0.0;

protected:
    // The chains the hub runs; tests give chains of their own.
    virtual std::shared_ptr<TaskBase> MakeFetchTask();
    virtual std::shared_ptr<NGuild::CSyncLocalGuildState> MakeSyncTask();

private:
    eREACH_Availability Reachability() const;
    // Tells the clan chat who the members are, so senders are named by the record.
    void HandMembersToChat();
    CPlayerProfileV1* Profile() const;
    std::string Censored(const std::string& text) const;
    // The error's human text after the message, as every error popup of the hub shows it.
    void BuildHeader();
    // Puts the header's leader ticker, motto and motto button back over their regions after a resize.
    void RefitHeader();
    // Stretches the title banner's middle to the title and puts the ends against it.
    void FitTitleBanner();
    // Where the options button's anchor stands: 60 points in from the right edge, mid title bar.
    CVec2 OptionsAnchorPosition() const;
    // The options button in the middle of region 6, under its anchor.
    void PlaceOptionsButton();
    // A leader ticker as wide as the region less 25 points, keeping the name shown.
    void FitLeaderTicker(float regionWidth);
    void LayOutTitle(const std::string& title);
    void SetSymbol(const NGuild::SGuildInfo& guild);
    void SetBackButtonFace(bool back);
    void RebuildSideColumn(int32_t perms, bool isMyClan, bool pendingHere);
    void SetHeaderButtonsEnabled(bool enabled);
    // Join and application checks, then the confirmation.
    void StartJoin(bool apply);
    void OpenConfirmation(class SConfirmationScreenData& data);
    void SendMemberChange(const std::string& oldPermissions, const std::string& newPermissions, int64_t medallions);
    void SaveProfileForUpload();
    void Close();

    std::shared_ptr<TaskBase> m_pFetchTask;
    std::shared_ptr<NGuild::CSyncLocalGuildState> m_pSyncTask;

    CBasePositionableObject* m_pTitleBanner = nullptr; // drawn last, over everything
    CSprite* m_pBannerLeft = nullptr;
    CSprite* m_pBannerMid = nullptr;
    CSprite* m_pBannerRight = nullptr;
    CTextObject* m_pTitleText = nullptr;
    CBasePositionableObject* m_pHeaderAnchor = nullptr;
    CBasePositionableObject* m_pSymbolParent = nullptr;
    CBasePositionableObject* m_pSymbol = nullptr;
    CBaseButton* m_pSymbolButton = nullptr;
    CTextObject* m_pMemberCountText = nullptr;
    CValueDisplay* m_pScoreDisplay = nullptr;
    CTextObject* m_pLeaderText = nullptr;
    CBasePositionableObject* m_pLeaderInset = nullptr; // region 5, holding the leader's ticker
    CSprite* m_pLeaderIcon = nullptr;
    CTextObject* m_pMottoText = nullptr;
    CBasePositionableObject* m_pMottoInset = nullptr; // region 7, holding the motto
    CBaseButton* m_pMottoButton = nullptr;
    CBasePositionableObject* m_pOptionsAnchor = nullptr; // inside its popping wrapper
    CBaseButton* m_pOptionsButton = nullptr;
    CSprite* m_pOptionsIcon = nullptr;
    CBasePositionableObject* m_pPlayerBox = nullptr;
    CBasePositionableObject* m_pStripInset = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    CBasePositionableObject* m_pBackAnchor = nullptr;
    CTextObject* m_pStatusText = nullptr;
    CTextObject* m_pBadgeText = nullptr;
    CSprite* m_pBadgeCircle = nullptr;
};
