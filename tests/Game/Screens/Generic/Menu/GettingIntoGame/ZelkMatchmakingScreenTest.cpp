// The matchmaking screen: the kind of match, the version comparison, the popups of the manager's
// failures, the report of a finished search, and the road of an offline match into its lobby.
#include "Game/Screens/Generic/Menu/GettingIntoGame/ZelkMatchmakingScreen.h"

#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Game/Factories/RoomDataList.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/UserInterface/SignInPopupData.h"
#include "tests/Game/Objects/Matchmaking/MatchReadyChecks.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
using MM = CZelkMatchmakingScreen;

TEST(MatchmakingScreenDataTest, ADefaultRecordAsksForAQuickMatchInRoom0OfAssaultAndReturnsToTheMenu)
{
    const SMatchMakingScreenData data;
    EXPECT_EQ(data.eGameMode, GM_Assault);
    EXPECT_EQ(data.uRoomIndex, 0u);
    EXPECT_EQ(data.sReturnScreen, "MainMenuScreen");
    EXPECT_EQ(MM::DeriveMatchType(data), MM::eQuickMatch);
}

TEST(MatchmakingScreenDataTest, ACopyCarriesTheInvitersStatisticsAndTheTournament)
{
    SMatchMakingScreenData data;
    data.bPrivateMatch = true;
    data.bJoinPrivateMatch = true;
    data.sJoinMatchID = "CODE42";
    data.opponentStats.Name = "Inviter";
    data.tournamentData.id = "cup-1";
    const SMatchMakingScreenData copy(data);
    EXPECT_EQ(copy.opponentStats.Name, "Inviter");
    EXPECT_EQ(copy.tournamentData.id, "cup-1");
    EXPECT_EQ(copy.sJoinMatchID, "CODE42");
    EXPECT_TRUE(copy.bJoinPrivateMatch);
}

TEST(MatchmakingScreenRulesTest, TheMatchTypeIsTakenFromTheModeFirst)
{
    struct SCase
    {
        const char* what;
        eGameModes mode;
        bool privateMatch;
        const char* tournament;
        MM::eMatchType expected;
    };
    const SCase cases[] = {
        {"training, even when private", GM_Training, true, "", MM::eTrainingMatch},
        {"sandbox, even when private", GM_Sandbox, true, "", MM::eSandboxMatch},
        {"a private match", GM_Arena, true, "cup", MM::ePrivateMatch},
        {"a tournament", GM_Arena, false, "cup", MM::eTournamentMatch},
        {"everything else", GM_Defense, false, "", MM::eQuickMatch},
    };
    for (const SCase& row : cases)
    {
        SMatchMakingScreenData data;
        data.eGameMode = row.mode;
        data.bPrivateMatch = row.privateMatch;
        data.tournamentData.id = row.tournament;
        EXPECT_EQ(MM::DeriveMatchType(data), row.expected) << row.what;
    }
}

TEST(MatchmakingScreenRulesTest, VersionsCompareNumberByNumber)
{
    struct SCase
    {
        const char* local;
        const char* remote;
        int sign;
    };
    const SCase cases[] = {
        {"1.9", "1.10", -1},  {"1.10", "1.9", 1},  {"2", "2.0", 0},   {"1.2.3", "1.2", 1},
        {"1.2", "1.2.3", -1}, {"10.0", "9.99", 1}, {"3.1", "3.1", 0}, {"", "0.1", -1},
    };
    for (const SCase& row : cases)
    {
        const int result = MM::CompareVersions(row.local, row.remote);
        EXPECT_EQ((result > 0) - (result < 0), row.sign) << row.local << " against " << row.remote;
    }
}

