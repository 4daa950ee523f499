// The connection manager's network transport thread: its start, loop, pause and stop, and every
// procedure that runs on it.
#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Listener.h"
#include "Framework/NewFramework/Networking/Core/NetworkConfig/NetworkConfig.h"
#include "Framework/NewFramework/Networking/Core/Transport/Context.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
unsigned long long ThreadHandleArg(tConnectionHandle handle)
{
    return static_cast<unsigned long long>(handle);
}

} // namespace

// --- Called on the main thread ---

void CConnectionManager::StartNetworkThread()
{
    if (m_bThreadRunning.exchange(true))
    {
        BR_ASSERT(false, "Tried to make another network thread");
        return;
    }
    std::shared_ptr<CConnectionManager> self = weak_from_this().lock();
    if (!self)
    {
        m_bThreadRunning = false;
        BR_ASSERT(false, "The connection manager must be owned by a shared pointer to run its thread");
        return;
    }
    // A thread that ended before is joined before its successor starts.
    if (m_networkThread.joinable())
        m_networkThread.join();
    m_bStopRequested = false;
    m_networkThread = std::thread([self] { self->_NetworkThread_Run(); });
}

void CConnectionManager::StopNetworkThread()
{
    if (m_networkThreadId.load() == std::this_thread::get_id())
        return;
    if (!m_networkThread.joinable())
        return;
    // A parked thread must wake to stop; the stop is carried out at once, not at the next tick.
    // The flag is set under the pause lock, or a thread between its check and its wait would
    // miss the wake-up and the join below would wait for ever.
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_bStopRequested = true;
    }
    m_pauseChanged.notify_all();
    std::weak_ptr<CConnectionManager> weak = weak_from_this();
    Transport::Post(m_sharedData,
                    [weak]
                    {
                        if (std::shared_ptr<CConnectionManager> self = weak.lock())
                            self->_NetworkThread_CleanGarbage();
                    });
    m_networkThread.join();
}

void CConnectionManager::Pause()
{
    std::lock_guard<std::mutex> lock(m_pauseMutex);
    m_bPaused = true;
}

void CConnectionManager::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        if (!m_bPaused)
            return;
        m_bPaused = false;
    }
    m_pauseChanged.notify_all();
}

void CConnectionManager::AddAsyncOp(bool repeat, float interval, std::function<void()> function)
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    SAsyncOp op;
    op.bRepeat = repeat;
    op.fInterval = interval;
    op.dRemaining = 0.0;
    op.function = std::move(function);
    m_asyncOps.push_back(std::move(op));
}

float CConnectionManager::GetAverageAsyncLapse()
{
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    return static_cast<float>(m_asyncLapses.GetAverage());
}

bool CConnectionManager::CanSafelyUseTransportInterface() const
{
    return m_networkThreadId.load() == std::this_thread::get_id() || !m_bThreadRunning.load();
}

void CConnectionManager::NetworkThreadGuard() const
{
    if (m_networkThreadId.load() != std::this_thread::get_id() && m_bThreadRunning.load())
        BR_ASSERT(false, "Unsafe access to network thread method");
}

// --- The thread's body and timers ---

void CConnectionManager::_NetworkThread_Run()
{
    CCore::SetThreadName("Network Transport");
    CCore::SetThreadID(THREAD_ID_NETWORK_TRANSPORT);
    m_networkThreadId = std::this_thread::get_id();
    std::shared_ptr<CConnectionManager> keepAlive = shared_from_this();

    m_garbageTimer =
        m_pTcpContext->RepeatTimer(m_fGarbageCollectionInterval, [this] { _NetworkThread_CleanGarbage(); });
    m_updateTimer =
        m_pTcpContext->RepeatTimer(m_fUpdateDelegatesInterval, [this] { _NetworkThread_UpdateDelegates(); });
    m_asyncTimer = m_pTcpContext->RepeatTimer(m_fAsyncOpsInterval, [this] { _NetworkThread_RunAsyncOps(); });
    // A stop asked for before the timers existed is carried out now.
    if (m_bStopRequested)
        _NetworkThread_CleanGarbage();
    try
    {
        m_pTcpContext->Run();
    }
    catch (const std::exception& exception)
    {
        LOG_ERROR("## Connection Manager - The network loop ended with an error: %s", exception.what());
    }

    CCore::UnsetThreadID();
    m_networkThreadId = std::thread::id();
    m_bThreadRunning = false;
}

