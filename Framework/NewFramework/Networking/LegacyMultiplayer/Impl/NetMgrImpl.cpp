#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/NetMgrImpl.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include <boost/asio/write.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/IPv4_Helper/IPv4_Helper.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/EngineTime.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/NetworkLog.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/TARN/TARN.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

using boost::asio::ip::tcp;
using LegacyNet::NetworkLog;
using LegacyNet::NetworkLogAt;

using LegacyNet::EngineMilliseconds;

namespace
{
using CLM = CLegacyNetConnectionManager;

// The legacy packet dump shows at most this many bytes.
constexpr size_t kMaxPacketDump = 256;

namespace brstd
{
struct thread_interrupted : std::exception
{
    const char* what() const noexcept override { return "Thread Interrupted"; }
};
} // namespace brstd

void InterruptionPoint(CNetMgrImpl::SConnectState& state)
{
    std::lock_guard<std::mutex> lock(state.stopMutex);
    if (state.stop)
    {
        state.stop = false;
        throw brstd::thread_interrupted();
    }
}

bool IsStopped(CNetMgrImpl::SConnectState& state)
{
    std::lock_guard<std::mutex> lock(state.stopMutex);
    return state.stop;
}

// Tells the delegate the status the thread just set, unless the attempt was cleaned up.
void ReportFromThread(CNetMgrImpl::SConnectState& state, tConnectionHandle handle)
{
    std::lock_guard<std::mutex> lock(state.delegateMutex);
    if (!state.delegate || IsStopped(state))
        return;
    CLM::eConnectionStatus status;
    {
        std::lock_guard<std::mutex> statusLock(state.statusMutex);
        status = state.status;
    }
    if (status == CLM::STATUS_CONNECTION_FAILED)
        state.failureReported = true;
    state.delegate->ConnectionStateChanged_(handle, status);
}

class CFd
{
public:
    ~CFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int Release()
    {
        int out = fd;
        fd = -1;
        return out;
    }
    int fd = -1;
};

void SetOption(int fd, int level, int name)
{
    int on = 1;
    ::setsockopt(fd, level, name, &on, sizeof(on));
}

// Connects the non-blocking socket, waiting at most the settings' time limit. A wait that runs
// out is a timeout, never a connection.
int CustomConnect(int fd, const tcp::endpoint& endpoint, const LegacyNet::SLegacyConnectSettings& settings)
{
    const sockaddr* address = reinterpret_cast<const sockaddr*>(endpoint.data());
    socklen_t addressLength = endpoint.address().is_v4() ? 16 : 28;
    if (!settings.useCustomConnect)
    {
        int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        int result = ::connect(fd, address, addressLength);
        int error = result == 0 ? 0 : errno;
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        return error;
    }
    if (::connect(fd, address, addressLength) == 0)
        return 0;
    int error = errno;
    if (error != EINPROGRESS && error != EWOULDBLOCK)
        return error;

    double timeoutMs = static_cast<double>(settings.customConnectTimeout) * 1000.0;
    int timeout = timeoutMs < 0 ? 0 : (timeoutMs > 2147483647.0 ? 2147483647 : static_cast<int>(timeoutMs));
    pollfd entry{fd, POLLOUT, 0};
    int ready = ::poll(&entry, 1, timeout);
    if (ready < 0)
        return errno;
    if (ready == 0)
        return ETIMEDOUT;
    int pending = 0;
    socklen_t length = sizeof(pending);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0)
        return errno;
    return pending;
}