TEST(MatchmakingScreenRulesTest, EachFailureHasItsPopupByMatchType)
{
    struct SCase
    {
        MM::eFailure failure;
        MM::eMatchType type;
        const char* local;
        const char* remote;
        MM::eErrorAlertReason expected;
    };
    const SCase cases[] = {
        {MM::FAILURE_MATCH_FULL, MM::ePrivateMatch, "", "", MM::eMatchFull},
        {MM::FAILURE_MATCH_FULL, MM::eQuickMatch, "", "", MM::eNoMatchFound},
        {MM::FAILURE_MATCH_FULL, MM::eTournamentMatch, "", "", MM::ePreparationError},
        {MM::FAILURE_ERROR, MM::ePrivateMatch, "", "", MM::eUnableToMatch},
        {MM::FAILURE_INVALID_MATCH, MM::ePrivateMatch, "", "", MM::eUnableToMatch},
        {MM::FAILURE_MATCH_DOES_NOT_EXIST, MM::ePrivateMatch, "", "", MM::eMatchCodeNotFound},
        {MM::FAILURE_SETTINGS_MISMATCH, MM::ePrivateMatch, "", "", MM::eSettingsMismatch},
        // "1.9" sorts after "1.10" byte by byte; as numbers it is the older.
        {MM::FAILURE_VERSION_MISMATCH, MM::ePrivateMatch, "1.9", "1.10", MM::eLocalVersionOlder},
        {MM::FAILURE_VERSION_MISMATCH, MM::ePrivateMatch, "1.10", "1.9", MM::eLocalVersionNewer},
        {MM::FAILURE_VERSION_MISMATCH, MM::eQuickMatch, "1.9", "1.10", MM::eNoMatchFound},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(MM::GetErrorForFailure(row.failure, row.type, row.local, row.remote), row.expected)
            << row.failure << " in match type " << row.type;
}

TEST(MatchmakingScreenRulesTest, TheNoInternetPopupOffersARetryOnlyToAQuickMatch)
{
    const MM::SErrorPopup quick = MM::GetErrorPopup(MM::eNoInternet, MM::eQuickMatch);
    EXPECT_TRUE(quick.confirmation);
    EXPECT_NE(quick.message.find("Would you like to try again?"), std::string::npos);
    const MM::SErrorPopup privateMatch = MM::GetErrorPopup(MM::eNoInternet, MM::ePrivateMatch);
    EXPECT_FALSE(privateMatch.confirmation);
    EXPECT_EQ(privateMatch.message.find("Would you like"), std::string::npos);
    EXPECT_TRUE(MM::GetErrorPopup(MM::eNoMatchFound, MM::eQuickMatch).confirmation);
    EXPECT_EQ(MM::GetErrorPopup(MM::eOpponentDisconnected, MM::ePrivateMatch).title, "OPPONENT DISCONNECTED!");
    EXPECT_EQ(MM::GetErrorPopup(MM::eMatchFull, MM::ePrivateMatch).locTitle, 165);
}

TEST(MatchmakingScreenRulesTest, OnlyQuickSearchesUnderTenMinutesAreReported)
{
    struct SCase
    {
        const char* what;
        MM::eMatchType type;
        int64_t start;
        int64_t now;
        bool expected;
    };
    constexpr int64_t kLate = int64_t{1} << 40; // far beyond 32 bits of milliseconds
    const SCase cases[] = {
        {"a short quick search", MM::eQuickMatch, 1000, 600999, true},
        {"exactly ten minutes", MM::eQuickMatch, 1000, 601000, false},
        {"a private match", MM::ePrivateMatch, 1000, 2000, false},
        {"a training match", MM::eTrainingMatch, 1000, 2000, false},
        {"times past 32 bits", MM::eQuickMatch, kLate, kLate + 599999, true},
        {"a search that spans more than 32 bits of ms", MM::eQuickMatch, 0, kLate, false},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(MM::ShouldReportMatchmakingEnded(row.type, row.start, row.now), row.expected) << row.what;
}

TEST(MatchmakingScreenRulesTest, OnlyAWaitingHandshakeIsAskedAndNeverForAPrivateHost)
{
    struct SCase
    {
        const char* what;
        int state;
        MM::eMatchType type;
        bool join;
        bool expected;
    };
    const SCase cases[] = {
        {"a quick match in the handshake", MatchmakingState::eInitialHandshake, MM::eQuickMatch, false, true},
        {"a tournament match in the handshake", MatchmakingState::eInitialHandshake, MM::eTournamentMatch, false, true},
        {"a private match joined", MatchmakingState::eInitialHandshake, MM::ePrivateMatch, true, true},
        {"a private host: its lobby asks", MatchmakingState::eInitialHandshake, MM::ePrivateMatch, false, false},
        {"training", MatchmakingState::eInitialHandshake, MM::eTrainingMatch, false, false},
        {"still on the relay", MatchmakingState::eConnectToRelay, MM::eQuickMatch, false, false},
        {"already in game", MatchmakingState::eInGame, MM::eQuickMatch, false, false},
        {"still searching", MatchmakingState::eFindMatch, MM::eQuickMatch, false, false},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(MM::ShouldCheckMatchReady(row.state, row.type, row.join), row.expected) << row.what;
}

TEST(MatchmakingScreenRulesTest, TheStatusLineFollowsTheManager)
{
    EXPECT_EQ(MM::GetStatusText(7), "ON THE LOOKOUT...");
    EXPECT_EQ(MM::GetStatusText(12), "READY TO GO!");
    EXPECT_EQ(MM::GetStatusText(0), "") << "states without a line leave the text";
    EXPECT_EQ(MM::GetStatusText(99), "");
}

// The screen with what it opens recorded and the network switchable.
class CRecordingMatchmakingScreen : public CZelkMatchmakingScreen
{
public:
    using CZelkMatchmakingScreen::CZelkMatchmakingScreen;
    struct SOpened
    {
        std::string name;
        std::string title;
        int mode = -1;
        std::string map;
        std::string opponentName;
        std::string returnScreen; // of matchmaking data
        std::string roomName;
        std::string message;
        std::string origin; // of a sign-in prompt
        bool closeOnPress = true;
        bool badges = true;
        IButtonDelegate* delegate = nullptr;
    };
    std::vector<SOpened> opened;
    bool online = true;
    bool signedIn = true;
    int sessionsOpened = 0;
    int reports = 0;

protected:
    bool IsOnline() const override { return online; }
    bool IsSignedIn() const override { return signedIn; }
    void OpenSession() override { ++sessionsOpened; }
    int64_t NowMS() const override { return 5000; }
    void ReportMatchmakingEnded(int64_t /*spentMS*/) override { ++reports; }
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float) override
    {
        SOpened record;
        record.name = name;
        if (const auto* alert = dynamic_cast<const SAlertScreenData*>(data))
            record.title = alert->title;
        if (const auto* confirm = dynamic_cast<const SConfirmationScreenData*>(data))
            record.title = confirm->title;
        if (const auto* lobby = dynamic_cast<const SLobbyScreenData*>(data))
        {
            record.mode = lobby->gameMode;
            record.map = lobby->mapName;
            record.opponentName = lobby->players[lobby->opponentIndex].stats.Name;
        }
        if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(data))
        {
            record.returnScreen = matchmaking->sReturnScreen;
            record.roomName = matchmaking->sRoomName;
        }
        if (const auto* signIn = dynamic_cast<const SSignInPopupData*>(data))
        {
            record.title = signIn->title;
            record.message = signIn->message;
            record.origin = signIn->origin;
            record.closeOnPress = signIn->closeOnPress;
            record.badges = signIn->showBadgeWins;
            record.delegate = signIn->delegate;
        }
        opened.push_back(record);
        return nullptr;
    }
};

class ZelkMatchmakingScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Training", "gameMode": "Training"},
            {"name": "Assault_Free", "gameMode": "Assault"}])"),
                           true);
        bag->m_pRoomDataList = &rooms;
        bag->m_pPlayerProfile = &profile;
    }
    void TearDown() override
    {
        bag->m_pRoomDataList = nullptr;
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    void OpenWith(eGameModes mode, uint32_t room, bool privateMatch, bool online = true)
    {
        SMatchMakingScreenData data;
        data.eGameMode = mode;
        data.uRoomIndex = room;
        data.bPrivateMatch = privateMatch;
        data.sReturnScreen = "SelectPlayScreen";
        screen = new CRecordingMatchmakingScreen(bag.get());
        screen->online = online;
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame(screen, 0.05f);
    }

    CRoomDataList rooms;
    CRecordingMatchmakingScreen* screen = nullptr;
};

