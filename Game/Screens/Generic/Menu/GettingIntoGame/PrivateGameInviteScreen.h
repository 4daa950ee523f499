#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/FoundUser.h"
#include "Game/Events/InviteToPrivateGameEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Generic/Menu/SocialServiceButtons.h"

class BRFriendList;
class CBaseButton;
class CBasePositionableObject;
class CCompoundSprite;
class CFlashingButton;
class CFriendUIListItem;
class CSpriteChangeButton;
class CTextObject;
class CTransitionHelper;
class CTransitions;
class CUIList;
class TaskBase;
struct BRError;
struct BRMessageUserSearch;
struct BRResponseUserSearch;
struct SPrivateGameInviteScreenData;

namespace NGuild
{
class CFetchBasicGuildInfoTask;
} // namespace NGuild

// "PrivateGameInviteScreen": the lobby's child screen on which the player challenges a friend of
// the platform friend services or a clan mate to the lobby's private match. Connect pages stand
// in for the list until the player is signed in with a usable friend service; a toggle switches
// to the clan's members once the clan service has confirmed the player is in a clan.
class CPrivateGameInviteScreen : public CQuibsBaseScreen,
                                 public CObserver<CPlayerStatsReceivedEvent>,
                                 public CObserver<LoginCompleted>,
                                 public CObserver<CInviteToPrivateGameEvent>,
                                 public CObserver<ScreenResizedEvent>,
                                 public CObserver<CFoundUser>,
                                 public CScreenDataReceiver<SPrivateGameInviteScreenData>
{
public:
    enum eSubState
    {
        eClosed = 0,
        eTransIn = 1,
        eTransInLogin = 2,
        eLogin = 3,
        eTransOutLogin = 4,
        eLoadFriendList = 5,
        eTransInFriendList = 6,
        eFriendList = 7,
        eTransOutFriendList = 8,
        eTransOut = 9
    };
    static const char* const c_TempSubStateStrings[];

    // What the clan-membership check found; one check runs at a time.
    struct SPlayerGuildStatusResult
    {
        bool inGuild = false;
        NGuild::SGuildInfo guild;
        NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR;
    };
    static SPlayerGuildStatusResult s_PlayerGuildStatusResult;

    // Seconds of every sub-state transition.
    static constexpr float kTransitionSeconds = 0.25f;
    // The platform's message that carries a challenge.
    static constexpr const char* kChallengeMessage = "Play Kesh Vornix with me!";
    // The friend services' own invitation to the game.
    static constexpr const char* kAddFriendsMessage = SocialServiceButtons::kInviteText;
    static constexpr const char* kNoFriendsText = "No friends found.\nInvite some or connect another service!";
    // Facebook's friend limit, reported beside the player's count.
    static constexpr int kMaxFacebookFriends = 1000;
    // Once per run of the program; tests put it back.
    static void ResetFacebookFriendLimitSent();

    explicit CPrivateGameInviteScreen(CGameSystemPointers* pointers);
    ~CPrivateGameInviteScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    // Only in an idle state with no flashing button waiting.
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);

    void HandleEvent(CPlayerStatsReceivedEvent* event, bool& handled) override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(CInviteToPrivateGameEvent* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void HandleEvent(CFoundUser* event, bool& handled) override;

    // --- Sub-states ---
    void ChangeSubState(eSubState state);
    void ProcessTransition(eSubState state, float value);
    void TransitionFinished(eSubState state);
    void ProcessSubState(eSubState state, const SGameTime& time);
    static bool IsIdle(eSubState state) { return state == eLogin || state == eLoadFriendList || state == eFriendList; }

    // --- Rows ---
    void RequestPlayerGuildStatus(const std::string& userID);
    void RequestGuildInfo(const std::string& guildID);
    // Builds the friend rows once the friend list's search has finished.
    void CheckForFriends();
    void CheckForClanMates();
    CFriendUIListItem* CreateFriendEntry(SPlayerStats stats, bool alternate, const std::string& serviceKey);
    // Asks the lobby, when there is one, to invite the person to its private match.
    void InviteOpponent(const SPlayerStats& stats, const std::vector<std::string>& ids, const SMatchData& match);

    // --- Queries ---
    eSubState GetSubState() const { return m_eSubState; }
    bool IsClosing() const { return m_bClosing; }
    bool IsClanSource() const { return m_bClanSource; }
    bool IsPlatformInvitationInProgress() const { return m_bPlatformInviteInProgress; }
    bool AreFriendsBuilt() const { return m_bFriendsBuilt; }
    bool IsGuildStatusCheckRunning() const { return m_pGuildStatusTask != nullptr; }
    const SMatchData& GetMatchData() const { return m_MatchData; }
    BRFriendList* GetFriendList() const { return m_pFriendList.get(); }
    CUIList* GetList() const { return m_pList; }
    std::vector<CFriendUIListItem*> GetRows() const;
    // The texts the list shows in place of rows.
    std::vector<std::string> GetListMessages() const;
    const std::vector<CBasePositionableObject*>& GetPages() const { return m_Pages; }
    CSpriteChangeButton* GetToggleButton() const { return m_pToggleButton; }
    CTextObject* GetToggleText() const { return m_pToggleText; }
    CTextObject* GetAccountText() const { return m_pAccountText; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    // The flashing button inside a connect page (0 to 2), or null.
    CFlashingButton* GetPageButton(size_t page) const;
    CTextObject* GetServiceButtonText(const std::string& idPrefix) const;
    const std::vector<std::string>& GetInvitedProviderIDs() const { return m_InvitedProviderIDs; }
    const std::map<std::string, CFriendUIListItem*>& GetRowsByAccountID() const { return m_RowsByAccountID; }
    const std::map<std::string, CFriendUIListItem*>& GetRowsByProviderID() const { return m_RowsByProviderID; }

protected:
    using SearchCallback = std::function<void(const BRError*, BRResponseUserSearch)>;
    // The world outside, one call each, so a test can stand in for it.
    virtual BRSessionState GetSessionState() const;
    virtual std::string GetSignedInUserID() const;
    virtual bool IsInternetReachable() const;
    virtual void OpenSession(CBaseButton* button);
    virtual void SearchUsers(BRMessageUserSearch& message, SearchCallback callback);
    virtual std::unique_ptr<BRFriendList> CreateFriendList();
    virtual std::shared_ptr<TaskBase> CreateGuildStatusTask(const std::string& userID);
    virtual std::shared_ptr<NGuild::CFetchBasicGuildInfoTask> CreateGuildInfoTask(const std::string& guildID);
    virtual SPlayerStats GetLocalPlayerStats() const;

private:
    void BuildHeader();
    void BuildToggle();
    void BuildBackButton();
    void BuildPages();
    void BuildList();
    void BuildServiceButtons();
    void BuildTweens();
    void PlaceAnchoredButtons();
    void RunSubStateTransition(bool in);
    // Empties the row containers, both row tables and the list.
    void DeleteRows();
    void AddListMessage(const std::string& text);
    // Whether some friend service needs no log-in button.
    bool HasUsableService() const;
    bool IsFacebookConnectedLocally() const;
    void HandleChallenge(CFriendUIListItem* row);
    void HandleStats(CFriendUIListItem* row);
    void HandleToggle();
    void HandleServiceButton(const std::string& idPrefix);
    void ConnectToOnlineServices(CBaseButton* button);
    void ProcessGuildFetch();
    void CloseFromIdle();
    static CFriendUIListItem* FindRow(CBaseButton* button);

    std::unique_ptr<CTransitions> m_pOwnTransitions;
    std::unique_ptr<CTransitionHelper> m_pTweens;
    std::unique_ptr<CBasePositionableObject> m_pOverlayRoot;
    std::unique_ptr<CBasePositionableObject> m_pContentRoot;
    CCompoundSprite* m_pBackdrop = nullptr;
    float m_fBackdropAlpha = 0.0f; // the tweens move it; applied each frame
    CFlashingButton* m_pBackButton = nullptr;
    CBasePositionableObject* m_pBackNode = nullptr;
    std::vector<CBasePositionableObject*> m_Pages;
    std::vector<CBasePositionableObject*> m_RowContainers;
    int m_iListInGroup = -1;
    int m_iListOutGroup = -1;
    int m_iScreenInGroup = -1;
    int m_iScreenOutGroup = -1;
    CBasePositionableObject* m_pServiceButtonContainer = nullptr;
    std::vector<CFlashingButton*> m_ServiceButtons;
    CBasePositionableObject* m_pFriendsLoadingNode = nullptr;
    CBasePositionableObject* m_pClanLoadingNode = nullptr;
    CTextObject* m_pAccountText = nullptr;
    CBasePositionableObject* m_pHeaderNode = nullptr;
    CCompoundSprite* m_pHeader = nullptr;
    CTextObject* m_pTitle = nullptr;
    CBasePositionableObject* m_pToggleNode = nullptr;
    CSpriteChangeButton* m_pToggleButton = nullptr;
    CTextObject* m_pToggleText = nullptr;
    std::unique_ptr<BRFriendList> m_pFriendList;
    CUIList* m_pList = nullptr;
    std::vector<CTextObject*> m_ListMessages;
    std::map<std::string, CFriendUIListItem*> m_RowsByAccountID;
    std::map<std::string, CFriendUIListItem*> m_RowsByProviderID;
    std::vector<std::string> m_InvitedProviderIDs;
    std::map<std::string, CTextObject*> m_ServiceButtonTexts;
    CBaseButton* m_pPendingButton = nullptr;
    bool m_bClosing = false;
    bool m_bSignedInWhenShown = false;
    bool m_bUsableService = false;
    bool m_bFriendLookupActive = false;
    bool m_bFriendsBuilt = false;
    bool m_bFacebookCheckPending = false;
    bool m_bClanSource = false;
    bool m_bPlatformInviteInProgress = false;
    eSubState m_eSubState = eTransIn;
    int m_iSubStateTransition = -1;
    SMatchData m_MatchData;
    std::shared_ptr<TaskBase> m_pGuildStatusTask;
    std::shared_ptr<NGuild::CFetchBasicGuildInfoTask> m_pGuildFetchTask;
    NGuild::SGuildInfo m_Guild;
};
