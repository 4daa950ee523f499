// The weekly leaderboard screen over the shipped sheets without a window: the messages each error
// shows, the sign-in prompt, the tabs, and the rows and band column it builds from a fetched board.
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardScreen.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Game/Events/FoundUser.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardUIListItem.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/EventCounter.h"

namespace
{
namespace EType = NLeaderboard::EType;
namespace EError = NLeaderboard::EError;

// The application's reachability, as the test sets it.
class CReachabilityApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return reachable ? REACH_REACHABLE : REACH_NOT_REACHABLE; }
    bool reachable = true;
};

// A social network the player may sign in to here, with friends once the test says so.
class CTestSocialNetwork : public CFacebookInterface
{
public:
    bool FacebookSupported() const override { return true; }
    bool GetIsSessionOpen() const override { return open; }
    void Login(bool /*allowInterface*/, std::function<void(int)> callback) override
    {
        ++logins;
        if (!signsIn)
            return;
        open = true;
        callback(0);
    }
    bool IsFriendDataReady() const override { return ready; }
    void InviteFriends(const std::string& message) override { invitations.push_back(message); }
    bool open = false;
    bool signsIn = false; // a log-in succeeds at once
    bool ready = false;
    int logins = 0;
    std::vector<std::string> invitations;
};