// A manager whose state the test sets, as if its machine had got there.
class CPinnedMatchmakingManager : public CMatchmakingManager
{
public:
    void Pin(MatchmakingState::eState state) { m_eCurrentState = state; }
};

class ZelkMatchmakingReadyTest : public ZelkMatchmakingScreenTest
{
protected:
    void SetUp() override
    {
        ZelkMatchmakingScreenTest::SetUp();
        bag->m_pMatchmakingManager = &manager;
    }
    void TearDown() override
    {
        bag->m_pMatchmakingManager = nullptr;
        ZelkMatchmakingScreenTest::TearDown();
        SetOpponentNetworkType(NETWORK_TYPE_NONE);
    }
    void OpenJoining(const std::string& matchID)
    {
        SMatchMakingScreenData data;
        data.eGameMode = GM_Assault;
        data.uRoomIndex = 1;
        data.bPrivateMatch = true;
        data.bJoinPrivateMatch = true;
        data.sJoinMatchID = matchID;
        data.sReturnScreen = "SelectPlayScreen";
        screen = new CRecordingMatchmakingScreen(bag.get());
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
    }

    CPinnedMatchmakingManager manager;
};
} // namespace

TEST_F(ZelkMatchmakingScreenTest, TrainingNeverTouchesTheManagerAndOpensItsLobby)
{
    OpenWith(GM_Training, rooms.GetRoomByName("Training")->index, true);
    EXPECT_EQ(screen->GetMatchType(), MM::eTrainingMatch);
    Run(30);
    EXPECT_EQ(screen->GetSearchesStarted(), 0);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "LobbyScreen");
    EXPECT_EQ(screen->opened[0].mode, GM_Training);
}

