#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"
#include "Framework/NewFramework/Networking/Core/Transport/SharedData.h"

namespace Transport
{
// Holds one method (TCP or UDP) over the shared data and forwards every operation to it.
class Context : public Interface
{
public:
    Context(SharedData& shared, eMethod method);
    ~Context() override;

    // False when the method value was neither TCP nor UDP (the context then does nothing).
    bool HasMethod() const { return m_pMethod != nullptr; }

    tConnectionHandle GenerateConnectionHandle() override;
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
    void Stop() override;
    std::string GetStats(const Connection& connection) override;
    std::string GetStats(const Listener& listener) override;

private:
    std::unique_ptr<Interface> m_pMethod;
};
} // namespace Transport
