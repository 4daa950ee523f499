// The lobby's popup openers: each asks for its popup by the registered name, with what the popup
// must show, and every name it asks for is one the screen registry can build.
#include <gtest/gtest.h>

#include <functional>

#include "Game/Screens/Generic/Menu/Lobby/LobbyNoticePopup.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
TEST(LobbyPopupsTest, EachOpenerAsksForItsPopupByARegisteredName)
{
    const struct
    {
        const char* popup;
        std::function<void(CLobbyScreen&)> open;
    } rows[] = {
        {"PlayerStatsScreen", [](CLobbyScreen& lobby) { lobby.ShowPlayerStatsPopup(1); }},
        {"RuleSetInfoScreen", [](CLobbyScreen& lobby) { lobby.ShowRuleSetPopup(); }},
        {"ReportPlayerScreen", [](CLobbyScreen& lobby) { lobby.ShowReportPlayerScreen(); }},
        {"ClubJoinPopup", [](CLobbyScreen& lobby) { lobby.ShowClubJoinPopup(); }},
        {"PowerInfoPopup", [](CLobbyScreen& lobby) { lobby.ShowPowerInfoPopup(nullptr); }},
        {"PrivateGameInviteScreen", [](CLobbyScreen& lobby) { lobby.ShowInvitePopup(); }},
        {"ConfirmationScreen", [](CLobbyScreen& lobby) { lobby.ShowEveryplayWarning(); }},
        {"BonusXpAdPopupScreen",
         [](CLobbyScreen& lobby) {
             lobby.DisplayXpAdPopup(13, 0.5f, {{2, {5, 0.5f}}});
         }},
        {"BuyOneUseTowerPopup", [](CLobbyScreen& lobby) { lobby.ShowRazeviFarmerPopup(); }},
        {"AlertScreen", [](CLobbyScreen& lobby) { lobby.DisplayBannedPowerMessage("BANNED", "Not here"); }},
        {"AlertScreen", [](CLobbyScreen& lobby) { lobby.DisplayNotEnoughEnergyMessage("NOT ENOUGH ENERGY!", ""); }},
        {"AlertScreen", [](CLobbyScreen& lobby) { lobby.ShowNotificationPopup("INVITED", "Ann", ""); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.popup);
        CLobbyScreenWorld world(25, 45);
        world.Open(world.Record());
        const int before = world.screen.GetPopupsAsked();
        row.open(world.screen);
        EXPECT_EQ(world.screen.GetPopupsAsked(), before + 1);
        EXPECT_EQ(world.screen.GetLastPopupName(), row.popup);
        std::unique_ptr<CQuibsBaseScreen> built(GetScreenForParadigm(row.popup, UIParadigm_Tablet, &world.bag));
        EXPECT_NE(built, nullptr) << "the registry builds " << row.popup;
    }
}

TEST(LobbyPopupsTest, TheLocalPlayersStatisticsLeaveOutTheLossBookedAtEntry)
{
    CLobbyScreenWorld world(0, 0);
    world.profile.AddLosses(4, "earlier", 2, false);
    world.Open(world.Record());
    world.Rules().AwardLossOnQuit = true;
    ASSERT_TRUE(world.screen.ChargeEntry());
    ASSERT_EQ(world.profile.GetLosses(2), 5u);

    const SPlayerStatsScreenData local = world.screen.BuildPlayerStatsData(world.Lobby().LocalPlayerIndex());
    EXPECT_TRUE(local.bOwnProfile);
    EXPECT_FALSE(local.bShowWinsLosses) << "the lobby leaves out wins and losses";
    EXPECT_EQ(local.sStats.Losses, world.profile.GetPlayerStats(true).Losses - 1);
    world.Lobby().players[1].stats.Name = "Rival";
    const SPlayerStatsScreenData opponent = world.screen.BuildPlayerStatsData(1);
    EXPECT_FALSE(opponent.bOwnProfile);
    EXPECT_FALSE(opponent.bShowWinsLosses);
    EXPECT_EQ(opponent.sStats.Name, "Rival");
    const SPlayerStatsScreenData nobody = world.screen.BuildPlayerStatsData(2);
    EXPECT_FALSE(nobody.bOwnProfile) << "an unknown index shows nobody";
    EXPECT_TRUE(nobody.sStats.BRID.empty());
}

TEST(LobbyPopupsTest, TheRulesReportAndReplayRecordsCarryTheLobbysMatch)
{
    CLobbyScreenWorld world(25, 45, 3, "Cards_Room");
    SLobbyScreenData* record = world.Record();
    record->tournament.id = "cup-9";
    world.Open(record);
    world.Lobby().winnerIndex = world.Lobby().LocalPlayerIndex();
    world.Lobby().players[0].towers = {"1", "7", "3"};
    world.Lobby().players[1].towers = {"DartTower", "Cannon"};

    const SRuleSetPopupInfo rules = world.screen.BuildRuleSetPopupInfo();
    EXPECT_EQ(rules.roomName, "Cards_Room");
    EXPECT_FALSE(rules.allowDontShow);
    EXPECT_TRUE(rules.inGameRules);
    EXPECT_TRUE(rules.tournament);
    EXPECT_TRUE(rules.cardBattle);

    const SReportPlayerScreenData report = world.screen.BuildReportPlayerData();
    EXPECT_EQ(report.matchID, "match-1");
    EXPECT_TRUE(report.localPlayerWon);
    EXPECT_EQ(report.opponent.stats.BRID, "guest-account");

    const CSharePopupData share = world.screen.BuildShareReplayData();
    EXPECT_EQ(share.title, "Share Replay");
    EXPECT_EQ(share.replay.m_gameMode, "CardBattle");
    EXPECT_EQ(share.replay.m_tournamentId, "cup-9");
    // One-character tower entries are numbers; names stay names.
    EXPECT_EQ(share.replay.m_handP1, (std::vector<int32_t>{1, 7, 3}));
    EXPECT_TRUE(share.replay.m_loadoutP1.empty());
    EXPECT_EQ(share.replay.m_loadoutP2, (std::vector<std::string>{"DartTower", "Cannon"}));
    EXPECT_TRUE(share.replay.m_handP2.empty());
    // No share target on this platform: nothing opens.
    world.screen.ShowShareReplayPopup();
    EXPECT_EQ(world.screen.GetPopupsAsked(), 0);
}

TEST(LobbyPopupsTest, TheFeatureIntroductionShowsUntilItsOkWasPressed)
{
    CLobbyScreenWorld world;
    world.Open(world.Record());
    world.screen.ShowPowerSelectPopup(0);
    EXPECT_EQ(world.screen.GetPopupsAsked(), 2) << "the popup, then the introduction";
    EXPECT_EQ(world.screen.GetLastPopupName(), "AlertScreen");
    world.screen.ShowPowerSelectPopup(0);
    EXPECT_EQ(world.screen.GetPopupsAsked(), 4) << "shown again until confirmed";

    CBaseButton ok(nullptr, "AlertOkPOWERS_TUTORIAL_FEATURE", false);
    world.screen.HandleButton(&ok);
    EXPECT_TRUE(world.profile.KnowsAboutAndHasSeenFeature("POWERS_TUTORIAL_FEATURE"));
    world.screen.ShowPowerSelectPopup(0);
    EXPECT_EQ(world.screen.GetPopupsAsked(), 5);
    EXPECT_EQ(world.screen.GetLastPopupName(), "PowerSelectPopup");
}

TEST(LobbyPopupsTest, TheLeastFormPopupsDescribeTheirRecords)
{
    SPlayerStatsScreenData stats;
    stats.sStats.Name = "Ann";
    stats.sStats.Wins = 3;
    SBuyOneUseTowerPopupData tower;
    tower.towerType = uint64_t{1} << 33;
    const struct
    {
        const char* name;
        const IScreenData* data;
        const char* title;
        const char* text;
    } rows[] = {
        {"PlayerStatsScreen", &stats, "Ann", "Wins: 3"},
        {"BuyOneUseTowerPopup", &tower, "ONE-USE TOWER", "8589934592"},
        {"SharePopup", nullptr, "SharePopup", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto [title, text] = CLobbyNoticePopup::Describe(row.name, row.data);
        EXPECT_EQ(title, row.title);
        EXPECT_NE(text.find(row.text), std::string::npos) << text;
    }
}
} // namespace

TEST(LobbyPopupsTest, AChallengedPersonIsAnnouncedOnlyWithANameAndAnAccount)
{
    const struct
    {
        const char* account;
        const char* name;
        bool announced;
    } rows[] = {{"acc-1", "Ann", true}, {"", "Ann", false}, {"acc-1", "", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.account + std::string("/") + row.name);
        CLobbyScreenWorld world(25, 45);
        world.Open(world.Record());
        SPlayerStats stats(row.account);
        stats.Name = row.name;
        const int before = world.screen.GetPopupsAsked();
        world.screen.InviteOpponent(stats, {"steam_1"}, SMatchData());
        EXPECT_EQ(world.screen.GetPopupsAsked(), before + (row.announced ? 1 : 0));
        if (row.announced)
        {
            EXPECT_EQ(world.screen.GetLastPopupName(), "AlertScreen");
        }
    }
}
