#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"

struct SGameTime;

// The legacy manager's implementation; everything here runs on the main thread except the body
// of each connect attempt, which shares only an SConnectState with it.
class CNetMgrImpl
{
public:
    using eConnectionStatus = CLegacyNetConnectionManager::eConnectionStatus;
    using eConnectionType = CLegacyNetConnectionManager::eConnectionType;
    using IConnectionDelegate = CLegacyNetConnectionManager::IConnectionDelegate;

    static constexpr size_t kPacketBufferSize = 40960;
    static constexpr size_t kReadChunk = 4096;

    // What a connect thread and the main thread share. The thread keeps it alive, so a connection
    // can be removed without waiting for a name look-up to end.
    struct SConnectState
    {
        std::mutex statusMutex;
        eConnectionStatus status = CLegacyNetConnectionManager::STATUS_NOT_CONNECTED;
        std::string reason;
        int connectedFd = -1; // handed from the connect thread to the main thread with status 2

        std::mutex stopMutex;
        bool stop = false;

        std::mutex delegateMutex;
        IConnectionDelegate* delegate = nullptr;
        // Whether the delegate heard of the failure; guarded by delegateMutex. The main thread may
        // clean the connection up between the thread's status and its report, so it reports then.
        bool failureReported = false;

        std::atomic<bool> finished{false};
    };

    class CConnection
    {
    public:
        CConnection(boost::asio::io_context& io, eRealtimeProtocol protocol, tConnectionHandle handle);
        ~CConnection();

        void SetStatus(eConnectionStatus status, const std::string& reason);
        eConnectionStatus GetStatus();
        std::string GetReason();
        IConnectionDelegate* GetDelegate();
        void SetDelegate(IConnectionDelegate* delegate);
        // Reports the current status to the delegate, holding the delegate mutex.
        void ReportStatus(eConnectionStatus status);
        // Tells the delegate of a failed attempt unless the connect thread already did.
        void ReportFailureOnce();

        // Starts the attempt on its own thread with settings copied now.
        void Connect(unsigned int attempt);
        // Takes over the socket a finished connect attempt opened.
        void AdoptConnectedSocket();
        size_t Receive();
        size_t SendPendingPackets(const SGameTime& time);
        // Stops the attempt without waiting for it; a thread still running goes to `orphans`.
        void CleanUp(std::list<std::pair<std::thread, std::shared_ptr<SConnectState>>>& orphans);

        SNetworkHost m_host;
        boost::asio::ip::tcp::socket m_socket;
        tConnectionHandle m_handle;
        eConnectionType m_eType = CLegacyNetConnectionManager::CONNECTION_OUTGOING;
        std::vector<unsigned char> m_packetBuffer;
        size_t m_uPacketBufferLength = 0;
        std::thread m_connectThread;
        std::shared_ptr<SConnectState> m_pState;
        eRealtimeProtocol m_eProtocol;
        std::list<std::vector<unsigned char>> m_pendingPackets;
        size_t m_uFirstPacketWritten = 0; // bytes of the first pending frame already on the wire
        uint32_t m_uSendAttempts = 0;
        uint32_t m_uMaxSendAttempts = 9;
        double m_dSendTimer = 0.0;
        float m_fSendInterval = 0.01f;
        float m_fBaseSendInterval = 0.01f;
        float m_fSendBackoffFactor = 2.0f;

    private:
        enum eWriteResult
        {
            WRITE_DONE,
            WRITE_BLOCKED
        };
        eWriteResult WriteToSocket(const std::vector<unsigned char>& frame);
        void Deliver(CNetworkMessage& message, size_t& count);
        size_t ScanTARN(size_t bytesRead);
        void LogPacketBuffer();
        void DropForFraming(const char* reason);
    };

    class CListener
    {
    public:
        eRealtimeProtocol m_eProtocol = REALTIME_PROTOCOL_TARN;
        std::shared_ptr<boost::asio::ip::tcp::acceptor> m_pAcceptor;
        IConnectionDelegate* m_pDelegate = nullptr;
        bool m_bStopped = false;
        unsigned int m_uPort = 0;
    };

    CNetMgrImpl();
    ~CNetMgrImpl();

    tConnectionHandle Connect(eRealtimeProtocol protocol, SNetworkHost host, IConnectionDelegate* delegate);
    void Listen(eRealtimeProtocol protocol, unsigned int port, IConnectionDelegate* delegate);
    void StopListening(IConnectionDelegate* delegate, unsigned int port);
    void SetConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate);
    bool SendMsg(tConnectionHandle handle, const CNetworkMessage& message);
    void Disconnect(tConnectionHandle handle);
    void ProcessConnections(const SGameTime& time);
    bool WaitForIncoming(tConnectionHandle handle, int milliseconds);
    void NotifyDelegateDestroyed(IConnectionDelegate* delegate);

    // Any thread may ask these; they lock the connection table.
    SNetworkHost GetHost(tConnectionHandle handle);
    std::string GetDisconnectReason(tConnectionHandle handle);
    eConnectionType GetConnectionType(tConnectionHandle handle);
    eConnectionStatus GetConnectionStatus(tConnectionHandle handle);
    bool IsConnectAttemptFinished(tConnectionHandle handle);

    double GetSendTimer(tConnectionHandle handle);
    uint32_t GetSendAttemptCounter(tConnectionHandle handle);
    size_t GetMessagesWaitingToBeResentCount(tConnectionHandle handle);
    size_t GetConnectionCount();
    unsigned int GetListeningPort(unsigned int port);

    uint64_t m_uTimeBetweenProcessCalls = 0;
    uint64_t m_uConnectionsAccepted = 0;
    uint64_t m_uMessagesSent = 0;
    uint64_t m_uMessagesReceived = 0;

    static tConnectionHandle GenerateConnectionHandle();

private:
    CConnection* AddConnection(eRealtimeProtocol protocol, const SNetworkHost& host, eConnectionType type,
                               IConnectionDelegate* delegate, boost::asio::ip::tcp::socket* socket);
    CConnection* Find(tConnectionHandle handle);
    bool Accept(CListener& listener);
    void ReapFinishedThreads(bool wait);

    boost::asio::io_context m_io;
    // Written only on the main thread, under the lock; read by other threads under the lock.
    std::mutex m_tableMutex;
    std::map<tConnectionHandle, std::unique_ptr<CConnection>> m_connections;
    std::map<unsigned int, std::shared_ptr<boost::asio::ip::tcp::acceptor>> m_acceptors;
    std::vector<CListener> m_listeners;
    // Connect threads of removed connections that were still resolving or connecting.
    std::list<std::pair<std::thread, std::shared_ptr<SConnectState>>> m_orphanThreads;
    uint64_t m_uLastProcessTime = 0;
    uint32_t m_uConnectAttempts = 0;
};