TEST_F(ZelkMatchmakingScreenTest, AQuickMatchWithoutInternetOffersARetry)
{
    OpenWith(GM_Assault, 1, false, false);
    Run(20);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ConfirmationScreen");
    EXPECT_EQ(screen->opened[0].title, "NOT CONNECTED");
    EXPECT_EQ(screen->GetState(), MM::ePopupOpen);
}

TEST_F(ZelkMatchmakingScreenTest, NoMatchFoundAnsweredYesResumesTheSearch)
{
    OpenWith(GM_Assault, 1, false);
    Run(20);
    ASSERT_EQ(screen->GetState(), MM::eSearching);
    MatchmakingEvents::CMatchmakingErrorEvent error("FindMatch");
    bool handled = false;
    screen->HandleEvent(&error, handled);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].title, "NO MATCH FOUND");
    EXPECT_EQ(screen->GetState(), MM::ePopupOpen);
    screen->HandleButton("ConfirmYes");
    EXPECT_EQ(screen->GetState(), MM::eSearching);
    Run(5);
    EXPECT_EQ(screen->GetState(), MM::eSearching) << "the screen stays and searches";
}

TEST_F(ZelkMatchmakingScreenTest, AFullPrivateMatchAndAVersionMismatchSayWhy)
{
    OpenWith(GM_Assault, 1, true);
    bool handled = false;
    MatchmakingEvents::CMatchFullEvent full;
    screen->HandleEvent(&full, handled);
    EXPECT_EQ(screen->GetLastError(), MM::eMatchFull);
    MatchmakingEvents::CMatchmakingVersionMismatchEvent older("2.9.0", "2.10.0");
    screen->HandleEvent(&older, handled);
    EXPECT_EQ(screen->GetLastError(), MM::eLocalVersionOlder);
}