TEST(LeaderboardScreenRules, EachErrorShowsItsMessage)
{
    NLadder::SSettings::ResetToDefaults();
    NLadder::SSettings::iScoreMinimum = 3;
    NLeaderboard::SSettings::uiLeaderboardMinimumScore = 50;
    const struct
    {
        const char* what;
        int32_t error;
        EType::Enum tab;
        int64_t score;
        const char* message;
    } rows[] = {
        {"offline", EError::NO_CONNECTION, EType::WORLD, 10, "Could not connect to leaderboard."},
        {"signed out with nothing yet", EError::NOT_SIGNED_IN, EType::WORLD, 0,
         "Win Arena games for leaderboard rewards!\nHowever you must sign in to post scores and win prizes!"},
        {"signed out with a score", EError::NOT_SIGNED_IN, EType::WORLD, 7,
         "You could be earning badges and prizes!\nLog in to submit your score!"},
        {"below the board's minimum", EError::NO_SCORE, EType::WORLD, 20,
         "\nYou currently have a score of 20.\nReach 50 to enter the leaderboards"},
        {"no score at all", EError::NO_SCORE, EType::WORLD, -1, "Win Arena games for leaderboard rewards"},
        // The ladder shows the score in its own units and its minimum undivided.
        {"below the ladder's minimum", EError::NO_SCORE, EType::LADDER_RATING, 25,
         "\nYou currently have a score of 2.\nReach 3 to enter the leaderboards"},
        {"no data", EError::NO_BOARD_DATA, EType::WORLD, 10, "No leaderboard data available."},
        {"no friends", EError::NO_FRIENDS, EType::FRIENDS, 10,
         "Connect to a social network to challenge your friends!"},
        {"a board that could not be read", EError::SERVICE_ERROR, EType::WORLD, 10, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CLeaderboardScreen::MessageForError(row.error, row.tab, row.score), row.message) << row.what;

    NLadder::SSettings::iScoreMinimum = 1;
    EXPECT_EQ(CLeaderboardScreen::MessageForError(EError::NO_SCORE, EType::LADDER_RATING, 5),
              "\n\nYou need a positive score to place in the leaderboards.")
        << "a minimum of 1 asks for any positive score";
    NLadder::SSettings::ResetToDefaults();
    NLeaderboard::SSettings::uiLeaderboardMinimumScore = 1;
}

TEST(LeaderboardScreenRules, TheErrorOnlyRisesExceptNotSignedInReplacesNoScore)
{
    const struct
    {
        int32_t stored;
        int32_t raised;
        int32_t result;
    } rows[] = {{0, 3, 3}, {4, 1, 4}, {5, EError::NOT_SIGNED_IN, EError::NOT_SIGNED_IN}, {2, 5, 5}, {9, 8, 9}};
    for (const auto& row : rows)
        EXPECT_EQ(CLeaderboardScreen::RaiseError(row.stored, row.raised), row.result)
            << row.stored << " raised by " << row.raised;
}

TEST(LeaderboardScreenRules, PrestigeScoresAreShownInLadderUnits)
{
    NLadder::SSettings::ResetToDefaults(); // multiplier 10
    EXPECT_EQ(CLeaderboardScreen::ShownScore(EType::LADDER_RATING, 250), 25);
    EXPECT_EQ(CLeaderboardScreen::ShownScore(EType::WORLD, 250), 250);
    EXPECT_EQ(CLeaderboardScreen::MinimumScore(EType::LADDER_RATING), 10) << "the minimum times the multiplier";
    EXPECT_STREQ(CLeaderboardScreen::RewardsLabel(EType::REGION), "REGION\nREWARDS");
    EXPECT_STREQ(CLeaderboardScreen::RewardsLabel(EType::FRIENDS), "FRIEND\nREWARDS");
}

class LeaderboardScreenTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        NLadder::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::uiLeaderboardMinimumScore = 1;
        bag->m_pApp = &app;
        ASSERT_TRUE(worldAwards.LoadFromAwardString(
            R"([{"banding":0,"medallions":1200,"badge":"gold"},{"banding":49,"medallions":300,"badge":"silver"},)"
            R"({"banding":999,"medallions":50}])"));
        ASSERT_TRUE(ladderAwards.LoadFromAwardString(R"([{"banding":0,"medallions":900,"badge":"ladder_top"}])"));
        bag->m_pWeeklyAwards[EType::WORLD] = &worldAwards;
        bag->m_pWeeklyAwards[EType::LADDER_RATING] = &ladderAwards;
        ranks.Subscribe(events);
    }
    void TearDown() override
    {
        NLeaderboard::SSettings::ResetToDefaults();
        ranks.Unsubscribe(events);
        bag->m_pWeeklyAwards[EType::WORLD] = nullptr;
        bag->m_pWeeklyAwards[EType::LADDER_RATING] = nullptr;
        bag->m_pApp = nullptr;
        bag->m_pSocialInterface = nullptr;
        NLadder::SSettings::ResetToDefaults();
        TournamentScreenFixture::TearDown();
    }

    // The session holds a token: the player is signed in as "me".
    static void OpenSession()
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{"session-me", 4102444800000ull}));
    }

    // The leaderboard settings are read, the server time is known and this week's board is on
    // record, started `elapsed` ms ago with the boards opening `delay` ms into the week.
    void MakeWeekValid(uint64_t delay, uint64_t elapsed)
    {
        NLeaderboard::SSettings::bSettingsInitialised = true;
        NLeaderboard::SSettings::uiCompetitionStartDelay = delay;
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(kNow) * 1000);
        NLeaderboard::CCurrentLeaderboardIDEvent week(true, 0, "", "WeeklyMedallions:2917");
        week.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
        week.m_uElapsedMS = elapsed;
        week.m_uRemainingMS = 6ull * 24 * 3600 * 1000;
        profile.CurrentLeaderboard = week;
    }

    // The board of this week, signed in, with the test's social network on offer.
    CLeaderboardScreen* OpenBoardWithNetwork()
    {
        bag->m_pSocialInterface = &network;
        OpenSession();
        MakeWeekValid(0, 1000);
        return OpenBoard();
    }

    CLeaderboardScreen* OpenBoard()
    {
        auto* screen = Open<CLeaderboardScreen>("LeaderboardScreen", nullptr);
        Run(1.5f);
        return screen;
    }

    size_t CountScreens(const std::string& name)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        size_t count = 0;
        for (CBaseScreen* screen : screens)
            count += screen->GetName() == name && screen->GetState() != SCREEN_UNLOAD_REQUESTED ? 1 : 0;
        return count;
    }

    // The rows of the main list that show a player.
    static std::vector<CLeaderboardUIListItem*> Rows(CLeaderboardScreen* screen)
    {
        std::vector<CLeaderboardUIListItem*> rows;
        for (CUIListItem* item : screen->GetMainList()->GetItems())
        {
            if (auto* row = dynamic_cast<CLeaderboardUIListItem*>(item))
                rows.push_back(row);
        }
        return rows;
    }

    static NLeaderboard::SEntry Entry(const std::string& id, int64_t score, int64_t rank)
    {
        NLeaderboard::SEntry entry(id);
        entry.displayName = "Player " + id;
        entry.score = score;
        entry.rank = rank;
        return entry;
    }

    CReachabilityApp app;
    CWeeklyAwardsDataList worldAwards;
    CWeeklyAwardsDataList ladderAwards;
    CEventCounter<NLeaderboard::CRanksReceivedEvent> ranks;
    CTestSocialNetwork network;
};
} // namespace

