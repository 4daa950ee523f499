// What a finished match pays beyond medallions and battle score: the room's payout and tokens,
// power experience, ladder, room and clan boards, keys, cards won by wins, the achievement
// counters, newly reachable tower ranks, the bank's play counters and the platform's boards.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Data/BankData.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/AnalyticsRecorder.h"

namespace
{
constexpr const char* kRewardRoom = "Arena_Reward";

// The platform's score boards, as the match reports to them.
class CRecordingScores : public CAchievementScoreInterface
{
public:
    void SubmitScore(const SScoreRecord& record) override { records.push_back(record); }
    std::vector<SScoreRecord> records;
};

// A room whose rewards are exact: every draw adds nothing to its base.
nlohmann::json RewardRoom(uint32_t payout, uint32_t tokens)
{
    const auto exact = [](int base) { return nlohmann::json{{"base", base}, {"add_min", 0}, {"add_max", 0}}; };
    return nlohmann::json::array({{{"name", kRewardRoom},
                                   {"gameMode", "Assault"},
                                   {"entryCost", 0},
                                   {"payout", payout},
                                   {"tokens", tokens},
                                   {"enabled", true},
                                   {"hidden", false},
                                   {"RuleSet", "Default"},
                                   {"ImageIndex", 1},
                                   {"powers",
                                    {{"universal_xp_win", exact(10)},
                                     {"track_xp_win", exact(20)},
                                     {"tower_xp_win", exact(30)},
                                     {"quib_xp_win", exact(40)},
                                     {"loser_xp_mult", 0.25}}}}});
}

class GameScreenRewards : public ::testing::Test
{
protected:
    GameScreenRewards() : bank(false)
    {
        CGameScreen::ResetGameIdCounter();
        NGuild::SSettings::ResetToDefaults();
        NLadder::SSettings::ResetToDefaults();
        NLeaderboard::ResetSubmissions();
        Powers::Session::Reset();
        rooms.RebuildCache(RewardRoom(20, 3).get<JSONArray>(), true);
        world.bag.m_pRoomDataList = &rooms;
        world.bag.m_pBankData = &bank;
        world.bag.m_pAchievementInterface = &scores;
        world.bag.m_pBattleCardDataList = &cards;
        world.profile.SetGameSystemPointers(&world.bag);
    }
    ~GameScreenRewards() override
    {
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pRoomDataList = nullptr;
        world.bag.m_pBankData = nullptr;
        world.bag.m_pAchievementInterface = nullptr;
        world.bag.m_pBattleCardDataList = nullptr;
        NLadder::SSettings::ResetToDefaults();
        NLeaderboard::ResetSubmissions();
        Powers::Session::Reset();
    }

    // A public match in the reward room, first of its pairing unless rematches are given.
    static SGameScreenPacket RoomPacket(uint32_t rematchWins = 0)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.privateMatch = false;
        packet.roomName = kRewardRoom;
        packet.rematchWins = rematchWins;
        packet.players[1].stats.GuildID = "their-clan";
        return packet;
    }
    // Opens the match with plain rules: 40 medallions a win, 10 a defeat, no multipliers.
    CGameScreen* Open(const SGameScreenPacket& packet, int round = 1)
    {
        CGameScreen* screen = world.Open(packet);
        SGameRulesInfo& info = world.bag.m_pGameRules->GetInfo();
        info.WinMedallions = 40;
        info.WinMedallionsMod = 1.0f;
        info.WinStreakMedallionsMod = 1.0f;
        info.WinMedallionsNoLivesLost = 0;
        info.WinBattleScore = 30;
        info.LossMedallions = 10;
        info.LossBattleScore = 7;
        CGame* local = screen != nullptr ? screen->GetSideGame(screen->GetLocalSideIndex()) : nullptr;
        if (local != nullptr && local->GetGameProfile() != nullptr)
            local->GetGameProfile()->m_CurrentRound = round;
        return screen;
    }
    void Win(int reason = CWonGameEvent::OpponentLost)
    {
        CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, reason));
    }
    void Lose(int reason = CLostGameEvent::OutOfLives)
    {
        CEventManager::SendEvent(&world.events, std::make_unique<CLostGameEvent>(reason, std::string()));
    }
    // The board submissions of one leaderboard type; with no weekly board known in this world
    // they all wait for a retry.
    static std::vector<NLeaderboard::SScoreSubmission> SubmittedTo(NLeaderboard::EType::Enum type)
    {
        std::vector<NLeaderboard::SScoreSubmission> found;
        for (const auto& [index, submission] : NLeaderboard::FailedSubmissions())
        {
            if (!submission.boards.empty() && submission.boards.front().type == type)
                found.push_back(submission);
        }
        return found;
    }

    CAnalyticsRecorder analytics{"reward-test"};
    CGameScreenWorld world;
    CRoomDataList rooms;
    CBankData bank;
    CRecordingScores scores;
    CBattleCardDataList cards{&world.bag};
};
} // namespace

