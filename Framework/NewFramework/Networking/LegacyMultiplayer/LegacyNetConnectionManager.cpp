#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"

#include <arpa/inet.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/NetMgrImpl.h"

CLegacyNetConnectionManager* CLegacyNetConnectionManager::s_pInstance = nullptr;

CLegacyNetConnectionManager::IConnectionDelegate::~IConnectionDelegate()
{
    if (s_pInstance)
        s_pInstance->NotifyDelegateDestroyed(this);
}

void CLegacyNetConnectionManager::IConnectionDelegate::ConnectionStateChanged_(tConnectionHandle handle,
                                                                               eConnectionStatus status)
{
    try
    {
        std::lock_guard<std::mutex> lock(m_delegateMutex);
        ConnectionStateChanged(handle, status);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Can't lock mutex: %s", error.what());
    }
}

CLegacyNetConnectionManager::CLegacyNetConnectionManager() : m_pImpl(std::make_shared<CNetMgrImpl>())
{
    s_pInstance = this;
}

CLegacyNetConnectionManager::~CLegacyNetConnectionManager()
{
    m_pImpl.reset();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

tConnectionHandle CLegacyNetConnectionManager::Connect(eRealtimeProtocol protocol, SNetworkHost host,
                                                       IConnectionDelegate* delegate)
{
    return m_pImpl->Connect(protocol, std::move(host), delegate);
}

void CLegacyNetConnectionManager::Listen(eRealtimeProtocol protocol, unsigned int port, IConnectionDelegate* delegate)
{
    m_pImpl->Listen(protocol, port, delegate);
}

void CLegacyNetConnectionManager::StopListening(IConnectionDelegate* delegate, unsigned int port)
{
    m_pImpl->StopListening(delegate, port);
}

void CLegacyNetConnectionManager::SetConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate)
{
    m_pImpl->SetConnectionDelegate(handle, delegate);
}

bool CLegacyNetConnectionManager::SendMsg(IConnectionDelegate* /*delegate*/, tConnectionHandle handle,
                                          const CNetworkMessage& message)
{
    return m_pImpl->SendMsg(handle, message);
}

void CLegacyNetConnectionManager::Disconnect(tConnectionHandle handle)
{
    m_pImpl->Disconnect(handle);
}

void CLegacyNetConnectionManager::ProcessConnections(const SGameTime& time)
{
    m_pImpl->ProcessConnections(time);
}

bool CLegacyNetConnectionManager::WaitForIncoming(tConnectionHandle handle, int milliseconds)
{
    return m_pImpl->WaitForIncoming(handle, milliseconds);
}

SNetworkHost CLegacyNetConnectionManager::GetHost(tConnectionHandle handle)
{
    return m_pImpl ? m_pImpl->GetHost(handle) : SNetworkHost();
}

void CLegacyNetConnectionManager::GetDisconnectReason(std::string& out, tConnectionHandle handle)
{
    out = m_pImpl->GetDisconnectReason(handle);
}

CLegacyNetConnectionManager::eConnectionType CLegacyNetConnectionManager::GetConnectionType(tConnectionHandle handle)
{
    return m_pImpl->GetConnectionType(handle);
}

CLegacyNetConnectionManager::eConnectionStatus
CLegacyNetConnectionManager::GetConnectionStatus(tConnectionHandle handle)
{
    return m_pImpl->GetConnectionStatus(handle);
}

double CLegacyNetConnectionManager::GetSendTimer(tConnectionHandle handle)
{
    return m_pImpl->GetSendTimer(handle);
}

uint32_t CLegacyNetConnectionManager::GetSendAttemptCounter(tConnectionHandle handle)
{
    return m_pImpl->GetSendAttemptCounter(handle);
}

size_t CLegacyNetConnectionManager::GetMessagesWaitingToBeResentCount(tConnectionHandle handle)
{
    return m_pImpl->GetMessagesWaitingToBeResentCount(handle);
}

size_t CLegacyNetConnectionManager::GetConnectionCount()
{
    return m_pImpl->GetConnectionCount();
}

uint64_t CLegacyNetConnectionManager::GetTimeBetweenProcessCalls()
{
    return m_pImpl->m_uTimeBetweenProcessCalls;
}

uint64_t CLegacyNetConnectionManager::GetConnectionsAcceptedCounter()
{
    return m_pImpl->m_uConnectionsAccepted;
}

uint64_t CLegacyNetConnectionManager::GetMessagesSentCounter()
{
    return m_pImpl->m_uMessagesSent;
}

uint64_t CLegacyNetConnectionManager::GetMessagesReceivedCounter()
{
    return m_pImpl->m_uMessagesReceived;
}

void CLegacyNetConnectionManager::ClearMessagesSentCounter()
{
    m_pImpl->m_uMessagesSent = 0;
}

void CLegacyNetConnectionManager::ClearMessagesReceivedCounter()
{
    m_pImpl->m_uMessagesReceived = 0;
}

bool CLegacyNetConnectionManager::IsConnectAttemptFinished(tConnectionHandle handle)
{
    return m_pImpl->IsConnectAttemptFinished(handle);
}

unsigned int CLegacyNetConnectionManager::GetListeningPort(unsigned int port)
{
    return m_pImpl->GetListeningPort(port);
}

bool CLegacyNetConnectionManager::CheckIsIPv4Address(const std::string& text)
{
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

void CLegacyNetConnectionManager::NotifyDelegateDestroyed(IConnectionDelegate* delegate)
{
    if (m_pImpl)
        m_pImpl->NotifyDelegateDestroyed(delegate);
}
