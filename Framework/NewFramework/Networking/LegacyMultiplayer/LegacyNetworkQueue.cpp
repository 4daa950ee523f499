#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

#include <utility>

CLegacyNetworkQueue::CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connections, float timeout,
                                         float latencyInterval, unsigned short port, bool reachabilityDisconnect,
                                         bool transitional)
    : m_pConnectionManager(std::move(connections)), m_fTimeout(timeout), m_fLatencyInterval(latencyInterval),
      m_uPort(port), m_bReachabilityDisconnect(reachabilityDisconnect), m_bTransitional(transitional)
{
}

void CLegacyNetworkQueue::Process(unsigned int /*frame*/, const SGameTime& /*time*/) {}

void CLegacyNetworkQueue::UpdateNetworkType(eNetworkType type)
{
    m_eNetworkType = type;
}