TEST_F(GameScreenRewards, TheRoomsPayoutJoinsAWinAndTheOpponentsTotalsAfterADefeat)
{
    CGameScreen* screen = Open(RoomPacket());
    ASSERT_NE(screen, nullptr);
    Win();
    EXPECT_EQ(screen->GetMedallionsEarned(), 60u) << "40 of the rules and the room's payout of 20";

    const SPlayerStats before = RoomPacket().players[1].stats;
    screen = Open(RoomPacket());
    Lose();
    const SPlayerStats& opponent = screen->GetPacket().players[1].stats;
    EXPECT_EQ(opponent.MedallionsCurrent - before.MedallionsCurrent, 60u) << "a winner's medallions and the payout";
    EXPECT_EQ(opponent.Wins - before.Wins, 1u);
}

TEST_F(GameScreenRewards, AFirstWinGoesToTheBoardsAndGivesTheRoomsTokensButARematchNone)
{
    NLadder::SSeasonData season;
    season.sName = "Season";
    season.sID = "season-4";
    season.uEndTime = UINT64_MAX;
    NLadder::SSettings::Seasons = {season};
    // Seasons run by the server's clock.
    BRManager::GetManager()->StoreServerTime(1700000000000);
    NLadder::SSettings::iScoreMultiplier = 3;
    struct SCase
    {
        const char* name;
        uint32_t rematchWins;
        bool paid;
    };
    for (const SCase row : {SCase{"a first win", 0, true}, SCase{"a rematch", 1, false}})
    {
        NLeaderboard::ResetSubmissions();
        const int64_t tokensBefore = bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency);
        const uint64_t totalBefore = world.profile.MedallionWinsTotal;
        CGameScreen* screen = Open(RoomPacket(row.rematchWins));
        ASSERT_NE(screen, nullptr) << row.name;
        Win();

        const auto ladder = SubmittedTo(NLeaderboard::EType::LADDER_RATING);
        const auto room = SubmittedTo(NLeaderboard::EType::WORLD);
        EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency) - tokensBefore,
                  row.paid ? 3 : 0)
            << row.name;
        EXPECT_EQ(world.profile.MedallionWinsTotal - totalBefore, row.paid ? 60u : 0u) << row.name;
        ASSERT_EQ(ladder.size(), row.paid ? 1u : 0u) << row.name;
        ASSERT_EQ(room.size(), row.paid ? 1u : 0u) << row.name;
        if (!row.paid)
            continue;
        EXPECT_EQ(ladder[0].score, 180u) << "medallions times the ladder's multiplier";
        EXPECT_EQ(ladder[0].boardID, "season-4");
        EXPECT_EQ(room[0].score, 60u);
        EXPECT_EQ(room[0].boardID, "WeeklyMedallions:{{EPOCH_WEEK}}");
        EXPECT_EQ(room[0].modifier, NLeaderboard::INCREMENT);
    }
    BRManager::ResetForTests();
}

