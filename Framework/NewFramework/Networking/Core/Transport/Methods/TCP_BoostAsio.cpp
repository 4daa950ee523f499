#include "Framework/NewFramework/Networking/Core/Transport/Methods/TCP_BoostAsio.h"

#include <array>
#include <cerrno>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "Framework/NewFramework/Networking/Core/Transport/Methods/SharedRecord.h"

namespace Transport
{
namespace Method
{
using boost::asio::ip::tcp;

struct TCP_BoostAsio::SConnectionData : SConnectionRecord
{
    SConnectionData(boost::asio::io_context& io, tConnectionHandle id) : handle(id), socket(io) {}
    explicit SConnectionData(tcp::socket&& accepted, tConnectionHandle id) : handle(id), socket(std::move(accepted)) {}

    tConnectionHandle handle;
    ConnectCallback connectCallback;
    ReadCallback readCallback;
    std::array<unsigned char, 1024> chunk{};
    tcp::socket socket;
    tPacketReceiveBuffer* ring = nullptr;
};

struct TCP_BoostAsio::SListenerData : SListenerRecord
{
    explicit SListenerData(boost::asio::io_context& io) : acceptor(io), waiting(io) {}

    tConnectionHandle handle = 0;
    AcceptCallback acceptCallback;
    tcp::acceptor acceptor;
    tcp::socket waiting;
};

namespace
{
using TcpConnectionPtr = std::shared_ptr<TCP_BoostAsio::SConnectionData>;
using TcpListenerPtr = std::shared_ptr<TCP_BoostAsio::SListenerData>;

TcpConnectionPtr TcpRecordOf(const Connection& connection)
{
    auto record = std::static_pointer_cast<TCP_BoostAsio::SConnectionData>(connection.record);
    return record && record->IsLive() ? record : nullptr;
}

Connection TcpConnectionOf(const TcpConnectionPtr& record, tConnectionHandle handle)
{
    Connection connection;
    connection.id = handle;
    connection.record = record;
    return connection;
}

void TcpSetSocketOptions(tcp::socket& socket)
{
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    socket.set_option(boost::asio::socket_base::keep_alive(true), ignored);
}

// The name that is looked up: the second name when it is set, else the host.
std::string TcpLookupName(const SNetworkHost& host)
{
    return host.lookup.empty() ? host.host : host.lookup;
}

void TcpReceive(const TcpConnectionPtr& record)
{
    record->socket.async_read_some(
        boost::asio::buffer(record->chunk),
        [record](const boost::system::error_code& error, size_t length)
        {
            if (!record->IsLive())
                return;
            const Connection connection = TcpConnectionOf(record, record->handle);
            if (error)
            {
                // A cancelled receive belongs to a deleted connection, whose callback is gone.
                if (record->readCallback && error != boost::asio::error::operation_aborted)
                    record->readCallback(Error::Fail(error.message()), connection);
                return;
            }
            if (length == 0)
            {
                if (record->readCallback)
                    record->readCallback(Error::Fail("Disconnected"), connection);
                return;
            }
            if (!record->ring)
                return;
            const bool fitted =
                record->ring->PutMulti(record->chunk.data(), length).iStatus == tPacketReceiveBuffer::STATUS_DONE;
            if (!fitted)
            {
                if (record->readCallback)
                    record->readCallback(Error::Fail("Receive buffer overflowed"), connection);
                return;
            }
            if (!record->readCallback)
                return;
            // The next receive is under way before the caller decodes.
            TcpReceive(record);
            ReadCallback callback = record->readCallback;
            callback(Error::Ok(), connection);
        });
}

void TcpAcceptNext(const TcpListenerPtr& listener, TCP_BoostAsio* method);
} // namespace

TCP_BoostAsio::TCP_BoostAsio(SharedData& shared) : m_shared(shared), m_pRecord(SSharedRecord::Join(shared)) {}

TCP_BoostAsio::~TCP_BoostAsio()
{
    SSharedRecord::Leave(m_shared);
}

tConnectionHandle TCP_BoostAsio::GenerateConnectionHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRecord ? m_pRecord->NextConnectionHandle() : 0;
}

tConnectionHandle TCP_BoostAsio::GenerateListenerHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRecord ? m_pRecord->NextListenerHandle() : 0;
}

tConnectionHandle TCP_BoostAsio::GenerateTimerHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRecord ? m_pRecord->NextTimerHandle() : 0;
}

void TCP_BoostAsio::Connect(tConnectionHandle handle, const SNetworkHost& host, ConnectCallback callback)
{
    auto resolver = std::make_shared<tcp::resolver>(m_pRecord->io);
    boost::asio::io_context& io = m_pRecord->io;
    resolver->async_resolve(
        TcpLookupName(host), std::to_string(host.port),
        [resolver, handle, callback, &io](const boost::system::error_code& error, tcp::resolver::results_type results)
        {
            if (error)
            {
                Connection failed;
                failed.id = handle;
                callback(Error::Fail(error.message()), failed);
                return;
            }
            auto record = std::make_shared<SConnectionData>(io, handle);
            record->connectCallback = callback;
            boost::asio::async_connect(record->socket, results,
                                       [record](const boost::system::error_code& connectError, const tcp::endpoint&)
                                       {
                                           if (!record->IsLive())
                                               return;
                                           ConnectCallback report = std::move(record->connectCallback);
                                           record->connectCallback = nullptr;
                                           const Connection connection = TcpConnectionOf(record, record->handle);
                                           if (connectError)
                                           {
                                               report(Error::Fail(connectError.message()), connection);
                                               return;
                                           }
                                           TcpSetSocketOptions(record->socket);
                                           report(Error::Ok(), connection);
                                       });
        });
}

