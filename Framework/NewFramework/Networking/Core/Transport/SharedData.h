#pragma once

#include <functional>

namespace Transport
{
struct SSharedRecord;

// What the methods of one connection manager share: one event loop and one set of handle
// counters. The first method built over it creates the record, the last one destroyed frees it.
class SharedData
{
public:
    SharedData() = default;
    SharedData(const SharedData&) = delete;
    SharedData& operator=(const SharedData&) = delete;

    SSharedRecord* m_pRecord = nullptr;
};

SSharedRecord* GetSharedData(const SharedData& data);
// Runs the function on the thread that runs the event loop, at its next turn.
void Post(const SharedData& data, std::function<void()> function);
} // namespace Transport