TEST_F(GameScreenRewards, WithoutALadderSeasonNothingGoesToTheLadder)
{
    Open(RoomPacket());
    Win();
    EXPECT_TRUE(SubmittedTo(NLeaderboard::EType::LADDER_RATING).empty());
    EXPECT_EQ(SubmittedTo(NLeaderboard::EType::WORLD).size(), 1u);
}

TEST(GameScreenRewardRules, ClanKeysGrowWithTheRoundsFromTheFirstCountedUpToTheCap)
{
    struct SCase
    {
        uint32_t round;
        float perRound;
        uint32_t cap;
        uint32_t minRound;
        uint32_t keys;
    };
    const SCase cases[] = {
        {9, 0.5f, 3, 10, 0},  // before the first counted round
        {10, 0.5f, 3, 10, 1}, // one round: 0.5 rounds to 1
        {12, 0.5f, 3, 10, 2}, // three rounds: 1.5 rounds to 2
        {30, 0.5f, 3, 10, 3}, // capped
        {30, 0.0f, 3, 10, 0}, // no keys per round
        {5, 1.0f, 100, 0, 6}, // from round 0 on, round 5 is the sixth
    };
    for (const SCase& row : cases)
    {
        EXPECT_EQ(CGameScreen::ComputeRoundKeys(row.round, row.perRound, row.cap, row.minRound), row.keys)
            << "round " << row.round << ", " << row.perRound << " a round, cap " << row.cap << ", from "
            << row.minRound;
    }
}

// The power experience event names the result as its analytics always did: a defeat as the
// match's end names it, a win in the event's own words, anything else "unknown".
TEST(GameScreenRewardRules, PowerExperienceNamesEachResultInTheEventsOwnWords)
{
    struct SCase
    {
        bool won;
        int reason;
        const char* name;
    };
    const SCase cases[] = {
        {true, CWonGameEvent::OpponentLost, "OpponentOutOfLives"},
        {true, CWonGameEvent::OpponentDisconnected, "OpponentDC"},
        {true, CWonGameEvent::OpponentSurrendered, "OpponentSurrender"},
        {true, 7, "unknown"},
        {false, CLostGameEvent::OutOfLives, "OutOfLives"},
        {false, CLostGameEvent::OutOfTowers, "OutOfTowers"},
        {false, CLostGameEvent::Quit, "Surrendered"},
        {false, CLostGameEvent::Disconnected, "Disconnected"},
        {false, CLostGameEvent::RoundLimit, "RoundLimit"},
        {false, 4, "unknown"},
        {false, -1, "unknown"},
    };
    for (const SCase& row : cases)
    {
        EXPECT_STREQ(CGameScreen::GetPowerXPReasonName(row.won, row.reason), row.name)
            << (row.won ? "won, reason " : "lost, reason ") << row.reason;
    }
}

TEST_F(GameScreenRewards, AClanMemberBeatingAnotherClanEarnsRoundKeysAndFeedsTheClanBoards)
{
    world.profile.JoinGuild("my-clan", "Mine", false);
    struct SCase
    {
        const char* name;
        std::string opponentClan;
        uint32_t keys;
    };
    const SCase cases[] = {{"another clan at round 12", "their-clan", 1 + 2}, {"the same clan", "my-clan", 1}};
    for (const SCase& row : cases)
    {
        NLeaderboard::ResetSubmissions();
        SGameScreenPacket packet = RoomPacket();
        packet.players[1].stats.GuildID = row.opponentClan;
        CGameScreen* screen = Open(packet, 12);
        SGameRulesInfo& info = world.bag.m_pGameRules->GetInfo();
        info.RewardKeysPerRound = 0.5f;
        info.RewardKeysPerRoundCap = 3;
        info.RewardKeysPerRoundMinRound = 10;
        Win();
        EXPECT_EQ(screen->GetKeysEarned(), row.keys) << row.name;
        const auto overall = SubmittedTo(NLeaderboard::EType::GUILD_OVERALL);
        const auto standard = SubmittedTo(NLeaderboard::EType::GUILD_STANDARD);
        const size_t expected = row.keys > 1 ? 1 : 0;
        ASSERT_EQ(overall.size(), expected) << row.name;
        ASSERT_EQ(standard.size(), expected) << row.name;
        if (expected != 0)
        {
            EXPECT_EQ(overall[0].score, 200u) << "two extra keys at 100 medallions a key";
        }
    }
}

