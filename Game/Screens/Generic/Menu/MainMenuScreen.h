#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/DisplayEmailSupportButtonEvent.h"
#include "Game/Events/DisplaySpinnerStatusTextEvent.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Events/ChoseServerSave.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Events/NewsSeen.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Events/WinsLossesUpdatedEvent.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"
#include "Game/Events/PowerXpMultsAllConsumedEvent.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Events/RequestSaveEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Objects/Account/ContextSwitchTask.h"
#include "Game/Objects/Invites/InvitesListener.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/UserInterface/MainMenuState.h"
#include "Game/Screens/Generic/Menu/MainMenuClouds.h"
#include "Game/Screens/Generic/Menu/MainMenuContext.h"
#include "Game/Screens/Generic/Menu/MainMenuWidgets.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"

class CBasePositionableObject;
class CColouredQuad;
class CCompoundSpriteButton;
class CSpriteButtonFromTexture;
class CCompoundSprite;
class CFlashingButton;
class CInputBlockScreen;
class CMainMenuAreas;
class CMainMenuButtons;
class CMainMenuCloudButton;
class CMainMenuSideButtons;
class CMainMenuSlide;
class CMainMenuGifts;
class CMainMenuNavigation;
class CMainMenuNotifications;
class CMainMenuReactions;
class CMainMenuSignIn;
class CMainMenuStates;
class CMainMenuPopupQueue;
class CMainMenuStartup;
class CMainMenuUploadWaiter;
class CMainMenuVideoPrompt;
class CMainMenuChallengeButton;
class CMainMenuWeeklyRewards;
class CSprite;
class CSpriteChangeButton;
class CStoreButton;
class CTextObject;
class CVec2;
class CompoundTask;
class C_WebPopupInterface;
class CMenuCloudSaveReactions;
struct SCompoundSprite;
class IContextSwitch_Task;
namespace TournamentSeason
{
class CSeasonData;
}
namespace NLeaderboard
{
class CLeaderboardFetchRewardsTask;
}
struct SMainMenuScreenData;

