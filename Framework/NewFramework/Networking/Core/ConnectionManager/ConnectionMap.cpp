#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionMap.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"

void CConnectionMap::AddConnection(CConnection*& existing, CConnection* connection)
{
    auto found = m_connections.find(connection->m_handle);
    if (found != m_connections.end())
    {
        existing = found->second;
        return;
    }
    existing = nullptr;
    m_connections[connection->m_handle] = connection;
}

CConnection* CConnectionMap::GetConnectionByHandle(tConnectionHandle handle) const
{
    auto found = m_connections.find(handle);
    return found == m_connections.end() ? nullptr : found->second;
}

CConnection* CConnectionMap::GetConnectionBySessionID(const std::string& sessionId) const
{
    for (const auto& [handle, connection] : m_connections)
    {
        if (connection->GetSessionID() == sessionId)
            return connection;
    }
    return nullptr;
}

CConnection* CConnectionMap::FindPreExistingSession(const CConnection* connection) const
{
    for (const auto& [handle, other] : m_connections)
    {
        if (other != connection && !other->m_bGarbage && other->GetSessionID() == connection->GetSessionID())
            return other;
    }
    return nullptr;
}

void CConnectionMap::RemoveConnection(const CConnection* connection)
{
    auto found = m_connections.find(connection->m_handle);
    if (found == m_connections.end() || found->second != connection)
    {
        LOG_ERROR("ERROR: Couldn't remove connection with ID %llu",
                  static_cast<unsigned long long>(connection->m_handle));
        return;
    }
    m_connections.erase(found);
}