TEST_F(GameScreenRewards, PowerExperienceFollowsTheResultTheRoundAndTheMultiplier)
{
    // The starter loadout brings a track, a tower and a quib power: 20, 30 and 40 experience,
    // with 10 universal.
    struct SCase
    {
        const char* name;
        bool won;
        int round;
        float multiplier; // 0: none bought
        uint32_t rematchWins;
        int64_t universal;
        int64_t track;
    };
    const SCase cases[] = {
        {"a win", true, 3, 0.0f, 0, 10, 20},
        {"a win with a double multiplier", true, 3, 2.0f, 0, 20, 40},
        {"a defeat before round 10", false, 9, 0.0f, 0, 0, 0},
        {"a defeat at round 10", false, 10, 0.0f, 0, 3, 5}, // ceil(0.25 x 10), ceil(0.25 x 20)
        {"a rematch", true, 3, 0.0f, 1, 0, 0},
    };
    for (const SCase& row : cases)
    {
        world.profile.PowerTrees = CPowerTreesModule();
        if (row.multiplier > 0.0f)
            world.profile.PowerTrees.AddPowerXPMultiplier({row.multiplier, 1});
        analytics.events.clear();
        CGameScreen* screen = Open(RoomPacket(row.rematchWins), row.round);
        ASSERT_NE(screen, nullptr) << row.name;
        if (row.won)
            Win();
        else
            Lose();

        EXPECT_EQ(world.profile.PowerTrees.GetUniversalPowerXP(), row.universal) << row.name;
        EXPECT_EQ(world.profile.PowerTrees.GetPowerXPForCategory(2), row.track) << row.name;
        const auto earned = analytics.PairsOf("earnedPowerXP");
        if (row.rematchWins != 0)
        {
            EXPECT_TRUE(earned.empty()) << row.name;
            continue;
        }
        ASSERT_EQ(earned.size(), 4u) << row.name << ": universal and three categories";
        EXPECT_EQ(earned[0].at("category"), "Universal") << row.name;
        EXPECT_EQ(earned[0].at("xp"), std::to_string(row.universal)) << row.name;
        EXPECT_EQ(earned[0].at("reason"), row.won ? "OpponentOutOfLives" : "OutOfLives") << row.name;
        if (row.multiplier > 0.0f)
        {
            EXPECT_TRUE(world.profile.PowerTrees.GetPowerXPMultipliers().empty()) << "its one win is spent";
            EXPECT_EQ(earned[0].at("multiplier"), "2");
        }
    }
}

TEST_F(GameScreenRewards, AWinCountsTowardsTheAchievementsAndADefeatEndsTheRun)
{
    SGameScreenPacket packet = RoomPacket();
    packet.randomLoadout = true;
    packet.players[1].stats.Battlescore = 500;
    world.profile.BattleScore = 100;
    world.profile.QuibDecal = "stripes";
    Open(packet);
    Win();
    EXPECT_EQ(world.profile.QuickPlayBattlesWonInRow, 1u);
    EXPECT_EQ(world.profile.QuickplayMaxBattlesWonInRow, 1u);
    EXPECT_EQ(world.profile.BattlesWonWithRandomLoadout, 1u);
    EXPECT_EQ(world.profile.BattlesWonUsingDecals, 1u);
    EXPECT_EQ(world.profile.BattlesWonAgainstHigherScore, 1u);
    EXPECT_EQ(world.profile.BattlesWonAgainstLowerScore, 0u);
    EXPECT_EQ(world.profile.GetQuickplayBattlesWonForMode(GM_Assault), 1u);

    Open(RoomPacket());
    Lose();
    EXPECT_EQ(world.profile.QuickPlayBattlesWonInRow, 0u);
    EXPECT_EQ(world.profile.QuickplayMaxBattlesWonInRow, 1u) << "the best run stays";
    EXPECT_EQ(world.profile.BattlesLostInRow, 1u);
}

