#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CChatSystemManager;
class CExplodedPoppingObject;
class CPoppingBadgeListItem;
class CUIList;
struct SGuildInfoSubScreenData;

// The clan options popup ("GuildOptionsScreen") the hub opens for a member: every member may
// leave (a leader with other members hands the clan over first, a leader alone disbands it), and
// holders of the status-and-badge bit change the clan's entry status and minimum badge. It edits
// the hub's record in place and tells the hub through the local clan events.
class CGuildOptionsScreen : public CPopupScreenBase,
                            public CObserver<NGuild::CUpdateGuildResultEvent>,
                            public CObserver<NGuild::CLeaveGuildResultEvent>,
                            public CObserver<NGuild::CUpdateOwnerResultEvent>,
                            public CScreenDataReceiver<SGuildInfoSubScreenData>
{
public:
    explicit CGuildOptionsScreen(CGameSystemPointers* pointers);
    ~CGuildOptionsScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Back to the side menu from a panel, else closes; false (nothing done) while busy or moving.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);

    // --- Clan record ---
    void UpdateGuildStatus(int32_t status);
    void UpdateGuildMinimumBadge(const NBadges::SBadgeWinData& badge);
    void SendChatMessage(CChatSystemManager* chat, CChatMessage::eChatMessageType type, const std::string& name,
                         const std::string& text, int32_t rank);

    // --- Events ---
    void HandleEvent(NGuild::CUpdateGuildResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLeaveGuildResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CUpdateOwnerResultEvent* event, bool& handled) override;

    // --- Queries ---
    const std::vector<CBaseButton*>& GetSideButtons() const { return m_vSideButtons; }
    const std::map<int32_t, CBaseButton*>& GetStatusButtons() const { return m_StatusButtons; }
    const std::map<int32_t, CBasePositionableObject*>& GetStatusHighlights() const { return m_StatusHighlights; }
    CUIList* GetBadgeList() const { return m_pBadgeList; }
    const NBadges::SBadgeWinData& GetChosenBadge() const { return m_ChosenBadge; }
    bool IsBusy() const { return m_bBusy; }

protected:
    // The clan requests; each answers with its result event. Tests write them down instead.
    virtual uint32_t RequestUpdateGuild(const NGuild::SGuildInfo& guild);
    virtual uint32_t RequestLeaveGuild(bool allowDisband);
    virtual uint32_t RequestUpdateOwner(const std::string& newOwnerID, int32_t oldOwnerLevel);
    virtual uint32_t RequestAcceptMember(const std::string& memberID, bool accept);

private:
    void BuildBadgeChoices();
    void AddBadgeChoice(const NBadges::SBadgeWinData& badge);
    void OpenConfirmation(const std::string& title, const std::string& message, const std::string& suffix);
    void ShowSpinner(bool show, const std::string& text);
    void SendStatusRequest();
    void LeaveClan();
    bool IsOwner() const;
    // Any pop group popping in or out.
    bool AnyGroupMoving() const;
    void SetSideButtonsDisabled(bool disabled);

    CBaseButton* m_pPendingButton = nullptr;
    GuildScreenParts::SBanner m_Banner;
    std::map<int32_t, CBasePositionableObject*> m_StatusHighlights;
    std::map<int32_t, CBaseButton*> m_StatusButtons;
    std::vector<CBaseButton*> m_vSideButtons;
    CUIList* m_pBadgeList = nullptr;
    CExplodedPoppingObject* m_pSideMenu = nullptr;
    CExplodedPoppingObject* m_pStatusPanel = nullptr;
    CExplodedPoppingObject* m_pBadgePanel = nullptr;
    std::vector<CBasePositionableObject*> m_vOverlayObjects;
    std::map<std::string, NBadges::SBadgeWinData> m_BadgesByID;
    NGuild::SGuildInfo* m_pGuildInfo = nullptr;
    bool m_bBusy = false;
    NBadges::SBadgeWinData m_ChosenBadge;
    bool m_bBadgeInput = false;
};