void CConnectionManager::StopTimers()
{
    m_pTcpContext->StopTimer(m_garbageTimer);
    m_pTcpContext->StopTimer(m_updateTimer);
    m_pTcpContext->StopTimer(m_asyncTimer);
}

void CConnectionManager::RestartTimer(Transport::Timer& timer, float seconds, void (CConnectionManager::*procedure)())
{
    if (!m_pTcpContext->IsTimerRunning(timer))
        return;
    m_pTcpContext->StopTimer(timer);
    timer = m_pTcpContext->RepeatTimer(seconds, [this, procedure] { (this->*procedure)(); });
}

void CConnectionManager::_NetworkThread_SetAsyncOpsInterval(float seconds)
{
    NetworkThreadGuard();
    if (seconds == m_fAsyncOpsInterval)
        return;
    m_fAsyncOpsInterval = seconds;
    RestartTimer(m_asyncTimer, seconds, &CConnectionManager::_NetworkThread_RunAsyncOps);
}

void CConnectionManager::_NetworkThread_SetGarbageCollectionInterval(float seconds)
{
    NetworkThreadGuard();
    if (seconds == m_fGarbageCollectionInterval)
        return;
    m_fGarbageCollectionInterval = seconds;
    RestartTimer(m_garbageTimer, seconds, &CConnectionManager::_NetworkThread_CleanGarbage);
}

void CConnectionManager::_NetworkThread_SetUpdateDelegatesInterval(float seconds)
{
    NetworkThreadGuard();
    if (seconds == m_fUpdateDelegatesInterval)
        return;
    m_fUpdateDelegatesInterval = seconds;
    RestartTimer(m_updateTimer, seconds, &CConnectionManager::_NetworkThread_UpdateDelegates);
}

Transport::Context& CConnectionManager::_NetworkThread_GetContext(bool useUDP)
{
    return useUDP ? *m_pUdpContext : *m_pTcpContext;
}

void CConnectionManager::_NetworkThread_DebugInspect()
{
    NetworkThreadGuard();
}

void CConnectionManager::_NetworkThread_RunAsyncOps()
{
    NetworkThreadGuard();
    {
        // The whole network thread parks here while the application is inactive.
        std::unique_lock<std::mutex> pauseLock(m_pauseMutex);
        m_bParked = m_bPaused;
        m_pauseChanged.wait(pauseLock, [this] { return !m_bPaused || m_bStopRequested.load(); });
        m_bParked = false;
    }
    const double now = CCore::getCurrentTime();
    {
        std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
        if (m_dLastAsyncRun < 0.0)
            m_dLastAsyncRun = now;
        m_asyncLapses.AddSample(now - m_dLastAsyncRun - m_fAsyncOpsInterval);
        m_dLastAsyncRun = now;
    }
    _NetworkThread_ProcessPendingConnections();
    _NetworkThread_ProcessPendingListeners();

    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    for (size_t i = 0; i < m_asyncOps.size();)
    {
        SAsyncOp& op = m_asyncOps[i];
        op.dRemaining -= m_fAsyncOpsInterval;
        if (op.dRemaining > 0.0)
        {
            ++i;
            continue;
        }
        std::function<void()> function = op.function;
        op.dRemaining = op.fInterval;
        const bool repeat = op.bRepeat;
        if (!repeat)
            m_asyncOps.erase(m_asyncOps.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
        if (function)
            function();
    }
}

void CConnectionManager::_NetworkThread_ProcessPendingConnections()
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    while (!m_pendingConnections.empty())
    {
        auto [connection, delegate] = m_pendingConnections.front();
        m_pendingConnections.pop_front();
        if (!connection)
        {
            BR_ASSERT(false, "Error - invalid connection in pending connections list");
            continue;
        }
        _NetworkThread_GetContext(connection->GetIsUsingUDP())
            .Connect(connection->m_handle, connection->m_host,
                     [this](const Transport::Error& error, const Transport::Connection& transport)
                     { _NetworkThread_ConnectCB(error, transport); });
        MapConnectionInstance(connection);
        MapConnectionDelegate(connection->m_handle, delegate);
    }
}