void ConnectThreadBody(std::shared_ptr<CNetMgrImpl::SConnectState> state, tConnectionHandle handle, SNetworkHost host,
                       unsigned int attempt, LegacyNet::SLegacyConnectSettings settings)
{
    CCore::SetThreadName("Net Connection");
    CCore::SetThreadID(THREAD_ID_NET_CONNECTION);
    try
    {
        boost::asio::io_context io;
        tcp::resolver resolver(io);
        const std::string& name = host.lookup.empty() ? host.host : host.lookup;
        boost::system::error_code error;
        auto results = resolver.resolve(name, "", tcp::resolver::address_configured, error);
        if (error)
            throw std::runtime_error(error.message());
        std::vector<tcp::endpoint> endpoints;
        for (const auto& entry : results)
        {
            tcp::endpoint endpoint(entry.endpoint().address(), host.port);
            std::string text = endpoint.address().to_string();
            NetworkLogAt(host.host, handle,
                         endpoint.address().is_v4() ? "DNS result was an IPv4 address: %s"
                                                    : "DNS result was an IPv6 address: %s",
                         text.c_str());
            endpoints.push_back(endpoint);
        }
        if (endpoints.empty())
            throw std::runtime_error("Host name resolved to no address");
        const tcp::endpoint& chosen = endpoints[attempt % endpoints.size()];
        NetworkLogAt(host.host, handle, "Proceeding with %s", chosen.address().to_string().c_str());

        InterruptionPoint(*state);

        CFd socket;
        socket.fd =
            ::socket(chosen.address().is_v4() ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket.fd < 0)
            throw std::runtime_error(CCore::ThreadSafeStrError(errno));
        SetOption(socket.fd, IPPROTO_TCP, TCP_NODELAY);
        SetOption(socket.fd, SOL_SOCKET, SO_KEEPALIVE);

        int connectError = CustomConnect(socket.fd, chosen, settings);

        InterruptionPoint(*state);
        if (connectError != 0)
            throw std::runtime_error(CCore::ThreadSafeStrError(connectError));

        bool connected = false;
        {
            // A disconnect asked for meanwhile wins over the connection.
            std::lock_guard<std::mutex> lock(state->statusMutex);
            if (state->status == CLM::STATUS_CONNECTING)
            {
                state->status = CLM::STATUS_CONNECTED;
                state->reason.clear();
                state->connectedFd = socket.Release();
                connected = true;
            }
        }
        if (connected)
            ReportFromThread(*state, handle);
    }
    catch (const brstd::thread_interrupted&)
    {
        NetworkLogAt(host.host, handle, "Connect() thread interrupted");
    }
    catch (const std::exception& error)
    {
        NetworkLogAt(host.host, handle, "ERROR: Can't connect (%s)", error.what());
        bool failed = false;
        {
            std::lock_guard<std::mutex> lock(state->statusMutex);
            if (state->status == CLM::STATUS_CONNECTING)
            {
                state->status = CLM::STATUS_CONNECTION_FAILED;
                state->reason.clear();
                failed = true;
            }
        }
        if (failed)
            ReportFromThread(*state, handle);
    }
    catch (...)
    {
        NetworkLogAt(host.host, handle, "ERROR: Can't connect (unknown error)");
    }
    CCore::UnsetThreadID();
    state->finished.store(true);
}

std::atomic<uint64_t> s_uConnectionHandle{0};
std::once_flag s_ignoreSigpipe;
} // namespace

// --- CConnection ---

CNetMgrImpl::CConnection::CConnection(boost::asio::io_context& io, eRealtimeProtocol protocol, tConnectionHandle handle)
    : m_socket(io), m_handle(handle), m_packetBuffer(kPacketBufferSize, 0), m_pState(std::make_shared<SConnectState>()),
      m_eProtocol(protocol)
{
}

CNetMgrImpl::CConnection::~CConnection()
{
    std::lock_guard<std::mutex> lock(m_pState->statusMutex);
    if (m_pState->connectedFd >= 0)
    {
        ::close(m_pState->connectedFd);
        m_pState->connectedFd = -1;
    }
}

void CNetMgrImpl::CConnection::SetStatus(eConnectionStatus status, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_pState->statusMutex);
    m_pState->status = status;
    m_pState->reason = reason;
}

CNetMgrImpl::eConnectionStatus CNetMgrImpl::CConnection::GetStatus()
{
    std::lock_guard<std::mutex> lock(m_pState->statusMutex);
    return m_pState->status;
}

std::string CNetMgrImpl::CConnection::GetReason()
{
    std::lock_guard<std::mutex> lock(m_pState->statusMutex);
    return m_pState->reason;
}

CNetMgrImpl::IConnectionDelegate* CNetMgrImpl::CConnection::GetDelegate()
{
    std::lock_guard<std::mutex> lock(m_pState->delegateMutex);
    return m_pState->delegate;
}

void CNetMgrImpl::CConnection::SetDelegate(IConnectionDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(m_pState->delegateMutex);
    m_pState->delegate = delegate;
}

