#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Where the main and render threads meet at the start and the end of every frame: each party
// that arrives sleeps until the last one does, then all go on and the barrier serves the next
// meeting. A waiting thread sleeps on a condition variable instead of spinning, so an idle menu,
// whose threads wait most of each frame, costs next to no processor time however busy the
// machine is. Any thread may arrive; each meeting needs every party once.
class CFrameBarrier
{
public:
    explicit CFrameBarrier(int parties);
    CFrameBarrier(const CFrameBarrier&) = delete;
    CFrameBarrier& operator=(const CFrameBarrier&) = delete;

    // Arrives at the present meeting and returns once every party has arrived at it.
    void ArriveAndWait();

private:
    const int m_Parties;
    std::mutex m_Mutex;
    std::condition_variable m_AllArrived;
    int m_Arrived = 0;      // at the present meeting; guarded by m_Mutex
    uint64_t m_Meeting = 0; // meetings completed; guarded by m_Mutex
};
