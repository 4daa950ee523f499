#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Framework/NewFramework/Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Core/NetworkConfig/DisconnectCounters.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

class CConnectionManager;
struct SGameTime;

// The match network queue over the newer road: the one delegate of the application's connection
// manager, with at most one connection (to the relay). It keeps outgoing messages until the
// connection is up, keeps delivered ones until the game polls, measures the round trip with
// "ECHO" and closes a silent connection with a dead-man timer.
//
// The game's calls, Process and the end-of-frame delivery run on the main thread; connection
// events come from the network thread. The fields both write are guarded by m_stateMutex, which
// is never held while calling into the manager (the manager lock comes first in the lock order).
class CTransitionalNetworkQueueImpl : public IConnectionDelegate
{
public:
    using eClearQueues = CLegacyNetworkQueue::eClearQueues;

    static constexpr size_t kMaxPingSamples = 10;
    // A frame adds at most this much to the dead-man timer, so a long pause does not end the match.
    static constexpr float kMaxDeadManStep = 0.05f;
    // After a reconnect, the first new latency test waits this long.
    static constexpr float kReconnectLatencyDelay = 6.0f;

    CTransitionalNetworkQueueImpl(std::shared_ptr<CConnectionManager> manager, float receiveTimeout,
                                  float latencyTestInterval, tPortNumber connectPort, bool networkChangeDisconnects);
    // Hangs a live session up; then the manager forgets this delegate.
    ~CTransitionalNetworkQueueImpl() override;

    void Connect(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host, const std::string& sessionId);
    void Reconnect();
    void Disconnect(eClearQueues clear, eDisconnectReason reason);
    void Send(const CNetworkMessage& message);
    bool Poll(CNetworkMessage& out);
    void Clear();
    void ClearReceiveQueue();
    void ClearSendQueue();
    void FilterSendQueue(CNetworkMessage* filter);
    void UpdateNetworkType(eNetworkType type);
    // Once a frame on the main thread, after the manager's delivery.
    void Process(unsigned int frameNumber, const SGameTime& time);
    void RecordPlayerPing(double seconds);
    bool DigestPlayerPing(double& out);

    bool GetHasConnected();
    bool GetIsConnecting();
    CLegacyNetConnectionManager::eConnectionStatus GetConnectionStatus();
    SNetworkHost GetConnectedHost();
    std::string GetDisconnectReason();
    unsigned int GetReceiveQueueSize();
    size_t PendingSendMessageCount();
    tConnectionHandle& GetConnectionHandle() { return m_uHandle; }
    uint32_t GetLastPing();

    void ConnectionEstablished(tConnectionHandle handle) override;
    void ConnectionAccepted(tConnectionHandle handle) override;
    void ConnectionReconnected(tConnectionHandle handle, const std::string& sessionId) override;
    void ConnectionFailed(tConnectionHandle handle) override;
    void ConnectionTerminated(tConnectionHandle handle) override;
    bool MessageReceived(tConnectionHandle handle, const CNetworkMessage& message) override;

private:
    // The queue holds one connection: a new connect first ends the one before it (connecting, up or
    // left in the manager), whose late events and messages would otherwise come under a handle the
    // queue no longer knows.
    void EndEarlierConnection();
    // Status Disconnected with the dead-man timer reset; the caller then asks the manager to
    // disconnect `handle`, outside the lock.
    tConnectionHandle MarkDisconnectedLocked();
    void SetReasonFromManager(tConnectionHandle handle);

    std::deque<CNetworkMessage> m_receiveQueue;                        // main thread
    std::deque<CNetworkMessage> m_sendQueue;                           // main thread
    tConnectionHandle m_uHandle = 0;                                   // guarded by m_stateMutex
    int m_iStatus = CLegacyNetConnectionManager::STATUS_NOT_CONNECTED; // guarded by m_stateMutex
    SNetworkHost m_connectedHost;                                      // guarded by m_stateMutex
    std::string m_disconnectReason;                                    // guarded by m_stateMutex
    eNetworkType m_eLastNetworkType = NETWORK_TYPE_NONE;               // main thread
    std::shared_ptr<CConnectionManager> m_pManager;
    float m_fReceiveTimeout;
    float m_fLatencyTestInterval;
    bool m_bReconnected = false;        // guarded by m_stateMutex
    uint32_t m_uLastProcessedFrame = 0; // main thread
    float m_fDeadManTimer = 0.0f;       // guarded by m_stateMutex
    float m_fLatencyCountdown = 0.0f;   // guarded by m_stateMutex
    std::deque<double> m_pingSamples;   // main thread
    uint32_t m_uLastPing = 0;           // guarded by m_stateMutex
    tPortNumber m_uConnectPort;
    bool m_bNetworkChangeDisconnects;
    std::string m_sessionId; // main thread
    std::mutex m_stateMutex;
};
