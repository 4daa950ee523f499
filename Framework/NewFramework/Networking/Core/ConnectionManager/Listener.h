#pragma once

#include <cstdint>

#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"

// One listening endpoint of the connection manager.
class CListener
{
public:
    CListener(eRealtimeProtocol protocol, bool useUDP, const SNetworkHost& localHost)
        : m_bUseUDP(useUDP), m_localHost(localHost), m_eProtocol(protocol)
    {
    }

    bool GetIsUsingUDP() const { return m_bUseUDP; }
    eRealtimeProtocol GetRealtimeProtocol() const { return m_eProtocol; }
    const SNetworkHost& GetLocalNetworkHost() const { return m_localHost; }

    // The id the transport returned from Listen; set by the manager.
    uint64_t m_uListenerId = 0;
    // The transport's record, stored by the listen callback.
    Transport::Listener m_transportListener;

private:
    bool m_bUseUDP;
    SNetworkHost m_localHost;
    eRealtimeProtocol m_eProtocol;
};
