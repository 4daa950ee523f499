#pragma once

#include <cstdint>
#include <vector>

#include "Game/Events/NetworkEventSink.h"
#include "Game/Events/NetworkEvents.h"

// What the sides send is serialised as in a match, then counted and dropped: the match harness's
// own record would keep, and allocate for, every event of the whole run. Made after the harness,
// which sets its record up, and gone before it.
class CSentEventCounter
{
public:
    CSentEventCounter()
    {
        SetNetworkEventRecorder(nullptr);
        SetNetworkEventSink(&Count, &m_Sent);
    }
    ~CSentEventCounter() { SetNetworkEventSink(nullptr, nullptr); }
    CSentEventCounter(const CSentEventCounter&) = delete;
    CSentEventCounter& operator=(const CSentEventCounter&) = delete;

    // The events sent since the counter was made.
    uint64_t GetCount() const { return m_Sent; }

private:
    static void Count(void* context, uint32_t, const std::vector<uint8_t>&) { ++*static_cast<uint64_t*>(context); }

    uint64_t m_Sent = 0;
};