TEST_F(ZelkMatchmakingScreenTest, AnUnknownRoomIndexIsRefusedWithALog)
{
    CCaptureLog log;
    OpenWith(GM_Assault, 99, false);
    Run(20);
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged || line.find("no room at index 99") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ZelkMatchmakingScreenTest, BackLeavesWithoutALobbyAndOnlyWhileSearching)
{
    OpenWith(GM_Assault, 1, false);
    EXPECT_FALSE(screen->HandleBackButton()) << "not while the panel slides in";
    Run(20);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetState(), MM::eLeaving);
    Run(20);
    EXPECT_FALSE(screen->HasLobbyData());
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "SelectPlayScreen");
}

TEST_F(ZelkMatchmakingScreenTest, LeavingAClubMatchmakingReopensTheClubOnItsRoom)
{
    SMatchMakingScreenData data;
    data.eGameMode = GM_Assault;
    data.uRoomIndex = 1;
    data.sReturnScreen = "CustomClubScreen";
    screen = new CRecordingMatchmakingScreen(bag.get());
    menu->Load(screen, &data, -1.0f, 0);
    screen->Show();
    Run(20);
    ASSERT_TRUE(screen->HandleBackButton());
    Run(20);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "CustomClubScreen");
    EXPECT_EQ(screen->opened[0].returnScreen, "ZelkMatchmakingScreen");
    EXPECT_EQ(screen->opened[0].roomName, rooms.GetInfo(1u)->name);
}

TEST_F(ZelkMatchmakingReadyTest, AQuickSearchAsksEachFrameOfTheHandshakeAndOpensTheLobbyOnTheAnswer)
{
    OpenWith(GM_Assault, 1, false);
    Run(20);
    ASSERT_EQ(screen->GetState(), MM::eSearching);
    CMatchReadyCheckCounter checks(bag->m_pEventManager);
    manager.Pin(MatchmakingState::eFindMatch);
    Run(3);
    EXPECT_EQ(checks.Take(), 0) << "no handshake yet";
    manager.Pin(MatchmakingState::eInitialHandshake);
    Run(4);
    EXPECT_EQ(checks.Take(), 4);

    bag->m_pEventManager->SendEvent(
        std::make_unique<MatchmakingEvents::CMatchReadyEvent>(MakeMatchReadyEvent("match-9", false, "HostsMap")));
    EXPECT_TRUE(screen->HasLobbyData());
    EXPECT_EQ(GetOpponentNetworkType(), NETWORK_TYPE_CELLULAR);
    manager.Pin(MatchmakingState::eInGame);
    Run(30);
    EXPECT_EQ(checks.Take(), 0) << "the answer ends the asking";
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "LobbyScreen");
    EXPECT_EQ(screen->opened[0].map, "HostsMap") << "the guest plays the host's map";
    EXPECT_EQ(screen->opened[0].mode, GM_Assault);
}

TEST_F(ZelkMatchmakingReadyTest, APrivateHostLeavesTheAskingToItsLobby)
{
    OpenWith(GM_Assault, 1, true);
    Run(20);
    CMatchReadyCheckCounter checks(bag->m_pEventManager);
    manager.Pin(MatchmakingState::eInitialHandshake);
    Run(3);
    EXPECT_EQ(checks.count, 0);
}

TEST_F(ZelkMatchmakingReadyTest, AJoiningPlayerTakesTheRoomFromTheReadyMatch)
{
    OpenJoining("CODE42");
    Run(20);
    CMatchReadyCheckCounter checks(bag->m_pEventManager);
    manager.Pin(MatchmakingState::eInitialHandshake);
    Run(2);
    EXPECT_EQ(checks.Take(), 2);
    MatchmakingEvents::CMatchReadyEvent ready = MakeMatchReadyEvent("CODE42", false, "Glade");
    ready.m_Match.m_GameMode = GM_Assault;
    ready.m_Match.m_RoomIndex = 1;
    ready.m_bPrivate = true;
    bag->m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CMatchReadyEvent>(ready));
    manager.Pin(MatchmakingState::eInGame);
    Run(30);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "LobbyScreen");
    EXPECT_EQ(screen->opened[0].mode, GM_Assault);
    EXPECT_EQ(screen->opened[0].map, "Glade");
    EXPECT_EQ(screen->opened[0].opponentName, "Rival");
}

