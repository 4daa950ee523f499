#include "Framework/NewFramework/Networking/Core/Transport/Methods/UDP_BoostAsio.h"

#include <array>
#include <cerrno>
#include <map>
#include <string>

#include <boost/asio/ip/udp.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/Transport/Methods/SharedRecord.h"
#include "Framework/NewFramework/Platform/Clock.h"

namespace Transport
{
namespace Method
{
using boost::asio::ip::udp;

// One byte more than the largest datagram, so a longer one shows as such instead of being cut.
using tDatagramBuffer = std::array<unsigned char, UDP_BoostAsio::kMaxDatagramSize + 1>;

struct UDP_BoostAsio::SConnectionData : SConnectionRecord
{
    tConnectionHandle handle = 0;
    ReadCallback readCallback;
    udp::endpoint remote;
    tPacketReceiveBuffer* ring = nullptr;
    bool onAliveList = false;
    int aliveCounter = 2;
    bool outgoing = false;
    // Outgoing connections: their own socket and receive state.
    std::unique_ptr<udp::socket> socket;
    udp::endpoint sender;
    tDatagramBuffer buffer{};
    // Listener peers: the listener whose socket they share.
    std::weak_ptr<SListenerData> listener;
};

struct UDP_BoostAsio::SListenerData : SListenerRecord
{
    explicit SListenerData(boost::asio::io_context& io) : socket(io) {}

    tConnectionHandle handle = 0;
    AcceptCallback acceptCallback;
    tDatagramBuffer buffer{};
    udp::socket socket;
    udp::endpoint sender;
    std::map<udp::endpoint, std::shared_ptr<SConnectionData>> peers;
};

struct UDP_BoostAsio::SAliveCheck
{
    explicit SAliveCheck(boost::asio::io_context& io) : poll(io) {}