TEST_F(LeaderboardScreenTest, OfflineSignedInShowsCouldNotConnectAndNoBoard)
{
    app.reachable = false;
    OpenSession();
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    EXPECT_EQ(screen->GetError(), EError::NO_CONNECTION);
    ASSERT_NE(screen->GetMessageText(), nullptr);
    EXPECT_EQ(screen->GetMessageText()->GetText(), "Could not connect to leaderboard.");
    EXPECT_TRUE(screen->GetMainList()->GetItems().empty()) << "no board is built offline";
    EXPECT_EQ(screen->GetOwnRow(), nullptr);
    EXPECT_EQ(screen->GetSignInButton(), nullptr);
}

TEST_F(LeaderboardScreenTest, OfflineSignedOutGetsTheSignInMessageAndOnePromptPerProfileFlag)
{
    app.reachable = false;
    profile.MedallionWinsWeekly = 0;
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetError(), EError::NOT_SIGNED_IN) << "an error below 2 becomes 2 while signed out";
    ASSERT_NE(screen->GetMessageText(), nullptr);
    EXPECT_EQ(screen->GetMessageText()->GetText(),
              "Win Arena games for leaderboard rewards!\nHowever you must sign in to post scores and win prizes!");
    ASSERT_NE(screen->GetSignInButton(), nullptr);
    EXPECT_EQ(screen->GetSignInButton()->GetName(), "CloudConnect");
    std::vector<std::string> labels;
    for (const CBasePositionableObject& child :
         dynamic_cast<CBasePositionableObject*>(screen->GetSignInButton())->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            labels.push_back(text->GetText());
    }
    EXPECT_EQ(labels, std::vector<std::string>{"SIGN IN"});
    EXPECT_EQ(CountScreens("SignInPopup"), 1u);
    EXPECT_TRUE(profile.SignInPromptShown);

    // A second visit finds the flag set: the board shows the button, the popup stays away.
    menu->UnloadAllExcept(std::vector<CBaseScreen*>{});
    Tick(0.1f);
    CLeaderboardScreen* again = OpenBoard();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetSignInButton(), nullptr);
    EXPECT_EQ(CountScreens("SignInPopup"), 0u);
}

TEST_F(LeaderboardScreenTest, TheFriendsTabAsksForNoRank)
{
    OpenSession();
    profile.MedallionWinsWeekly = 40;
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    EXPECT_GE(ranks.count, 1) << "the world tab asks for the player's rank";
    const int before = ranks.count;

    screen->HandleButton(ButtonNamed(screen, "Type_Friends"));
    EXPECT_EQ(screen->GetSelectedTab(), EType::FRIENDS);
    EXPECT_EQ(screen->GetRewardsLabel()->GetText(), "FRIEND\nREWARDS");
    Run(1.5f);
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    EXPECT_EQ(ranks.count, before) << "the friends board sends no ranks request";
    EXPECT_FALSE(screen->IsWaitingForRanks());
    EXPECT_TRUE(screen->IsOwnRankReceived());
}

// The tabs are stretched from a small frame; their widths already hold the stretch. Each label
// stands right of its icon and inside its tab, and the tabs stand 10 points apart.
TEST_F(LeaderboardScreenTest, EachTabsLabelStaysOnItsTabRightOfItsIconAndTheTabsStandTenPointsApart)
{
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    const EType::Enum order[] = {EType::WORLD, EType::REGION, EType::FRIENDS, EType::LADDER_RATING};
    const CSpriteChangeButton* before = nullptr;
    for (EType::Enum tab : order)
    {
        const CSpriteChangeButton* button = screen->GetTabButton(tab);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->GetName());
        const CTextObject* label = nullptr;
        const CSprite* icon = nullptr;
        for (const CBasePositionableObject& child : button->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                label = text;
            else if (const auto* sprite = dynamic_cast<const CSprite*>(&child); sprite != nullptr && icon == nullptr)
                icon = sprite;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(icon, nullptr);
        // The tab's children in the header's points: their places and widths times the tab's stretch.
        const float stretch = button->GetScale().x;
        const float half = button->GetW() * 0.5f;
        const float labelHalf = label->GetW() * stretch * 0.5f;
        const float labelAt = label->GetX() * stretch;
        ASSERT_GT(labelHalf, 0.0f) << "a label without width proves nothing";
        EXPECT_LE(labelAt + labelHalf, half) << "the label runs past the tab's right edge";
        EXPECT_GE(labelAt - labelHalf, icon->GetX() * stretch + icon->GetW() * stretch * 0.5f)
            << "the label runs over the icon";
        if (before != nullptr)
        {
            EXPECT_NEAR(button->GetX() - before->GetX(), half * 2.0f + 10.0f, 0.01f) << "from the tab before";
        }
        before = button;
    }
}