void CConnectionManager::_NetworkThread_ProcessPendingListeners()
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    while (!m_pendingListeners.empty())
    {
        auto [listener, delegate] = m_pendingListeners.front();
        m_pendingListeners.pop_front();
        listener->m_uListenerId = _NetworkThread_GetContext(listener->GetIsUsingUDP())
                                      .Listen(
                                          listener->GetLocalNetworkHost(),
                                          [this](const Transport::Error& error, const Transport::Listener& transport)
                                          { _NetworkThread_ListenCB(error, transport); },
                                          [this](const Transport::Error& error, const Transport::Listener& transport,
                                                 const Transport::Connection& connection, const SNetworkHost& remote)
                                          { _NetworkThread_AcceptCB(error, transport, connection, remote); });
        CListener* replaced = nullptr;
        m_listenerMap.AddListener(replaced, listener);
        m_delegateMap.AddDelegateForListener(delegate, listener);
        if (replaced)
        {
            LOG_ERROR("ERROR: Listener ID clash (handle %llu already in map)",
                      ThreadHandleArg(listener->m_uListenerId));
            // The displaced listener must not stay mapped to its delegate once released.
            m_delegateMap.RemoveDelegateForListener(replaced);
            delete replaced;
        }
    }
}

void CConnectionManager::_NetworkThread_UpdateDelegates()
{
    NetworkThreadGuard();
    _NetworkThread_UpdateTrackedSendingDelegates();
    if (m_bAutoUpdateReceivingDelegates)
        UpdateTrackedReceivingDelegates();
}

void CConnectionManager::_NetworkThread_UpdateTrackedSendingDelegates()
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    // Resends count time on the program's clock, so tests can step them.
    const double now = GetClock().GetMonotonicSeconds();
    float elapsed = m_fUpdateDelegatesInterval;
    if (m_dLastSendingUpdate >= 0.0)
        elapsed = static_cast<float>(std::clamp(now - m_dLastSendingUpdate, 0.0, 1.0));
    m_dLastSendingUpdate = now;

    std::unique_lock<std::recursive_mutex> listLock(m_sendingMutex);
    for (auto it = m_sendingList.begin(); it != m_sendingList.end();)
    {
        CTrackedDelegate& entry = *it;
        if (!entry.pConnection)
            entry.pConnection = m_connectionMap.GetConnectionByHandle(entry.handle);
        CConnection* connection = entry.pConnection;
        if (!connection || connection->m_bGarbage || connection->m_transportConnections.empty() || !entry.pDelegate)
        {
            it = m_sendingList.erase(it);
            continue;
        }
        if (entry.bWriteInFlight)
        {
            ++it;
            continue;
        }
        if (entry.uAttempts > m_pNetworkConfig->GetMaxFailedSendAttempts())
        {
            connection->m_eDisconnectReason = DISCONNECT_REASON_SATURATED;
            IConnectionDelegate* delegate = entry.pDelegate;
            it = m_sendingList.erase(it);
            listLock.unlock();
            AddGarbageConnection(connection, delegate);
            listLock.lock();
            continue;
        }
        if (entry.uAttemptGate > 1)
        {
            ++it;
            continue;
        }
        ++entry.uAttempts;
        entry.uAttemptGate = entry.uAttempts;

        const bool flushed = entry.pDelegate->GetMessageQueue().FlushSendQueueToConnection(connection);
        const bool v2 = connection->GetRealtimeProtocol() == REALTIME_PROTOCOL_RAVODUZ_V2;
        if (v2 && connection->GetIsUsingUDP())
            connection->ResendTick(elapsed);

        bool keep = false;
        if (connection->m_sendRing.GetLength() > 0)
        {
            const Transport::Connection& last = connection->m_transportConnections.back();
            if (last.id != connection->m_handle)
                LOG_ERROR("## Connection Manager - ERROR! The last transport connection is not the current one");
            else
            {
                _NetworkThread_GetContext(connection->GetIsUsingUDP())
                    .Write(last, connection->m_sendRing,
                           [this](const Transport::Error& error, const Transport::Connection& transport,
                                  uint32_t written) { _NetworkThread_WriteCB(error, transport, written); });
                entry.bWriteInFlight = true;
                keep = true;
            }
        }
        else if (connection->GetIsUsingUDP())
        {
            if (connection->IsPendingResend())
            {
                entry.uAttempts = 0;
                entry.uAttemptGate = 1;
                keep = true;
            }
            else
                keep = !flushed;
        }

        if (v2 && connection->GetSessionState() == CConnection::HungUpSaturated)
            connection->m_eDisconnectReason = DISCONNECT_REASON_SATURATED;
        if (v2 && (connection->GetSessionState() == CConnection::HungUp ||
                   connection->GetSessionState() == CConnection::HungUpSaturated))
        {
            IConnectionDelegate* delegate = entry.pDelegate;
            it = m_sendingList.erase(it);
            listLock.unlock();
            AddGarbageConnection(connection, delegate);
            listLock.lock();
            continue;
        }
        if (keep)
            ++it;
        else
            it = m_sendingList.erase(it);
    }
}