// The hub of the front end. A state machine plays the opening (user switch, fade-in, the start-up
// task chain, the title, the slide-in), offers the five main buttons and the bar and side
// buttons, and hands over to the areas it opens: sub-menus take the main buttons' place, full
// screens drop the menu under a dark overlay. Popups asked for from anywhere are queued and
// opened one at a time. The screen holds its widgets and its contract; the policies are its
// parts', which share the menu's context (CMainMenuContext) and reach the screen only through
// this public interface. Main thread only.
class CMainMenuScreen : public CQuibsBaseScreen,
                        public CObserver<COpenMenuPopupEvent>,
                        public CObserver<CDiscardMenuPopupsEvent>,
                        public CObserver<CSimulateMenuButtonPressEvent>,
                        public CObserver<DisplaySpinnerStatusTextEvent>,
                        public CObserver<CEnergyUpdated>,
                        public CObserver<CRequestSaveEvent>,
                        public CObserver<ProfileUploadCompleted>,
                        public CObserver<LoginCompleted>,
                        public CObserver<DisplayEmailSupportButtonEvent>,
                        public CObserver<CMoveToMainMenuEvent>,
                        public CObserver<ScreenResizedEvent>,
                        public CObserver<PowerXpMultsAllConsumedEvent>,
                        public CObserver<CInitialProfileLoadEvent>,
                        public CObserver<CAdWillNotShow>,
                        public CObserver<CWatchMatchEvent>,
                        public CObserver<Tournament::PendingMatchupEvent>,
                        public CObserver<Tournament::GoToTournamentEvent>,
                        public CObserver<BRSKUSettingsUpdatedEvent>,
                        public CObserver<ChoseServerSave>,
                        public CObserver<COpenClanChatEvent>,
                        public CObserver<CWinsLossesUpdatedEvent>,
                        public CObserver<CSKUFieldUpdatedEvent>,
                        public CObserver<CNewsSeen>,
                        public CObserver<CDrawWebPopup>,
                        public CObserver<CNewItemsNotificationUpdated>,
                        public Invites::Listener,
                        public IMainMenuState,
                        public CScreenDataReceiver<SMainMenuScreenData>
{
public:
    // The menu's states, compared by number by other screens.
    using eState = EMainMenuState;
    using enum EMainMenuState;

    using SMainButtonInfo = SMainMenuButtonInfo;

    explicit CMainMenuScreen(CGameSystemPointers* pointers);
    ~CMainMenuScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // True when there is no user-switch task, else whether it has finished.
    bool HasCompletedLoading();

    // --- States ---
    // Switches the state and runs the new state's entry actions.
    void ChangeState(eState state);
    // Sets the state and its visuals at once, without animation or entry actions.
    void ForceState(eState state);
    // Opens the area named by the hit button, then changes to the state.
    void ActOnHitButton(eState nextState);
    eState GetState() const { return m_Context.m_eState; }
    bool IsShowingMenu() const override
    {
        return static_cast<int32_t>(m_Context.m_eState) >= static_cast<int32_t>(eMM_ShowMenu);
    }
    // Whether the menu was opened with a record of its own.
    bool WasOpenedWithData() const { return m_Context.m_bOpenedWithData; }
    // Clears the tutorial tips, saves, and starts the "Tutorial" room when the room list has it;
    // false when there is no such room.
    static bool StartTutorial(CGameSystemPointers* pointers);
    // Starts the "CardBattleTutorial" room when the room list has it; false when there is none.
    static bool StartCardBattleTutorial(CGameSystemPointers& pointers);

    // --- Buttons ---
    // Every named action of the menu: buttons, popup answers and simulated presses.
    void HandleButton(const std::string& name, const std::string& argument);
    const SMainButtonInfo* GetMainButtonInfo(const std::string& name) const;
    const std::vector<SMainButtonInfo>& GetMainButtonInfos() const { return m_Widgets.m_MainButtonInfos; }

    // --- Popups ---
    // Whether a popup or blocking screen is open anywhere in the screen tree.
    bool GetPopupsOpen();
    bool GetPopupsQueued() const;
    bool IsPopupQueued(const std::string& name) const;
    // Removes the queued requests (only those not kept, unless includeKept) and returns them in order.
    std::list<COpenMenuPopupEvent> DiscardPopups(bool includeKept);
    std::list<COpenMenuPopupEvent> DiscardPopupsOfType(const std::string& name, bool includeKept);
    const std::list<COpenMenuPopupEvent>& GetPopupQueue() const;
    const std::string& GetOpenPopupName() const;
    // Builds or rebuilds the cloud save button in the bottom bar.
    void UpdateCloudConnectButton();

    // --- Frame ---
    // Drifts the clouds along their arc; they re-enter at the other end.
    void ProcessClouds(float deltaSeconds);
    using SCloud = CMainMenuClouds::SCloud;
    std::vector<SCloud>& GetClouds() { return m_Context.m_pClouds->GetClouds(); }
    // Sets the local notifications up, once per run, as the menu first becomes idle.
    void RegisterNotifications();
    // Looks at the received notifications at most every 10 s: an update notice for a newer
    // version asks to update. now: calendar seconds.
    void ProcessPushNotifications(int64_t now);
    int64_t GetNextPushCheck() const;
    // The set-up runs once per run, however many menus are built.
    static inline bool s_bNotificationsSetUp = false;

    // --- Sub-menus ---
    // A screen that closes towards a sub-menu (empty: the top level) hands the menu its name.
    void ReturnToSubMenu(const std::string& subMenu);
    // In the idle menu, leaves for the store with the data; elsewhere asks each sub-screen in
    // turn to close towards the store, until one agrees and takes the data.
    void GoToShop(std::unique_ptr<IScreenData> data);
    // The button groups a sub-menu slides in and out with its own buttons.
    CBasePositionableObject* GetDailySpinButtonGroup() const { return m_Widgets.m_pDailySpinGroup.get(); }
    CBasePositionableObject* GetClansButtonGroup() const { return m_Widgets.m_pClansGroup.get(); }
    CStoreButton* GetStoreButton() const { return m_Widgets.m_pStoreButton; }

    // --- Events ---
    void HandleEvent(COpenMenuPopupEvent* event, bool& handled) override;
    void HandleEvent(CDiscardMenuPopupsEvent* event, bool& handled) override;
    void HandleEvent(CSimulateMenuButtonPressEvent* event, bool& handled) override;
    void HandleEvent(DisplaySpinnerStatusTextEvent* event, bool& handled) override;
    // In the idle menu: the earn-energy button shows while the energy is 4 or less.
    void HandleEvent(CEnergyUpdated* event, bool& handled) override;
    // Saves the profile and uploads it at once.
    void HandleEvent(CRequestSaveEvent* event, bool& handled) override;
    // A failed upload under the upload waiter is retried up to the settings' maximum, then the
    // player chooses between retrying and the local profile.
    void HandleEvent(ProfileUploadCompleted* event, bool& handled) override;
    // A login that opened the session uploads the profile, behind the upload waiter when the
    // settings ask for one.
    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(DisplayEmailSupportButtonEvent* event, bool& handled) override;
    // Every open sub-screen closes towards the menu.
    void HandleEvent(CMoveToMainMenuEvent* event, bool& handled) override;
    // The corner buttons keep their distances from the window's edges (the support button stays).
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    // The last booster ran out: the renewal is offered once per profile, from the idle menu or a
    // sub-menu with nothing in the way; elsewhere the event waits for a later frame.
    void HandleEvent(PowerXpMultsAllConsumedEvent* event, bool& handled) override;
    // The first profile load of the run: "startSession", the profile's sound switches, a save.
    void HandleEvent(CInitialProfileLoadEvent* event, bool& handled) override;
    // An advert the menu waited for will not show: the pressed game mode opens.
    void HandleEvent(CAdWillNotShow* event, bool& handled) override;
    // The offer of a rewarded advert before a battle; true when it was made, and the mode then
    // waits for the answer. Made at most once per menu unless an accepted advert ended.
    bool ShowVideoPrompt();
    bool IsWaitingForVideo() const;
    // The link the cross-promotion button opens; empty while none is offered.
    void SetCrossPromoLink(const std::string& link);
    // The challenge shown by the challenge button (owned by the live events); null for none.
    void SetChallengeEvent(const CVornixSpecialEvents::BRRazeviChallenge* challenge);
    // The change-log page, while it is up; null otherwise.
    const C_WebPopupInterface* GetWebPopup() const { return m_Context.m_pWebPopup.get(); }
    bool IsWebPopupOpen() const { return m_Context.m_bWebPopupOpen; }
    // Whether a screen is open over which the menu neither opens the store for a link nor offers
    // the booster.
    bool IsStoreBlockingScreenOpen() const;

    // --- Reactions ---
    // The cloud button: "NOT CONNECTED!" without a network, the player's statistics when signed
    // in, else the login.
    void CloudConnect();
    // The badge with the number of new items on the powers-and-towers button, and its glow.
    void UpdateTowersQuibsNewItems();
    // An accepted private-match invitation that failed: an alert queued with the error's text.
    void HandlePrivateMatchAcceptedError(int error);
    CSprite* GetNewItemsBadge() const { return m_Widgets.m_pNewItemsBadge; }
    // The input block shown while the profile uploads after a login; null when none.
    CInputBlockScreen* GetUploadWaiter() const;
    CSpriteChangeButton* GetEmailSupportButton() const { return m_Widgets.m_pEmailSupportButton; }
    // Set when the cloud button or a login prompt opens a login: the next successful upload then
    // tells the player their data is backed up. A failed login or a failed upload clears it.
    static inline bool s_bShowBackupNotification = false;
    // The upload that a sign-in waited for went through: the notice shows once the menu is idle
    // with nothing over it, so it never stands over a menu that is still coming up.
    static inline bool s_bBackupNotificationDue = false;
    // A successful upload of the run was seen; the first one is handled once a menu is past its
    // start-up states (a new account's upload may end while its fresh menu is still coming up).
    static inline bool s_bFirstUploadSeen = false;
    // The first successful upload of the run was handled: the online mark was asked for.
    static inline bool s_bFirstUploadHandled = false;
    // "BACKING UP DATA", with the support address.
    void ShowBackupNotification();
    // The achievements sign-in was tried in this run.
    static inline bool s_bTriedAuthenticateAchievementScoreInterface = false;
    // Once the menu has slid in: the achievements sign-in, once a run, while signed out of it.
    void AuthenticateAchievementsOnce();
    // The achievements' progress tested again.
    void SetupWidget();
    // Once per run, after the first successful upload: the game marks the player online, which
    // makes the signed-in profile valid for its saves again.
    void ProcessFirstUpload();
    // The due backup notice, on the idle menu with no popup open or waiting.
    void ProcessBackupNotification();
    // In the idle menu: the sign-in prompt while signed out (once the battle score reaches 100),
    // and its 250-medallion reward once the player has seen it and signed in.
    void ProcessZelkLoginPrompt();
    // The battle score from which a signed-out player is asked to sign in.
    static constexpr uint64_t kSignInPromptBattleScore = 100;
    static constexpr uint64_t kSignInReward = 250;
    // In the idle menu with nothing in the way: the oldest product link opens the store on it. A
    // link to a product the store does not sell is logged and dropped.
    void ProcessIAPLinks();
    // "startSession", once per run.
    void SendStartSessionEvent();
    // The origin of the next login prompt, reported once with the login's result; the first
    // origin recorded stands until it has been reported.
    static void SetLoginPromptAnalyticsInfo(const std::string& origin)
    {
        if (s_LoginInfoStr.empty())
            s_LoginInfoStr = origin;
    }
    static inline std::string s_LoginInfoStr;
    static inline bool s_bStartSessionEventSent = false;
    // The first profile load of the run finished; the reward fetches wait for it.
    static inline bool s_bProfileLoaded = false;
    // The run's sign-in, upload and backup-notice flags as a fresh run has them: the program runs one
    // game per process, tests start several.
    static void ResetRunFlags();
    CTextObject* GetNewItemsText() const { return m_Widgets.m_pNewItemsText; }

    // --- Navigation requests ---
    // A match to watch opens the replay browser on it once nothing is in the way; until then the
    // request waits for a later frame. An open replay browser takes it itself.
    void HandleEvent(CWatchMatchEvent* event, bool& handled) override;
    // The player's next tournament matchup: a question to play it, unless the tournament is open.
    void HandleEvent(Tournament::PendingMatchupEvent* event, bool& handled) override;
    // Opens a tournament's page, leaving the menu.
    void HandleEvent(Tournament::GoToTournamentEvent* event, bool& handled) override;
    // New server settings: the challenge button is built again from them.
    void HandleEvent(BRSKUSettingsUpdatedEvent* event, bool& handled) override;
    // The player took the cloud save: this menu no longer runs the actions waiting for a login.
    void HandleEvent(ChoseServerSave* event, bool& handled) override;
    // The clan chat asked for from elsewhere: the clans button is pressed.
    void HandleEvent(COpenClanChatEvent* event, bool& handled) override;
    // The cloud button shows the win/loss counters: it is refreshed.
    void HandleEvent(CWinsLossesUpdatedEvent* event, bool& handled) override;
    // New live events or news panels in the server settings refresh the news button.
    void HandleEvent(CSKUFieldUpdatedEvent* event, bool& handled) override;
    void HandleEvent(CNewsSeen* event, bool& handled) override;
    // The change-log page, while the menu holds one, moves on by the frame's time.
    void HandleEvent(CDrawWebPopup* event, bool& handled) override;
    // The new-item marks changed: the powers-and-towers badge follows.
    void HandleEvent(CNewItemsNotificationUpdated* event, bool& handled) override;
    // Private-match invitations.
    bool ShouldHandlePrivateMatchInvite() override;
    bool ShouldShowToastNotification() override;
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                    const RoomInfo& room) override;
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& invite, eInviteError error) override;
    void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) override;
    // The button of a live challenge, while one is active and its reward not yet won.
    void SetupRazeviChallengeEvent();
    void UpdateChallengeButton();
    // The news button shows while a downloaded panel may be shown to this player; its marker while
    // the news changed since the player last opened it.
    void UpdateEventPanelButton();
    void RemoveChallengeButton();
    CSpriteChangeButton* GetChallengeButton() const;
    CSpriteChangeButton* GetEventsPanelButton() const;
    CSpriteChangeButton* GetHallOfFameButton() const;
    CSpriteChangeButton* GetCloudConnectButton() const;
    CCompoundSpriteButton* GetDailySpinButton() const;
    CCompoundSprite* GetNewsNotification() const;
    CTextObject* GetChallengeTimeText() const;
    const CVornixSpecialEvents::BRRazeviChallenge* GetChallengeEvent() const;
    // The challenge button's own copy of its challenge, for the popup it opens; null for none.
    std::shared_ptr<const CVornixSpecialEvents::BRRazeviChallenge> ShareChallengeEvent() const;

    // --- Weekly rewards ---
    // On idle frames: the current board's countdown and id, then last week's results: the fetch
    // behind an input block, the clan's war chest after it, and a reward popup per award.
    void ProcessLeaderboards(float deltaSeconds);
    // The fetch's frames after which the input block says it takes longer than expected.
    static constexpr float kRewardFetchSlowSeconds = 10.0f;
    const NLeaderboard::CLeaderboardFetchRewardsTask* GetRewardTask() const;
    const NGuild::CFetchDetailedGuildInfoTask* GetWarChestTask() const;
    // The clan record and outcome of the last war-chest fetch.
    const NGuild::SGuildInfo& GetWarChestGuild() const;
    NGuild::EError::Enum GetWarChestError() const;
    const std::string& GetLastRewardedBoardID() const;
    // On idle frames after the weekly ones: the pending ladder season's results, fetched behind
    // an input block once no other reward fetch runs, and its prestige reward popup.
    void ProcessLadders(float deltaSeconds);
    const NLeaderboard::CLeaderboardFetchRewardsTask* GetLadderTask() const;
    const std::string& GetLastRewardedSeasonID() const;

    // The compound of a main button on its side: the arena pair may be missing for the powers
    // button, the main-menu pair falls back to an empty compound. Null when none can be had.
    virtual SCompoundSprite* LoadMainButtonCompound(const std::string& name, bool left);

    // Queries for tests and neighbouring screens.
    CTextObject* GetStatusText() const { return m_Widgets.m_pSigningInText; }
    // The node everything the screen draws hangs from.
    const CBasePositionableObject& GetRoot() const { return m_Widgets.m_Root; }
    CColouredQuad* GetFadeQuad() const { return m_Widgets.m_pFadeQuad; }
    CompoundTask* GetStartupTasks() const;
    CTextObject* GetLeaderboardsTimeText() const;
    // The boards button's countdown, drawn smaller when it would run past the button's left edge.
    void SetLeaderboardsTime(const std::string& text);
    CBasePositionableObject* GetSideLayer(int index) const;
    // The data of the area the menu opened last.
    const IScreenData* GetOpenedScreenData() const { return m_Context.m_pOpenedScreenData.get(); }

    // Written by the screens the menu opens.
    std::string m_sHitButton;
    std::string m_sHitButtonArg;
    std::string m_sPendingHitButton;
    std::unique_ptr<IScreenData> m_pPendingScreenData;
    bool m_bPrivateMatch = false;