void CNetMgrImpl::CConnection::ReportStatus(eConnectionStatus status)
{
    std::lock_guard<std::mutex> lock(m_pState->delegateMutex);
    if (m_pState->delegate)
        m_pState->delegate->ConnectionStateChanged_(m_handle, status);
}

void CNetMgrImpl::CConnection::ReportFailureOnce()
{
    std::lock_guard<std::mutex> lock(m_pState->delegateMutex);
    if (!m_pState->delegate || m_pState->failureReported)
        return;
    m_pState->failureReported = true;
    m_pState->delegate->ConnectionStateChanged_(m_handle, CLM::STATUS_CONNECTION_FAILED);
}

void CNetMgrImpl::CConnection::Connect(unsigned int attempt)
{
    m_connectThread =
        std::thread(ConnectThreadBody, m_pState, m_handle, m_host, attempt, LegacyNet::GetConnectSettings());
}

void CNetMgrImpl::CConnection::AdoptConnectedSocket()
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_pState->statusMutex);
        fd = m_pState->connectedFd;
        m_pState->connectedFd = -1;
    }
    if (fd < 0)
        return;
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length);
    boost::system::error_code error;
    m_socket.assign(peer.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), fd, error);
    if (error)
    {
        ::close(fd);
        SetStatus(CLM::STATUS_DISCONNECTED, "not connected");
        return;
    }
    m_socket.non_blocking(true, error);
}

void CNetMgrImpl::CConnection::CleanUp(std::list<std::pair<std::thread, std::shared_ptr<SConnectState>>>& orphans)
{
    {
        std::lock_guard<std::mutex> lock(m_pState->stopMutex);
        m_pState->stop = true;
    }
    if (m_connectThread.joinable())
    {
        if (m_pState->finished.load())
            m_connectThread.join();
        else
            orphans.emplace_back(std::move(m_connectThread), m_pState);
    }
    NetworkLog(m_handle, "Cleaning up connection");
    boost::system::error_code error;
    if (GetStatus() == CLM::STATUS_CONNECTED && m_socket.is_open())
    {
        m_socket.shutdown(tcp::socket::shutdown_both, error);
        if (error)
            NetworkLog(m_handle, "ERROR: when shutting down socket: %s", error.message().c_str());
    }
    m_socket.close(error);
    SetStatus(CLM::STATUS_NOT_CONNECTED, "");
}

CNetMgrImpl::CConnection::eWriteResult CNetMgrImpl::CConnection::WriteToSocket(const std::vector<unsigned char>& frame)
{
    while (m_uFirstPacketWritten < frame.size())
    {
        boost::system::error_code error;
        size_t written = m_socket.write_some(
            boost::asio::buffer(frame.data() + m_uFirstPacketWritten, frame.size() - m_uFirstPacketWritten), error);
        m_uFirstPacketWritten += written;
        if (!error)
            continue;
        if (error == boost::asio::error::would_block || error == boost::asio::error::try_again)
            return WRITE_BLOCKED;
        if (error == boost::asio::error::broken_pipe)
        {
            NetworkLog(m_handle, "Broken pipe");
            SetStatus(CLM::STATUS_DISCONNECTED, "broken pipe");
            break;
        }
        NetworkLog(m_handle, "ERROR: Couldn't send data - %s", error.message().c_str());
        return WRITE_BLOCKED;
    }
    m_uFirstPacketWritten = 0;
    return WRITE_DONE;
}

size_t CNetMgrImpl::CConnection::SendPendingPackets(const SGameTime& time)
{
    if (m_pendingPackets.empty())
        return 0;
    m_dSendTimer += time.fDeltaTime;
    if (m_dSendTimer < m_fSendInterval)
        return 0;
    m_dSendTimer = 0.0;
    ++m_uSendAttempts;
    if (m_uSendAttempts > m_uMaxSendAttempts)
    {
        SetStatus(CLM::STATUS_DISCONNECTED, "client will not ack");
        NetworkLog(m_handle, "Unreliable connection dropped");
        return 0;
    }
    m_fSendInterval *= m_fSendBackoffFactor;

    size_t sent = 0;
    while (!m_pendingPackets.empty() && WriteToSocket(m_pendingPackets.front()) == WRITE_DONE)
    {
        m_pendingPackets.pop_front();
        ++sent;
    }
    if (m_pendingPackets.empty())
    {
        m_uSendAttempts = 0;
        m_fSendInterval = m_fBaseSendInterval;
    }
    return sent;
}

