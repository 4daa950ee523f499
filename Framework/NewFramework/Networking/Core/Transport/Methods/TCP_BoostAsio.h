#pragma once

#include <mutex>

#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"
#include "Framework/NewFramework/Networking/Core/Transport/SharedData.h"

namespace Transport
{
struct SSharedRecord;

namespace Method
{
// TCP over Boost.Asio on the shared event loop: connects by name and port, listens and accepts,
// reads whatever arrives into the caller's receive ring and writes one packet at a time. It knows
// no framing. Failures reach the caller through the callbacks; nothing is logged here.
class TCP_BoostAsio : public Interface
{
public:
    explicit TCP_BoostAsio(SharedData& shared);
    ~TCP_BoostAsio() override;
    TCP_BoostAsio(const TCP_BoostAsio&) = delete;
    TCP_BoostAsio& operator=(const TCP_BoostAsio&) = delete;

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
    void Stop() override {}
    std::string GetStats(const Connection&) override { return std::string(); }
    std::string GetStats(const Listener&) override { return std::string(); }

    // The local port a listener is bound to (0 without a record); listening on port 0 lets the
    // system choose.
    uint16_t GetListenerPort(const Listener& listener) const;

    // Records, defined in the source.
    struct SConnectionData;
    struct SListenerData;

private:
    SharedData& m_shared;
    SSharedRecord* m_pRecord;
    std::mutex m_mutex; // serialises handle generation
};
} // namespace Method
} // namespace Transport
