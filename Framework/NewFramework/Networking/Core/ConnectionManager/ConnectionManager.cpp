#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Listener.h"
#include "Framework/NewFramework/Networking/Core/NetworkConfig/NetworkConfig.h"
#include "Framework/NewFramework/Networking/Core/Transport/Context.h"
#include "Framework/NewFramework/Networking/IPv4_Helper/IPv4_Helper.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/NetworkLog.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
unsigned long long ManagerHandleArg(tConnectionHandle handle)
{
    return static_cast<unsigned long long>(handle);
}
} // namespace

void NetworkLog(CConnectionManager* manager, tConnectionHandle handle, const char* format, ...)
{
    if (!format)
        return;
    SNetworkHost host;
    if (manager)
        manager->GetConnectionHost(host, handle);
    std::string line = StringHelper::Format("(%llu : %s) ", ManagerHandleArg(handle), host.host.c_str());
    va_list args;
    va_start(args, format);
    line += StringHelper::VFormat(format, args);
    va_end(args);
    // One log lock for the whole program, innermost of all.
    std::lock_guard<std::mutex> lock(LegacyNet::networkLogMutex);
    constexpr size_t kLineLimit = 20480 - 1;
    if (line.size() > kLineLimit)
        line.resize(kLineLimit);
    CLogging::GetSingletonPtr()->PrintWarning("%s", line.c_str());
}

CConnectionManager::CConnectionManager(CEventManager* events, CDebugStream* debugStream)
    : m_pNetworkConfig(std::make_unique<CNetworkConfig>()), m_pDebugStream(debugStream)
{
    // Without an event manager the configuration keeps its defaults.
    BR_ASSERT(events != nullptr, "Event manager not set");
    m_pTcpContext = std::make_unique<Transport::Context>(m_sharedData, Transport::METHOD_TCP);
    m_pUdpContext = std::make_unique<Transport::Context>(m_sharedData, Transport::METHOD_UDP);
}

CConnectionManager::~CConnectionManager()
{
    for (auto& [connection, delegate] : m_pendingConnections)
        delete connection;
    std::vector<CConnection*> owned;
    for (const auto& [handle, connection] : m_connectionMap.GetConnections())
        owned.push_back(connection);
    for (CConnection* connection : m_garbage)
    {
        if (std::find(owned.begin(), owned.end(), connection) == owned.end())
            owned.push_back(connection);
    }
    for (CConnection* connection : owned)
        delete connection;
    for (auto& [listener, delegate] : m_pendingListeners)
        delete listener;
    for (CListener* listener : m_listenerMap.GetListeners())
        delete listener;
    m_pUdpContext.reset();
    m_pTcpContext.reset();
    m_pNetworkConfig.reset();
}

void CConnectionManager::ClearDisconnectCounters()
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    m_disconnectCounters.ClearCounters();
}

void CConnectionManager::SetDeliveryResendInterval(float seconds)
{
    if (!CDeliveryQueue::IsValidResendInterval(seconds))
    {
        LOG_ERROR("## Connection Manager - resend interval %f refused", static_cast<double>(seconds));
        return;
    }
    m_fDeliveryResendInterval = seconds;
}

uint32_t CConnectionManager::GetDisconnectCount(eDisconnectReason reason)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    return m_disconnectCounters.GetCounterValue(reason);
}

void CConnectionManager::Connect(tConnectionHandle& handle, IConnectionDelegate* delegate, eRealtimeProtocol protocol,
                                 bool useUDP, SNetworkHost host, const std::string& sessionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    host.host = IPv4_to_domain_name(host.host);
    handle = (useUDP ? *m_pUdpContext : *m_pTcpContext).GenerateConnectionHandle();
    if (delegate)
        delegate->_SetConnectionManager(shared_from_this());
    auto* connection = new CConnection(false, useUDP, protocol, sessionId, m_fDeliveryResendInterval);
    connection->m_handle = handle;
    connection->m_host = host;
    AddPendingConnection(connection, delegate);
}

