#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Debug/StatsSampler.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionMap.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/DelegateMap.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ListenerMap.h"
#include "Framework/NewFramework/Networking/Core/Message/DeliveryQueue.h"
#include "Framework/NewFramework/Networking/Core/NetworkConfig/DisconnectCounters.h"
#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"
#include "Framework/NewFramework/Networking/Core/Transport/SharedData.h"

class CConnection;
class CDebugStream;
class CEventManager;
class CListener;
class CNetworkConfig;
class IConnectionDelegate;

namespace Transport
{
class Context;
}

// The newer real-time road: owns every connection session, maps handles to their delegates,
// tracks the delegates with messages to send or deliver, and counts disconnects by reason. The
// caller's thread asks for connects, reconnects, disconnects and hang-ups and delivers received
// messages once a frame; the network transport thread does every socket operation, runs the
// transport's callbacks, writes and frees garbage. Always owned by a shared pointer.
//
// Lock order: the manager lock, then the sending-list or receiving-list lock (never both), then a
// delegate's lock, then a message queue's lock, then a delivery queue's, then a ring's; the
// network log lock is innermost.
class CConnectionManager : public std::enable_shared_from_this<CConnectionManager>
{
public:
    enum eTrackOperation : int
    {
        TRACK_SENDING = 0,
        TRACK_RECEIVING = 1
    };

    // One entry of the sending or the receiving list.
    struct CTrackedDelegate
    {
        eTrackOperation eOperation = TRACK_SENDING;
        CConnection* pConnection = nullptr;
        uint32_t uAttempts = 0;
        uint32_t uAttemptGate = 1;
        tConnectionHandle handle = 0;
        IConnectionDelegate* pDelegate = nullptr;
        bool bWriteInFlight = false;
    };

    struct SAsyncOp
    {
        bool bRepeat = false;
        float fInterval = 0.0f;
        double dRemaining = 0.0;
        std::function<void()> function;
    };

    CConnectionManager(CEventManager* events, CDebugStream* debugStream);
    // The owner stops the network thread first.
    ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // --- Configuration ---
    CNetworkConfig* GetNetworkConfig() { return m_pNetworkConfig.get(); }
    // With false, received messages reach delegates only in UpdateTrackedReceivingDelegates.
    void SetAutoUpdateReceivingDelegates(bool autoUpdate) { m_bAutoUpdateReceivingDelegates = autoUpdate; }
    bool GetAutoUpdateReceivingDelegates() const { return m_bAutoUpdateReceivingDelegates; }
    // Seconds without progress before a UDP session resends what is unacknowledged, for the
    // connections made after the call (the delivery queue's default until then). A value that is
    // not a positive finite number is refused with a log and the current one kept.
    void SetDeliveryResendInterval(float seconds);
    float GetDeliveryResendInterval() const { return m_fDeliveryResendInterval; }
    void ClearDisconnectCounters();
    uint32_t GetDisconnectCount(eDisconnectReason reason);

    // --- Connections ---
    // Writes the new handle at once; the connect itself starts on the network thread.
    void Connect(tConnectionHandle& handle, IConnectionDelegate* delegate, eRealtimeProtocol protocol, bool useUDP,
                 SNetworkHost host, const std::string& sessionId);
    // A new connect attempt for an existing client session; writes its new handle.
    void Reconnect(tConnectionHandle& handle, const std::string& sessionId);
    // Closes the transport connection; the reason is not used (SetDisconnectReason first). A connect
    // the network thread has not started yet is called off.
    void Disconnect(tConnectionHandle handle, eDisconnectReason reason);
    // Ends a session by its id: by exchange over UDP, at once otherwise.
    void HangUp(const std::string& sessionId);
    void SetDisconnectReason(tConnectionHandle handle, eDisconnectReason reason);
    eDisconnectReason GetDisconnectReason(tConnectionHandle handle);
    bool GetConnectionHost(SNetworkHost& host, tConnectionHandle handle);
    std::string GetSessionID(tConnectionHandle handle);
    bool IsConnectionGarbage(tConnectionHandle handle);
    bool HasConnectionBegunHangup(tConnectionHandle handle);
    // The session state's name for a mapped connection, empty otherwise.
    std::string GetSessionStateString(tConnectionHandle handle);

