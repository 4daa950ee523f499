#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"
#include "Framework/NewFramework/Networking/Core/Transport/SharedData.h"

namespace Transport
{
struct SSharedRecord;

namespace Method
{
// UDP over Boost.Asio on the shared event loop. An outgoing connection has a socket of its own;
// the peers of a listener share its socket and are told apart by address and port. Each datagram
// is appended to the caller's receive ring and reported on its own; each packet of the send ring
// goes out as one datagram. A connection that stays silent for two alive checks in a row (every
// 30 seconds of the program's clock) is reported as timed out.
class UDP_BoostAsio : public Interface
{
public:
    // The largest datagram taken; a longer one is refused whole.
    static constexpr size_t kMaxDatagramSize = 1024;
    // Peers one listener keeps; datagrams from further senders are dropped.
    static constexpr size_t kMaxPeersPerListener = 64;
    static constexpr double kAlivePeriodSeconds = 30.0;
    // How often the event loop looks at the clock for a due alive check.
    static constexpr int kAlivePollMilliseconds = 20;

    explicit UDP_BoostAsio(SharedData& shared);
    ~UDP_BoostAsio() override;
    UDP_BoostAsio(const UDP_BoostAsio&) = delete;
    UDP_BoostAsio& operator=(const UDP_BoostAsio&) = delete;

    tConnectionHandle GenerateConnectionHandle() override;
    tConnectionHandle GenerateListenerHandle();
    tConnectionHandle GenerateTimerHandle();

    void Connect(tConnectionHandle handle, const SNetworkHost& host, ConnectCallback callback) override;
    void DeleteConnection(const Connection& connection) override;
    tConnectionHandle Listen(const SNetworkHost& host, ListenCallback listen, AcceptCallback accept) override;
    void DeleteListener(const Listener& listener) override;
    void Read(const Connection& connection, tPacketReceiveBuffer& ring, ReadCallback callback) override;
    void Write(const Connection& connection, tPacketSendBuffer& ring, WriteCallback callback) override;
    Timer RepeatTimer(double seconds, const std::function<void()>& function) override;
    void StopTimer(Timer& timer) override;
    bool IsTimerRunning(const Timer& timer) const override;
    void Run() override;
    // Ends the alive checks.
    void Stop() override;
    std::string GetStats(const Connection&) override { return std::string(); }
    std::string GetStats(const Listener& listener) override;

    // The local port a listener is bound to (0 without a record); listening on port 0 lets the
    // system choose.
    uint16_t GetListenerPort(const Listener& listener) const;

    // Records, defined in the source.
    struct SConnectionData;
    struct SListenerData;
    struct SAliveCheck;

    // Runs the checks that are due by the clock; the event loop calls it.
    void _CheckAlive();
    // Appends a datagram from a connection's remote endpoint to its ring and reports it.
    void _Buffer(const std::shared_ptr<SConnectionData>& record, const unsigned char* data, size_t length);
    void _AddToAliveList(const std::shared_ptr<SConnectionData>& record);

private:
    void ArmAliveCheck();

    SharedData& m_shared;
    SSharedRecord* m_pRecord;
    std::mutex m_mutex; // serialises handle generation
    std::unique_ptr<SAliveCheck> m_pAliveCheck;
    // Records whose silence is watched, in the order they were added; touched on the loop's thread.
    std::list<std::weak_ptr<SConnectionData>> m_aliveList;
};
} // namespace Method
} // namespace Transport