void CConnectionManager::Reconnect(tConnectionHandle& handle, const std::string& sessionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    for (const auto& [pending, delegate] : m_pendingConnections)
    {
        if (pending && pending->GetSessionID() == sessionId)
            return;
    }
    CConnection* connection = m_connectionMap.GetConnectionBySessionID(sessionId);
    if (connection && connection->m_bReconnecting)
        return;
    IConnectionDelegate* delegate = connection ? m_delegateMap.GetDelegateForConnection(connection->m_handle) : nullptr;
    if (!connection || !delegate || connection->m_bGarbage || connection->GetHasBegunHangup() ||
        connection->GetIsServerConnection())
    {
        LOG_ERROR("Unable to reconnect session %s", sessionId.c_str());
        return;
    }
    m_connectionMap.RemoveConnection(connection);
    m_delegateMap.RemoveDelegateForConnection(connection->m_handle);
    const tConnectionHandle oldHandle = connection->m_handle;
    connection->m_adoptedHandle = oldHandle;
    const tConnectionHandle newHandle =
        (connection->GetIsUsingUDP() ? *m_pUdpContext : *m_pTcpContext).GenerateConnectionHandle();
    connection->m_handle = newHandle;
    handle = newHandle;
    connection->m_bReconnecting = true;
    delegate->_AdoptMessages(oldHandle, newHandle);
    AddPendingConnection(connection, delegate);
}

void CConnectionManager::Disconnect(tConnectionHandle handle, eDisconnectReason)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    if (CancelPendingConnection(handle))
        return;
    CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
    if (!connection || connection->GetHasBegunHangup())
        return;
    IConnectionDelegate* delegate = m_delegateMap.GetDelegateForConnection(handle);
    if (connection->GetRealtimeProtocol() != REALTIME_PROTOCOL_RAVODUZ_V2 || connection->GetHandshakeCompleted())
    {
        auto& transports = connection->m_transportConnections;
        for (auto it = transports.begin(); it != transports.end();)
        {
            if (it->id != handle)
            {
                ++it;
                continue;
            }
            (connection->GetIsUsingUDP() ? m_udpConnectionsToDelete : m_tcpConnectionsToDelete).push_back(*it);
            it = transports.erase(it);
        }
        if (delegate)
            delegate->_ConnectionTerminated(handle);
        return;
    }
    // A session that never completed its handshake ends here; its owner learns that the attempt
    // failed rather than waiting on it for ever.
    if (delegate && !connection->GetIsServerConnection() && !connection->m_bGarbage)
    {
        delegate->_RemoveQueues(handle);
        delegate->_ConnectionFailed(handle);
    }
    AddGarbageConnection(connection, nullptr);
}

bool CConnectionManager::CancelPendingConnection(tConnectionHandle handle)
{
    const auto pending =
        std::find_if(m_pendingConnections.begin(), m_pendingConnections.end(),
                     [handle](const auto& entry) { return entry.first && entry.first->m_handle == handle; });
    if (pending == m_pendingConnections.end())
        return false;
    auto [connection, delegate] = *pending;
    m_pendingConnections.erase(pending);
    // A reconnect's session is out of the map while it waits; any other pending one never entered it.
    if (m_connectionMap.GetConnectionByHandle(handle) != connection)
    {
        connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
        AddGarbageConnection(connection, nullptr);
    }
    // The caller is the one who asked for it and knows; a reconnect's adopted messages go with it.
    if (delegate)
        delegate->_RemoveQueues(handle);
    return true;
}

void CConnectionManager::HangUp(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    IConnectionDelegate* delegate = nullptr;
    tConnectionHandle handle = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
        CConnection* connection = m_connectionMap.GetConnectionBySessionID(sessionId);
        if (!connection || connection->m_bGarbage || connection->GetHasBegunHangup())
            return;
        handle = connection->m_handle;
        delegate = m_delegateMap.GetDelegateForConnection(handle);
        if (connection->GetRealtimeProtocol() == REALTIME_PROTOCOL_RAVODUZ_V2 && connection->GetIsUsingUDP() &&
            !connection->m_transportConnections.empty())
        {
            connection->HangUp();
            TrackDelegate(handle, delegate, TRACK_SENDING);
            return;
        }
        AddGarbageConnection(connection, delegate);
    }
}