void CNetMgrImpl::CConnection::Deliver(CNetworkMessage& message, size_t& count)
{
    message.SetReceiveTime(EngineMilliseconds());
    message.SetMessageID(CNetworkMessage::GenerateMessageID());
    std::lock_guard<std::mutex> lock(m_pState->delegateMutex);
    if (m_pState->delegate)
    {
        m_pState->delegate->ReceiveMessage(m_handle, message);
        ++count;
    }
    else
        LOG_ERROR("ERROR: No delegate set, received message has been dropped");
}

void CNetMgrImpl::CConnection::DropForFraming(const char* reason)
{
    m_uPacketBufferLength = 0;
    SetStatus(CLM::STATUS_DISCONNECTED, reason);
}

size_t CNetMgrImpl::CConnection::Receive()
{
    unsigned char chunk[kReadChunk];
    size_t bytesRead = 0;
    try
    {
        boost::system::error_code error;
        bytesRead = m_socket.read_some(boost::asio::buffer(chunk), error);
        if (error == boost::asio::error::eof)
        {
            SetStatus(CLM::STATUS_DISCONNECTED, "client closed connection");
            return 0;
        }
        if (error == boost::asio::error::connection_reset)
        {
            SetStatus(CLM::STATUS_DISCONNECTED, "connection reset");
            return 0;
        }
        if (error == boost::asio::error::not_connected)
        {
            SetStatus(CLM::STATUS_DISCONNECTED, "not connected");
            return 0;
        }
        if (error == boost::asio::error::would_block || error == boost::asio::error::try_again)
            return 0;
        if (error)
        {
            LOG_ERROR("Unhandled boost error when reading from socket %s:", error.message().c_str());
            SetStatus(CLM::STATUS_DISCONNECTED, "unhandled error");
            return 0;
        }
    }
    catch (const std::exception&)
    {
        SetStatus(CLM::STATUS_DISCONNECTED, "read_some() threw exception");
        return 0;
    }
    if (bytesRead == 0)
        return 0;

    if (m_uPacketBufferLength + bytesRead > kPacketBufferSize - 1)
    {
        LOG_ERROR("ERROR: Packet buffer full - dropping buffered data");
        // Bytes that never form a frame would fill the buffer again: end the connection.
        DropForFraming("packet buffer full");
        return 0;
    }
    std::memcpy(m_packetBuffer.data() + m_uPacketBufferLength, chunk, bytesRead);
    m_uPacketBufferLength += bytesRead;

    size_t count = 0;
    if (m_eProtocol == REALTIME_PROTOCOL_RAVODUZ_V1)
    {
        // The relay's stream is frames back to back: bytes in front of a start code mean the
        // stream is damaged, and skipping them would lose a message unseen. That holds after
        // every frame, not only at the start of a read: a start code broken inside the buffer
        // would otherwise be passed over to the next frame's.
        CNetworkMessage message;
        while (m_uPacketBufferLength > 0)
        {
            size_t compared = std::min(m_uPacketBufferLength, RAVoduz::startCodeSize);
            if (std::memcmp(m_packetBuffer.data(), RAVoduz::startCode.data(), compared) != 0)
            {
                LOG_ERROR("ERROR: Invalid packet buffer data (no start code at the start of the stream) - dropping "
                          "buffered data");
                LogPacketBuffer();
                DropForFraming("invalid data");
                return count;
            }
            size_t before = m_uPacketBufferLength;
            if (RAVoduz::V1::DecodeNextMessage(m_packetBuffer.data(), static_cast<unsigned int>(kPacketBufferSize),
                                               m_uPacketBufferLength, message))
            {
                Deliver(message, count);
                continue;
            }
            // An incomplete frame keeps its bytes; only a framing error empties the buffer, and
            // what it threw away would be lost unseen.
            if (before > 0 && m_uPacketBufferLength == 0)
                DropForFraming("invalid data");
            return count;
        }
        return count;
    }
    if (m_eProtocol == REALTIME_PROTOCOL_RAVODUZ_V2)
        return 0;
    return ScanTARN(bytesRead);
}