TEST_F(GameScreenRewards, AWinInTheRoomAdvancesTheVisibleCardsItCountsFor)
{
    const nlohmann::json list = nlohmann::json::array({
        {{"Name", "assault"},
         {"Visible", true},
         {"UnlockMethod", "Win"},
         {"UnlockWin", {{"Count", 5}, {"Type", "Assault"}}}},
        {{"Name", "defense"},
         {"Visible", true},
         {"UnlockMethod", "Win"},
         {"UnlockWin", {{"Count", 5}, {"Type", "Defense"}}}},
        {{"Name", "arena-text"},
         {"Visible", true},
         {"UnlockMethod", "Win"},
         {"UnlockWin", {{"Count", 5}, {"Type", "Arena_"}}}},
        {{"Name", "other-text"},
         {"Visible", true},
         {"UnlockMethod", "Win"},
         {"UnlockWin", {{"Count", 5}, {"Type", "Club_"}}}},
        {{"Name", "hidden"}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 5}, {"Type", "Assault"}}}},
        {{"Name", "one-win"},
         {"Visible", true},
         {"UnlockMethod", "Win"},
         {"UnlockWin", {{"Count", 1}, {"Type", "Assault"}}}},
    });
    cards.RebuildCache(JSONArray(list.begin(), list.end()), true);
    Open(RoomPacket());
    Win();
    const auto progress = [&](const char* card)
    {
        const auto found = world.profile.CardUnlockProgressNew.find(card);
        return found != world.profile.CardUnlockProgressNew.end() ? found->second : 0u;
    };
    EXPECT_EQ(progress("assault"), 1u) << "the room's own mode";
    EXPECT_EQ(progress("arena-text"), 1u) << "a text the room's name holds";
    EXPECT_EQ(progress("defense"), 0u);
    EXPECT_EQ(progress("other-text"), 0u);
    EXPECT_EQ(progress("hidden"), 0u) << "cards not shown yet do not count";
    EXPECT_TRUE(world.profile.IsCardUnlocked("one-win")) << "a card that reached its need unlocks";

    // A rematch does not count.
    Open(RoomPacket(1));
    Win();
    EXPECT_EQ(progress("assault"), 1u);
}

TEST_F(GameScreenRewards, ABattleScorePassingARankGatewayMarksTheTowerRankNew)
{
    // The first shipped tower with a first gateway above 0.
    CTowerFactory& towers = world.towers;
    uint64_t type = 0;
    uint32_t threshold = 0;
    for (uint64_t candidate = 2; candidate <= 0x80000 && type == 0; candidate <<= 1)
    {
        const STowerInfo* info = towers.GetTowerInfo(candidate);
        if (info != nullptr && !info->absent && !info->upgradeGateways[0].empty() &&
            info->upgradeGateways[0][0].second > 0)
        {
            type = candidate;
            threshold = info->upgradeGateways[0][0].second;
        }
    }
    ASSERT_NE(type, 0u) << "no shipped tower has a rank gateway";
    const std::string name = towers.FlagToString(CTowerFactory::eCategory_TowerType, type);
    CGameScreen* screen = Open(RoomPacket());
    ASSERT_NE(screen, nullptr);

    struct SCase
    {
        const char* name;
        uint64_t before;
        uint64_t after;
        bool marked;
    };
    const SCase cases[] = {
        {"stopping short", threshold - 1, threshold - 1, false},
        {"reaching it", threshold - 1, threshold, true},
        {"already past it", threshold, threshold + 50, false},
    };
    for (const SCase& row : cases)
    {
        world.profile.New.clear();
        world.profile.UnlockedTowerUpgrades.clear();
        screen->CheckForNewUnlockableItems(row.before, row.after);
        const auto found = world.profile.New.find(name);
        const bool marked = found != world.profile.New.end() &&
                            std::find(found->second.begin(), found->second.end(), 0) != found->second.end();
        EXPECT_EQ(marked, row.marked) << row.name;
    }
}