CConnection* CConnectionManager::FindConnectionByTransport(tConnectionHandle id)
{
    if (CConnection* connection = m_connectionMap.GetConnectionByHandle(id))
        return connection;
    // A connection accepted without a delegate never entered the map.
    for (CConnection* connection : m_garbage)
    {
        if (connection->m_handle == id)
            return connection;
    }
    return nullptr;
}

void CConnectionManager::_NetworkThread_WriteCB(const Transport::Error& error, const Transport::Connection& transport,
                                                uint32_t bytesWritten)
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(transport.id);
    if (!connection)
    {
        NetworkLog(this, transport.id, "Received write callback on null connection");
        return;
    }
    if (connection->m_bGarbage)
    {
        NetworkLog(this, transport.id, "Received write callback on garbage connection");
        return;
    }
    if (error.failed)
    {
        LOG_ERROR("ERROR: Write error on connection %llu: %s", ThreadHandleArg(transport.id), error.message.c_str());
        if (connection->GetIsUsingUDP())
            connection->m_sendRing.Clear();
        Disconnect(transport.id, DISCONNECT_REASON_WRITE_ERROR);
    }
    else
    {
        size_t remaining = bytesWritten;
        std::vector<unsigned char> packet;
        connection->m_sendRing.SetReadOffset(0);
        while (connection->m_sendRing.Read(packet).iStatus == tPacketSendBuffer::STATUS_DONE &&
               packet.size() <= remaining)
        {
            connection->m_sendRing.SetReadOffset(0);
            connection->m_sendRing.Discard(1);
            remaining -= packet.size();
        }
        connection->m_sendRing.SetReadOffset(0);
    }
    IConnectionDelegate* delegate = m_delegateMap.GetDelegateForConnection(transport.id);
    {
        std::lock_guard<std::recursive_mutex> listLock(m_sendingMutex);
        for (CTrackedDelegate& entry : m_sendingList)
        {
            if (entry.handle == transport.id && entry.pDelegate == delegate)
            {
                entry.bWriteInFlight = false;
                entry.uAttempts = 0;
                break;
            }
        }
    }
    if (connection->GetSessionState() == CConnection::WaitSendHangupAck)
        AddGarbageConnection(connection, delegate);
}

void CConnectionManager::FailConnectAttempt(CConnection* connection, IConnectionDelegate* delegate)
{
    connection->m_eDisconnectReason = DISCONNECT_REASON_COULD_NOT_ESTABLISH;
    connection->m_dHandshakeStarted = 0.0;
    if (connection->m_bReconnecting)
    {
        if (delegate)
            delegate->_ConnectionFailed(connection->m_handle);
        connection->m_bReconnecting = false;
        return;
    }
    if (delegate)
    {
        delegate->_RemoveQueues(connection->m_handle);
        delegate->_ConnectionFailed(connection->m_handle);
    }
    AddGarbageConnection(connection, nullptr);
}