    // --- Listeners ---
    bool ListenForConnections(IConnectionDelegate* delegate, eRealtimeProtocol protocol, bool useUDP,
                              const SNetworkHost& localHost);
    void StopListeningForConnections(IConnectionDelegate* delegate);

    // --- Delegates ---
    void SetConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate);
    void MapConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate);
    void MapConnectionInstance(CConnection* connection);
    void AddPendingConnection(CConnection* connection, IConnectionDelegate* delegate);
    void AddPendingListener(CListener* listener, IConnectionDelegate* delegate);
    // From a delegate's destructor: its listeners stop and its connections become garbage.
    void ConnectionDelegateDestroyed(IConnectionDelegate* delegate);
    uint32_t CountDelegateConnections(IConnectionDelegate* delegate);
    void TrackDelegate(tConnectionHandle handle, IConnectionDelegate* delegate, eTrackOperation operation);
    void StopTrackingDelegate(IConnectionDelegate* delegate, eTrackOperation operation);
    void StopTrackingDelegateOfConnection(tConnectionHandle handle);
    void ReplaceTrackedDelegates(tConnectionHandle handle, IConnectionDelegate* delegate);
    bool CheckTrackedSendingDelegates(IConnectionDelegate* delegate);

    // --- Delivery (once a frame on the caller's thread) ---
    void UpdateTrackedReceivingDelegates();
    // Hands the handle's queued messages to the delegate; true when none is left.
    bool FlushDelegateReceive(tConnectionHandle handle, IConnectionDelegate* delegate);
    void AddGarbageConnection(CConnection* connection, IConnectionDelegate* delegate);

    // --- Diagnostics ---
    std::string GetStats();
    void PrintStats();

    // --- The network thread ---
    void StartNetworkThread();
    // Asks the thread to stop and waits for it; everything still open is closed on the way.
    void StopNetworkThread();
    // Parks the network thread at its next tick until Resume.
    void Pause();
    void Resume();
    void AddAsyncOp(bool repeat, float interval, std::function<void()> function);
    float GetAverageAsyncLapse();
    bool CanSafelyUseTransportInterface() const;
    bool IsNetworkThreadRunning() const { return m_bThreadRunning.load(); }
    // True while the paused network thread waits at its tick, holding none of the manager's locks.
    bool IsNetworkThreadParked() const { return m_bParked.load(); }

    void _NetworkThread_Run();
    void _NetworkThread_CleanGarbage();
    void _NetworkThread_UpdateDelegates();
    void _NetworkThread_UpdateTrackedSendingDelegates();
    void _NetworkThread_RunAsyncOps();
    void _NetworkThread_ProcessPendingConnections();
    void _NetworkThread_ProcessPendingListeners();
    void _NetworkThread_ConnectCB(const Transport::Error& error, const Transport::Connection& connection);
    void _NetworkThread_ReadCB(const Transport::Error& error, const Transport::Connection& connection);
    void _NetworkThread_WriteCB(const Transport::Error& error, const Transport::Connection& connection,
                                uint32_t bytesWritten);
    void _NetworkThread_ListenCB(const Transport::Error& error, const Transport::Listener& listener);
    void _NetworkThread_AcceptCB(const Transport::Error& error, const Transport::Listener& listener,
                                 const Transport::Connection& connection, const SNetworkHost& remote);
    // Intervals in seconds. Before the thread starts any thread may set them.
    void _NetworkThread_SetAsyncOpsInterval(float seconds);
    void _NetworkThread_SetGarbageCollectionInterval(float seconds);
    void _NetworkThread_SetUpdateDelegatesInterval(float seconds);
    Transport::Context& _NetworkThread_GetContext(bool useUDP);
    void _NetworkThread_DebugInspect();

    static constexpr float kDefaultAsyncOpsInterval = 0.0125f;
    static constexpr float kDefaultGarbageCollectionInterval = 1.0f;
    static constexpr float kDefaultUpdateDelegatesInterval = 0.0125f;