TEST_F(LeaderboardScreenTest, TabsChangeOnlyWhenIdleAndThePrestigeTabNeedsASeason)
{
    OpenSession();
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);

    // While loading a tab press does nothing.
    screen->ChangeSubState(CLeaderboardScreen::eSS_Loading);
    screen->HandleButton(ButtonNamed(screen, "Type_Local"));
    EXPECT_EQ(screen->GetSelectedTab(), EType::WORLD);
    Run(1.5f);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);

    // No season: an alert, and the tab stays.
    screen->HandleButton(ButtonNamed(screen, "Type_Prestige"));
    Tick(0.1f);
    EXPECT_EQ(AlertTitle(), "NO ACTIVE PRESTIGE LEADERBOARD!");
    EXPECT_EQ(screen->GetSelectedTab(), EType::WORLD);
    for (CBaseScreen* alert = FindPopup<CAlertScreen>("AlertScreen"); alert != nullptr;
         alert = FindPopup<CAlertScreen>("AlertScreen"))
        alert->GetParent()->Unload(alert);
    Tick(0.1f);

    // The region tab: its button is the disabled one and the rewards label follows.
    screen->HandleButton(ButtonNamed(screen, "Type_Local"));
    EXPECT_EQ(screen->GetSelectedTab(), EType::REGION);
    EXPECT_EQ(screen->GetRewardsLabel()->GetText(), "REGION\nREWARDS");
    EXPECT_TRUE(screen->GetTabButton(EType::REGION)->IsDisabled());
    EXPECT_FALSE(screen->GetTabButton(EType::WORLD)->IsDisabled());
    Run(1.5f);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);

    // With a season, the first press explains the board and still switches; the next does not explain.
    profile.CurrentSeason.sID = "season7";
    screen->HandleButton(ButtonNamed(screen, "Type_Prestige"));
    Tick(0.1f);
    EXPECT_EQ(AlertTitle(), "PRESTIGE LEADERBOARD");
    EXPECT_EQ(screen->GetSelectedTab(), EType::LADDER_RATING);
    EXPECT_TRUE(profile.KnowsAboutAndHasSeenFeature("PRESTIGE_LB"));
    for (CBaseScreen* alert = FindPopup<CAlertScreen>("AlertScreen"); alert != nullptr;
         alert = FindPopup<CAlertScreen>("AlertScreen"))
        alert->GetParent()->Unload(alert);
    Run(1.5f);
    screen->HandleButton(ButtonNamed(screen, "Type_Global"));
    Run(1.5f);
    screen->HandleButton(ButtonNamed(screen, "Type_Prestige"));
    Tick(0.1f);
    EXPECT_EQ(AlertTitle(), "") << "the prestige board is explained once";
    EXPECT_EQ(screen->GetSelectedTab(), EType::LADDER_RATING);
}