void CNetMgrImpl::CConnection::LogPacketBuffer()
{
    size_t shown = std::min(m_uPacketBufferLength, kMaxPacketDump);
    std::string hex;
    std::string chr;
    for (size_t i = 0; i < shown; ++i)
    {
        unsigned char byte = m_packetBuffer[i];
        hex += StringHelper::Format(i == 0 ? "%02x" : " %02x", byte);
        if (i > 0)
            chr += "  ";
        chr += (byte >= 32 && byte <= 126) ? static_cast<char>(byte) : '.';
    }
    if (shown < m_uPacketBufferLength)
    {
        std::string more = StringHelper::Format(" ... (%zu more bytes)", m_uPacketBufferLength - shown);
        hex += more;
        chr += more;
    }
    NetworkLog(m_handle, "PACKET: Packet buffer size: %u", static_cast<unsigned int>(m_uPacketBufferLength));
    NetworkLog(m_handle, "PACKET: Packet buffer contents (hex): %s", hex.c_str());
    NetworkLog(m_handle, "PACKET: Packet buffer contents (chr): %s", chr.c_str());
}

size_t CNetMgrImpl::CConnection::ScanTARN(size_t bytesRead)
{
    size_t count = 0;
    size_t n = m_uPacketBufferLength;
    if (n < 7)
        return 0;
    unsigned char* data = m_packetBuffer.data();
    auto findCode = [&](const std::string& code, size_t from) -> size_t
    {
        auto found = std::search(data + from, data + n, code.begin(), code.end());
        return found == data + n ? std::string::npos : static_cast<size_t>(found - data);
    };
    auto keepFrom = [&](size_t p)
    {
        std::memmove(data, data + p, n - p);
        m_uPacketBufferLength = n - p;
    };

    size_t bufpos = 0;
    while (true)
    {
        size_t start = findCode(TARN::magicNumber, bufpos);
        size_t finish = findCode(TARN::finishCode, bufpos);
        unsigned int logRead = static_cast<unsigned int>(bytesRead);
        unsigned int logLength = static_cast<unsigned int>(n);
        unsigned int logPos = static_cast<unsigned int>(bufpos);
        if (start == std::string::npos && finish == std::string::npos)
        {
            LOG_ERROR("ERROR: Invalid packet buffer data (no start or finish code found, likely garbage) - dropping "
                      "buffered data (bytes read: %u, pbidx: %u, bufpos: %u)",
                      logRead, logLength, logPos);
            LogPacketBuffer();
            DropForFraming("invalid data");
            return count;
        }
        if (start == std::string::npos)
        {
            LOG_ERROR("ERROR: Invalid packet buffer data (packet has no start code) - dropping buffered data up to "
                      "and including finish code (bytes read: %u, pbidx: %u, bufpos: %u)",
                      logRead, logLength, logPos);
            LogPacketBuffer();
            DropForFraming("invalid data");
            return count;
        }
        if (start != bufpos)
        {
            LOG_ERROR("ERROR: Invalid packet buffer data (bytes before the start code) - dropping buffered data "
                      "(bytes read: %u, pbidx: %u, bufpos: %u)",
                      logRead, logLength, logPos);
            LogPacketBuffer();
            DropForFraming("invalid data");
            return count;
        }
        if (finish == std::string::npos)
        {
            keepFrom(start);
            return count;
        }
        if (finish < start)
        {
            LOG_ERROR("ERROR: Invalid packet buffer data (finish code appeared before start code) - dropping all "
                      "data before the next start code (bytes read: %u, pbidx: %u, bufpos: %u)",
                      logRead, logLength, logPos);
            DropForFraming("invalid data");
            return count;
        }
        // The finish search may have matched inside the start magic; search again after it.
        size_t bodyStart = start + TARN::magicNumberSize;
        finish = findCode(TARN::finishCode, bodyStart);
        if (finish == std::string::npos)
        {
            keepFrom(start);
            return count;
        }
        CNetworkMessage message;
        message.GetBuffer().assign(data + bodyStart, data + finish);
        Deliver(message, count);
        size_t next = finish + TARN::finishCodeSize;
        if (n - next < 6)
        {
            keepFrom(next);
            return count;
        }
        bufpos = next;
    }
}

// --- CNetMgrImpl ---

