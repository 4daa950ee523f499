#include "Framework/NewFramework/Networking/Core/Transport/Context.h"

#include "Framework/NewFramework/Networking/Core/Transport/Methods/TCP_BoostAsio.h"
#include "Framework/NewFramework/Networking/Core/Transport/Methods/UDP_BoostAsio.h"

namespace Transport
{
Context::Context(SharedData& shared, eMethod method)
{
    if (method == METHOD_TCP)
        m_pMethod = std::make_unique<Method::TCP_BoostAsio>(shared);
    else if (method == METHOD_UDP)
        m_pMethod = std::make_unique<Method::UDP_BoostAsio>(shared);
}

Context::~Context() = default;

tConnectionHandle Context::GenerateConnectionHandle()
{
    return m_pMethod ? m_pMethod->GenerateConnectionHandle() : 0;
}

void Context::Connect(tConnectionHandle handle, const SNetworkHost& host, ConnectCallback callback)
{
    if (m_pMethod)
        m_pMethod->Connect(handle, host, std::move(callback));
}

void Context::DeleteConnection(const Connection& connection)
{
    if (m_pMethod)
        m_pMethod->DeleteConnection(connection);
}

tConnectionHandle Context::Listen(const SNetworkHost& host, ListenCallback listen, AcceptCallback accept)
{
    return m_pMethod ? m_pMethod->Listen(host, std::move(listen), std::move(accept)) : 0;
}

void Context::DeleteListener(const Listener& listener)
{
    if (m_pMethod)
        m_pMethod->DeleteListener(listener);
}

void Context::Read(const Connection& connection, tPacketReceiveBuffer& ring, ReadCallback callback)
{
    if (m_pMethod)
        m_pMethod->Read(connection, ring, std::move(callback));
}

void Context::Write(const Connection& connection, tPacketSendBuffer& ring, WriteCallback callback)
{
    if (m_pMethod)
        m_pMethod->Write(connection, ring, std::move(callback));
}

Timer Context::RepeatTimer(double seconds, const std::function<void()>& function)
{
    return m_pMethod ? m_pMethod->RepeatTimer(seconds, function) : Timer();
}

void Context::StopTimer(Timer& timer)
{
    if (m_pMethod)
        m_pMethod->StopTimer(timer);
}

bool Context::IsTimerRunning(const Timer& timer) const
{
    return m_pMethod && m_pMethod->IsTimerRunning(timer);
}

void Context::Run()
{
    if (m_pMethod)
        m_pMethod->Run();
}

void Context::Stop()
{
    if (m_pMethod)
        m_pMethod->Stop();
}

std::string Context::GetStats(const Connection& connection)
{
    return m_pMethod ? m_pMethod->GetStats(connection) : std::string();
}

std::string Context::GetStats(const Listener& listener)
{
    return m_pMethod ? m_pMethod->GetStats(listener) : std::string();
}
} // namespace Transport
