#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/LegacyNetworkQueueImpl.h"

#include <ctime>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/EngineTime.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyReportMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyTestMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/NetworkLog.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"

using CLM = CLegacyNetConnectionManager;
using LegacyNet::NetworkLog;

using LegacyNet::EngineMilliseconds;

namespace
{
constexpr size_t kMaxPingSamples = 10;
constexpr float kMaxReceiveTimerStep = 0.05f;

const char* StatusName(CLM::eConnectionStatus status)
{
    switch (status)
    {
    case CLM::STATUS_NOT_CONNECTED:
        return "Not connected";
    case CLM::STATUS_CONNECTING:
        return "Connecting";
    case CLM::STATUS_CONNECTED:
        return "Connected";
    case CLM::STATUS_CONNECTION_FAILED:
        return "Connection failed";
    case CLM::STATUS_DISCONNECTED:
        return "Disconnected";
    default:
        return "";
    }
}

std::string GetTimeString()
{
    std::time_t now = GetClock().GetCalendarTime();
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%d-%m-%Y %I:%M:%S", &local);
    return text;
}

const char* NetworkTypeName(eNetworkType type)
{
    return type == NETWORK_TYPE_CELLULAR ? "Cellular" : "WiFi/Ethernet";
}
} // namespace

CLegacyNetworkQueueImpl::CLegacyNetworkQueueImpl(float messageReceiveTimeout, float latencyTestInterval,
                                                 tPortNumber port, bool reachabilityCanTriggerDisconnect)
    : m_fMessageReceiveTimeout(messageReceiveTimeout), m_fLatencyTestInterval(latencyTestInterval),
      m_uConnectPort(port), m_bReachabilityCanTriggerDisconnect(reachabilityCanTriggerDisconnect)
{
}

CLegacyNetworkQueueImpl::~CLegacyNetworkQueueImpl()
{
    Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    // Before the members go: a connect thread must not report to a half-destroyed queue.
    if (CLM::s_pInstance)
        CLM::s_pInstance->NotifyDelegateDestroyed(this);
}

tConnectionHandle CLegacyNetworkQueueImpl::GetHandleLocked()
{
    std::lock_guard<std::mutex> lock(m_delegateMutex);
    return m_uHandle;
}

CLegacyNetworkQueueImpl::eConnectionStatus CLegacyNetworkQueueImpl::GetConnectionStatus()
{
    std::lock_guard<std::mutex> lock(m_delegateMutex);
    return m_eStatus;
}

SNetworkHost CLegacyNetworkQueueImpl::GetConnectedHost()
{
    std::lock_guard<std::mutex> lock(m_delegateMutex);
    return m_connectedHost;
}

std::string CLegacyNetworkQueueImpl::GetDisconnectReason()
{
    std::lock_guard<std::mutex> lock(m_delegateMutex);
    return m_disconnectReason;
}

void CLegacyNetworkQueueImpl::IncomingConnection(tConnectionHandle handle, eConnectionStatus status, unsigned int port)
{
    ConnectionStateChanged_(handle, status);
    if (CLM::s_pInstance)
        CLM::s_pInstance->StopListening(this, port);
}

void CLegacyNetworkQueueImpl::ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status)
{
    NetworkLog(m_uHandle, "Old status was '%s'", StatusName(m_eStatus));
    NetworkLog(handle, "New status is '%s'", StatusName(status));
    m_uHandle = handle;
    m_eStatus = status;
    if (!CLM::s_pInstance)
        return;
    if (status == CLM::STATUS_CONNECTED)
        m_connectedHost = CLM::s_pInstance->GetHost(handle);
    else if (status == CLM::STATUS_DISCONNECTED)
    {
        CLM::s_pInstance->GetDisconnectReason(m_disconnectReason, handle);
        m_fReceiveTimer = 0.0f;
    }
}

void CLegacyNetworkQueueImpl::ReceiveMessage(tConnectionHandle handle, CNetworkMessage& message)
{
    m_fReceiveTimer = 0.0f;
    LegacyNet::CLatencyTestMessage test;
    if (test.Deserialize(message))
    {
        uint64_t now = EngineMilliseconds();
        uint64_t roundTrip = now > test.m_uSendTime ? now - test.m_uSendTime : 0;
        NetworkLog(handle, "Ping: %u", static_cast<unsigned int>(roundTrip));
        RecordPing(static_cast<double>(roundTrip) / 1000.0);
        m_sendQueue.push_back(LegacyNet::CLatencyReportMessage(roundTrip));
        return;
    }
    m_receiveQueue.push_back(message);
    NetworkLog(handle, "Reset receive timer");
}

void CLegacyNetworkQueueImpl::RecordPing(double seconds)
{
    m_pingSamples.push_back(seconds);
    while (m_pingSamples.size() > kMaxPingSamples)
        m_pingSamples.pop_front();
}