private:
    // Reports an unsafe call from another thread while the network thread runs.
    void NetworkThreadGuard() const;
    CConnection* FindConnectionByTransport(tConnectionHandle id);
    // Ends every open connection, pending entry and listener; the stop path calls it.
    void CloseEverything();
    // Reports a handshake that did not complete in time; the garbage collection checks.
    void CheckHandshakeTimeouts();
    void FailConnectAttempt(CConnection* connection, IConnectionDelegate* delegate);
    // Takes a connect still waiting for the network thread off the pending list; false when none has
    // that handle. Called under the manager lock.
    bool CancelPendingConnection(tConnectionHandle handle);
    void RestartTimer(Transport::Timer& timer, float seconds, void (CConnectionManager::*procedure)());
    void StopTimers();

    Transport::SharedData m_sharedData;
    std::unique_ptr<Transport::Context> m_pUdpContext;
    std::unique_ptr<Transport::Context> m_pTcpContext;
    bool m_bPaused = false; // guarded by m_pauseMutex
    std::unique_ptr<CNetworkConfig> m_pNetworkConfig;
    std::atomic<bool> m_bThreadRunning{false};
    std::atomic<bool> m_bStopRequested{false};
    std::thread m_networkThread;
    std::atomic<std::thread::id> m_networkThreadId{};

    std::recursive_mutex m_managerMutex;
    std::recursive_mutex m_sendingMutex;
    std::recursive_mutex m_receivingMutex;

    // Guarded by m_managerMutex.
    CConnectionMap m_connectionMap;
    std::deque<std::pair<CConnection*, IConnectionDelegate*>> m_pendingConnections;
    std::vector<CConnection*> m_garbage;
    std::vector<Transport::Connection> m_tcpConnectionsToDelete;
    std::vector<Transport::Connection> m_udpConnectionsToDelete;
    std::vector<Transport::Listener> m_tcpListenersToDelete;
    std::vector<Transport::Listener> m_udpListenersToDelete;
    CListenerMap m_listenerMap;
    std::deque<std::pair<CListener*, IConnectionDelegate*>> m_pendingListeners;
    CDelegateMap m_delegateMap;

    std::atomic<bool> m_bAutoUpdateReceivingDelegates{true};
    std::atomic<float> m_fDeliveryResendInterval{CDeliveryQueue::kResendInterval};
    std::list<CTrackedDelegate> m_sendingList;   // guarded by m_sendingMutex
    std::list<CTrackedDelegate> m_receivingList; // guarded by m_receivingMutex

    // Written before the thread starts or on the network thread.
    float m_fAsyncOpsInterval = kDefaultAsyncOpsInterval;
    float m_fGarbageCollectionInterval = kDefaultGarbageCollectionInterval;
    float m_fUpdateDelegatesInterval = kDefaultUpdateDelegatesInterval;
    Transport::Timer m_garbageTimer;
    Transport::Timer m_updateTimer;
    Transport::Timer m_asyncTimer;
    // The clock reading of the previous sending pass, for the resend timers.
    double m_dLastSendingUpdate = -1.0;

    std::vector<SAsyncOp> m_asyncOps; // guarded by m_managerMutex

    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
    std::atomic<bool> m_bParked{false};

    CDisconnectCounters m_disconnectCounters; // guarded by m_managerMutex
    CStatsSampler m_asyncLapses{20};          // guarded by m_managerMutex
    double m_dLastAsyncRun = -1.0;            // network thread only
    CDebugStream* m_pDebugStream;
};

// A warning line about one connection, prefixed "(handle : host) ".
void NetworkLog(CConnectionManager* manager, tConnectionHandle handle, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