TEST_F(LeaderboardScreenTest, ABoardShowsAtMostAHundredRowsWithTheirRanksAndScores)
{
    OpenSession();
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    NLeaderboard::SLeaderboardInfo& board = screen->GetTopScoresBoard();
    board.entries.clear();
    for (int i = 0; i < 150; ++i)
        board.entries.push_back(Entry("u" + std::to_string(i), 10000 - i, i));
    screen->GetOwnEntry() = Entry("me", 0, -1);
    NLeaderboard::CalculateBanding(board, &worldAwards);
    screen->SetupLeaderboards();

    const std::vector<CLeaderboardUIListItem*> rows = Rows(screen);
    ASSERT_EQ(rows.size(), 100u) << "more than 100 entries show 100 rows";
    ASSERT_NE(rows[0]->m_pRankText, nullptr);
    EXPECT_EQ(rows[0]->m_pRankText->GetText(), "1");
    ASSERT_NE(rows[0]->m_pScoreValue, nullptr);
    EXPECT_EQ(rows[0]->m_pScoreValue->GetValue(), 10000);
    EXPECT_NE(rows[0]->m_pBadge, nullptr) << "first place wins the gold badge";
    ASSERT_NE(screen->GetOwnRow(), nullptr);
    EXPECT_NE(screen->GetOwnRow()->m_pHighlight, nullptr) << "the pinned row is framed";

    // An entry without a rank shows no rank; one without a score shows "NO SCORE".
    board.entries = {Entry("a", 500, -1), Entry("b", -1, 4)};
    screen->GetMainList()->DeleteItems(true);
    screen->SetupLeaderboards();
    const std::vector<CLeaderboardUIListItem*> few = Rows(screen);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0]->m_pRankText, nullptr);
    EXPECT_NE(few[0]->m_pScoreValue, nullptr);
    ASSERT_NE(few[1]->m_pNoScoreText, nullptr);
    EXPECT_EQ(few[1]->m_pNoScoreText->GetText(), "NO SCORE");
    EXPECT_EQ(few[1]->m_pScoreValue, nullptr);
    EXPECT_GT(screen->GetMainList()->GetItems().size(), few.size()) << "empty rows fill the visible list";
}

TEST_F(LeaderboardScreenTest, PrestigeRowsAndThresholdsAreDividedAndAZeroThresholdReadsADash)
{
    OpenSession();
    profile.CurrentSeason.sID = "season7";
    profile.SeenNewFeature("PRESTIGE_LB");
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    screen->HandleButton(ButtonNamed(screen, "Type_Prestige"));
    Run(1.5f);
    ASSERT_EQ(screen->GetSelectedTab(), EType::LADDER_RATING);

    NLeaderboard::SLeaderboardInfo& board = screen->GetTopScoresBoard();
    board.entries = {Entry("a", 250, 0)};
    screen->GetOwnEntry() = Entry("me", 0, -1);
    screen->SetupLeaderboards();
    const std::vector<CLeaderboardUIListItem*> rows = Rows(screen);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_NE(rows[0]->m_pScoreValue, nullptr);
    EXPECT_EQ(rows[0]->m_pScoreValue->GetValue(), 25) << "250 at a multiplier of 10";
    EXPECT_EQ(rows[0]->m_pPrizeValue, nullptr) << "the prestige board shows no medallion prize";

    // Band rows: a threshold in ladder units, the ladder's minimum for one below it.
    NLeaderboard::SEntry band = Entry("b", 400, 0);
    band.banding = 0;
    auto* item = screen->CreateBandingItem(band);
    CValueDisplay* value = nullptr;
    for (const CBasePositionableObject& child : item->GetChildren())
    {
        if (auto* shown = dynamic_cast<CValueDisplay*>(const_cast<CBasePositionableObject*>(&child)))
            value = shown;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), 40);
    item->DeleteChildren();
    delete item;
}

TEST_F(LeaderboardScreenTest, AnEmptyBandReadsADashOnTheWeeklyBoards)
{
    OpenSession();
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    NLeaderboard::SEntry empty;
    empty.banding = 2; // a band without a badge and no one standing on it
    CUIListItem* item = screen->CreateBandingItem(empty);
    CValueDisplay* value = nullptr;
    size_t others = 0;
    for (const CBasePositionableObject& child : item->GetChildren())
    {
        if (auto* shown = dynamic_cast<CValueDisplay*>(const_cast<CBasePositionableObject*>(&child)))
            value = shown;
        else
            ++others;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), 0);
    ASSERT_NE(value->GetText(), nullptr);
    EXPECT_EQ(value->GetText()->GetText(), "-");
    EXPECT_EQ(others, 0u) << "no bar and no badge for a band without one";
    item->DeleteChildren();
    delete item;
}

TEST_F(LeaderboardScreenTest, TheBackKeyWaitsForTheBadgeInformationScreen)
{
    OpenSession();
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    screen->HandleButton(ButtonNamed(screen, "Info"));
    Run(1.0f);
    EXPECT_EQ(CountScreens("BadgeInfoScreen"), 1u) << "the rewards button opens the badge information";
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_None);
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key belongs to the screen in front";
}