CNetMgrImpl::CNetMgrImpl()
{
    // Writes to a socket the peer closed must come back as an error, not end the program.
    std::call_once(s_ignoreSigpipe, [] { std::signal(SIGPIPE, SIG_IGN); });
}

CNetMgrImpl::~CNetMgrImpl()
{
    std::map<tConnectionHandle, std::unique_ptr<CConnection>> connections;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        connections.swap(m_connections);
    }
    for (auto& entry : connections)
        entry.second->CleanUp(m_orphanThreads);
    connections.clear();
    m_listeners.clear();
    m_acceptors.clear();
    ReapFinishedThreads(true);
}

tConnectionHandle CNetMgrImpl::GenerateConnectionHandle()
{
    return s_uConnectionHandle.fetch_add(1) + 1;
}

CNetMgrImpl::CConnection* CNetMgrImpl::AddConnection(eRealtimeProtocol protocol, const SNetworkHost& host,
                                                     eConnectionType type, IConnectionDelegate* delegate,
                                                     tcp::socket* socket)
{
    if (type == CLM::CONNECTION_NONE)
    {
        LOG_ERROR("ERROR: Can't add connection for %s (invalid type)", host.host.c_str());
        return nullptr;
    }
    auto connection = std::make_unique<CConnection>(m_io, protocol, GenerateConnectionHandle());
    if (socket)
        connection->m_socket = std::move(*socket);
    boost::system::error_code ignored;
    if (connection->m_socket.is_open())
        connection->m_socket.set_option(tcp::socket::reuse_address(true), ignored);
    connection->m_host = host;
    connection->SetDelegate(delegate);
    connection->m_eType = type;
    connection->SetStatus(CLM::STATUS_NOT_CONNECTED, "");
    CConnection* raw = connection.get();
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_connections[raw->m_handle] = std::move(connection);
    return raw;
}

CNetMgrImpl::CConnection* CNetMgrImpl::Find(tConnectionHandle handle)
{
    auto found = m_connections.find(handle);
    return found == m_connections.end() ? nullptr : found->second.get();
}

tConnectionHandle CNetMgrImpl::Connect(eRealtimeProtocol protocol, SNetworkHost host, IConnectionDelegate* delegate)
{
    if (CLegacyNetConnectionManager::CheckIsIPv4Address(host.host))
        host.host = IPv4_to_domain_name(host.host);
    CConnection* connection = AddConnection(protocol, host, CLM::CONNECTION_OUTGOING, delegate, nullptr);
    connection->SetStatus(CLM::STATUS_CONNECTING, "");
    connection->ReportStatus(connection->GetStatus());
    unsigned int attempt = m_uConnectAttempts++;
    connection->Connect(attempt);
    NetworkLog(connection->m_handle, "Attempting connection");
    return connection->m_handle;
}

void CNetMgrImpl::Listen(eRealtimeProtocol protocol, unsigned int port, IConnectionDelegate* delegate)
{
    std::shared_ptr<tcp::acceptor>& acceptor = m_acceptors[port];
    if (!acceptor)
    {
        try
        {
            acceptor = std::make_shared<tcp::acceptor>(m_io);
            tcp::endpoint endpoint(tcp::v4(), static_cast<unsigned short>(port));
            acceptor->open(endpoint.protocol());
            acceptor->set_option(tcp::acceptor::reuse_address(true));
            acceptor->bind(endpoint);
            acceptor->listen(8192);
            acceptor->non_blocking(true);
        }
        catch (const std::exception& error)
        {
            LOG_ERROR("ERROR: Listener error on port %d: %s", static_cast<int>(port), error.what());
            m_acceptors.erase(port);
            return;
        }
    }
    CListener listener;
    listener.m_eProtocol = protocol;
    listener.m_pAcceptor = acceptor;
    listener.m_pDelegate = delegate;
    listener.m_uPort = port;
    m_listeners.push_back(listener);
}

unsigned int CNetMgrImpl::GetListeningPort(unsigned int port)
{
    auto found = m_acceptors.find(port);
    if (found == m_acceptors.end() || !found->second)
        return 0;
    boost::system::error_code error;
    return found->second->local_endpoint(error).port();
}