    boost::asio::steady_timer poll;
    double nextDue = 0.0;
    bool stopped = false;
};

namespace
{
using UdpConnectionPtr = std::shared_ptr<UDP_BoostAsio::SConnectionData>;
using UdpListenerPtr = std::shared_ptr<UDP_BoostAsio::SListenerData>;

UdpConnectionPtr UdpRecordOf(const Connection& connection)
{
    auto record = std::static_pointer_cast<UDP_BoostAsio::SConnectionData>(connection.record);
    return record && record->IsLive() ? record : nullptr;
}

Connection UdpConnectionOf(const UdpConnectionPtr& record)
{
    Connection connection;
    connection.id = record->handle;
    connection.record = record;
    return connection;
}

std::string UdpLookupName(const SNetworkHost& host)
{
    return host.lookup.empty() ? host.host : host.lookup;
}

unsigned long long UdpHandleArg(tConnectionHandle handle)
{
    return static_cast<unsigned long long>(handle);
}

// A datagram longer than the largest packet cannot be one of ours; it is dropped whole.
bool UdpDatagramFits(size_t length, tConnectionHandle handle)
{
    if (length <= UDP_BoostAsio::kMaxDatagramSize)
        return true;
    LOG_ERROR("## UDP Transport - Datagram of more than %zu bytes refused (connection %llu)",
              UDP_BoostAsio::kMaxDatagramSize, UdpHandleArg(handle));
    return false;
}

void UdpReceiveOutgoing(const UdpConnectionPtr& record, UDP_BoostAsio* method)
{
    record->socket->async_receive_from(
        boost::asio::buffer(record->buffer), record->sender,
        [record, method](const boost::system::error_code& error, size_t length)
        {
            if (!record->IsLive() || !record->outgoing)
                return;
            if (error)
            {
                if (error == boost::asio::error::operation_aborted)
                    return;
                LOG_ERROR("## UDP Transport - An error occurred receiving data on UDP socket for connection %llu (%s)",
                          UdpHandleArg(record->handle), error.message().c_str());
                if (record->readCallback)
                    record->readCallback(Error::Fail(error.message()), UdpConnectionOf(record));
                return;
            }
            if (record->sender == record->remote && UdpDatagramFits(length, record->handle))
                method->_Buffer(record, record->buffer.data(), length);
            if (record->socket && record->socket->is_open())
                UdpReceiveOutgoing(record, method);
        });
}

void UdpReceiveListener(const UdpListenerPtr& listener, UDP_BoostAsio* method)
{
    listener->socket.async_receive_from(
        boost::asio::buffer(listener->buffer), listener->sender,
        [listener, method](const boost::system::error_code& error, size_t length)
        {
            if (!listener->IsLive())
            {
                LOG_ERROR("## UDP Transport - Invalid listener data in _Listen_ReceiveFrom callback (%s)",
                          error.message().c_str());
                return;
            }
            auto known = listener->peers.find(listener->sender);
            Listener self;
            self.id = listener->handle;
            self.record = listener;
            if (error)
            {
                if (error == boost::asio::error::operation_aborted || !listener->socket.is_open())
                    return;
                if (known != listener->peers.end())
                {
                    if (known->second->readCallback)
                        known->second->readCallback(Error::Fail(error.message()), UdpConnectionOf(known->second));
                }
                else if (listener->acceptCallback)
                {
                    SNetworkHost host;
                    host.host = listener->sender.address().to_string();
                    host.port = listener->sender.port();
                    listener->acceptCallback(Error::Fail(error.message()), self, Connection(), host);
                }
                if (error.value() == ENFILE || error.value() == EMFILE)
                {
                    LOG_ERROR("## UDP Transport - Cannot accept connection as too many files are open in system");
                    UdpReceiveListener(listener, method);
                    return;
                }
                boost::system::error_code ignored;
                listener->socket.close(ignored);
                return;
            }
            UdpConnectionPtr peer;
            if (known != listener->peers.end())
                peer = known->second;
            else if (listener->peers.size() >= UDP_BoostAsio::kMaxPeersPerListener)
                LOG_ERROR("## UDP Transport - Listener %llu has its limit of %zu peers; a datagram from a new sender "
                          "was dropped",
                          UdpHandleArg(listener->handle), UDP_BoostAsio::kMaxPeersPerListener);
            else if (length > 0 && length <= UDP_BoostAsio::kMaxDatagramSize)
            {
                // Only a datagram that could be a packet makes a new peer.
                peer = std::make_shared<UDP_BoostAsio::SConnectionData>();
                peer->handle = method->GenerateConnectionHandle();
                peer->remote = listener->sender;
                peer->outgoing = false;
                peer->listener = listener;
                listener->peers[listener->sender] = peer;
                method->_AddToAliveList(peer);
                if (listener->acceptCallback)
                {
                    SNetworkHost host;
                    host.host = listener->sender.address().to_string();
                    host.port = listener->sender.port();
                    listener->acceptCallback(Error::Ok(), self, UdpConnectionOf(peer), host);
                }
            }
            if (peer && UdpDatagramFits(length, peer->handle))
                method->_Buffer(peer, listener->buffer.data(), length);
            else if (!peer && length == 0)
                LOG_ERROR("## UDP Transport - ERROR! Unexpected code path");
            else if (!peer)
                UdpDatagramFits(length, 0);
            if (listener->socket.is_open())
                UdpReceiveListener(listener, method);
        });
}
} // namespace

UDP_BoostAsio::UDP_BoostAsio(SharedData& shared) : m_shared(shared), m_pRecord(SSharedRecord::Join(shared))
{
    m_pAliveCheck = std::make_unique<SAliveCheck>(m_pRecord->io);
    // The first check is due at once.
    m_pAliveCheck->nextDue = GetClock().GetMonotonicSeconds();
    ArmAliveCheck();
}

UDP_BoostAsio::~UDP_BoostAsio()
{
    m_pAliveCheck->stopped = true;
    m_pAliveCheck->poll.cancel();
    m_pAliveCheck.reset();
    SSharedRecord::Leave(m_shared);
}

void UDP_BoostAsio::ArmAliveCheck()
{
    SAliveCheck* check = m_pAliveCheck.get();
    check->poll.expires_after(std::chrono::milliseconds(kAlivePollMilliseconds));
    check->poll.async_wait(
        [this, check](const boost::system::error_code& error)
        {
            if (error == boost::asio::error::operation_aborted || check->stopped)
                return;
            _CheckAlive();
            ArmAliveCheck();
        });
}

void UDP_BoostAsio::_CheckAlive()
{
    // The checks follow a fixed schedule on the program's clock, so tests step it.
    const double now = GetClock().GetMonotonicSeconds();
    if (now < m_pAliveCheck->nextDue)
        return;
    m_pAliveCheck->nextDue += kAlivePeriodSeconds;
    for (auto it = m_aliveList.begin(); it != m_aliveList.end();)
    {
        UdpConnectionPtr record = it->lock();
        if (!record || !record->onAliveList)
        {
            it = m_aliveList.erase(it);
            continue;
        }
        if (--record->aliveCounter > 0)
        {
            ++it;
            continue;
        }
        record->onAliveList = false;
        it = m_aliveList.erase(it);
        if (record->readCallback)
        {
            ReadCallback callback = record->readCallback;
            callback(Error::Fail("UDP connection timed out"), UdpConnectionOf(record));
        }
    }
}

void UDP_BoostAsio::_AddToAliveList(const std::shared_ptr<SConnectionData>& record)
{
    record->onAliveList = true;
    m_aliveList.push_back(record);
}

void UDP_BoostAsio::_Buffer(const std::shared_ptr<SConnectionData>& record, const unsigned char* data, size_t length)
{
    if (length == 0)
    {
        LOG_ERROR("## UDP Transport - ERROR! Unexpected code path");
        return;
    }
    if (!record->ring)
        return;
    // Bytes that do not fit are lost; the session resends what is not acknowledged.
    record->ring->PutMulti(data, length);
    record->aliveCounter = 2;
    if (record->readCallback)
    {
        ReadCallback callback = record->readCallback;
        callback(Error::Ok(), UdpConnectionOf(record));
    }
}

tConnectionHandle UDP_BoostAsio::GenerateConnectionHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRecord ? m_pRecord->NextConnectionHandle() : 0;
}

tConnectionHandle UDP_BoostAsio::GenerateListenerHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRecord ? m_pRecord->NextListenerHandle() : 0;
}