TEST_F(GameScreenRewards, OnlyTheHostCountsPlaysAndRoundsWhileBothCountWhatTheyPopped)
{
    for (int side : {0, 1})
    {
        CBankData sideBank(false);
        world.bag.m_pBankData = &sideBank;
        SGameScreenPacket packet = RoomPacket();
        packet.playerIndex = side;
        CGameScreen* screen = Open(packet, 7);
        ASSERT_NE(screen, nullptr);
        screen->SendBankData();
        EXPECT_EQ(sideBank.GetGlobalValue("PLAYS"), side == 0 ? 1 : 0) << "side " << side;
        EXPECT_EQ(sideBank.GetGlobalValue("ROUNDS"), side == 0 ? 7 : 0) << "side " << side;
        EXPECT_EQ(sideBank.GetGlobalValue(std::string("PLAYS_ROOM_") + kRewardRoom), side == 0 ? 1 : 0);
        EXPECT_EQ(sideBank.GetGlobalValue("PLAYS_MODE_Assault"), side == 0 ? 1 : 0);
        EXPECT_EQ(sideBank.GetGlobalValue("ROUNDS_RULESET_Default"), side == 0 ? 7 : 0);
        EXPECT_EQ(sideBank.GetGlobalValue("POPS"), 0) << "nothing was popped";
        world.bag.m_pBankData = &bank;
        delete world.screen;
        world.screen = nullptr;
    }
}

TEST_F(GameScreenRewards, APlayedMatchReportsBattleScoreAndWinsToThePlatformAndAPrivateOneNothing)
{
    for (const bool privateMatch : {false, true})
    {
        scores.records.clear();
        SGameScreenPacket packet = RoomPacket();
        packet.privateMatch = privateMatch;
        Open(packet);
        Win();
        if (privateMatch)
        {
            EXPECT_TRUE(scores.records.empty());
            continue;
        }
        ASSERT_EQ(scores.records.size(), 2u);
        EXPECT_EQ(scores.records[0].board, "battlescore_keshvornix");
        EXPECT_EQ(scores.records[0].score, static_cast<int64_t>(world.profile.BattleScore));
        EXPECT_EQ(scores.records[1].board, "battlewins_keshvornix");
        EXPECT_EQ(scores.records[1].score, static_cast<int64_t>(world.profile.Wins));
    }
}

TEST_F(GameScreenRewards, APrivateMatchCountsItsResultInPlaceOfTheLossBookedAtEntryAndPaysNothing)
{
    struct SCase
    {
        const char* name;
        bool won;
        uint64_t wins;
        uint64_t losses;
    };
    for (const SCase row : {SCase{"the winner", true, 1, 0}, SCase{"the loser", false, 0, 1}})
    {
        SCOPED_TRACE(row.name);
        world.profile.Wins = world.profile.Losses = world.profile.WinsStandard = world.profile.LossesStandard = 0;
        SGameScreenPacket packet = RoomPacket();
        packet.privateMatch = true;
        CGameScreen* screen = Open(packet);
        ASSERT_NE(screen, nullptr);
        // What the lobby does when the match is entered.
        const auto mode = static_cast<uint32_t>(packet.gameMode);
        world.profile.AddLosses(1, "TemporaryLoss", mode, false);
        const uint64_t medallions = world.profile.Medallions;
        if (row.won)
            Win();
        else
            Lose();
        EXPECT_EQ(world.profile.Wins, row.wins);
        EXPECT_EQ(world.profile.Losses, row.losses);
        EXPECT_EQ(world.profile.Medallions, medallions) << "a private match pays nothing";
        EXPECT_EQ(screen->GetMedallionsEarned(), 0u);
        delete world.screen;
        world.screen = nullptr;
    }
}

