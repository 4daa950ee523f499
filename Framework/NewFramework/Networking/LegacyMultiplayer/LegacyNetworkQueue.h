#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"

class CConnectionManager;
class CNetworkMessage;
class CLegacyNetworkQueueImpl;
class CTransitionalNetworkQueueImpl;
class IConnectionDelegate;
struct SGameTime;

// The kind of network the device is on, as the match network queue takes it.
enum eNetworkType : int
{
    NETWORK_TYPE_NONE = 0,
    NETWORK_TYPE_LOCAL = 1,
    NETWORK_TYPE_CELLULAR = 2
};

// The one object through which the game talks to the relay: it connects, queues messages to
// send, hands out received ones, measures the round trip and reports how the connection ended.
class CLegacyNetworkQueue
{
public:
    enum eClearQueues : int
    {
        CLEAR_QUEUES = 0,
        KEEP_QUEUES = 1
    };

    CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connections, float timeout, float latencyInterval,
                        unsigned short port, bool reachabilityDisconnect, bool transitional);
    ~CLegacyNetworkQueue();
    CLegacyNetworkQueue(const CLegacyNetworkQueue&) = delete;
    CLegacyNetworkQueue& operator=(const CLegacyNetworkQueue&) = delete;

    void AttemptConnection(eRealtimeProtocol protocol, bool useUdp, SNetworkHost host);
    void Reconnect();
    void ListenForConnection(eRealtimeProtocol protocol, unsigned int port);
    void Disconnect(eClearQueues clear);
    void Clear();
    void Send(const CNetworkMessage& message);
    bool Poll(CNetworkMessage& out);
    // Sends, receives and time-outs; once a frame.
    void Process(unsigned int frame, const SGameTime& time);
    void UpdateNetworkType(eNetworkType type);

    CLegacyNetConnectionManager::eConnectionStatus GetConnectionStatus() const;
    bool GetHasConnected() const;
    bool GetIsConnecting() const;
    SNetworkHost GetConnectedHost() const;
    std::string GetDisconnectReason() const;
    unsigned int GetReceiveQueueSize() const;
    size_t PendingSendMessageCount() const;
    bool DigestPlayerPing(double& out);
    void FilterSendQueue(CNetworkMessage* filter);
    tConnectionHandle& GetConnectionHandle() const;
    CLegacyNetConnectionManager::IConnectionDelegate* GetLegacyConnectionDelegate();
    // The newer road's delegate; null on a legacy queue.
    IConnectionDelegate* GetConnectionDelegate();

    // Set by the game's relay connect state.
    std::string m_sessionId;
    int m_iReserved = 0;
    std::string m_secondText;
    bool m_bUseUdp = false;

private:
    struct SImpl
    {
        CLegacyNetworkQueueImpl* GetLegacy();
        CTransitionalNetworkQueueImpl* GetTransitional();

        std::unique_ptr<CLegacyNetworkQueueImpl> pLegacy;
        std::unique_ptr<CTransitionalNetworkQueueImpl> pTransitional;
        bool bTransitional = false;
    };

    std::unique_ptr<SImpl> m_pImpl;
    mutable tConnectionHandle m_uNoHandle = 0;
};
