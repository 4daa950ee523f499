#include "Framework/NewFramework/BaseApplication/FrameBarrier.h"

CFrameBarrier::CFrameBarrier(int parties) : m_Parties(parties < 1 ? 1 : parties) {}

void CFrameBarrier::ArriveAndWait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The last to arrive opens the meeting for everyone and readies the next. It wakes them while
    // it holds the lock, so a woken party that goes on to destroy the barrier waits for the call.
    if (++m_Arrived == m_Parties)
    {
        m_Arrived = 0;
        ++m_Meeting;
        m_AllArrived.notify_all();
        return;
    }
    // The others sleep until the meeting they arrived at is complete; a wake-up before then is
    // spurious.
    const uint64_t meeting = m_Meeting;
    while (m_Meeting == meeting)
        m_AllArrived.wait(lock);
}