TEST_F(GameScreenRewards, ATournamentMatchCountsItsResultOnTheTournamentCountersInPlaceOfTheLossBookedAtEntry)
{
    struct SCase
    {
        const char* name;
        bool won;
        uint64_t wins;
        uint64_t losses;
    };
    for (const SCase row : {SCase{"the winner", true, 1, 0}, SCase{"the loser", false, 0, 1}})
    {
        SCOPED_TRACE(row.name);
        world.profile.TournamentWins = world.profile.TournamentLosses = 0;
        world.profile.TournamentWinsStandard = world.profile.TournamentLossesStandard = 0;
        world.profile.Wins = world.profile.Losses = 0;
        SGameScreenPacket packet = RoomPacket();
        packet.tournament = Tournament::STournamentData("cup");
        packet.tournament.creator = "someone";
        CGameScreen* screen = Open(packet);
        ASSERT_NE(screen, nullptr);
        const auto mode = static_cast<uint32_t>(packet.gameMode);
        world.profile.AddLosses(1, "TemporaryLoss", mode, true);
        if (row.won)
            Win();
        else
            Lose();
        EXPECT_EQ(world.profile.TournamentWins, row.wins);
        EXPECT_EQ(world.profile.TournamentLosses, row.losses);
        EXPECT_EQ(world.profile.Wins + world.profile.Losses, 0u) << "not on the ordinary counters";
        delete world.screen;
        world.screen = nullptr;
    }
}

TEST(GameScreenRewardRules, TokensAreGivenOnlyWhenPositiveAndOnlyWithABank)
{
    CGameSystemPointers bag{IBasePointers()};
    CBankData bank(false);
    bag.m_pBankData = &bank;
    Tournament::Helpers::GiveTokens(0, "", "none", &bag);
    Tournament::Helpers::GiveTokens(-4, "", "negative", &bag);
    EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency), 0);
    Tournament::Helpers::GiveTokens(5, "room", "ingame", &bag);
    Tournament::Helpers::GiveTokens(2, "room", "ingame", &bag);
    EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency), 7);
    Tournament::Helpers::GiveTokens(5, "", "no bank", nullptr); // logged, nothing else
    bag.m_pBankData = nullptr;
    bag.Nullify();
}

TEST_F(GameScreenRewards, AnOlderRoomRecordWithoutTokensOrPowersLoadsAndPaysNeither)
{
    const nlohmann::json older = nlohmann::json::array({{{"name", kRewardRoom},
                                                         {"gameMode", "Assault"},
                                                         {"entryCost", 0},
                                                         {"payout", 5},
                                                         {"enabled", true},
                                                         {"hidden", false},
                                                         {"RuleSet", "Default"},
                                                         {"ImageIndex", 1}}});
    ASSERT_TRUE(rooms.RebuildCache(older.get<JSONArray>(), true));
    const RoomInfo* room = rooms.GetRoomByName(kRewardRoom);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->tokens, 0u);
    EXPECT_EQ(room->universalXpWin, SPowerXPGain());
    EXPECT_FLOAT_EQ(room->loserXpMult, 0.25f);

    CGameScreen* screen = Open(RoomPacket());
    ASSERT_NE(screen, nullptr);
    Win();
    EXPECT_EQ(screen->GetMedallionsEarned(), 45u) << "the payout still counts";
    EXPECT_EQ(bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency), 0);
    EXPECT_EQ(world.profile.PowerTrees.GetUniversalPowerXP(), 0);
}