void CLegacyNetworkQueueImpl::AttemptConnection(eRealtimeProtocol protocol, bool useUdp, SNetworkHost host)
{
    if (useUdp)
    {
        BR_ASSERT(false, "UDP not supported by legacy network queue");
        return;
    }
    if (protocol == REALTIME_PROTOCOL_RAVODUZ_V2)
    {
        // The latest settings' port wins over the one the queue was made with.
        const uint16_t applied = LegacyNet::GetConnectSettings().connectPort;
        host.port = applied != 0 ? applied : m_uConnectPort;
    }
    if (CLM::s_pInstance)
        CLM::s_pInstance->Connect(protocol, host, this);
}

void CLegacyNetworkQueueImpl::ListenForConnection(eRealtimeProtocol protocol, unsigned int port)
{
    if (CLM::s_pInstance)
        CLM::s_pInstance->Listen(protocol, port, this);
}

void CLegacyNetworkQueueImpl::DisconnectConnection()
{
    tConnectionHandle handle = GetHandleLocked();
    if (CLM::s_pInstance)
        CLM::s_pInstance->Disconnect(handle);
    std::lock_guard<std::mutex> lock(m_delegateMutex);
    m_eStatus = CLM::STATUS_NOT_CONNECTED;
    m_fReceiveTimer = 0.0f;
}

void CLegacyNetworkQueueImpl::Disconnect(CLegacyNetworkQueue::eClearQueues clear)
{
    if (clear == CLegacyNetworkQueue::CLEAR_QUEUES)
        Clear();
    DisconnectConnection();
}

void CLegacyNetworkQueueImpl::Clear()
{
    m_receiveQueue.clear();
    m_sendQueue.clear();
}

void CLegacyNetworkQueueImpl::Send(const CNetworkMessage& message)
{
    m_sendQueue.push_back(message);
}

bool CLegacyNetworkQueueImpl::Poll(CNetworkMessage& out)
{
    if (GetConnectionStatus() != CLM::STATUS_CONNECTED || m_receiveQueue.empty())
        return false;
    out = m_receiveQueue.front();
    m_receiveQueue.pop_front();
    return true;
}

void CLegacyNetworkQueueImpl::Process(unsigned int frameNumber, const SGameTime& time)
{
    if (frameNumber == m_uLastProcessedFrame)
        return;
    m_uLastProcessedFrame = frameNumber;

    tConnectionHandle handle = GetHandleLocked();
    // A refused message stays first; the next frame tries again.
    while (GetConnectionStatus() == CLM::STATUS_CONNECTED && !m_sendQueue.empty() && CLM::s_pInstance &&
           CLM::s_pInstance->SendMsg(this, handle, m_sendQueue.front()))
        m_sendQueue.pop_front();

    if (GetConnectionStatus() != CLM::STATUS_CONNECTED)
        return;

    if (m_fLatencyTimer < m_fLatencyTestInterval)
        m_fLatencyTimer += time.fDeltaTime;
    else
    {
        m_sendQueue.push_back(LegacyNet::CLatencyTestMessage(EngineMilliseconds(), 0, 0, 0));
        m_fLatencyTimer = 0.0f;
    }

    if (m_fReceiveTimer < m_fMessageReceiveTimeout)
        m_fReceiveTimer += time.fDeltaTime < kMaxReceiveTimerStep ? time.fDeltaTime : kMaxReceiveTimerStep;
    else
    {
        NetworkLog(handle, "~~ Receive timer expired at %s (local dead-man switch) - disconnecting network queue",
                   GetTimeString().c_str());
        DisconnectConnection();
    }
}

void CLegacyNetworkQueueImpl::UpdateNetworkType(eNetworkType type)
{
    if (GetConnectionStatus() != CLM::STATUS_CONNECTED)
        return;
    if (type == m_eNetworkType || !m_bReachabilityCanTriggerDisconnect)
        return;
    eNetworkType old = m_eNetworkType;
    tConnectionHandle handle = GetHandleLocked();
    bool disconnect = true;
    if (old == NETWORK_TYPE_LOCAL && type == NETWORK_TYPE_CELLULAR)
        NetworkLog(handle, "Disconnecting due to reachability change (WiFi/Ethernet became Cellular)");
    else if (old == NETWORK_TYPE_CELLULAR && type == NETWORK_TYPE_LOCAL)
        NetworkLog(handle, "Disconnecting due to reachability change (Cellular became WiFi/Ethernet)");
    else if (type == NETWORK_TYPE_NONE)
        NetworkLog(handle, "Disconnecting due to reachability change (%s became Unknown)", NetworkTypeName(old));
    else
        disconnect = false;
    if (disconnect)
        DisconnectConnection();
    m_eNetworkType = type;
}

bool CLegacyNetworkQueueImpl::DigestPlayerPing(double& out)
{
    if (m_pingSamples.empty())
        return false;
    out = m_pingSamples.front();
    m_pingSamples.pop_front();
    return true;
}

void CLegacyNetworkQueueImpl::FilterSendQueue(CNetworkMessage* filter)
{
    if (!filter)
        return;
    std::deque<CNetworkMessage> kept;
    for (const CNetworkMessage& message : m_sendQueue)
    {
        bool matches = filter->Deserialize(message);
        // A short message must not make the filter fail every later test.
        filter->ResetRead();
        if (!matches)
            kept.push_back(message);
    }
    m_sendQueue.swap(kept);
}