void TCP_BoostAsio::DeleteConnection(const Connection& connection)
{
    TcpConnectionPtr record = TcpRecordOf(connection);
    if (!record)
        return;
    record->readCallback = nullptr;
    record->ring = nullptr;
    boost::system::error_code ignored;
    record->socket.close(ignored);
}

tConnectionHandle TCP_BoostAsio::Listen(const SNetworkHost& host, ListenCallback listen, AcceptCallback accept)
{
    const tConnectionHandle handle = GenerateListenerHandle();
    auto resolver = std::make_shared<tcp::resolver>(m_pRecord->io);
    boost::asio::io_context& io = m_pRecord->io;
    resolver->async_resolve(TcpLookupName(host), std::to_string(host.port),
                            [this, resolver, handle, listen, accept, &io](const boost::system::error_code& error,
                                                                          tcp::resolver::results_type results)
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
                                boost::system::error_code setupError;
                                const tcp::endpoint endpoint = *results.begin();
                                record->acceptor.open(endpoint.protocol(), setupError);
                                if (!setupError)
                                    record->acceptor.set_option(tcp::acceptor::reuse_address(true), setupError);
                                if (!setupError)
                                    record->acceptor.bind(endpoint, setupError);
                                if (!setupError)
                                    record->acceptor.listen(128, setupError);
                                if (setupError)
                                {
                                    listen(Error::Fail(setupError.message()), listener);
                                    return;
                                }
                                listener.record = record;
                                listen(Error::Ok(), listener);
                                TcpAcceptNext(record, this);
                            });
    return handle;
}

namespace
{
void TcpAcceptNext(const TcpListenerPtr& listener, TCP_BoostAsio* method)
{
    listener->acceptor.async_accept(
        listener->waiting,
        [listener, method](const boost::system::error_code& error)
        {
            if (!listener->IsLive() || !listener->acceptor.is_open())
                return;
            Listener self;
            self.id = listener->handle;
            self.record = listener;
            if (error)
            {
                if (listener->acceptCallback)
                {
                    Listener bare;
                    bare.id = listener->handle;
                    listener->acceptCallback(Error::Fail(error.message()), bare, Connection(), SNetworkHost());
                }
                if (error.value() == ENFILE || error.value() == EMFILE)
                {
                    listener->waiting = tcp::socket(listener->acceptor.get_executor());
                    TcpAcceptNext(listener, method);
                    return;
                }
                boost::system::error_code ignored;
                listener->acceptor.close(ignored);
                listener->waiting.close(ignored);
                return;
            }
            const tConnectionHandle handle = method->GenerateConnectionHandle();
            auto record = std::make_shared<TCP_BoostAsio::SConnectionData>(std::move(listener->waiting), handle);
            listener->waiting = tcp::socket(listener->acceptor.get_executor());
            TcpSetSocketOptions(record->socket);
            SNetworkHost peer;
            boost::system::error_code endpointError;
            const tcp::endpoint remote = record->socket.remote_endpoint(endpointError);
            if (!endpointError)
            {
                peer.host = remote.address().to_string();
                peer.port = remote.port();
            }
            if (listener->acceptCallback)
                listener->acceptCallback(Error::Ok(), self, TcpConnectionOf(record, handle), peer);
            if (listener->acceptor.is_open())
                TcpAcceptNext(listener, method);
        });
}
} // namespace

void TCP_BoostAsio::DeleteListener(const Listener& listener)
{
    auto record = std::static_pointer_cast<SListenerData>(listener.record);
    if (!record || !record->IsLive())
        return;
    record->acceptCallback = nullptr;
    boost::system::error_code ignored;
    record->acceptor.close(ignored);
    record->waiting.close(ignored);
}

void TCP_BoostAsio::Read(const Connection& connection, tPacketReceiveBuffer& ring, ReadCallback callback)
{
    TcpConnectionPtr record = TcpRecordOf(connection);
    if (!record)
        return;
    record->readCallback = std::move(callback);
    record->ring = &ring;
    TcpReceive(record);
}

void TCP_BoostAsio::Write(const Connection& connection, tPacketSendBuffer& ring, WriteCallback callback)
{
    TcpConnectionPtr record = TcpRecordOf(connection);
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
    boost::asio::async_write(record->socket, boost::asio::buffer(*packet),
                             [record, packet, callback](const boost::system::error_code& error, size_t written)
                             {
                                 if (!record->IsLive())
                                     return;
                                 const Connection self = TcpConnectionOf(record, record->handle);
                                 callback(error ? Error::Fail(error.message()) : Error::Ok(), self,
                                          static_cast<uint32_t>(written));
                             });
}

Timer TCP_BoostAsio::RepeatTimer(double seconds, const std::function<void()>& function)
{
    return m_pRecord->StartRepeatTimer(seconds, function);
}

void TCP_BoostAsio::StopTimer(Timer& timer)
{
    SSharedRecord::StopRepeatTimer(timer);
}

bool TCP_BoostAsio::IsTimerRunning(const Timer& timer) const
{
    return SSharedRecord::IsRepeatTimerRunning(timer);
}

void TCP_BoostAsio::Run()
{
    m_pRecord->RunLoop();
}
uint16_t TCP_BoostAsio::GetListenerPort(const Listener& listener) const
{
    auto record = std::static_pointer_cast<SListenerData>(listener.record);
    if (!record || !record->IsLive())
        return 0;
    boost::system::error_code error;
    const auto endpoint = record->acceptor.local_endpoint(error);
    return error ? 0 : endpoint.port();
}
} // namespace Method
} // namespace Transport
