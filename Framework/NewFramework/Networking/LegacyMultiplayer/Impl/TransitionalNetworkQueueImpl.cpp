#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/TransitionalNetworkQueueImpl.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/EngineTime.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyTestMessage.h"

using CLM = CLegacyNetConnectionManager;

CTransitionalNetworkQueueImpl::CTransitionalNetworkQueueImpl(std::shared_ptr<CConnectionManager> manager,
                                                             float receiveTimeout, float latencyTestInterval,
                                                             tPortNumber connectPort, bool networkChangeDisconnects)
    : m_pManager(std::move(manager)), m_fReceiveTimeout(receiveTimeout), m_fLatencyTestInterval(latencyTestInterval),
      m_uConnectPort(connectPort), m_bNetworkChangeDisconnects(networkChangeDisconnects)
{
}

CTransitionalNetworkQueueImpl::~CTransitionalNetworkQueueImpl()
{
    Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES, DISCONNECT_REASON_NONE);
    // Before the members go, so no notification reaches a half-destroyed queue.
    DetachFromConnectionManager();
}

void CTransitionalNetworkQueueImpl::Connect(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host,
                                            const std::string& sessionId)
{
    if (protocol == REALTIME_PROTOCOL_RAVODUZ_V1 || protocol == REALTIME_PROTOCOL_RAVODUZ_V2)
    {
        // The latest settings' port wins over the one the queue was made with.
        const uint16_t applied = LegacyNet::GetConnectSettings().connectPort;
        host.port = applied != 0 ? applied : m_uConnectPort;
    }
    EndEarlierConnection();
    m_sessionId = sessionId;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_iStatus = CLM::STATUS_CONNECTING;
    }
    if (!m_pManager)
        return;
    // The manager writes the handle under its lock, which its thread holds for every notification,
    // so the connection's first event already finds the handle it is about.
    m_pManager->Connect(m_uHandle, this, protocol, useUDP, host, sessionId);
}

void CTransitionalNetworkQueueImpl::EndEarlierConnection()
{
    tConnectionHandle handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        handle = m_uHandle;
    }
    if (handle == 0 || !m_pManager)
        return;
    // Closing first leaves the session no transport, so the hang-up frees it at once with its queues
    // rather than by an exchange that could still deliver.
    m_pManager->Disconnect(handle, DISCONNECT_REASON_LOCAL);
    m_pManager->HangUp(m_sessionId);
}

void CTransitionalNetworkQueueImpl::Reconnect()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_iStatus = CLM::STATUS_CONNECTING;
    }
    if (m_pManager)
        m_pManager->Reconnect(m_uHandle, m_sessionId);
}

void CTransitionalNetworkQueueImpl::Disconnect(eClearQueues clear, eDisconnectReason reason)
{
    tConnectionHandle handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_iStatus = CLM::STATUS_DISCONNECTED;
        m_fDeadManTimer = 0.0f;
        handle = m_uHandle;
    }
    if (clear != CLegacyNetworkQueue::CLEAR_QUEUES)
    {
        if (m_pManager)
            m_pManager->Disconnect(handle, reason);
        return;
    }
    ClearReceiveQueue();
    ClearSendQueue();
    if (!m_pManager)
        return;
    m_pManager->SetDisconnectReason(handle, reason);
    if (!m_sessionId.empty())
        m_pManager->HangUp(m_sessionId);
}

void CTransitionalNetworkQueueImpl::Send(const CNetworkMessage& message)
{
    // The delegate refuses an empty message every time; it would block the queue for good.
    if (message.GetLength() == 0)
    {
        LOG_ERROR("Attempted to queue an empty message for the network - message was dropped");
        return;
    }
    m_sendQueue.push_back(message);
}

bool CTransitionalNetworkQueueImpl::Poll(CNetworkMessage& out)
{
    if (!GetHasConnected() || m_receiveQueue.empty())
        return false;
    out = m_receiveQueue.front();
    m_receiveQueue.pop_front();
    return true;
}

void CTransitionalNetworkQueueImpl::Clear()
{
    ClearReceiveQueue();
    ClearSendQueue();
}

void CTransitionalNetworkQueueImpl::ClearReceiveQueue()
{
    m_receiveQueue.clear();
}