tConnectionHandle UDP_BoostAsio::GenerateTimerHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRecord ? m_pRecord->NextTimerHandle() : 0;
}

void UDP_BoostAsio::Connect(tConnectionHandle handle, const SNetworkHost& host, ConnectCallback callback)
{
    auto resolver = std::make_shared<udp::resolver>(m_pRecord->io);
    boost::asio::io_context& io = m_pRecord->io;
    resolver->async_resolve(UdpLookupName(host), std::to_string(host.port),
                            [this, resolver, handle, callback, &io](const boost::system::error_code& error,
                                                                    udp::resolver::results_type results)
                            {
                                Connection failed;
                                failed.id = handle;
                                if (error || results.empty())
                                {
                                    callback(Error::Fail(error ? error.message() : std::string("No address")), failed);
                                    return;
                                }
                                auto record = std::make_shared<SConnectionData>();
                                record->handle = handle;
                                record->remote = *results.begin();
                                record->outgoing = true;
                                record->socket = std::make_unique<udp::socket>(io);
                                boost::system::error_code openError;
                                record->socket->open(record->remote.protocol(), openError);
                                if (!openError)
                                    record->socket->bind(udp::endpoint(record->remote.protocol(), 0), openError);
                                if (openError)
                                {
                                    callback(Error::Fail(openError.message()), failed);
                                    return;
                                }
                                _AddToAliveList(record);
                                UdpReceiveOutgoing(record, this);
                                callback(Error::Ok(), UdpConnectionOf(record));
                            });
}

void UDP_BoostAsio::DeleteConnection(const Connection& connection)
{
    auto record = std::static_pointer_cast<SConnectionData>(connection.record);
    if (!record || !record->IsLive())
    {
        LOG_ERROR("## UDP Transport - ERROR! Connection data invalid");
        return;
    }
    if (record->outgoing && record->socket)
    {
        boost::system::error_code ignored;
        record->socket->close(ignored);
    }
    else if (UdpListenerPtr listener = record->listener.lock())
    {
        auto found = listener->peers.find(record->remote);
        if (found != listener->peers.end() && found->second == record)
            listener->peers.erase(found);
    }
    record->onAliveList = false;
    record->ring = nullptr;
    record->readCallback = nullptr;
}

