#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

class CConnection;

// The manager's connections by handle, in ascending handle order. No lock: the manager holds its
// own around every call.
class CConnectionMap
{
public:
    using tMap = std::map<tConnectionHandle, CConnection*>;

    // When the handle is present, `existing` gets that connection and nothing is added.
    void AddConnection(CConnection*& existing, CConnection* connection);
    CConnection* GetConnectionByHandle(tConnectionHandle handle) const;
    // The first connection with the session id, garbage or not.
    CConnection* GetConnectionBySessionID(const std::string& sessionId) const;
    // The first other connection with the same session id that is not garbage.
    CConnection* FindPreExistingSession(const CConnection* connection) const;
    uint32_t CountConnections() const { return static_cast<uint32_t>(m_connections.size()); }
    // Removes the entry only when it holds this very connection.
    void RemoveConnection(const CConnection* connection);
    const tMap& GetConnections() const { return m_connections; }

private:
    tMap m_connections;
};