void CConnectionManager::_NetworkThread_ConnectCB(const Transport::Error& error, const Transport::Connection& transport)
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(transport.id);
    if (!connection)
        return;
    if (connection->m_bGarbage)
    {
        // Nobody waits for this transport connection any more.
        if (transport.record)
            _NetworkThread_GetContext(connection->GetIsUsingUDP()).DeleteConnection(transport);
        return;
    }
    IConnectionDelegate* delegate = m_delegateMap.GetDelegateForConnection(transport.id);
    Transport::Context& context = _NetworkThread_GetContext(connection->GetIsUsingUDP());
    if (error.failed)
    {
        LOG_ERROR("Error establishing connection: %s", error.message.c_str());
        FailConnectAttempt(connection, delegate);
        return;
    }
    connection->m_transportConnections.push_back(transport);
    const auto read = [this](const Transport::Error& readError, const Transport::Connection& readTransport)
    { _NetworkThread_ReadCB(readError, readTransport); };
    if (connection->GetRealtimeProtocol() == REALTIME_PROTOCOL_RAVODUZ_V2)
    {
        if (connection->m_bReconnecting)
            connection->SendReconnectHandshake();
        connection->m_dHandshakeStarted = GetClock().GetMonotonicSeconds();
        context.Read(transport, connection->m_receiveRing, read);
        TrackDelegate(transport.id, delegate, TRACK_SENDING);
        return;
    }
    if (!delegate)
    {
        connection->m_eDisconnectReason = DISCONNECT_REASON_COULD_NOT_ESTABLISH;
        AddGarbageConnection(connection, nullptr);
        return;
    }
    delegate->_AddQueues(transport.id);
    delegate->_ConnectionEstablished(transport.id);
    context.Read(transport, connection->m_receiveRing, read);
}

void CConnectionManager::_NetworkThread_ReadCB(const Transport::Error& error, const Transport::Connection& transport)
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    CConnection* connection = m_connectionMap.GetConnectionByHandle(transport.id);
    IConnectionDelegate* delegate = m_delegateMap.GetDelegateForConnection(transport.id);
    if (!connection)
    {
        LOG_ERROR("ERROR: CONNECTION WAS NULL IN READ CALLBACK - error: %s", error.message.c_str());
        return;
    }
    if (error.failed)
    {
        if (connection->m_bGarbage)
            return;
        LOG_ERROR("Error in read callback: %s", error.message.c_str());
        connection->m_eDisconnectReason = DISCONNECT_REASON_READ_ERROR;
        Disconnect(transport.id, DISCONNECT_REASON_READ_ERROR);
        return;
    }
    if (connection->m_bGarbage)
        return;
    if (!delegate)
    {
        connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
        AddGarbageConnection(connection, nullptr);
        return;
    }

    const CConnection::eSessionState before = connection->GetSessionState();
    const int result = connection->Receive(delegate->GetMessageQueue());
    if (connection->GetRealtimeProtocol() == REALTIME_PROTOCOL_RAVODUZ_V2)
    {
        const CConnection::eSessionState after = connection->GetSessionState();
        if (after == CConnection::HungUp || after == CConnection::HungUpSaturated)
            AddGarbageConnection(connection, delegate);
        else if (after == CConnection::WaitAdopt)
        {
            CConnection* earlier = m_connectionMap.FindPreExistingSession(connection);
            if (!earlier)
            {
                connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
                AddGarbageConnection(connection, nullptr);
            }
            else
            {
                connection->Adopt(earlier);
                IConnectionDelegate* earlierDelegate = m_delegateMap.GetDelegateForConnection(earlier->m_handle);
                if (earlierDelegate)
                {
                    bool replaced = false;
                    m_delegateMap.AddDelegateForConnection(replaced, earlierDelegate, transport.id);
                    earlierDelegate->_AdoptMessages(earlier->m_handle, transport.id);
                    StopTrackingDelegateOfConnection(earlier->m_handle);
                    AddGarbageConnection(earlier, earlierDelegate);
                    delegate = earlierDelegate;
                }
                else
                {
                    LOG_ERROR("## Connection Manager - ERROR! Reconnected, but previous connection has no delegate. "
                              "Making connection %llugarbage.",
                              ThreadHandleArg(transport.id));
                    AddGarbageConnection(earlier, nullptr);
                    AddGarbageConnection(connection, nullptr);
                }
            }
        }
        else if (after == CConnection::Active && before != CConnection::Active)
        {
            connection->m_dHandshakeStarted = 0.0;
            if (connection->m_bReconnecting)
            {
                connection->m_bReconnecting = false;
                delegate->_ConnectionReconnected(transport.id, connection->GetSessionID());
            }
            else
            {
                delegate->_AddQueues(transport.id);
                if (connection->GetIsServerConnection())
                    delegate->_ConnectionAccepted(transport.id);
                else
                    delegate->_ConnectionEstablished(transport.id);
            }
        }
    }
    if (connection->m_bGarbage)
        return;
    if (result & CConnection::RECEIVE_MESSAGES)
        TrackDelegate(transport.id, delegate, TRACK_RECEIVING);
    if (result & CConnection::RECEIVE_SEND)
        TrackDelegate(transport.id, delegate, TRACK_SENDING);
}

