// test-labels: threads
#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Framework/NewFramework/BaseApplication/FrameBarrier.h"

namespace
{
// The processor time a thread has used, in seconds.
double ThreadCpuSeconds(pthread_t thread)
{
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1.0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}
} // namespace

// Each party writes its meeting number before a meeting and reads the other's after it: nobody
// may leave a meeting before everyone reached it, over many meetings in a row.
TEST(FrameBarrier, NoPartyLeavesAMeetingBeforeEveryPartyArrived)
{
    struct SCase
    {
        int parties;
        int meetings;
    };
    const SCase cases[] = {{1, 50}, {2, 2000}, {3, 500}};
    for (const SCase& row : cases)
    {
        CFrameBarrier barrier(row.parties);
        std::vector<std::atomic<int>> reached(static_cast<size_t>(row.parties));
        std::atomic<int> early{0};
        std::vector<std::thread> threads;
        for (int party = 0; party < row.parties; ++party)
        {
            threads.emplace_back(
                [&, party]
                {
                    for (int meeting = 1; meeting <= row.meetings; ++meeting)
                    {
                        reached[static_cast<size_t>(party)].store(meeting);
                        barrier.ArriveAndWait();
                        for (const std::atomic<int>& other : reached)
                        {
                            if (other.load() < meeting)
                                ++early;
                        }
                        // The second meeting of the frame, as the render thread has it.
                        barrier.ArriveAndWait();
                    }
                });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(early.load(), 0) << row.parties << " parties";
        for (const std::atomic<int>& party : reached)
            EXPECT_EQ(party.load(), row.meetings) << row.parties << " parties";
    }
}

// A party that waits long for the other sleeps: while the render thread waits a third of a
// second for the main thread's frame, it uses almost none of the processor.
TEST(FrameBarrier, AWaitingPartySleepsInsteadOfSpinning)
{
    CFrameBarrier barrier(2);
    std::atomic<bool> waiting{false};
    std::thread waiter(
        [&]
        {
            waiting = true;
            barrier.ArriveAndWait();
        });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double before = ThreadCpuSeconds(waiter.native_handle());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double after = ThreadCpuSeconds(waiter.native_handle());
    barrier.ArriveAndWait();
    waiter.join();
    ASSERT_GE(before, 0.0);
    // A spinning wait would use most of the 300 ms even on a busy machine; a sleeping one a few
    // wake-ups' worth at most.
    EXPECT_LT(after - before, 0.03);
}