TEST_F(LeaderboardScreenTest, ARankForAnotherBoardIsIgnoredAndTheDeadlineEndsTheWait)
{
    // The ranks request goes out and is never answered.
    SBREndpointSettings endpoints;
    endpoints.apiBase[BRCLUSTER_LIVE] = "https://api.test";
    BREndpoints::SetSettings(endpoints);
    CScriptedHttp http;
    br_set_http_interface(&http);
    BRManager::GetManager()->Initialise(2, 43, "0123456789ABCDEF", BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx",
                                        {});
    SignIn(kMe);
    OpenSession();
    MakeWeekValid(0, 3600000);
    CLeaderboardScreen* screen = Open<CLeaderboardScreen>("LeaderboardScreen", nullptr);
    ASSERT_NE(screen, nullptr);
    Run(0.5f);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Loading);
    ASSERT_FALSE(screen->IsOwnRankReceived()) << "the request is out and unanswered";
    ASSERT_TRUE(screen->IsWaitingForRanks());

    // The answer of some other board, even one holding the player, is not this board's.
    NLeaderboard::SLeaderboardInfo other(EType::WORLD, NLeaderboard::SPECIFIED, "WeeklyMedallions:1", "", false);
    NLeaderboard::SEntry mine("me");
    mine.score = 5;
    mine.rank = 0;
    other.entries.push_back(mine);
    events->SendEvent(std::make_unique<NLeaderboard::CRanksReceivedEvent>(
        true, EError::NONE, "", "WeeklyMedallions:1",
        std::map<std::string, NLeaderboard::SLeaderboardInfo>{{"WeeklyMedallions:1", other}}));
    EXPECT_FALSE(screen->IsOwnRankReceived());
    EXPECT_EQ(screen->GetOwnEntry().rank, -1) << "nothing of the other board was taken";

    Run(20.0f);
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Loading) << "still within the deadline";
    Run(12.0f);
    EXPECT_TRUE(screen->IsOwnRankReceived());
    EXPECT_FALSE(screen->IsWaitingForRanks());
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle) << "the board gives up rather than wait for ever";
    EXPECT_NE(screen->GetError(), EError::NONE);
    ASSERT_FALSE(http.sent.empty());
    for (size_t i = 0; i < http.sent.size(); ++i)
        http.Fail(i, 6, "test over");
    menu->UnloadAllExcept(std::vector<CBaseScreen*>{});
    Tick(0.1f);
    BRManager::ResetForTests();
    br_set_http_interface(nullptr);
    BREndpoints::SetSettings(SBREndpointSettings());
}

TEST_F(LeaderboardScreenTest, ADelayedStartCountsDownAndReloadsByItself)
{
    OpenSession();
    MakeWeekValid(60000, 0);
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    EXPECT_EQ(screen->GetError(), EError::LEADERBOARD_UNAVAILABLE);
    const int asked = ranks.count;
    EXPECT_EQ(asked, 0) << "nothing is asked before the boards open";
    ASSERT_NE(screen->GetMessageText(), nullptr);
    EXPECT_EQ(screen->GetMessageText()->GetText().rfind("Leaderboard starts in ", 0), 0u)
        << screen->GetMessageText()->GetText();

    Run(60.0f);
    EXPECT_NE(screen->GetError(), EError::LEADERBOARD_UNAVAILABLE) << "the board reloaded once the week opened";
    EXPECT_TRUE(screen->IsWaitingForRanks() || screen->IsOwnRankReceived());
    EXPECT_TRUE(screen->IsWaitingForRanks() || ranks.count > asked);
}

namespace
{
std::string LabelOf(CBaseButton* button)
{
    for (const CBasePositionableObject& child : dynamic_cast<CBasePositionableObject*>(button)->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            return text->GetText();
    }
    return std::string();
}
} // namespace