void CConnectionManager::SetDisconnectReason(tConnectionHandle handle, eDisconnectReason reason)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    if (CConnection* connection = m_connectionMap.GetConnectionByHandle(handle))
        connection->m_eDisconnectReason = reason;
}

eDisconnectReason CConnectionManager::GetDisconnectReason(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
    return connection ? connection->m_eDisconnectReason : DISCONNECT_REASON_NONE;
}

bool CConnectionManager::GetConnectionHost(SNetworkHost& host, tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
    if (!connection)
        return false;
    host = connection->m_host;
    return true;
}

std::string CConnectionManager::GetSessionID(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
    if (!connection || connection->m_bGarbage || connection->GetHasBegunHangup())
        return std::string();
    return connection->GetSessionID();
}

bool CConnectionManager::IsConnectionGarbage(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    return std::any_of(m_garbage.begin(), m_garbage.end(),
                       [handle](const CConnection* connection) { return connection->m_handle == handle; });
}

bool CConnectionManager::HasConnectionBegunHangup(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
    return connection && connection->GetIsUsingUDP() && connection->GetHasBegunHangup();
}

std::string CConnectionManager::GetSessionStateString(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
    return connection ? connection->GetSessionStateString() : std::string();
}

bool CConnectionManager::ListenForConnections(IConnectionDelegate* delegate, eRealtimeProtocol protocol, bool useUDP,
                                              const SNetworkHost& localHost)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    auto* listener = new CListener(protocol, useUDP, localHost);
    if (delegate)
        delegate->_SetConnectionManager(shared_from_this());
    AddPendingListener(listener, delegate);
    return true;
}

void CConnectionManager::StopListeningForConnections(IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    std::vector<CListener*> listeners;
    m_delegateMap.GetListenersByDelegate(listeners, delegate);
    for (CListener* listener : listeners)
    {
        m_delegateMap.RemoveDelegateForListener(listener);
        m_listenerMap.RemoveListener(listener);
        (listener->GetIsUsingUDP() ? m_udpListenersToDelete : m_tcpListenersToDelete)
            .push_back(listener->m_transportListener);
        delete listener;
    }
    // Listeners the network thread has not started yet are dropped as well.
    for (auto it = m_pendingListeners.begin(); it != m_pendingListeners.end();)
    {
        if (it->second != delegate)
        {
            ++it;
            continue;
        }
        delete it->first;
        it = m_pendingListeners.erase(it);
    }
}

void CConnectionManager::SetConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    bool replaced = false;
    m_delegateMap.AddDelegateForConnection(replaced, delegate, handle);
    if (replaced)
        ReplaceTrackedDelegates(handle, delegate);
    if (!delegate)
        return;
    delegate->_SetConnectionManager(shared_from_this());
    delegate->_ConnectionAccepted(handle);
}

void CConnectionManager::MapConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate)
{
    bool replaced = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
        m_delegateMap.AddDelegateForConnection(replaced, delegate, handle);
    }
    if (replaced)
    {
        TrackDelegate(handle, delegate, TRACK_RECEIVING);
        TrackDelegate(handle, delegate, TRACK_SENDING);
    }
}

void CConnectionManager::MapConnectionInstance(CConnection* connection)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* existing = nullptr;
    m_connectionMap.AddConnection(existing, connection);
}

void CConnectionManager::AddPendingConnection(CConnection* connection, IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    m_pendingConnections.emplace_back(connection, delegate);
}

void CConnectionManager::AddPendingListener(CListener* listener, IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    m_pendingListeners.emplace_back(listener, delegate);
}

