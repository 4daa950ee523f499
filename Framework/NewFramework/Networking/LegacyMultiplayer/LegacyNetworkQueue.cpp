#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/LegacyNetworkQueueImpl.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/TransitionalNetworkQueueImpl.h"

CLegacyNetworkQueueImpl* CLegacyNetworkQueue::SImpl::GetLegacy()
{
    BR_ASSERT(!bTransitional, "GetLegacy() on transitional queue");
    return pLegacy.get();
}

CTransitionalNetworkQueueImpl* CLegacyNetworkQueue::SImpl::GetTransitional()
{
    BR_ASSERT(bTransitional, "GetTransitional() on non-transitional queue");
    return pTransitional.get();
}

CLegacyNetworkQueue::CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connections, float timeout,
                                         float latencyInterval, unsigned short port, bool reachabilityDisconnect,
                                         bool transitional)
    : m_pImpl(std::make_unique<SImpl>())
{
    m_pImpl->bTransitional = transitional;
    if (!transitional)
    {
        m_pImpl->pLegacy =
            std::make_unique<CLegacyNetworkQueueImpl>(timeout, latencyInterval, port, reachabilityDisconnect);
        return;
    }
    if (!connections)
    {
        BR_ASSERT(false, "Please specify a connection manager when constructing transitional network queue");
        return;
    }
    m_pImpl->pTransitional = std::make_unique<CTransitionalNetworkQueueImpl>(
        std::move(connections), timeout, latencyInterval, port, reachabilityDisconnect);
}

CLegacyNetworkQueue::~CLegacyNetworkQueue() = default;

// Each operation goes to the implementation in use; a transitional queue built without a manager
// has none, and then every operation does nothing.
#define KESH5_QUEUE_DISPATCH(fallback, legacyCall, transitionalCall)                                                   \
    if (m_pImpl->bTransitional)                                                                                        \
    {                                                                                                                  \
        CTransitionalNetworkQueueImpl* transitional = m_pImpl->pTransitional.get();                                    \
        if (!transitional)                                                                                             \
            return fallback;                                                                                           \
        return transitionalCall;                                                                                       \
    }                                                                                                                  \
    CLegacyNetworkQueueImpl* legacy = m_pImpl->pLegacy.get();                                                          \
    if (!legacy)                                                                                                       \
        return fallback;                                                                                               \
    return legacyCall

void CLegacyNetworkQueue::AttemptConnection(eRealtimeProtocol protocol, bool useUdp, SNetworkHost host)
{
    KESH5_QUEUE_DISPATCH(, legacy->AttemptConnection(protocol, useUdp, std::move(host)),
                         transitional->Connect(protocol, useUdp, std::move(host), m_sessionId));
}

void CLegacyNetworkQueue::Reconnect()
{
    KESH5_QUEUE_DISPATCH(, void(), transitional->Reconnect());
}

void CLegacyNetworkQueue::ListenForConnection(eRealtimeProtocol protocol, unsigned int port)
{
    KESH5_QUEUE_DISPATCH(, legacy->ListenForConnection(protocol, port), void());
}

void CLegacyNetworkQueue::Disconnect(eClearQueues clear)
{
    KESH5_QUEUE_DISPATCH(, legacy->Disconnect(clear), transitional->Disconnect(clear, DISCONNECT_REASON_NONE));
}

void CLegacyNetworkQueue::Clear()
{
    KESH5_QUEUE_DISPATCH(, legacy->Clear(), transitional->Clear());
}

void CLegacyNetworkQueue::Send(const CNetworkMessage& message)
{
    KESH5_QUEUE_DISPATCH(, legacy->Send(message), transitional->Send(message));
}

bool CLegacyNetworkQueue::Poll(CNetworkMessage& out)
{
    KESH5_QUEUE_DISPATCH(false, legacy->Poll(out), transitional->Poll(out));
}

void CLegacyNetworkQueue::Process(unsigned int frame, const SGameTime& time)
{
    KESH5_QUEUE_DISPATCH(, legacy->Process(frame, time), transitional->Process(frame, time));
}

void CLegacyNetworkQueue::UpdateNetworkType(eNetworkType type)
{
    KESH5_QUEUE_DISPATCH(, legacy->UpdateNetworkType(type), transitional->UpdateNetworkType(type));
}

CLegacyNetConnectionManager::eConnectionStatus CLegacyNetworkQueue::GetConnectionStatus() const
{
    KESH5_QUEUE_DISPATCH(CLegacyNetConnectionManager::STATUS_NOT_CONNECTED, legacy->GetConnectionStatus(),
                         transitional->GetConnectionStatus());
}

bool CLegacyNetworkQueue::GetHasConnected() const
{
    return GetConnectionStatus() == CLegacyNetConnectionManager::STATUS_CONNECTED;
}

bool CLegacyNetworkQueue::GetIsConnecting() const
{
    return GetConnectionStatus() == CLegacyNetConnectionManager::STATUS_CONNECTING;
}

SNetworkHost CLegacyNetworkQueue::GetConnectedHost() const
{
    KESH5_QUEUE_DISPATCH(SNetworkHost(), legacy->GetConnectedHost(), transitional->GetConnectedHost());
}

std::string CLegacyNetworkQueue::GetDisconnectReason() const
{
    KESH5_QUEUE_DISPATCH(std::string(), legacy->GetDisconnectReason(), transitional->GetDisconnectReason());
}

unsigned int CLegacyNetworkQueue::GetReceiveQueueSize() const
{
    KESH5_QUEUE_DISPATCH(0u, legacy->GetReceiveQueueSize(), transitional->GetReceiveQueueSize());
}

size_t CLegacyNetworkQueue::PendingSendMessageCount() const
{
    KESH5_QUEUE_DISPATCH(0u, legacy->PendingSendMessageCount(), transitional->PendingSendMessageCount());
}

bool CLegacyNetworkQueue::DigestPlayerPing(double& out)
{
    KESH5_QUEUE_DISPATCH(false, legacy->DigestPlayerPing(out), transitional->DigestPlayerPing(out));
}

void CLegacyNetworkQueue::FilterSendQueue(CNetworkMessage* filter)
{
    KESH5_QUEUE_DISPATCH(, legacy->FilterSendQueue(filter), transitional->FilterSendQueue(filter));
}

tConnectionHandle& CLegacyNetworkQueue::GetConnectionHandle() const
{
    KESH5_QUEUE_DISPATCH(m_uNoHandle, legacy->GetConnectionHandle(), transitional->GetConnectionHandle());
}

IConnectionDelegate* CLegacyNetworkQueue::GetConnectionDelegate()
{
    if (!m_pImpl->bTransitional)
    {
        BR_ASSERT(false, "Cam't access legacy net queue as a modern delegate");
        return nullptr;
    }
    return m_pImpl->pTransitional.get();
}

CLegacyNetConnectionManager::IConnectionDelegate* CLegacyNetworkQueue::GetLegacyConnectionDelegate()
{
    if (m_pImpl->bTransitional)
    {
        BR_ASSERT(false, "Can't access transitional net queue as a legacy delegate");
        return nullptr;
    }
    return m_pImpl->pLegacy.get();
}
