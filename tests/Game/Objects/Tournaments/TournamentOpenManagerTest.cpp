// The open manager's answers about the active open: the entry band in force and the next one,
// the prize tier of a finishing position, and the refund of a failed join, paid once and only
// by the manager that sent the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Data/BankData.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/VornixSpecialEvents.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;
using namespace TournamentSeason;

class TournamentOpenManagerTest : public ::testing::Test
{
protected:
    TournamentOpenManagerTest() : bank(false)
    {
        bag.m_pTournamentSeasonData = &schedule;
        bag.m_pBankData = &bank;
    }
    ~TournamentOpenManagerTest() override
    {
        bag.m_pTournamentSeasonData = nullptr;
        bag.m_pBankData = nullptr;
        bag.Nullify();
        CLogging::DestroySingleton();
    }

    // One valid season with one open holding the bands and tiers given.
    void Schedule(const json& bands, const json& tiers)
    {
        const json open = {{"id", "O"},
                           {"startTime", 0},
                           {"endTime", 1000},
                           {"stages", json::array({json::object()})},
                           {"stagedEntry", bands},
                           {"prizeTiers", tiers}};
        events.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                  {"start", 0},
                                                  {"end", 1000},
                                                  {"id", "S"},
                                                  {"rewards", json::array()},
                                                  {"metadata", {{"opens", json::array({open})}}}}}));
        schedule.UpdateFromSKU();
        ASSERT_TRUE(manager.SetActiveOpen("O"));
    }
    int64_t Tokens() const { return bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency); }

    CVornixSpecialEvents events;
    CGameSystemPointers bag{IBasePointers()};
    CTournamentSeasonData schedule{nullptr};
    CBankData bank;
    CTournamentOpenManager manager{&bag};
};

TEST_F(TournamentOpenManagerTest, TheBandInForceIsTheLatestStartedOneWhoseWindowHoldsTheTime)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 5}},
                          {{"startTime", 150}, {"endTime", 300}, {"percent", 20}, {"cost", 8}}}),
             json::array());
    const struct
    {
        uint64_t time;
        uint64_t cost;
    } rows[] = {{160, 8}, {150, 5}, {200, 8}, {300, 0}, {100, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(manager.GetCurrentEntry(row.time).cost, row.cost) << row.time;
    EXPECT_EQ(manager.GetNextEntry(120).startTime, 150u);
    EXPECT_EQ(manager.GetNextEntry(150).startTime, 0u) << "none starts later";
}

TEST_F(TournamentOpenManagerTest, AFinishingPositionFallsInTheFirstTierThatReachesItAndPastTheLastInNone)
{
    Schedule(json::array(), json::array({
                                {{"name", "A"}, {"bandTournament", 0}, {"bandRound", 5}, {"prizeNames", {"P"}}},
                                {{"name", "B"}, {"bandTournament", 1}, {"bandRound", 2}, {"prizeNames", {"P"}}},
                                {{"name", "C"}, {"bandTournament", 2}, {"bandRound", 1}, {"prizeNames", {"P"}}},
                            }));
    EXPECT_EQ(manager.GetPrizeTier(1, 0), 1);
    EXPECT_EQ(manager.GetPrizeTier(1, 2), 1);
    EXPECT_EQ(manager.GetPrizeTier(2, 2), 3);
    EXPECT_EQ(manager.GetPrizeTierName(3), "");
    CPrizeDataList prizes;
    ASSERT_TRUE(prizes.RebuildCache(json::array({{{"Name", "P"}, {"Type", "Badge"}}}).get<JSONArray>(), false));
    EXPECT_TRUE(manager.GetPrizes(prizes, 2, 2).empty());
    ASSERT_EQ(manager.GetPrizes(prizes, 1, 2).size(), 1u);
    EXPECT_EQ(manager.GetPrizes(prizes, 1, 2)[0]->type, 4096u);
}

TEST_F(TournamentOpenManagerTest, AFailedJoinRefundsTheBandInForceOnceAndOnlyToItsOwnManager)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 5000000000ull}},
                          {{"startTime", 300}, {"endTime", 400}, {"percent", 10}}}),
             json::array());
    CTournamentOpenManager other(&bag);
    const int32_t tag = manager.TagJoinRequest();
    EXPECT_FALSE(other.HandleJoinResult({tag, false, "busy"}, 150)) << "another manager's request";
    EXPECT_EQ(Tokens(), 0);
    EXPECT_TRUE(manager.HandleJoinResult({tag, false, "busy"}, 150));
    EXPECT_EQ(Tokens(), 5000000000ll) << "the whole cost, past 32 bits";
    EXPECT_FALSE(manager.HandleJoinResult({tag, false, "busy"}, 150)) << "answered already";
    EXPECT_EQ(Tokens(), 5000000000ll);

    // A band without a cost was never paid; no band in force is reported.
    EXPECT_TRUE(manager.HandleJoinResult({manager.TagJoinRequest(), false, ""}, 350));
    EXPECT_EQ(Tokens(), 5000000000ll);
    CCaptureLog log;
    EXPECT_TRUE(manager.HandleJoinResult({manager.TagJoinRequest(), false, ""}, 250));
    EXPECT_EQ(Tokens(), 5000000000ll);
    EXPECT_TRUE(log.HasLineContaining("Currenty entry is zero"));
}

TEST_F(TournamentOpenManagerTest, ARefundIsLoggedOnceWithTheSeasonTheOpenAndTheError)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 7}}}), json::array());
    const struct
    {
        const char* error;
        const char* line;
    } rows[] = {
        {"Code: 4\nType: ERR_FULL\nReason: full\nFix: later",
         "Refund. Failed to join Season S Open O. Error: Code: 4\nType: ERR_FULL\nReason: full\nFix: later"},
        {"", "Refund. Failed to join Season S Open O. Error: Unknown"},
    };
    int64_t expected = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.line);
        CCaptureLog log;
        const int32_t tag = manager.TagJoinRequest();
        EXPECT_TRUE(manager.HandleJoinResult({tag, false, row.error}, 150));
        EXPECT_FALSE(manager.HandleJoinResult({tag, false, row.error}, 150));
        expected += 7;
        EXPECT_EQ(Tokens(), expected) << "paid once";
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& line) { return line.find(row.line) != std::string::npos; }),
                  1);
    }
}

TEST_F(TournamentOpenManagerTest, AnOpenOfASeasonThatIsNotValidIsNotTakenUp)
{
    events.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                              {"start", 1000},
                                              {"end", 1000},
                                              {"id", "S"},
                                              {"rewards", json::array()},
                                              {"metadata", {{"opens", json::array({{{"id", "O"}}})}}}}}));
    schedule.UpdateFromSKU();
    EXPECT_FALSE(manager.SetActiveOpen("O"));
    EXPECT_EQ(manager.GetActiveOpen().id, "");
    EXPECT_EQ(manager.GetActiveSeason().id, "");
}
} // namespace
