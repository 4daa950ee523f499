// The statistic line that cycles: display type 24 moves to the next statistic every 5 s of frame
// time, and a new record or type rebuilds its lines.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/UserInterface/StatCycleDisplay.h"
#include "tests/Support/CaptureLog.h"

namespace
{
void StepStatCycle(CStatCycleDisplay& display, float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    display.Process(time);
}
} // namespace

TEST(StatCycleDisplayTest, TypeTwentyFourMovesToTheNextStatisticEveryFiveSeconds)
{
    CStatCycleDisplay display(nullptr, nullptr, nullptr);
    display.SetDisplayType(CStatCycleDisplay::kPlayerRowType);
    SPlayerStats stats("id");
    stats.Wins = 3;
    stats.Losses = 2;
    stats.BestWinStreak = 4;
    stats.Battlescore = 77;
    display.SetStats(stats);

    const struct
    {
        float seconds;
        const char* shown;
    } frames[] = {
        {0.0f, "Wins: 3"},          {4.9f, "Wins: 3"}, {0.1f, "Losses: 2"},       {5.0f, "Best streak: 4"},
        {5.0f, "Battle score: 77"}, {5.0f, "Wins: 3"}, {12.0f, "Best streak: 4"}, // two turns in one long frame
    };
    for (const auto& frame : frames)
    {
        StepStatCycle(display, frame.seconds);
        EXPECT_EQ(display.GetCurrentText(), frame.shown) << frame.seconds;
    }
    EXPECT_EQ(display.GetItemCount(), 4u);
}

TEST(StatCycleDisplayTest, ANewRecordIsShownAfterTheNextFrameAndAnUnknownTypeIsRefused)
{
    CStatCycleDisplay display(nullptr, nullptr, nullptr);
    display.SetDisplayType(24);
    StepStatCycle(display, 0.0f);
    EXPECT_EQ(display.GetCurrentText(), "Wins: 0");

    SPlayerStats stats("id");
    stats.Wins = 9;
    display.SetStats(stats);
    EXPECT_TRUE(display.m_bRefresh);
    StepStatCycle(display, 0.0f);
    EXPECT_FALSE(display.m_bRefresh);
    EXPECT_EQ(display.GetCurrentText(), "Wins: 9");

    CCaptureLog log;
    display.SetDisplayType(3);
    EXPECT_EQ(display.GetDisplayType(), 24);
    EXPECT_TRUE(log.HasLineContaining("no statistics for display type 3"));
    display.SetAlphaf_r(0.5f);
}
