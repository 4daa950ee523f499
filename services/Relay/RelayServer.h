#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>

namespace kesh5::relay
{
// Where the relay listens. Port 0 lets the system choose; GetPort() then tells it.
struct SRelaySettings
{
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    // Messages a client may send before its opponent arrives; beyond that it is dropped.
    size_t maxHeldMessages = 4096;
};

// The relay of the local services double, over TCP: clients name their match and side with a
// "TKT" ticket; the relay pairs the two sides, forwards every other message to the opponent,
// reflects "ECHO" latency tests to their sender, keeps what it consumes ("TKT", "ECHR") to itself
// and tells a client "DC" when its opponent's connection ends. It runs on a thread of its own.
class CRelayServer
{
public:
    explicit CRelayServer(SRelaySettings settings = {});
    ~CRelayServer();
    CRelayServer(const CRelayServer&) = delete;
    CRelayServer& operator=(const CRelayServer&) = delete;

    // Binds and starts serving; false (with the reason in `error`) when the address is unusable.
    bool Start(std::string* error = nullptr);
    // Closes every connection and joins the thread; safe to call twice.
    void Stop();
    uint16_t GetPort() const { return m_port; }
    // Connections taken so far. A client counts as connected as soon as the system queues it,
    // before the relay takes it; one stopped in between is reset rather than closed.
    size_t GetAcceptedCount() const;

    // Where the relay's own lines go; standard error unless set before Start.
    void SetLog(std::function<void(const std::string&)> log);

    // The relay's state, which lives on its thread; defined in the source.
    struct SState;

private:
    std::shared_ptr<SState> m_pState;
    std::thread m_thread;
    uint16_t m_port = 0;
};

// The line the services double prints so that whoever started it learns the relay's port.
void PrintRelayPortLine(std::ostream& out, uint16_t port);
} // namespace kesh5::relay