TEST_F(LeaderboardScreenTest, TheFriendsTabOffersTheNetworksButtonWhichSignsInAndThenInvites)
{
    CLeaderboardScreen* screen = OpenBoardWithNetwork();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetSocialButton(0), nullptr) << "the social network's button";
    EXPECT_EQ(screen->GetSocialButton(1), nullptr) << "no Steam service here, so no Steam button";
    CFlashingButton* button = screen->GetSocialButton(0);
    EXPECT_EQ(button->GetName(), "fb");
    EXPECT_EQ(LabelOf(button), "FACEBOOK");
    EXPECT_FALSE(screen->IsConnectedToPGI());
    const float W = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    EXPECT_FLOAT_EQ(screen->GetSocialContainer(0)->GetX(), -W) << "off screen on the world board";

    screen->HandleButton(ButtonNamed(screen, "Type_Friends"));
    Run(1.5f);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    EXPECT_EQ(screen->GetError(), EError::NO_FRIENDS);
    ASSERT_NE(screen->GetMessageText(), nullptr);
    EXPECT_EQ(screen->GetMessageText()->GetText(), "Connect to a social network to challenge your friends!");
    EXPECT_FLOAT_EQ(screen->GetSocialContainer(0)->GetX(), 0.0f) << "the button slid in with the message";
    EXPECT_FLOAT_EQ(screen->GetSocialContainer(1)->GetX(), 0.0f);

    // Without friend data the press signs in; with it, it invites.
    Click(screen, button);
    Run(1.0f);
    EXPECT_EQ(network.logins, 1);
    EXPECT_TRUE(network.invitations.empty());
    network.ready = true;
    screen->HandleButton(button);
    EXPECT_EQ(network.logins, 1);
    EXPECT_EQ(network.invitations, std::vector<std::string>{"Can you beat me in Kesh Vornix? Come and try!"});

    // Back to the world board: the buttons slide out with the friends board.
    screen->HandleButton(ButtonNamed(screen, "Type_Global"));
    Run(1.5f);
    EXPECT_FLOAT_EQ(screen->GetSocialContainer(0)->GetX(), -W);
    EXPECT_FLOAT_EQ(screen->GetSocialContainer(1)->GetX(), W);
}

TEST_F(LeaderboardScreenTest, ANetworkThatAlreadyHasItsFriendsOffersAnInvitation)
{
    network.ready = true;
    CLeaderboardScreen* screen = OpenBoardWithNetwork();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetSocialButton(0), nullptr) << "the network can invite";
    EXPECT_EQ(LabelOf(screen->GetSocialButton(0)), "INVITE");
}

TEST_F(LeaderboardScreenTest, ANetworkConnectedWhileTheFriendsBoardShowsFetchesItAgain)
{
    CLeaderboardScreen* screen = OpenBoardWithNetwork();
    ASSERT_NE(screen, nullptr);

    // On the world board a connection changes nothing shown.
    network.open = true;
    profile.ProviderLinkTries = {static_cast<uint32_t>(BRLOGIN_FACEBOOK)};
    Tick(0.02f);
    EXPECT_TRUE(screen->IsConnectedToPGI());
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);

    network.open = false;
    Tick(0.02f);
    EXPECT_FALSE(screen->IsConnectedToPGI());
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);

    // On the friends board a connection slides the board out and fetches it again.
    screen->HandleButton(ButtonNamed(screen, "Type_Friends"));
    Run(1.5f);
    ASSERT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    ASSERT_EQ(screen->GetError(), EError::NO_FRIENDS);
    network.signsIn = true;
    screen->HandleButton(screen->GetSocialButton(0));
    Tick(0.02f);
    EXPECT_TRUE(screen->IsConnectedToPGI()) << "signed in to the network, whose link was tried before";
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_ContentOut) << "the board is fetched again";
    Run(1.5f);
    EXPECT_EQ(screen->GetSubState(), CLeaderboardScreen::eSS_Idle);
    EXPECT_EQ(screen->GetSelectedTab(), EType::FRIENDS);
}

TEST_F(LeaderboardScreenTest, ASocialSignInThatFoundAnotherAccountIsReported)
{
    OpenSession();
    CLeaderboardScreen* screen = OpenBoard();
    ASSERT_NE(screen, nullptr);
    const struct
    {
        const char* account;
        bool found;
        bool reported;
    } rows[] = {
        {kMe, true, false},
        {"someone-else", true, true},
        {"", false, true},
    };
    for (const auto& row : rows)
    {
        analytics.events.clear();
        BRResponseUser user;
        user.brapiID = row.account;
        CFoundUser event(user, row.found);
        events->SendEvent(event);
        const auto reports = analytics.PairsOf("facebookZelkMismatch");
        ASSERT_EQ(reports.size(), row.reported ? 1u : 0u) << row.account;
        if (row.reported)
        {
            EXPECT_EQ(reports[0].at("local_brapi_id"), kMe);
            EXPECT_EQ(reports[0].at("linked_brapi_id"), row.account);
        }
    }
}
