#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

struct SGameTime;

// The match network queue over the legacy TCP connection manager. Its operations run on the main
// thread; the connect thread writes the handle, status and host through ConnectionStateChanged,
// under the delegate's mutex, which the main thread's reads take as well.
class CLegacyNetworkQueueImpl : public CLegacyNetConnectionManager::IConnectionDelegate
{
public:
    using eConnectionStatus = CLegacyNetConnectionManager::eConnectionStatus;

    CLegacyNetworkQueueImpl(float messageReceiveTimeout, float latencyTestInterval, tPortNumber port,
                            bool reachabilityCanTriggerDisconnect);
    ~CLegacyNetworkQueueImpl() override;

    void IncomingConnection(tConnectionHandle handle, eConnectionStatus status, unsigned int port) override;
    void ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status) override;
    void ReceiveMessage(tConnectionHandle handle, CNetworkMessage& message) override;

    void AttemptConnection(eRealtimeProtocol protocol, bool useUdp, SNetworkHost host);
    void ListenForConnection(eRealtimeProtocol protocol, unsigned int port);
    void Disconnect(CLegacyNetworkQueue::eClearQueues clear);
    void Clear();
    void Send(const CNetworkMessage& message);
    bool Poll(CNetworkMessage& out);
    void Process(unsigned int frameNumber, const SGameTime& time);
    void UpdateNetworkType(eNetworkType type);
    eConnectionStatus GetConnectionStatus();
    SNetworkHost GetConnectedHost();
    std::string GetDisconnectReason();
    unsigned int GetReceiveQueueSize() const { return static_cast<unsigned int>(m_receiveQueue.size()); }
    size_t PendingSendMessageCount() const { return m_sendQueue.size(); }
    bool DigestPlayerPing(double& out);
    void FilterSendQueue(CNetworkMessage* filter);
    tConnectionHandle& GetConnectionHandle() { return m_uHandle; }

private:
    // Ends the connection from this side: status 0 at once, 4 follows from the manager.
    void DisconnectConnection();
    void RecordPing(double seconds);
    tConnectionHandle GetHandleLocked();

    std::deque<CNetworkMessage> m_receiveQueue;
    std::deque<CNetworkMessage> m_sendQueue;
    tConnectionHandle m_uHandle = 0;
    eConnectionStatus m_eStatus = CLegacyNetConnectionManager::STATUS_NOT_CONNECTED;
    SNetworkHost m_connectedHost;
    std::string m_disconnectReason;
    eNetworkType m_eNetworkType = NETWORK_TYPE_NONE;
    float m_fMessageReceiveTimeout;
    float m_fLatencyTestInterval;
    uint32_t m_uLastProcessedFrame = 0;
    float m_fReceiveTimer = 0.0f;
    float m_fLatencyTimer = 0.0f;
    std::deque<double> m_pingSamples;
    tPortNumber m_uConnectPort;
    bool m_bReachabilityCanTriggerDisconnect;
};