void CConnectionManager::_NetworkThread_AcceptCB(const Transport::Error& error, const Transport::Listener& transport,
                                                 const Transport::Connection& accepted, const SNetworkHost& remote)
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    if (error.failed)
    {
        LOG_ERROR("Error accepting connection: %s", error.message.c_str());
        return;
    }
    CListener* listener = m_listenerMap.GetListener(transport.id);
    const bool useUDP = listener ? listener->GetIsUsingUDP() : true;
    const eRealtimeProtocol protocol = listener ? listener->GetRealtimeProtocol() : REALTIME_PROTOCOL_RAVODUZ_V2;
    auto* connection = new CConnection(true, useUDP, protocol, std::string(), m_fDeliveryResendInterval);
    connection->m_handle = accepted.id;
    connection->m_host = remote;
    connection->m_transportConnections.push_back(accepted);
    IConnectionDelegate* delegate = listener ? m_delegateMap.GetDelegateForListener(listener) : nullptr;
    if (!delegate)
    {
        LOG_ERROR("## Connection Manager - Accepted connection %llu, but no delegate is mapped to listener",
                  ThreadHandleArg(accepted.id));
        connection->m_eDisconnectReason = DISCONNECT_REASON_COULD_NOT_ACCEPT;
        AddGarbageConnection(connection, nullptr);
        return;
    }
    MapConnectionInstance(connection);
    bool replaced = false;
    m_delegateMap.AddDelegateForConnection(replaced, delegate, accepted.id);
    connection->m_dHandshakeStarted = GetClock().GetMonotonicSeconds();
    _NetworkThread_GetContext(useUDP).Read(
        accepted, connection->m_receiveRing,
        [this](const Transport::Error& readError, const Transport::Connection& readTransport)
        { _NetworkThread_ReadCB(readError, readTransport); });
    if (protocol == REALTIME_PROTOCOL_RAVODUZ_V2)
        return;
    delegate->_AddQueues(accepted.id);
    delegate->_ConnectionAccepted(accepted.id);
    TrackDelegate(accepted.id, delegate, TRACK_RECEIVING);
    TrackDelegate(accepted.id, delegate, TRACK_SENDING);
}

void CConnectionManager::_NetworkThread_ListenCB(const Transport::Error& error, const Transport::Listener& transport)
{
    NetworkThreadGuard();
    std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
    if (error.failed)
    {
        LOG_ERROR("Listener error (%llu): %s", ThreadHandleArg(transport.id), error.message.c_str());
        return;
    }
    CListener* listener = m_listenerMap.GetListener(transport.id);
    if (!listener)
    {
        LOG_ERROR("ERROR! Got ListenCB for invalid listener %llu", ThreadHandleArg(transport.id));
        return;
    }
    listener->m_transportListener = transport;
}

