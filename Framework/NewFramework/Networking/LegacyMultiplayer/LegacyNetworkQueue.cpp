#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/LegacyNetworkQueueImpl.h"

CLegacyNetworkQueueImpl* CLegacyNetworkQueue::SImpl::GetLegacy()
{
    BR_ASSERT(!bTransitional, "GetLegacy() on transitional queue");
    return pLegacy.get();
}

CTransitionalNetworkQueueImpl* CLegacyNetworkQueue::SImpl::GetTransitional()
{
    BR_ASSERT(bTransitional, "GetTransitional() on non-transitional queue");
    return pTransitional;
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
    // The queue over the newer road is not built yet; operations do nothing.
    LOG_ERROR("The transitional network queue is not available; the queue stays idle");
}

CLegacyNetworkQueue::~CLegacyNetworkQueue() = default;

// With no implementation (a transitional queue), every operation does nothing.
#define KESH5_LEGACY_OR(fallback)                                                                                      \
    CLegacyNetworkQueueImpl* legacy = m_pImpl->bTransitional ? nullptr : m_pImpl->pLegacy.get();                       \
    if (!legacy)                                                                                                       \
    return fallback

void CLegacyNetworkQueue::AttemptConnection(eRealtimeProtocol protocol, bool useUdp, SNetworkHost host)
{
    KESH5_LEGACY_OR();
    legacy->AttemptConnection(protocol, useUdp, std::move(host));
}

void CLegacyNetworkQueue::Reconnect() {}

void CLegacyNetworkQueue::ListenForConnection(eRealtimeProtocol protocol, unsigned int port)
{
    KESH5_LEGACY_OR();
    legacy->ListenForConnection(protocol, port);
}

void CLegacyNetworkQueue::Disconnect(eClearQueues clear)
{
    KESH5_LEGACY_OR();
    legacy->Disconnect(clear);
}

void CLegacyNetworkQueue::Clear()
{
    KESH5_LEGACY_OR();
    legacy->Clear();
}

void CLegacyNetworkQueue::Send(const CNetworkMessage& message)
{
    KESH5_LEGACY_OR();
    legacy->Send(message);
}

bool CLegacyNetworkQueue::Poll(CNetworkMessage& out)
{
    KESH5_LEGACY_OR(false);
    return legacy->Poll(out);
}

void CLegacyNetworkQueue::Process(unsigned int frame, const SGameTime& time)
{
    KESH5_LEGACY_OR();
    legacy->Process(frame, time);
}

void CLegacyNetworkQueue::UpdateNetworkType(eNetworkType type)
{
    KESH5_LEGACY_OR();
    legacy->UpdateNetworkType(type);
}

CLegacyNetConnectionManager::eConnectionStatus CLegacyNetworkQueue::GetConnectionStatus() const
{
    KESH5_LEGACY_OR(CLegacyNetConnectionManager::STATUS_NOT_CONNECTED);
    return legacy->GetConnectionStatus();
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
    KESH5_LEGACY_OR(SNetworkHost());
    return legacy->GetConnectedHost();
}

std::string CLegacyNetworkQueue::GetDisconnectReason() const
{
    KESH5_LEGACY_OR(std::string());
    return legacy->GetDisconnectReason();
}

unsigned int CLegacyNetworkQueue::GetReceiveQueueSize() const
{
    KESH5_LEGACY_OR(0u);
    return legacy->GetReceiveQueueSize();
}

size_t CLegacyNetworkQueue::PendingSendMessageCount() const
{
    KESH5_LEGACY_OR(0u);
    return legacy->PendingSendMessageCount();
}

bool CLegacyNetworkQueue::DigestPlayerPing(double& out)
{
    KESH5_LEGACY_OR(false);
    return legacy->DigestPlayerPing(out);
}

void CLegacyNetworkQueue::FilterSendQueue(CNetworkMessage* filter)
{
    KESH5_LEGACY_OR();
    legacy->FilterSendQueue(filter);
}

tConnectionHandle& CLegacyNetworkQueue::GetConnectionHandle() const
{
    KESH5_LEGACY_OR(m_uNoHandle);
    return legacy->GetConnectionHandle();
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
