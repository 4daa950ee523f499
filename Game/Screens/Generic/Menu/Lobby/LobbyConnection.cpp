#include "Game/Screens/Generic/Menu/Lobby/LobbyConnection.h"

#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/NetworkEvents.h"

void CMatchQueueConnection::SendEvent(const SNetworkEventData& payload)
{
    SendNetworkEvent(payload, m_pQueue);
}

void CMatchQueueConnection::SendMessage(const CNetworkMessage& message)
{
    if (m_pQueue)
        m_pQueue->Send(message);
}

bool CMatchQueueConnection::IsConnected() const
{
    return m_pQueue && m_pQueue->GetHasConnected();
}

bool CMatchQueueConnection::IsConnecting() const
{
    return m_pQueue && m_pQueue->GetIsConnecting();
}

void CMatchQueueConnection::Disconnect(bool clearQueues)
{
    if (m_pQueue)
        m_pQueue->Disconnect(clearQueues ? CLegacyNetworkQueue::CLEAR_QUEUES : CLegacyNetworkQueue::KEEP_QUEUES);
}