private:
    // Per-frame steps.
    void ProcessPopupQueue();
    // Polls for private-match invitations and lets one be announced when nothing covers the menu.
    void ProcessInvites();

    // The menu's widgets, and what its parts share.
    SMainMenuWidgets m_Widgets;
    CMainMenuContext m_Context;
    std::unique_ptr<CMenuCloudSaveReactions> m_pCloudSaveReactions;
    // The named actions, one handler a name.
    std::unique_ptr<CMainMenuButtons> m_pButtons;
    // The weekly, clan and ladder rewards collected from the idle menu.
    std::unique_ptr<CMainMenuWeeklyRewards> m_pWeeklyRewards;
    // The button of a live challenge.
    std::unique_ptr<CMainMenuChallengeButton> m_pChallenge;
    // The local notifications' set-up and the look at received ones.
    std::unique_ptr<CMainMenuNotifications> m_pNotifications;
    // The requests from elsewhere to go to a match, a tournament or an invitation's match.
    std::unique_ptr<CMainMenuNavigation> m_pNavigation;
    // The account: the login, the profile's uploads, the backup notice.
    std::unique_ptr<CMainMenuSignIn> m_pSignIn;
    // The badge, energy, booster, product-link, advert and invitation-error reactions.
    std::unique_ptr<CMainMenuReactions> m_pReactions;
    // The opening, the idle menu's steps and the slides between the menu and its areas.
    std::unique_ptr<CMainMenuStates> m_pStates;
};

// The record with which the main menu may be opened. Its opener keeps it; the data for the named
// screen passes to the menu.
struct SMainMenuScreenData : public IScreenData
{
    ~SMainMenuScreenData() override { delete m_pScreenData; }

    int32_t m_eState = 0;      // state to force after building
    std::string m_sScreenName; // a screen to open on top at once; empty for none
    std::string m_sSecond;     // not read by the main menu
    std::shared_ptr<IContextSwitch_Task> m_pTask;
    IScreenData* m_pScreenData = nullptr; // for the named screen; the menu takes it
};
