#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"
#include "Framework/NewFramework/Networking/Core/Transport/SharedData.h"

// Only the methods' sources include this header: it brings in Boost.Asio.
namespace Transport
{
// Records a method keeps for asynchronous work carry this marker while they are live; a callback
// that finds a record without it ignores it.
constexpr uint32_t kLiveRecordMarker = 0xBAADF00D;

struct SRecordBase
{
    virtual ~SRecordBase() { marker = 0; }
    bool IsLive() const { return marker == kLiveRecordMarker; }

    uint32_t marker = kLiveRecordMarker;
};

struct SConnectionRecord : SRecordBase
{
};

struct SListenerRecord : SRecordBase
{
};

// A repeating timer: the function runs, then the period starts again from its return.
struct STimerRecord : SRecordBase
{
    explicit STimerRecord(boost::asio::io_context& io) : timer(io) {}

    bool running = true;
    tConnectionHandle handle = 0;
    std::function<void()> function;
    int64_t periodMilliseconds = 0;
    boost::asio::steady_timer timer;
};

// The event loop and handle counters of one manager's methods. The counters are atomic, so the
// two methods never issue the same handle whichever thread asks.
struct SSharedRecord
{
    int refCount = 0;
    boost::asio::io_context io;
    std::atomic<tConnectionHandle> connectionCounter{0};
    std::atomic<tConnectionHandle> listenerCounter{0};
    std::atomic<tConnectionHandle> timerCounter{0};

    // Joins the shared data: the first caller creates the record.
    static SSharedRecord* Join(SharedData& data);
    // Leaves it: the last caller frees the record.
    static void Leave(SharedData& data);

    tConnectionHandle NextConnectionHandle() { return ++connectionCounter; }
    tConnectionHandle NextListenerHandle() { return ++listenerCounter; }
    tConnectionHandle NextTimerHandle() { return ++timerCounter; }

    Timer StartRepeatTimer(double seconds, const std::function<void()>& function);
    static void StopRepeatTimer(Timer& timer);
    static bool IsRepeatTimerRunning(const Timer& timer);
    // Runs the loop until it has no work; a loop that ran out before is restarted first.
    void RunLoop();
};
} // namespace Transport
