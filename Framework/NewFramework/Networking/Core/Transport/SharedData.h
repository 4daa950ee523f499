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
// Makes the loop return at once, even with operations still pending (a connect to a silent host
// would otherwise hold it for minutes); they resume if the loop runs again.
void StopLoop(const SharedData& data);
} // namespace Transport