tConnectionHandle UDP_BoostAsio::Listen(const SNetworkHost& host, ListenCallback listen, AcceptCallback accept)
{
    const tConnectionHandle handle = GenerateListenerHandle();
    auto resolver = std::make_shared<udp::resolver>(m_pRecord->io);
    boost::asio::io_context& io = m_pRecord->io;
    resolver->async_resolve(UdpLookupName(host), std::to_string(host.port),
                            [this, resolver, handle, listen, accept, &io](const boost::system::error_code& error,
                                                                          udp::resolver::results_type results)
                            {
                                Listener listener;
                                listener.id = handle;
                                if (error || results.empty())
                                {
                                    listen(Error::Fail(error ? error.message() : std::string("No address")), listener);
                                    return;
                                }
                                auto record = std::make_shared<SListenerData>(io);
                                record->handle = handle;
                                record->acceptCallback = accept;
                                const udp::endpoint endpoint = *results.begin();
                                boost::system::error_code setupError;
                                record->socket.open(endpoint.protocol(), setupError);
                                if (!setupError)
                                    record->socket.bind(endpoint, setupError);
                                if (setupError)
                                {
                                    listen(Error::Fail(setupError.message()), listener);
                                    return;
                                }
                                listener.record = record;
                                listen(Error::Ok(), listener);
                                UdpReceiveListener(record, this);
                            });
    return handle;
}

void UDP_BoostAsio::DeleteListener(const Listener& listener)
{
    auto record = std::static_pointer_cast<SListenerData>(listener.record);
    if (!record || !record->IsLive())
        return;
    record->acceptCallback = nullptr;
    boost::system::error_code ignored;
    record->socket.close(ignored);
}

void UDP_BoostAsio::Read(const Connection& connection, tPacketReceiveBuffer& ring, ReadCallback callback)
{
    UdpConnectionPtr record = UdpRecordOf(connection);
    if (!record)
        return;
    record->readCallback = std::move(callback);
    record->ring = &ring;
}

void UDP_BoostAsio::Write(const Connection& connection, tPacketSendBuffer& ring, WriteCallback callback)
{
    UdpConnectionPtr record = UdpRecordOf(connection);
    if (!record)
        return;
    auto packet = std::make_shared<std::vector<unsigned char>>();
    const size_t cursor = ring.GetReadOffset();
    const bool found = ring.Read(*packet).iStatus == tPacketSendBuffer::STATUS_DONE;
    ring.SetReadOffset(cursor);
    if (!found)
    {
        callback(Error::Fail("Unable to read packet from provided send buffer"), connection, 0);
        return;
    }
    udp::socket* socket = nullptr;
    UdpListenerPtr listener;
    if (record->outgoing)
        socket = record->socket.get();
    else if ((listener = record->listener.lock()))
        socket = &listener->socket;
    if (!socket || !socket->is_open())
    {
        callback(Error::Fail("Socket closed"), connection, 0);
        return;
    }
    socket->async_send_to(boost::asio::buffer(*packet), record->remote,
                          [record, listener, packet, callback](const boost::system::error_code& error, size_t sent)
                          {
                              if (!record->IsLive())
                                  return;
                              callback(error ? Error::Fail(error.message()) : Error::Ok(), UdpConnectionOf(record),
                                       static_cast<uint32_t>(sent));
                          });
}

Timer UDP_BoostAsio::RepeatTimer(double seconds, const std::function<void()>& function)
{
    return m_pRecord->StartRepeatTimer(seconds, function);
}

void UDP_BoostAsio::StopTimer(Timer& timer)
{
    SSharedRecord::StopRepeatTimer(timer);
}

bool UDP_BoostAsio::IsTimerRunning(const Timer& timer) const
{
    return SSharedRecord::IsRepeatTimerRunning(timer);
}

void UDP_BoostAsio::Run()
{
    // A loop run again after Stop watches silence again.
    if (m_pAliveCheck->stopped)
    {
        m_pAliveCheck->stopped = false;
        ArmAliveCheck();
    }
    m_pRecord->RunLoop();
}

void UDP_BoostAsio::Stop()
{
    m_pAliveCheck->stopped = true;
    m_pAliveCheck->poll.cancel();
}

std::string UDP_BoostAsio::GetStats(const Listener& listener)
{
    auto record = std::static_pointer_cast<SListenerData>(listener.record);
    if (!record || !record->IsLive())
        return "ERROR! Invalid listener data passed to GetStats() - handle was " + std::to_string(listener.id);
    return "Listener " + std::to_string(listener.id) + " has " + std::to_string(record->peers.size()) +
           " transport connections";
}
uint16_t UDP_BoostAsio::GetListenerPort(const Listener& listener) const
{
    auto record = std::static_pointer_cast<SListenerData>(listener.record);
    if (!record || !record->IsLive())
        return 0;
    boost::system::error_code error;
    const auto endpoint = record->socket.local_endpoint(error);
    return error ? 0 : endpoint.port();
}
} // namespace Method
} // namespace Transport