void CTransitionalNetworkQueueImpl::ClearSendQueue()
{
    m_sendQueue.clear();
}

void CTransitionalNetworkQueueImpl::FilterSendQueue(CNetworkMessage* filter)
{
    if (!filter)
        return;
    std::deque<CNetworkMessage> kept;
    for (const CNetworkMessage& message : m_sendQueue)
    {
        const bool matches = filter->Deserialize(message);
        filter->ResetRead();
        if (!matches)
            kept.push_back(message);
    }
    m_sendQueue.swap(kept);
}

tConnectionHandle CTransitionalNetworkQueueImpl::MarkDisconnectedLocked()
{
    m_iStatus = CLM::STATUS_DISCONNECTED;
    m_fDeadManTimer = 0.0f;
    return m_uHandle;
}

void CTransitionalNetworkQueueImpl::UpdateNetworkType(eNetworkType type)
{
    if (!GetHasConnected() || type == m_eLastNetworkType || !m_bNetworkChangeDisconnects)
        return;
    const bool switched = (m_eLastNetworkType == NETWORK_TYPE_LOCAL && type == NETWORK_TYPE_CELLULAR) ||
                          (m_eLastNetworkType == NETWORK_TYPE_CELLULAR && type == NETWORK_TYPE_LOCAL);
    if (switched || type == NETWORK_TYPE_NONE)
    {
        tConnectionHandle handle = 0;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            handle = MarkDisconnectedLocked();
        }
        if (m_pManager)
            m_pManager->Disconnect(handle, DISCONNECT_REASON_NONE);
    }
    m_eLastNetworkType = type;
}

void CTransitionalNetworkQueueImpl::Process(unsigned int frameNumber, const SGameTime& time)
{
    if (frameNumber == m_uLastProcessedFrame)
        return;
    m_uLastProcessedFrame = frameNumber;

    while (!m_sendQueue.empty())
    {
        tConnectionHandle handle = 0;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (m_iStatus != CLM::STATUS_CONNECTED)
                return;
            handle = m_uHandle;
        }
        // A refused message stays first; the next frame tries again.
        if (!SendMessage(handle, m_sendQueue.front()))
            break;
        m_sendQueue.pop_front();
    }

    bool expired = false;
    tConnectionHandle handle = 0;
    bool queueTest = false;
    uint32_t lastPing = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_iStatus != CLM::STATUS_CONNECTED)
            return;
        if (m_fLatencyCountdown >= 0.0f)
            m_fLatencyCountdown -= time.fDeltaTime;
        else
        {
            m_bReconnected = false;
            m_fLatencyCountdown = m_fLatencyTestInterval;
            queueTest = true;
            lastPing = m_uLastPing;
        }
        if (m_fDeadManTimer < m_fReceiveTimeout)
            m_fDeadManTimer += std::min(time.fDeltaTime, kMaxDeadManStep);
        else
        {
            handle = MarkDisconnectedLocked();
            expired = true;
        }
    }
    if (queueTest)
        m_sendQueue.push_back(LegacyNet::CLatencyTestMessage(LegacyNet::EngineMilliseconds(), 0, 0, lastPing));
    if (!expired)
        return;
    NetworkLog(m_pManager.get(), handle, "Receive timer expired (local dead-man switch) - disconnecting network queue");
    if (m_pManager)
        m_pManager->Disconnect(handle, DISCONNECT_REASON_NONE);
}

void CTransitionalNetworkQueueImpl::RecordPlayerPing(double seconds)
{
    m_pingSamples.push_back(seconds);
    if (m_pingSamples.size() > kMaxPingSamples)
        m_pingSamples.pop_front();
}

bool CTransitionalNetworkQueueImpl::DigestPlayerPing(double& out)
{
    if (m_pingSamples.empty())
        return false;
    out = m_pingSamples.front();
    m_pingSamples.pop_front();
    return true;
}

bool CTransitionalNetworkQueueImpl::GetHasConnected()
{
    return GetConnectionStatus() == CLM::STATUS_CONNECTED;
}

bool CTransitionalNetworkQueueImpl::GetIsConnecting()
{
    return GetConnectionStatus() == CLM::STATUS_CONNECTING;
}

