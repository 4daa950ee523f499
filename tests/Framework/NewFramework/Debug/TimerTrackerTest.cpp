#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Debug/TimerTrackerListener.h"

namespace
{
// Keeps a copy of every snapshot it is shown.
class CRecordingTimerListener : public ITimerTrackerListener
{
public:
    void Print(STimerSnapshot& snapshot) override { printed.push_back(snapshot); }
    std::vector<STimerSnapshot> printed;
};

SGameTime TimerFrame(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

sTimerStruct Took(double seconds)
{
    sTimerStruct timing;
    timing.dElapsed = seconds;
    return timing;
}
} // namespace

TEST(TimerTrackerTest, TimingsSumUnderTheirNamesAndChildren)
{
    CTimerTracker tracker;
    const sTimerStruct a = Took(0.25);
    const sTimerStruct b = Took(0.5);
    tracker.NotifyTimer("frame", &a);
    tracker.NotifyTimer("frame", &b);
    tracker.NotifyChildTimer("frame", "draw", &a);
    tracker.NotifyChildTimer("frame", "draw", &a);
    tracker.NotifyChildTimer("frame", "logic", &b);

    const STimer& frame = tracker.GetSnapshot().timers.at("frame");
    EXPECT_DOUBLE_EQ(frame.dTotal, 0.75);
    EXPECT_DOUBLE_EQ(frame.children.at("draw").dTotal, 0.5);
    EXPECT_DOUBLE_EQ(frame.children.at("logic").dTotal, 0.5);
}

TEST(TimerTrackerTest, AChildOfAnUnknownParentIsNotRecorded)
{
    CTimerTracker tracker;
    const sTimerStruct timing = Took(1.0);
    tracker.NotifyChildTimer("never", "draw", &timing);
    EXPECT_TRUE(tracker.GetSnapshot().timers.empty());
}

TEST(TimerTrackerTest, ReportsTenTimesASecondAndEveryCallStartsTheTotalsAgain)
{
    CTimerTracker tracker;
    CRecordingTimerListener listener;
    tracker.AddListener(&listener);
    const sTimerStruct timing = Took(0.01);

    tracker.NotifyTimer("frame", &timing);
    tracker.NotifyChildTimer("frame", "draw", &timing);
    tracker.Process(TimerFrame(0.05f)); // no report, but the totals go back to 0
    EXPECT_TRUE(listener.printed.empty());
    EXPECT_DOUBLE_EQ(tracker.GetSnapshot().timers.at("frame").dTotal, 0.0);
    EXPECT_DOUBLE_EQ(tracker.GetSnapshot().timers.at("frame").children.at("draw").dTotal, 0.0);

    tracker.NotifyTimer("frame", &timing);
    tracker.NotifyTimer("frame", &timing);
    tracker.Process(TimerFrame(0.06f));
    ASSERT_EQ(listener.printed.size(), 1u);
    EXPECT_DOUBLE_EQ(listener.printed[0].timers.at("frame").dTotal, 0.02);
    EXPECT_FLOAT_EQ(listener.printed[0].fInterval, 0.1f);
    // The history keeps its own numbers after the reset.
    ASSERT_EQ(tracker.GetHistory().size(), 1u);
    EXPECT_DOUBLE_EQ(tracker.GetHistory()[0].timers.at("frame").dTotal, 0.02);
    EXPECT_DOUBLE_EQ(tracker.GetSnapshot().timers.at("frame").dTotal, 0.0);
}

TEST(TimerTrackerTest, HistoryHoldsTheLastHundredReports)
{
    CTimerTracker tracker;
    for (int i = 1; i <= 130; ++i)
    {
        const sTimerStruct timing = Took(static_cast<double>(i));
        tracker.NotifyTimer("frame", &timing);
        tracker.Process(TimerFrame(0.2f));
    }
    ASSERT_EQ(tracker.GetHistory().size(), CTimerTracker::kHistoryLimit);
    EXPECT_DOUBLE_EQ(tracker.GetHistory().front().timers.at("frame").dTotal, 31.0);
    EXPECT_DOUBLE_EQ(tracker.GetHistory().back().timers.at("frame").dTotal, 130.0);
}

TEST(TimerTrackerTest, ARemovedListenerHearsNoMore)
{
    CTimerTracker tracker;
    CRecordingTimerListener kept;
    CRecordingTimerListener removed;
    tracker.AddListener(&removed);
    tracker.AddListener(&kept);
    tracker.RemoveListener(&removed);
    tracker.Process(TimerFrame(0.2f));
    EXPECT_EQ(kept.printed.size(), 1u);
    EXPECT_TRUE(removed.printed.empty());
}
