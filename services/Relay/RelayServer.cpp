#include "services/Relay/RelayServer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <boost/asio.hpp>

#include "services/Relay/RelayCodec.h"
#include "services/Relay/RelayState.h"
#include "services/Relay/RelayTcpClient.h"
#include "services/Relay/RelayUdpClient.h"

namespace kesh5::relay
{
namespace
{
// A newcomer from `address` takes the place of the oldest client without a place when it would
// pass a limit of them (in all, from its address, or of UDP peers), so clients that never take a
// seat cannot keep a new pair out. Answers whether the newcomer fits the relay's limits then.
bool MakeRoomForNewcomer(SState& state, const boost::asio::ip::address& address, bool datagramPeer)
{
    size_t placeless = 0;
    size_t fromAddress = 0;
    std::shared_ptr<CRelayClient> oldest;
    std::shared_ptr<CRelayClient> oldestFromAddress;
    std::shared_ptr<CRelayClient> oldestPeer;
    const auto older = [](const std::shared_ptr<CRelayClient>& candidate, const std::shared_ptr<CRelayClient>& than)
    { return !than || candidate->OpenedAt() < than->OpenedAt(); };
    for (const std::shared_ptr<CRelayClient>& client : state.clients)
    {
        if (client->HasPlace())
            continue;
        ++placeless;
        if (older(client, oldest))
            oldest = client;
        if (client->Address() == address)
        {
            ++fromAddress;
            if (older(client, oldestFromAddress))
                oldestFromAddress = client;
        }
        if (client->IsDatagramPeer() && older(client, oldestPeer))
            oldestPeer = client;
    }
    std::shared_ptr<CRelayClient> evicted;
    if (fromAddress >= state.settings.maxPlacelessPerAddress)
        evicted = oldestFromAddress;
    else if (placeless >= state.settings.maxPlacelessClients)
        evicted = oldest;
    else if (datagramPeer && state.udpPeers.size() >= state.settings.maxUdpPeers)
        evicted = oldestPeer;
    if (evicted)
    {
        state.LogLimited("placeless connections", "closed the oldest client without a seat to let a newer one in");
        evicted->Close(std::string());
    }
    return state.clients.size() < state.settings.maxClients &&
           (!datagramPeer || state.udpPeers.size() < state.settings.maxUdpPeers);
}

void AcceptNext(const std::shared_ptr<SState>& state)
{
    state->acceptor.async_accept(
        [state](const boost::system::error_code& error, tcp::socket socket)
        {
            if (state->stopping || !state->acceptor.is_open())
                return;
            if (error)
            {
                // Out of descriptors or memory: the error repeats at once, so wait before the
                // next accept instead of spinning, longer each time it repeats.
                state->LogLimited("accept errors", "cannot accept a connection: " + error.message());
                state->acceptBackoffMilliseconds = std::clamp(state->acceptBackoffMilliseconds * 2, 10, 1000);
                state->acceptRetry.expires_after(std::chrono::milliseconds(state->acceptBackoffMilliseconds));
                state->acceptRetry.async_wait(
                    [state](const boost::system::error_code& waitError)
                    {
                        if (!waitError && !state->stopping)
                            AcceptNext(state);
                    });
                return;
            }
            state->acceptBackoffMilliseconds = 0;
            boost::system::error_code addressError;
            const tcp::endpoint remote = socket.remote_endpoint(addressError);
            if (addressError)
            {
                AcceptNext(state);
                return;
            }
            if (!MakeRoomForNewcomer(*state, remote.address(), false))
            {
                state->LogLimited("refused connections", "refused a connection: the relay has its limit of clients");
                boost::system::error_code ignored;
                socket.close(ignored);
                AcceptNext(state);
                return;
            }
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto client = std::make_shared<CRelayTcpClient>(*state, std::move(socket), remote.address());
            state->clients.insert(client);
            client->Begin();
            ++state->accepted;
            AcceptNext(state);
        });
}

// A datagram from a sender without a peer opens one only when it starts with a handshake the
// relay would answer: a full one, or a reconnect of a session it knows. Anything else would let
// strangers use up the peers with noise.
bool OpensPeer(SState& state, const std::string& datagram)
{
    SPacketV2 packet;
    size_t used = 0;
    std::string error;
    if (DecodePacketV2(datagram, used, packet, error) != EPacketResult::Packet ||
        packet.type != SPacketV2::EType::Handshake)
        return false;
    return !packet.shortForm || state.sessions.count(packet.sessionId) != 0;
}

void ReceiveDatagram(const std::shared_ptr<SState>& state)
{
    state->udpSocket.async_receive_from(
        boost::asio::buffer(state->udpBuffer), state->udpSender,
        [state](const boost::system::error_code& error, size_t length)
        {
            if (state->stopping || !state->udpSocket.is_open())
                return;
            if (error)
            {
                if (error != boost::asio::error::operation_aborted)
                    state->LogLimited("UDP receive errors", "UDP receive error: " + error.message());
                ReceiveDatagram(state);
                return;
            }
            if (length == 0 || length > kMaxDatagram)
            {
                state->LogLimited("dropped datagrams", "dropped a datagram of " + std::to_string(length) + " bytes");
                ReceiveDatagram(state);
                return;
            }
            const std::string datagram(state->udpBuffer.data(), length);
            std::shared_ptr<CRelayUdpClient> peer;
            auto found = state->udpPeers.find(state->udpSender);
            if (found != state->udpPeers.end())
                peer = found->second;
            else if (!OpensPeer(*state, datagram))
                state->LogLimited("dropped datagrams", "dropped a datagram from an unknown sender: not a handshake");
            else if (!MakeRoomForNewcomer(*state, state->udpSender.address(), true))
                state->LogLimited("dropped datagrams", "dropped a handshake: the relay has its limit of peers");
            else
            {
                peer = std::make_shared<CRelayUdpClient>(*state, state->udpSender);
                state->udpPeers[state->udpSender] = peer;
                state->clients.insert(peer);
                ++state->accepted;
            }
            if (peer)
                peer->Receive(datagram);
            ReceiveDatagram(state);
        });
}

void Tick(const std::shared_ptr<SState>& state)
{
    state->udpTick.expires_after(std::chrono::milliseconds(kUdpTickMilliseconds));
    state->udpTick.async_wait(
        [state](const boost::system::error_code& error)
        {
            if (error || state->stopping)
                return;
            const auto now = std::chrono::steady_clock::now();
            // A client may close others while it ticks; work on a copy.
            const std::vector<std::shared_ptr<CRelayClient>> clients(state->clients.begin(), state->clients.end());
            for (const std::shared_ptr<CRelayClient>& client : clients)
            {
                client->Tick(now);
                client->KeepAlive(now);
                client->CloseIfPlaceless(now);
            }
            TickMatches(*state, now);
            Tick(state);
        });
}
} // namespace

CRelayServer::CRelayServer(SRelaySettings settings) : m_pState(std::make_shared<SState>())
{
    m_pState->settings = std::move(settings);
    m_pState->sequences.seed(m_pState->settings.sequenceSeed);
}

CRelayServer::~CRelayServer()
{
    Stop();
}

void CRelayServer::SetLog(std::function<void(const std::string&)> log)
{
    m_pState->log = std::move(log);
}

bool CRelayServer::Start(std::string* error)
{
    try
    {
        const auto address = boost::asio::ip::make_address(m_pState->settings.address);
        tcp::endpoint endpoint(address, m_pState->settings.port);
        m_pState->acceptor.open(endpoint.protocol());
        m_pState->acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_pState->acceptor.bind(endpoint);
        m_pState->acceptor.listen();
        m_port = m_pState->acceptor.local_endpoint().port();

        udp::endpoint udpEndpoint(address, m_pState->settings.udpPort ? m_pState->settings.udpPort : m_port);
        m_pState->udpSocket.open(udpEndpoint.protocol());
        boost::system::error_code bindError;
        m_pState->udpSocket.bind(udpEndpoint, bindError);
        if (bindError && m_pState->settings.udpPort == 0)
            m_pState->udpSocket.bind(udp::endpoint(address, 0), bindError);
        if (bindError)
            throw boost::system::system_error(bindError);
        m_udpPort = m_pState->udpSocket.local_endpoint().port();
    }
    catch (const std::exception& exception)
    {
        if (error)
            *error = exception.what();
        boost::system::error_code ignored;
        m_pState->acceptor.close(ignored);
        m_pState->udpSocket.close(ignored);
        return false;
    }
    AcceptNext(m_pState);
    ReceiveDatagram(m_pState);
    Tick(m_pState);
    std::shared_ptr<SState> state = m_pState;
    m_thread = std::thread([state] { state->io.run(); });
    return true;
}

size_t CRelayServer::GetAcceptedCount() const
{
    return m_pState->accepted.load();
}

void CRelayServer::Stop()
{
    if (!m_thread.joinable())
        return;
    std::shared_ptr<SState> state = m_pState;
    boost::asio::post(state->io,
                      [state]
                      {
                          state->stopping = true;
                          boost::system::error_code ignored;
                          state->acceptor.close(ignored);
                          state->udpSocket.close(ignored);
                          state->udpTick.cancel();
                          state->acceptRetry.cancel();
                          std::set<std::shared_ptr<CRelayClient>> clients = state->clients;
                          for (const std::shared_ptr<CRelayClient>& client : clients)
                              client->Close(std::string());
                          state->clients.clear();
                          state->udpPeers.clear();
                          // What was recorded of matches still open is kept, as at their end.
                          for (auto& [id, match] : state->matches)
                              EndMatch(*state, match);
                          state->matches.clear();
                          state->sessions.clear();
                      });
    m_thread.join();
}

void PrintRelayPortLine(std::ostream& out, uint16_t port)
{
    out << "relay-tcp " << port << std::endl;
}

void PrintRelayUdpPortLine(std::ostream& out, uint16_t port)
{
    out << "relay-udp " << port << std::endl;
}
} // namespace kesh5::relay
