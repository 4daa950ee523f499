// Ladder seasons: built from their special events, the one running now found by server time (the
// first of two, for the profile as for the boards), the profile's current and pending seasons,
// and the settings, where a multiplier the screens would divide by zero is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
using json = nlohmann::json;

json LadderEvent(const std::string& eventID, const std::string& seasonID, uint64_t start, uint64_t end)
{
    return {{"type", CVornixSpecialEvents::LADDER_SEASON},
            {"start", start},
            {"end", end},
            {"id", eventID},
            {"rewards", json::array()},
            {"metadata", {{"SeasonName", "Season " + seasonID}, {"SeasonId", seasonID}, {"Banding", json::array()}}}};
}

class LadderSettingsTest : public ::testing::Test
{
protected:
    LadderSettingsTest()
    {
        NLadder::SSettings::ResetToDefaults();
        bag.m_pPlayerProfile = &profile;
    }
    ~LadderSettingsTest() override
    {
        bag.Nullify();
        bag.m_pPlayerProfile = nullptr;
        NLadder::SSettings::ResetToDefaults();
        BRManager::ResetForTests();
        CLogging::DestroySingleton();
    }
    void At(int64_t now) { BRManager::GetManager()->StoreServerTime(now); }

    CVornixSpecialEvents events;
    CPlayerProfileV1 profile;
    CGameSystemPointers bag{IBasePointers()};
};

TEST_F(LadderSettingsTest, ASeasonRunsFromItsStartUntilJustBeforeItsEnd)
{
    events.LoadSpecialEventList(json::array({LadderEvent("e1", "S1", 1000, 2000)}));
    At(1500);
    ASSERT_TRUE(NLadder::SSettings::ProcessEvents(&bag));
    const struct
    {
        uint64_t now;
        bool active;
    } rows[] = {{999, false}, {1000, true}, {1999, true}, {2000, false}};
    for (const auto& row : rows)
        EXPECT_EQ(NLadder::GetActiveSeason(row.now) != nullptr, row.active) << row.now;
    EXPECT_EQ(profile.CurrentSeason.sID, "S1");
    EXPECT_FALSE(NLadder::SSettings::ProcessEvents(&bag)) << "the same events change nothing";
}

TEST_F(LadderSettingsTest, OfTwoRunningSeasonsTheFirstDecidesForTheBoardsAndTheProfile)
{
    events.LoadSpecialEventList(
        json::array({LadderEvent("e1", "S1", 1000, 5000), LadderEvent("e2", "S2", 1100, 5000)}));
    At(2000);
    NLadder::SSettings::ProcessEvents(&bag);
    const NLadder::SSeasonData* active = NLadder::GetActiveSeason(2000);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->sID, "S1");
    EXPECT_EQ(profile.CurrentSeason.sID, "S1");
}

TEST_F(LadderSettingsTest, AnEndedSeasonBecomesThePendingOneAndThePreviousSeason)
{
    events.LoadSpecialEventList(json::array({LadderEvent("e1", "S1", 1000, 2000)}));
    At(1500);
    NLadder::SSettings::ProcessEvents(&bag);
    At(2500);
    NLadder::SSettings::ProcessEvents(&bag);
    EXPECT_EQ(profile.CurrentSeason.sID, "");
    EXPECT_EQ(profile.PendingSeason.sID, "S1");
    const NLadder::SSeasonData* previous = NLadder::GetPreviousSeason(2500);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->sID, "S1");
}

TEST_F(LadderSettingsTest, AMultiplierOfZeroOrLessIsRefused)
{
    const struct
    {
        json block;
        int64_t multiplier;
        int64_t minimum;
    } rows[] = {
        {{{"ScoreMultiplier", 4}, {"ScoreMinimum", 7}}, 4, 7},
        {{{"ScoreMultiplier", 0}}, 10, 1},
        {{{"ScoreMultiplier", -3}}, 10, 1},
        {{{"ScoreMultiplier", "5"}}, 10, 1},
    };
    for (const auto& row : rows)
    {
        NLadder::SSettings::ResetToDefaults();
        NLadder::SSettings::ReadFromSKU(row.block, nullptr);
        EXPECT_EQ(NLadder::SSettings::iScoreMultiplier, row.multiplier) << row.block.dump();
        EXPECT_EQ(NLadder::SSettings::iScoreMinimum, row.minimum) << row.block.dump();
        EXPECT_TRUE(NLadder::SSettings::bSettingsInitialised);
    }
}
} // namespace
