#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"
#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

// The encoded packets of a connection waiting for the transport.
using tPacketSendBuffer = CRingBuffer<std::vector<unsigned char>, 1024>;

// The seam between the connection manager and the sockets: raw bytes into a caller's receive ring,
// one packet at a time out of a caller's send ring. Every operation is started on the network
// transport thread, which also runs the callbacks; only handle generation and GetStats may be
// called elsewhere.
namespace Transport
{
// The records a method keeps per connection, listener and timer; defined by the methods.
struct SConnectionRecord;
struct SListenerRecord;
struct STimerRecord;

struct Error
{
    bool failed = false;
    std::string message;

    static Error Ok() { return Error(); }
    static Error Fail(std::string text) { return Error{true, std::move(text)}; }
};

// A transport connection: its handle and the method's record (none when it failed before one
// existed). The record lives while a holder or a pending operation keeps it.
struct Connection
{
    tConnectionHandle id = 0;
    std::shared_ptr<SConnectionRecord> record;
};

struct Listener
{
    tConnectionHandle id = 0;
    std::shared_ptr<SListenerRecord> record;
};

struct Timer
{
    tConnectionHandle id = 0;
    std::shared_ptr<STimerRecord> record;
};

enum eMethod : int
{
    METHOD_TCP = 0,
    METHOD_UDP = 1
};

using ConnectCallback = std::function<void(const Error&, const Connection&)>;
using ReadCallback = std::function<void(const Error&, const Connection&)>;
using WriteCallback = std::function<void(const Error&, const Connection&, uint32_t)>;
using ListenCallback = std::function<void(const Error&, const Listener&)>;
using AcceptCallback = std::function<void(const Error&, const Listener&, const Connection&, const SNetworkHost&)>;

class Interface
{
public:
    virtual ~Interface() = default;

    // The next connection handle of the shared counter; the first is 1.
    virtual tConnectionHandle GenerateConnectionHandle() = 0;
    // Looks the host up and connects; the callback comes exactly once.
    virtual void Connect(tConnectionHandle handle, const SNetworkHost& host, ConnectCallback callback) = 0;
    // Closes the connection and drops its callbacks and ring; no read callback follows.
    virtual void DeleteConnection(const Connection& connection) = 0;
    // Answers the listener handle at once; the listen callback reports once, the accept callback
    // every new peer.
    virtual tConnectionHandle Listen(const SNetworkHost& host, ListenCallback listen, AcceptCallback accept) = 0;
    virtual void DeleteListener(const Listener& listener) = 0;
    // Appends arriving bytes to the ring and tells the callback after each arrival.
    virtual void Read(const Connection& connection, tPacketReceiveBuffer& ring, ReadCallback callback) = 0;
    // Writes the packet at the ring's read cursor without moving the cursor.
    virtual void Write(const Connection& connection, tPacketSendBuffer& ring, WriteCallback callback) = 0;
    // Calls the function every interval (cut to whole milliseconds) until stopped.
    virtual Timer RepeatTimer(double seconds, const std::function<void()>& function) = 0;
    virtual void StopTimer(Timer& timer) = 0;
    virtual bool IsTimerRunning(const Timer& timer) const = 0;
    // Runs the shared event loop on the calling thread until it has no work left.
    virtual void Run() = 0;
    // Ends the method's own background work.
    virtual void Stop() = 0;
    virtual std::string GetStats(const Connection& connection) = 0;
    virtual std::string GetStats(const Listener& listener) = 0;
};
} // namespace Transport
