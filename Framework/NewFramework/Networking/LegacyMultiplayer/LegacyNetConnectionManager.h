#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

class CNetMgrImpl;
class CNetworkMessage;
struct SGameTime;

// The older real-time transport: plain TCP sockets serviced once a frame on the main thread, one
// short-lived thread per connect attempt.
class CLegacyNetConnectionManager
{
public:
    enum eConnectionStatus : int
    {
        STATUS_NOT_CONNECTED = 0,
        STATUS_CONNECTING = 1,
        STATUS_CONNECTED = 2,
        STATUS_CONNECTION_FAILED = 3,
        STATUS_DISCONNECTED = 4
    };

    enum eConnectionType : int
    {
        CONNECTION_OUTGOING = 0,
        CONNECTION_INCOMING = 1,
        CONNECTION_NONE = 2
    };

    // The receiver of one connection's events. "Connected" and "Connection failed" arrive on the
    // connect thread, every other report on the main thread; each is made holding the delegate's
    // mutex.
    class IConnectionDelegate
    {
    public:
        IConnectionDelegate() = default;
        IConnectionDelegate(const IConnectionDelegate&) = delete;
        IConnectionDelegate& operator=(const IConnectionDelegate&) = delete;
        // Tells the manager, so nothing reports to a destroyed delegate.
        virtual ~IConnectionDelegate();
        virtual void IncomingConnection(tConnectionHandle /*handle*/, eConnectionStatus /*status*/,
                                        unsigned int /*port*/)
        {
        }
        virtual void ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status) = 0;
        virtual void ReceiveMessage(tConnectionHandle handle, CNetworkMessage& message) = 0;

        // Locks the delegate's mutex around ConnectionStateChanged.
        void ConnectionStateChanged_(tConnectionHandle handle, eConnectionStatus status);

    protected:
        std::mutex m_delegateMutex;
    };

    CLegacyNetConnectionManager();
    ~CLegacyNetConnectionManager();
    CLegacyNetConnectionManager(const CLegacyNetConnectionManager&) = delete;
    CLegacyNetConnectionManager& operator=(const CLegacyNetConnectionManager&) = delete;

    // The one manager while it lives; null otherwise.
    static CLegacyNetConnectionManager* s_pInstance;

    tConnectionHandle Connect(eRealtimeProtocol protocol, SNetworkHost host, IConnectionDelegate* delegate);
    void Listen(eRealtimeProtocol protocol, unsigned int port, IConnectionDelegate* delegate);
    void StopListening(IConnectionDelegate* delegate, unsigned int port);
    void SetConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate);
    bool SendMsg(IConnectionDelegate* delegate, tConnectionHandle handle, const CNetworkMessage& message);
    void Disconnect(tConnectionHandle handle);
    // Accepts, reads, frames, delivers, writes and removes ended connections; once a frame.
    void ProcessConnections(const SGameTime& time);
    // Waits up to `milliseconds` for the connection's socket to have something to read (or to
    // end): true when it has. Answers false at once for a connection without an open socket. For
    // a loop that would otherwise spin until the next message; on the thread that processes.
    bool WaitForIncoming(tConnectionHandle handle, int milliseconds);

    SNetworkHost GetHost(tConnectionHandle handle);
    void GetDisconnectReason(std::string& out, tConnectionHandle handle);
    eConnectionType GetConnectionType(tConnectionHandle handle);
    eConnectionStatus GetConnectionStatus(tConnectionHandle handle);
    double GetSendTimer(tConnectionHandle handle);
    uint32_t GetSendAttemptCounter(tConnectionHandle handle);
    size_t GetMessagesWaitingToBeResentCount(tConnectionHandle handle);
    size_t GetConnectionCount();
    uint64_t GetTimeBetweenProcessCalls();
    uint64_t GetConnectionsAcceptedCounter();
    uint64_t GetMessagesSentCounter();
    uint64_t GetMessagesReceivedCounter();
    void ClearMessagesSentCounter();
    void ClearMessagesReceivedCounter();
    // Whether the connect thread of the connection has finished; tests await it.
    bool IsConnectAttemptFinished(tConnectionHandle handle);
    // The port of the listener opened for `port` (the chosen one when 0 was asked); 0 if none.
    unsigned int GetListeningPort(unsigned int port);

    static bool CheckIsIPv4Address(const std::string& text);

    // Called by a delegate's destructor.
    void NotifyDelegateDestroyed(IConnectionDelegate* delegate);

private:
    std::shared_ptr<CNetMgrImpl> m_pImpl;
};