TEST_F(ZelkMatchmakingReadyTest, OnlyASignedOutPlayerCreatingAPrivateMatchIsAskedToSignIn)
{
    struct SCase
    {
        const char* what;
        bool privateMatch;
        bool waitForInvite;
        bool signedIn;
        bool asked;
    };
    const SCase cases[] = {
        {"a signed-out host of a private match", true, false, false, true},
        {"a signed-in host of a private match", true, false, true, false},
        {"a private match waiting for an invitation", true, true, false, false},
        {"a quick match", false, false, false, false},
    };
    for (const SCase& row : cases)
    {
        manager.Pin(MatchmakingState::eIdle);
        SMatchMakingScreenData data;
        data.eGameMode = GM_Assault;
        data.uRoomIndex = 1;
        data.bPrivateMatch = row.privateMatch;
        data.bWaitForInvite = row.waitForInvite;
        data.sReturnScreen = "SelectPlayScreen";
        screen = new CRecordingMatchmakingScreen(bag.get());
        screen->signedIn = row.signedIn;
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
        Run(20);
        ASSERT_EQ(screen->GetState(), MM::eSearching) << row.what;
        manager.Pin(MatchmakingState::eCheckForInvites);
        Run(3);
        int prompts = 0;
        for (const CRecordingMatchmakingScreen::SOpened& opened : screen->opened)
        {
            if (opened.name != "SignInPopup")
                continue;
            ++prompts;
            EXPECT_EQ(opened.title, "SIGN IN");
            EXPECT_EQ(opened.message, MM::kSignInMessage);
            EXPECT_EQ(opened.origin, "InviteFriends");
            EXPECT_FALSE(opened.closeOnPress);
            EXPECT_FALSE(opened.badges);
            EXPECT_EQ(opened.delegate, screen) << "its answers would not come back";
        }
        EXPECT_EQ(prompts, row.asked ? 1 : 0) << row.what << ": the prompt is opened once and holds the search";
        EXPECT_EQ(screen->GetState(), row.asked ? MM::ePopupOpen : MM::eSearching) << row.what;
    }
}

TEST_F(ZelkMatchmakingReadyTest, SigningInFromThePromptResumesTheSearchAndLaterLeaves)
{
    OpenWith(GM_Assault, 1, true);
    screen->signedIn = false;
    Run(20);
    manager.Pin(MatchmakingState::eCheckForInvites);
    Run(1);
    ASSERT_EQ(screen->GetState(), MM::ePopupOpen);

    // Offline, the sign-in says why it cannot start.
    screen->online = false;
    screen->HandleButton("CloudConnect");
    EXPECT_EQ(screen->sessionsOpened, 0);
    EXPECT_EQ(screen->GetLastError(), MM::eConnectionIssue);

    screen->online = true;
    screen->HandleButton("CloudConnect");
    EXPECT_EQ(screen->sessionsOpened, 1);
    EXPECT_EQ(screen->opened.back().name, "BRLoginInputBlockingScreen");

    // A failed login changes nothing; a finished one lets the search go on.
    bag->m_pEventManager->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateClosedLoginFailed, BRError()));
    EXPECT_EQ(screen->GetState(), MM::ePopupOpen);
    screen->signedIn = true;
    bag->m_pEventManager->SendEvent(std::make_unique<LoginCompleted>(BRSessionStateOpen, BRError()));
    EXPECT_EQ(screen->GetState(), MM::eSearching);
    Run(3);
    EXPECT_EQ(screen->GetState(), MM::eSearching) << "a signed-in player was asked again";

    // Asked again and answered LATER, the player goes back.
    screen->signedIn = false;
    Run(1);
    ASSERT_EQ(screen->GetState(), MM::ePopupOpen);
    screen->HandleButton("SignIn_Back");
    EXPECT_EQ(screen->GetState(), MM::eLeaving);
}