void CConnectionManager::CheckHandshakeTimeouts()
{
    const double limit = m_pNetworkConfig->GetInactiveConnectionTimeout();
    const double now = GetClock().GetMonotonicSeconds();
    std::vector<CConnection*> late;
    for (const auto& [handle, connection] : m_connectionMap.GetConnections())
    {
        if (connection->m_bGarbage || connection->m_dHandshakeStarted <= 0.0 ||
            connection->GetRealtimeProtocol() != REALTIME_PROTOCOL_RAVODUZ_V2)
            continue;
        const CConnection::eSessionState state = connection->GetSessionState();
        const bool waiting = state == CConnection::WaitClientHandshake || state == CConnection::WaitServerHandshake ||
                             state == CConnection::WaitHandshakeAck || state == CConnection::WaitAdopt;
        if (waiting && now - connection->m_dHandshakeStarted > limit)
            late.push_back(connection);
    }
    for (CConnection* connection : late)
    {
        LOG_ERROR("## Connection Manager - Handshake of connection %llu did not complete within %.1f s",
                  ThreadHandleArg(connection->m_handle), limit);
        IConnectionDelegate* delegate = m_delegateMap.GetDelegateForConnection(connection->m_handle);
        if (connection->GetIsServerConnection())
        {
            connection->m_eDisconnectReason = DISCONNECT_REASON_COULD_NOT_ACCEPT;
            AddGarbageConnection(connection, nullptr);
            continue;
        }
        // The stalled transport connection goes; a reconnecting session stays for another attempt.
        auto& transports = connection->m_transportConnections;
        for (auto it = transports.begin(); it != transports.end();)
        {
            if (it->id != connection->m_handle)
            {
                ++it;
                continue;
            }
            (connection->GetIsUsingUDP() ? m_udpConnectionsToDelete : m_tcpConnectionsToDelete).push_back(*it);
            it = transports.erase(it);
        }
        FailConnectAttempt(connection, delegate);
    }
}

void CConnectionManager::CloseEverything()
{
    for (auto& [connection, delegate] : m_pendingConnections)
    {
        if (connection && m_connectionMap.GetConnectionByHandle(connection->m_handle) != connection)
        {
            connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
            AddGarbageConnection(connection, nullptr);
        }
    }
    m_pendingConnections.clear();
    for (auto& [listener, delegate] : m_pendingListeners)
        delete listener;
    m_pendingListeners.clear();
    for (const auto& [handle, connection] : m_connectionMap.GetConnections())
    {
        if (!connection->m_bGarbage)
        {
            connection->m_eDisconnectReason = DISCONNECT_REASON_LOCAL;
            AddGarbageConnection(connection, nullptr);
        }
    }
    for (CListener* listener : std::vector<CListener*>(m_listenerMap.GetListeners()))
    {
        m_delegateMap.RemoveDelegateForListener(listener);
        m_listenerMap.RemoveListener(listener);
        (listener->GetIsUsingUDP() ? m_udpListenersToDelete : m_tcpListenersToDelete)
            .push_back(listener->m_transportListener);
        delete listener;
    }
}

void CConnectionManager::_NetworkThread_CleanGarbage()
{
    NetworkThreadGuard();
    const bool stopping = m_bStopRequested.load();
    {
        std::lock_guard<std::recursive_mutex> lock(m_managerMutex);
        if (stopping)
            CloseEverything();
        else
            CheckHandshakeTimeouts();

        for (const Transport::Connection& connection : m_tcpConnectionsToDelete)
            m_pTcpContext->DeleteConnection(connection);
        for (const Transport::Listener& listener : m_tcpListenersToDelete)
            m_pTcpContext->DeleteListener(listener);
        for (const Transport::Connection& connection : m_udpConnectionsToDelete)
            m_pUdpContext->DeleteConnection(connection);
        for (const Transport::Listener& listener : m_udpListenersToDelete)
            m_pUdpContext->DeleteListener(listener);
        m_tcpConnectionsToDelete.clear();
        m_tcpListenersToDelete.clear();
        m_udpConnectionsToDelete.clear();
        m_udpListenersToDelete.clear();

        std::vector<CConnection*> garbage;
        garbage.swap(m_garbage);
        for (CConnection* connection : garbage)
        {
            for (const Transport::Connection& transport : connection->m_transportConnections)
                _NetworkThread_GetContext(connection->GetIsUsingUDP()).DeleteConnection(transport);
            connection->m_transportConnections.clear();
            StopTrackingDelegateOfConnection(connection->m_handle);
            m_delegateMap.RemoveDelegateForConnection(connection->m_handle);
            // A connection accepted without a delegate never entered the map: its removal logs so.
            if (m_connectionMap.GetConnectionByHandle(connection->m_handle) == connection ||
                connection->GetIsServerConnection())
                m_connectionMap.RemoveConnection(connection);
            m_disconnectCounters.AddDisconnect(connection->m_eDisconnectReason);
            delete connection;
        }
    }
    if (!stopping)
        return;
    StopTimers();
    m_pTcpContext->Stop();
    m_pUdpContext->Stop();
    // Whatever is still pending (a connect to a host that never answers) must not hold the stop.
    Transport::StopLoop(m_sharedData);
}