CLegacyNetConnectionManager::eConnectionStatus CTransitionalNetworkQueueImpl::GetConnectionStatus()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return static_cast<CLM::eConnectionStatus>(m_iStatus);
}

SNetworkHost CTransitionalNetworkQueueImpl::GetConnectedHost()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_connectedHost;
}

std::string CTransitionalNetworkQueueImpl::GetDisconnectReason()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_disconnectReason;
}

unsigned int CTransitionalNetworkQueueImpl::GetReceiveQueueSize()
{
    return static_cast<unsigned int>(m_receiveQueue.size());
}

size_t CTransitionalNetworkQueueImpl::PendingSendMessageCount()
{
    return m_sendQueue.size();
}

uint32_t CTransitionalNetworkQueueImpl::GetLastPing()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_uLastPing;
}

void CTransitionalNetworkQueueImpl::ConnectionEstablished(tConnectionHandle handle)
{
    tConnectionHandle replaced = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (handle == m_uHandle)
            m_iStatus = CLM::STATUS_CONNECTED;
        else if (m_iStatus == CLM::STATUS_CONNECTED)
            replaced = MarkDisconnectedLocked();
    }
    if (replaced != 0)
    {
        if (m_pManager)
            m_pManager->Disconnect(replaced, DISCONNECT_REASON_NONE);
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_uHandle = handle;
        m_iStatus = CLM::STATUS_CONNECTED;
    }
    SNetworkHost host;
    tConnectionHandle own = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        own = m_uHandle;
    }
    const bool known = m_pManager && m_pManager->GetConnectionHost(host, own);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (known)
        m_connectedHost = host;
    m_fLatencyCountdown = m_bReconnected ? kReconnectLatencyDelay : 0.0f;
    m_fDeadManTimer = 0.0f;
}

void CTransitionalNetworkQueueImpl::ConnectionReconnected(tConnectionHandle handle, const std::string&)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_bReconnected = true;
    }
    ConnectionEstablished(handle);
}

void CTransitionalNetworkQueueImpl::ConnectionAccepted(tConnectionHandle handle)
{
    SNetworkHost host;
    const bool known = m_pManager && m_pManager->GetConnectionHost(host, handle);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_uHandle = handle;
    m_iStatus = CLM::STATUS_CONNECTED;
    if (known)
        m_connectedHost = host;
    m_fDeadManTimer = 0.0f;
    m_fLatencyCountdown = 0.0f;
}

void CTransitionalNetworkQueueImpl::SetReasonFromManager(tConnectionHandle handle)
{
    const eDisconnectReason reason = m_pManager ? m_pManager->GetDisconnectReason(handle) : DISCONNECT_REASON_NONE;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_disconnectReason = GetDisconnectReasonStr(reason);
}

void CTransitionalNetworkQueueImpl::ConnectionFailed(tConnectionHandle handle)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (handle == m_uHandle)
            m_iStatus = CLM::STATUS_CONNECTION_FAILED;
    }
    SetReasonFromManager(handle);
}

void CTransitionalNetworkQueueImpl::ConnectionTerminated(tConnectionHandle handle)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (handle == m_uHandle)
            m_iStatus = CLM::STATUS_DISCONNECTED;
    }
    SetReasonFromManager(handle);
}

bool CTransitionalNetworkQueueImpl::MessageReceived(tConnectionHandle handle, const CNetworkMessage& message)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (handle != m_uHandle)
        {
            BR_ASSERT(false, "Received message from an unexpected connection handle");
            return true;
        }
        m_fDeadManTimer = 0.0f;
    }
    LegacyNet::CLatencyTestMessage test;
    if (test.Deserialize(message))
    {
        bool measure = false;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            measure = !m_bReconnected;
            if (measure)
            {
                const uint64_t now = LegacyNet::EngineMilliseconds();
                const uint64_t roundTrip = now >= test.m_uSendTime ? now - test.m_uSendTime : 0;
                m_uLastPing = static_cast<uint32_t>(roundTrip);
            }
        }
        if (measure)
            RecordPlayerPing(static_cast<double>(GetLastPing()) / 1000.0);
        return true;
    }
    m_receiveQueue.push_back(message);
    return true;
}