void CConnectionManager::ConnectionDelegateDestroyed(IConnectionDelegate* delegate)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
        StopListeningForConnections(delegate);
        std::vector<tConnectionHandle> handles;
        m_delegateMap.GetConnectionHandlesByDelegate(handles, delegate);
        for (tConnectionHandle handle : handles)
        {
            m_delegateMap.RemoveDelegateForConnection(handle);
            CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
            if (connection && !connection->m_bGarbage)
            {
                connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
                AddGarbageConnection(connection, nullptr);
            }
        }
        // A connect not started yet would otherwise reach the delegate after it is gone.
        for (auto it = m_pendingConnections.begin(); it != m_pendingConnections.end();)
        {
            if (it->second != delegate)
            {
                ++it;
                continue;
            }
            CConnection* connection = it->first;
            it = m_pendingConnections.erase(it);
            if (!connection)
                continue;
            if (m_connectionMap.GetConnectionByHandle(connection->m_handle) == connection)
                continue;
            connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
            AddGarbageConnection(connection, nullptr);
        }
    }
    StopTrackingDelegate(delegate, TRACK_RECEIVING);
    StopTrackingDelegate(delegate, TRACK_SENDING);
}

uint32_t CConnectionManager::CountDelegateConnections(IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    std::vector<tConnectionHandle> handles;
    m_delegateMap.GetConnectionHandlesByDelegate(handles, delegate);
    return static_cast<uint32_t>(handles.size());
}

void CConnectionManager::TrackDelegate(tConnectionHandle handle, IConnectionDelegate* delegate,
                                       eTrackOperation operation)
{
    if (IsConnectionGarbage(handle))
        return;
    if (operation == TRACK_RECEIVING)
    {
        std::lock_guard<std::recursive_mutex> lock(m_receivingMutex);
        if (!m_receivingList.empty() && m_receivingList.back().handle == handle &&
            m_receivingList.back().pDelegate == delegate)
            return;
        CTrackedDelegate entry;
        entry.eOperation = TRACK_RECEIVING;
        entry.handle = handle;
        entry.pDelegate = delegate;
        m_receivingList.push_back(entry);
        return;
    }
    if (operation == TRACK_SENDING)
    {
        std::lock_guard<std::recursive_mutex> lock(m_sendingMutex);
        for (const CTrackedDelegate& entry : m_sendingList)
        {
            if (entry.handle == handle && entry.pDelegate == delegate)
                return;
        }
        CTrackedDelegate entry;
        entry.eOperation = TRACK_SENDING;
        entry.handle = handle;
        entry.pDelegate = delegate;
        m_sendingList.push_back(entry);
    }
}

void CConnectionManager::StopTrackingDelegate(IConnectionDelegate* delegate, eTrackOperation operation)
{
    std::recursive_mutex& mutex = operation == TRACK_SENDING ? m_sendingMutex : m_receivingMutex;
    std::list<CTrackedDelegate>& list = operation == TRACK_SENDING ? m_sendingList : m_receivingList;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    list.remove_if([delegate](const CTrackedDelegate& entry) { return entry.pDelegate == delegate; });
}

void CConnectionManager::StopTrackingDelegateOfConnection(tConnectionHandle handle)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_sendingMutex);
        m_sendingList.remove_if([handle](const CTrackedDelegate& entry) { return entry.handle == handle; });
    }
    std::lock_guard<std::recursive_mutex> lock(m_receivingMutex);
    m_receivingList.remove_if([handle](const CTrackedDelegate& entry) { return entry.handle == handle; });
}

void CConnectionManager::ReplaceTrackedDelegates(tConnectionHandle handle, IConnectionDelegate* delegate)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_sendingMutex);
        for (CTrackedDelegate& entry : m_sendingList)
        {
            if (entry.handle != handle)
                continue;
            entry.pDelegate = delegate;
            entry.uAttempts = 0;
            entry.uAttemptGate = 1;
            entry.bWriteInFlight = false;
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_receivingMutex);
    for (CTrackedDelegate& entry : m_receivingList)
    {
        if (entry.handle == handle)
            entry.pDelegate = delegate;
    }
}

