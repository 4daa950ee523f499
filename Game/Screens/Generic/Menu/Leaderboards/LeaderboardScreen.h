#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Ladder/LadderSeasonData.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class BRFriendList;
class CBaseButton;
class CExplodedPoppingObject;
class CFlashingButton;
class CFoundUser;
class CLeaderboardUIListItem;
class CPlayerStatsReceivedEvent;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CUIListItem;
class CWeeklyAwardsDataList;
class LoginCompleted;
class ScreenResizedEvent;
class TaskBase;
namespace NLeaderboard
{
class CRanksReceivedEvent;
}

// What an opener hands the leaderboard: where to go when it closes (empty: the main menu), the
// data for that screen, and the game mode whose room list "RoomSelectScreen" re-enters.
struct SLeaderboardScreenData : public IScreenData
{
    std::string returnTarget;
    IScreenData* targetData = nullptr;
    int32_t gameMode = 0;
};

// The weekly leaderboard, "LeaderboardScreen": four board tabs (friends, region, world and the
// ladder's prestige board), each fetched as its top list, its award bands and the player's own
// rank, then shown as a scrolling list of rows with a column of band rows, the player's own row
// pinned below, a countdown and a message when the board cannot be shown. Main thread only.
class CLeaderboardScreen : public CRootedScreen,
                           public CMainMenuSubScreen,
                           public CObserver<NLeaderboard::CRanksReceivedEvent>,
                           public CObserver<CPlayerStatsReceivedEvent>,
                           public CObserver<LoginCompleted>,
                           public CObserver<ScreenResizedEvent>,
                           public CObserver<CFoundUser>,
                           public CScreenDataReceiver<SLeaderboardScreenData>
{
public:
    enum eSubState : int32_t
    {
        eSS_None = 0,
        eSS_IntroIn = 1,
        eSS_Loading = 2,
        eSS_ContentIn = 3,
        eSS_Idle = 4,
        eSS_ContentOut = 5,
        eSS_Exit = 6,
        eSS_ReShowIn = 7,
        eSS_ChildOut = 8,
    };

    explicit CLeaderboardScreen(CGameSystemPointers* pointers);
    ~CLeaderboardScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    void Close() override;
    void CloseToMenu() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    bool ReShow() override;

    using CObserver<NLeaderboard::CRanksReceivedEvent>::HandleEvent;
    using CObserver<CPlayerStatsReceivedEvent>::HandleEvent;
    using CObserver<LoginCompleted>::HandleEvent;
    using CObserver<ScreenResizedEvent>::HandleEvent;
    using CObserver<CFoundUser>::HandleEvent;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent* event, bool& handled) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event, bool& handled) override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void HandleEvent(CFoundUser* event, bool& handled) override;

    // --- The sub-state machine ---
    void ChangeSubState(eSubState state);
    // Places the sliding parts for the transition's value.
    void ProcessTransition(eSubState state, float value);
    void TransitionFinished(eSubState state);
    // The per-frame work of loading and idling.
    void ProcessSubState(eSubState state, const SGameTime& time);
    // Raises the error of this load; 2 (not signed in) replaces 5 (no score).
    void SetErrorType(int32_t error);
    static int32_t RaiseError(int32_t stored, int32_t error);
    // Starts the own-rank request and the two fetch tasks for the selected tab.
    void FetchLeaderboardData();
    // Acts on a button by its name (a flashing one once its click has played).
    void HandleButton(CBaseButton* button);
    // Opens the sign-in popup once per profile flag, outside button presses.
    void ShowSignInPrompt();
    // Opens another player's statistics popup for a row's player.
    void ShowStatsForPlayer(const std::string& playerID);
    // Asks again whether a platform friend service is connected; true when the answer changed.
    bool UpdateConnectedToPGI();
    // The horizontal offset of the board and of the messages.
    float GetLeaderboardX() const;

    // --- The board, once fetched ---
    void SetupLeaderboards();
    CLeaderboardUIListItem* CreateLeaderboardItem(const NLeaderboard::SEntry& entry, CRGBA colour, bool showPrize,
                                                  bool showFlag, bool showAvatar, bool isOwnRow);
    CUIListItem* CreateBandingItem(const NLeaderboard::SEntry& entry);

    // The message an error shows, by the player's score and the tab's minimum; empty for none.
    // The prestige minimum is the ladder's own (undivided) and scores are divided by its
    // multiplier.
    static std::string MessageForError(int32_t error, NLeaderboard::EType::Enum tab, int64_t ownScore);
    // The least score that counts on the tab's board.
    static int64_t MinimumScore(NLeaderboard::EType::Enum tab);
    // A score as the tab shows it: prestige scores are divided by the ladder's multiplier.
    static int64_t ShownScore(NLeaderboard::EType::Enum tab, int64_t score);
    // The rewards button's label for a tab.
    static const char* RewardsLabel(NLeaderboard::EType::Enum tab);

    // --- Queries ---
    eSubState GetSubState() const { return m_eSubState; }
    NLeaderboard::EType::Enum GetSelectedTab() const { return m_eSelectedTab; }
    int32_t GetError() const { return m_iError; }
    bool IsOwnRankReceived() const { return m_bOwnRankReceived; }
    bool IsWaitingForRanks() const { return m_bRanksSubscribed; }
    NLeaderboard::SLeaderboardInfo& GetTopScoresBoard() { return m_TopScores; }
    NLeaderboard::SLeaderboardInfo& GetBandingBoard() { return m_Banding; }
    NLeaderboard::SEntry& GetOwnEntry() { return m_OwnEntry; }
    CUIList* GetMainList() const { return m_pMainList; }
    CUIList* GetBandList() const { return m_pBandList; }
    CTextObject* GetMessageText() const { return m_pMessage; }
    CTextObject* GetRewardsLabel() const { return m_pRewardsLabel; }
    CTextObject* GetCountdownText() const { return m_pCountdown; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CBaseButton* GetSignInButton() const { return m_pSignInButton; }
    CLeaderboardUIListItem* GetOwnRow() const { return m_pOwnRow; }
    CSpriteChangeButton* GetTabButton(NLeaderboard::EType::Enum tab) const;
    const std::string& GetReturnTarget() const { return m_sReturnTarget; }
    bool IsConnectedToPGI() const { return m_bConnectedToPGI; }
    // The social buttons, left (the social network's) and right (Steam's); null where none.
    CFlashingButton* GetSocialButton(int side) const
    {
        return side == 0 || side == 1 ? m_SocialButtons[side] : nullptr;
    }
    CBasePositionableObject* GetSocialContainer(int side) const
    {
        return side == 0 || side == 1 ? m_SocialContainers[side] : nullptr;
    }
    CWeeklyAwardsDataList* GetAwardList(NLeaderboard::EType::Enum tab) const;

private:
    void BuildScene();
    CSpriteChangeButton* CreateTabButton(const char* name, const char* label, NLeaderboard::EType::Enum tab);
    void PlaceAnchoredButtons();
    void BuildSocialButtons();
    // A social button's press: the service's log-in, or an invitation once it has its friends.
    void HandleSocialButton(const std::string& name);
    void ShowAlert(const std::string& title, const std::string& message);
    void ShowPrestigeAlert();
    void SelectTab(NLeaderboard::EType::Enum tab);
    void StartTransition(float from, float to);
    void ClearLoad();
    void BuildMessage();
    void Subscribe(bool ranks);
    bool IsOnline() const;
    bool IsSignedIn() const;
    std::string SignedInUser() const;
    CBaseScreen* ParentOrSelf();
    void Leave();

    // Navigation.
    std::string m_sReturnTarget;
    IScreenData* m_pTargetData = nullptr;
    int32_t m_iGameMode = 0;
    std::string m_sTargetChild;

    // The sub-state machine.
    eSubState m_eSubState = eSS_None;
    eSubState m_eNextSubState = eSS_Loading;
    NLeaderboard::EType::Enum m_eSelectedTab = NLeaderboard::EType::WORLD;
    NLeaderboard::EType::Enum m_eShownTab = NLeaderboard::EType::WORLD;
    int m_iTransition = -1;
    bool m_bReload = false;

    // Fetch progress.
    bool m_bOwnRankReceived = false;
    bool m_bTopScoresDone = false;
    bool m_bBandingDone = false;
    bool m_bRanksSubscribed = false;
    // The game clock's seconds by which the own rank must have come.
    double m_dOwnRankDeadline = 0.0;
    int32_t m_iError = 0;
    NLeaderboard::EError::Enum m_eTopScoresError = NLeaderboard::EError::NONE;
    NLeaderboard::EError::Enum m_eBandingError = NLeaderboard::EError::NONE;

    NLeaderboard::SLeaderboardInfo m_OwnRankRequest;
    NLeaderboard::SLeaderboardInfo m_TopScores;
    NLeaderboard::SLeaderboardInfo m_Banding;
    NLeaderboard::SEntry m_OwnEntry;
    std::map<NLeaderboard::EType::Enum, std::unique_ptr<CWeeklyAwardsDataList>> m_Awards;
    // The friends board's friends; outlives the tasks that read it.
    std::unique_ptr<BRFriendList> m_pFriendList;
    bool m_bConnectedToPGI = false;
    bool m_bSteamAsked = false; // the Steam client was asked to sign the player in
    std::shared_ptr<TaskBase> m_pTopScoresTask;
    std::shared_ptr<TaskBase> m_pBandingTask;

    NLadder::SSeasonData m_Season;
    bool m_bSeasonFound = false;

    // The scene; the root owns every node.
    CBasePositionableObject* m_pBackContainer = nullptr;
    CBasePositionableObject* m_pRewardsContainer = nullptr;
    CBasePositionableObject* m_pHeaderContainer = nullptr;
    CBasePositionableObject* m_pMessages = nullptr;
    CBasePositionableObject* m_pLists = nullptr;
    CBasePositionableObject* m_pSignInContainer = nullptr;
    CBasePositionableObject* m_pLoading = nullptr;
    CBasePositionableObject* m_pHeader = nullptr;
    CUIList* m_pMainList = nullptr;
    CUIList* m_pBandList = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pCountdown = nullptr;
    CTextObject* m_pRewardsLabel = nullptr;
    CTextObject* m_pMessage = nullptr;
    CBaseButton* m_pBackButton = nullptr;
    CBaseButton* m_pInfoButton = nullptr;
    CBaseButton* m_pPrestigeInfo = nullptr;
    CBaseButton* m_pSignInButton = nullptr;
    std::array<CSpriteChangeButton*, 4> m_TabButtons{};
    std::array<CBasePositionableObject*, 2> m_SocialContainers{};
    std::array<CFlashingButton*, 2> m_SocialButtons{};
    CExplodedPoppingObject* m_pPopGroup = nullptr;
    CLeaderboardUIListItem* m_pOwnRow = nullptr;
    // Nodes made for one load (messages, headers, the pinned row, the ladder); each reload deletes them.
    std::vector<CBasePositionableObject*> m_PerLoad;
    CBaseButton* m_pPendingButton = nullptr;
};