void CNetMgrImpl::StopListening(IConnectionDelegate* delegate, unsigned int port)
{
    for (CListener& listener : m_listeners)
    {
        bool portMatches = port > 65535 || listener.m_uPort == port;
        bool delegateMatches = !listener.m_pDelegate || listener.m_pDelegate == delegate;
        if (portMatches && delegateMatches)
            listener.m_bStopped = true;
    }
}

bool CNetMgrImpl::Accept(CListener& listener)
{
    tcp::socket socket(m_io);
    boost::system::error_code error;
    try
    {
        listener.m_pAcceptor->accept(socket, error);
    }
    catch (const std::exception& exception)
    {
        LOG_ERROR("ERROR: Listener error on port %d: %s", static_cast<int>(listener.m_uPort), exception.what());
        return false;
    }
    if (error == boost::asio::error::would_block || error == boost::asio::error::try_again)
        return false;
    if (error)
    {
        LOG_ERROR("ERROR: Listener error on port %d: %s", static_cast<int>(listener.m_uPort), error.message().c_str());
        return false;
    }
    SNetworkHost host;
    tcp::endpoint peer = socket.remote_endpoint(error);
    host.host = peer.address().to_string();
    host.port = peer.port();
    socket.non_blocking(true, error);
    socket.set_option(tcp::no_delay(true), error);
    socket.set_option(boost::asio::socket_base::keep_alive(true), error);
    CConnection* connection =
        AddConnection(listener.m_eProtocol, host, CLM::CONNECTION_INCOMING, listener.m_pDelegate, &socket);
    NetworkLog(connection->m_handle, "Connection succeeded");
    connection->SetStatus(CLM::STATUS_CONNECTED, "");
    if (listener.m_pDelegate)
        listener.m_pDelegate->IncomingConnection(connection->m_handle, connection->GetStatus(), listener.m_uPort);
    return true;
}

void CNetMgrImpl::SetConnectionDelegate(tConnectionHandle handle, IConnectionDelegate* delegate)
{
    CConnection* connection = Find(handle);
    if (!connection)
    {
        LOG_ERROR("ERROR: SetConnectionDelegate called with invalid connection handle (%llu)",
                  static_cast<unsigned long long>(handle));
        return;
    }
    connection->ReportStatus(CLM::STATUS_NOT_CONNECTED);
    connection->SetDelegate(delegate);
    if (delegate)
        connection->ReportStatus(connection->GetStatus());
}

bool CNetMgrImpl::SendMsg(tConnectionHandle handle, const CNetworkMessage& message)
{
    CConnection* connection = Find(handle);
    if (!connection)
    {
        NetworkLog(handle, "ERROR: Couldn't send message - connection doesn't exist (host may have disconnected)");
        return true;
    }
    if (message.GetLength() == 0)
    {
        NetworkLog(handle, "ERROR: Tried to send a zero-length message");
        return true;
    }
    std::vector<unsigned char> frame;
    bool encoded = false;
    switch (connection->m_eProtocol)
    {
    case REALTIME_PROTOCOL_TARN:
        encoded = TARN::EncodeMessage(frame, message);
        break;
    case REALTIME_PROTOCOL_RAVODUZ_V1:
        encoded = RAVoduz::V1::EncodeMessage(frame, message);
        break;
    default:
        return false;
    }
    // A message the framing cannot carry is dropped (the encoder logged why); keeping it would
    // stop every later message behind it.
    if (!encoded)
        return true;
    connection->m_pendingPackets.push_back(std::move(frame));
    return true;
}

void CNetMgrImpl::Disconnect(tConnectionHandle handle)
{
    if (CConnection* connection = Find(handle))
        connection->SetStatus(CLM::STATUS_DISCONNECTED, "");
}

void CNetMgrImpl::ReapFinishedThreads(bool wait)
{
    for (auto it = m_orphanThreads.begin(); it != m_orphanThreads.end();)
    {
        // Only the final clean-up waits for an attempt that is still running.
        if (wait || it->second->finished.load())
        {
            it->first.join();
            it = m_orphanThreads.erase(it);
        }
        else
            ++it;
    }
}