bool CConnectionManager::CheckTrackedSendingDelegates(IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_sendingMutex);
    bool found = false;
    for (const CTrackedDelegate& entry : m_sendingList)
    {
        if (!entry.pDelegate)
            LOG_ERROR("Current connection delegate was NULL");
        else if (entry.pDelegate == delegate)
            found = true;
    }
    return found;
}

void CConnectionManager::UpdateTrackedReceivingDelegates()
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    std::lock_guard<std::recursive_mutex> listLock(m_receivingMutex);
    for (auto it = m_receivingList.begin(); it != m_receivingList.end();)
    {
        CConnection* connection = m_connectionMap.GetConnectionByHandle(it->handle);
        const bool gone = IsConnectionGarbage(it->handle) ||
                          (connection && connection->GetIsUsingUDP() && connection->GetHasBegunHangup());
        if (gone)
        {
            it = m_receivingList.erase(it);
            continue;
        }
        if (it->eOperation == TRACK_RECEIVING && it->pDelegate && FlushDelegateReceive(it->handle, it->pDelegate))
        {
            it = m_receivingList.erase(it);
            continue;
        }
        ++it;
    }
}

bool CConnectionManager::FlushDelegateReceive(tConnectionHandle handle, IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CNetworkMessage message;
    CMessageQueue& queue = delegate->GetMessageQueue();
    while (true)
    {
        if (!queue.Receive(message, handle))
            return true;
        queue.PopReceiveQueue(handle);
        CConnection* connection = m_connectionMap.GetConnectionByHandle(handle);
        if (message.GetLength() == 0)
        {
            LOG_ERROR("Received a zero-length message queued from connection %llu- message was dropped",
                      ManagerHandleArg(handle));
            return false;
        }
        if (!connection)
        {
            LOG_ERROR("Error! Message received for connection %llu, which is no longer in the connection map (we need "
                      "it in the map so we can check DC state!) - message was dropped",
                      ManagerHandleArg(handle));
            return false;
        }
        if (connection->m_bGarbage)
        {
            LOG_ERROR("Error! Message received for garbage connection %llu - message was dropped",
                      ManagerHandleArg(handle));
            return false;
        }
        if (connection->GetHasBegunHangup())
        {
            LOG_ERROR("Error! Message received for connection that has started its hangup flow %llu - message was "
                      "dropped",
                      ManagerHandleArg(handle));
            return false;
        }
        if (!delegate->_MessageReceived(handle, message))
        {
            LOG_ERROR("Error! Delegate of connection %llu didn't consume a message - message was dropped",
                      ManagerHandleArg(handle));
            return false;
        }
    }
}

void CConnectionManager::AddGarbageConnection(CConnection* connection, IConnectionDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    if (!connection || connection->m_bGarbage)
        return;
    if (std::find(m_garbage.begin(), m_garbage.end(), connection) != m_garbage.end())
        return;
    m_garbage.push_back(connection);
    connection->m_bGarbage = true;
    NetworkLog(this, connection->m_handle, "Connection has been marked as garbage (session ID: %s)",
               connection->GetSessionID().c_str());
    if (!delegate)
        return;
    delegate->_RemoveQueues(connection->m_handle);
    delegate->_ConnectionTerminated(connection->m_handle);
}

std::string CConnectionManager::GetStats()
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    std::string text = StringHelper::Format("Connections: %u\n", m_connectionMap.CountConnections());
    for (const auto& [handle, connection] : m_connectionMap.GetConnections())
        text += "\t" + connection->GetSessionID() + " - " + connection->GetSessionStateString() + "\n";
    text += StringHelper::Format("Listeners: %u\n", static_cast<unsigned int>(m_listenerMap.CountListeners()));
    if (CanSafelyUseTransportInterface())
    {
        for (CListener* listener : m_listenerMap.GetListeners())
        {
            if (listener->m_transportListener.id == 0)
                continue;
            text +=
                (listener->GetIsUsingUDP() ? *m_pUdpContext : *m_pTcpContext).GetStats(listener->m_transportListener);
        }
    }
    return text;
}

void CConnectionManager::PrintStats()
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    std::printf("%s\n", GetStats().c_str());
}
