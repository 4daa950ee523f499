#pragma once

#include <memory>

class CConnectionManager;
struct SGameTime;

// The kind of network the device is on, as the match network queue takes it.
enum eNetworkType : int
{
    NETWORK_TYPE_NONE = 0,
    NETWORK_TYPE_LOCAL = 1,
    NETWORK_TYPE_CELLULAR = 2
};

// The match network queue over the legacy transport or over the connection manager.
class CLegacyNetworkQueue
{
public:
    CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connections, float timeout, float latencyInterval,
                        unsigned short port, bool reachabilityDisconnect, bool transitional);
    CLegacyNetworkQueue(const CLegacyNetworkQueue&) = delete;
    CLegacyNetworkQueue& operator=(const CLegacyNetworkQueue&) = delete;

    // Sends, receives and time-outs; once a frame.
    void Process(unsigned int frame, const SGameTime& time);
    void UpdateNetworkType(eNetworkType type);

private:
    std::shared_ptr<CConnectionManager> m_pConnectionManager;
    float m_fTimeout;
    float m_fLatencyInterval;
    unsigned short m_uPort;
    bool m_bReachabilityDisconnect;
    bool m_bTransitional;
    eNetworkType m_eNetworkType = NETWORK_TYPE_NONE;
};