void CNetMgrImpl::ProcessConnections(const SGameTime& time)
{
    ReapFinishedThreads(false);
    uint64_t now = EngineMilliseconds();
    m_uTimeBetweenProcessCalls = now - m_uLastProcessTime;
    m_uLastProcessTime = now;

    for (auto it = m_listeners.begin(); it != m_listeners.end();)
    {
        if (it->m_bStopped)
        {
            it = m_listeners.erase(it);
            continue;
        }
        for (int accepted = 0; accepted < 32 && Accept(*it); ++accepted)
            ++m_uConnectionsAccepted;
        ++it;
    }

    std::vector<tConnectionHandle> handles;
    for (const auto& entry : m_connections)
        handles.push_back(entry.first);
    for (tConnectionHandle handle : handles)
    {
        CConnection* connection = Find(handle);
        if (!connection)
            continue;
        eConnectionStatus status = connection->GetStatus();
        if (status == CLM::STATUS_CONNECTION_FAILED || status == CLM::STATUS_DISCONNECTED)
        {
            if (status == CLM::STATUS_DISCONNECTED)
            {
                connection->ReportStatus(CLM::STATUS_DISCONNECTED);
                NetworkLog(handle, "Disconnected");
            }
            else
                connection->ReportFailureOnce();
            connection->CleanUp(m_orphanThreads);
            std::unique_ptr<CConnection> removed;
            {
                std::lock_guard<std::mutex> lock(m_tableMutex);
                auto found = m_connections.find(handle);
                removed = std::move(found->second);
                m_connections.erase(found);
            }
            continue;
        }
        if (status == CLM::STATUS_CONNECTED)
        {
            if (!connection->m_socket.is_open())
                connection->AdoptConnectedSocket();
            m_uMessagesReceived += connection->Receive();
        }
        m_uMessagesSent += connection->SendPendingPackets(time);
    }
}

bool CNetMgrImpl::WaitForIncoming(tConnectionHandle handle, int milliseconds)
{
    CConnection* connection = Find(handle);
    if (!connection || !connection->m_socket.is_open())
        return false;
    pollfd entry{connection->m_socket.native_handle(), POLLIN, 0};
    return poll(&entry, 1, milliseconds > 0 ? milliseconds : 0) > 0;
}

void CNetMgrImpl::NotifyDelegateDestroyed(IConnectionDelegate* delegate)
{
    for (auto& entry : m_connections)
    {
        CConnection& connection = *entry.second;
        std::lock_guard<std::mutex> lock(connection.m_pState->delegateMutex);
        if (connection.m_pState->delegate == delegate)
        {
            connection.SetStatus(CLM::STATUS_DISCONNECTED, "Delegate destroyed");
            connection.m_pState->delegate = nullptr;
        }
    }
}

SNetworkHost CNetMgrImpl::GetHost(tConnectionHandle handle)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    CConnection* connection = Find(handle);
    return connection ? connection->m_host : SNetworkHost();
}

std::string CNetMgrImpl::GetDisconnectReason(tConnectionHandle handle)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    CConnection* connection = Find(handle);
    return connection ? connection->GetReason() : std::string();
}

CNetMgrImpl::eConnectionType CNetMgrImpl::GetConnectionType(tConnectionHandle handle)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    CConnection* connection = Find(handle);
    return connection ? connection->m_eType : CLM::CONNECTION_NONE;
}

CNetMgrImpl::eConnectionStatus CNetMgrImpl::GetConnectionStatus(tConnectionHandle handle)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    CConnection* connection = Find(handle);
    return connection ? connection->GetStatus() : CLM::STATUS_NOT_CONNECTED;
}

bool CNetMgrImpl::IsConnectAttemptFinished(tConnectionHandle handle)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    CConnection* connection = Find(handle);
    return !connection || connection->m_pState->finished.load();
}

double CNetMgrImpl::GetSendTimer(tConnectionHandle handle)
{
    CConnection* connection = Find(handle);
    return connection ? connection->m_dSendTimer : -1.0;
}

uint32_t CNetMgrImpl::GetSendAttemptCounter(tConnectionHandle handle)
{
    CConnection* connection = Find(handle);
    return connection ? connection->m_uSendAttempts : 0xFFFFFFFFu;
}

size_t CNetMgrImpl::GetMessagesWaitingToBeResentCount(tConnectionHandle handle)
{
    CConnection* connection = Find(handle);
    return connection ? connection->m_pendingPackets.size() : 0;
}

size_t CNetMgrImpl::GetConnectionCount()
{
    return m_connections.size();
}
