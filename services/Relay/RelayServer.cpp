#include "services/Relay/RelayServer.h"

#include <array>
#include <atomic>
#include <deque>
#include <iostream>
#include <map>
#include <set>
#include <utility>

#include <boost/asio.hpp>

#include "services/Relay/RelayCodec.h"

namespace kesh5::relay
{
using boost::asio::ip::tcp;

namespace
{
class CSession;

// Two sides of one match, by slot.
struct SMatch
{
    std::array<std::weak_ptr<CSession>, 2> sides;
};
} // namespace

struct CRelayServer::SState
{
    boost::asio::io_context io;
    tcp::acceptor acceptor{io};
    SRelaySettings settings;
    std::function<void(const std::string&)> log;
    std::set<std::shared_ptr<CSession>> sessions;
    std::map<std::string, SMatch> matches;
    bool stopping = false;
    std::atomic<size_t> accepted{0}; // read by other threads

    void Log(const std::string& line)
    {
        if (log)
            log(line);
        else
            std::cerr << "relay: " << line << std::endl;
    }
};

namespace
{
using SState = CRelayServer::SState;

class CSession : public std::enable_shared_from_this<CSession>
{
public:
    CSession(SState& state, tcp::socket socket) : m_state(state), m_socket(std::move(socket)) {}

    void Begin() { ReadMore(); }

    void SendBody(const std::string& body)
    {
        if (m_closed)
            return;
        EFraming framing = m_decoder.GetFraming() == EFraming::Unknown ? EFraming::Tarn : m_decoder.GetFraming();
        std::optional<std::string> frame = EncodeFrame(framing, body);
        if (!frame)
        {
            Close("a message this client's framing cannot carry");
            return;
        }
        m_writes.push_back(std::move(*frame));
        if (m_writes.size() == 1)
            WriteNext();
    }

    void Close(const std::string& why)
    {
        if (m_closed)
            return;
        m_closed = true;
        if (!why.empty())
            m_state.Log("closing a client connection: " + why);
        boost::system::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
        auto self = shared_from_this();
        LeaveMatch();
        m_state.sessions.erase(self);
    }

    // Called when the opponent arrives.
    void FlushHeldTo(CSession& opponent)
    {
        while (!m_held.empty())
        {
            opponent.SendBody(m_held.front());
            m_held.pop_front();
        }
    }

private:
    void ReadMore()
    {
        auto self = shared_from_this();
        m_socket.async_read_some(boost::asio::buffer(m_readBuffer),
                                 [self](const boost::system::error_code& error, size_t length)
                                 { self->OnRead(error, length); });
    }

    void OnRead(const boost::system::error_code& error, size_t length)
    {
        if (m_closed)
            return;
        if (error)
        {
            Close(error == boost::asio::error::eof ? std::string() : error.message());
            return;
        }
        m_decoder.Feed(m_readBuffer.data(), length);
        std::string body;
        while (true)
        {
            CFrameDecoder::EResult result = m_decoder.Next(body);
            if (result == CFrameDecoder::EResult::NeedMore)
                break;
            if (result == CFrameDecoder::EResult::Error)
            {
                Close("framing error: " + m_decoder.GetError());
                return;
            }
            HandleBody(body);
            if (m_closed)
                return;
        }
        ReadMore();
    }

    void WriteNext()
    {
        auto self = shared_from_this();
        boost::asio::async_write(m_socket, boost::asio::buffer(m_writes.front()),
                                 [self](const boost::system::error_code& error, size_t)
                                 {
                                     if (self->m_closed)
                                         return;
                                     if (error)
                                     {
                                         self->Close(error.message());
                                         return;
                                     }
                                     self->m_writes.pop_front();
                                     if (!self->m_writes.empty())
                                         self->WriteNext();
                                 });
    }

    std::shared_ptr<CSession> Opponent()
    {
        if (m_matchId.empty())
            return nullptr;
        auto found = m_state.matches.find(m_matchId);
        if (found == m_state.matches.end())
            return nullptr;
        return found->second.sides[1 - m_slot].lock();
    }

    void HandleBody(const std::string& body)
    {
        std::string tag = ReadTag(body);
        if (tag == "TKT")
        {
            std::optional<SMatchTicket> ticket = ReadMatchTicket(body);
            if (!ticket || ticket->slot > 1 || ticket->matchId.empty())
            {
                Close("malformed match ticket");
                return;
            }
            JoinMatch(*ticket);
            return;
        }
        if (tag == "ECHO")
        {
            SendBody(body);
            return;
        }
        if (tag == "ECHR")
            return;

        if (std::shared_ptr<CSession> opponent = Opponent())
        {
            opponent->SendBody(body);
            return;
        }
        if (m_held.size() >= m_state.settings.maxHeldMessages)
        {
            Close("too many messages before the opponent arrived");
            return;
        }
        m_held.push_back(body);
    }

    void JoinMatch(const SMatchTicket& ticket)
    {
        LeaveMatch();
        m_matchId = ticket.matchId;
        m_slot = ticket.slot;
        SMatch& match = m_state.matches[m_matchId];
        // A newer ticket for a side replaces the connection that held it (a reconnect).
        if (std::shared_ptr<CSession> previous = match.sides[m_slot].lock())
        {
            if (previous.get() != this)
            {
                previous->m_matchId.clear();
                previous->Close("replaced by a newer connection for its side");
            }
        }
        match.sides[m_slot] = shared_from_this();
        if (std::shared_ptr<CSession> opponent = match.sides[1 - m_slot].lock())
        {
            opponent->FlushHeldTo(*this);
            FlushHeldTo(*opponent);
        }
    }

    void LeaveMatch()
    {
        if (m_matchId.empty())
            return;
        std::string matchId = m_matchId;
        m_matchId.clear();
        auto found = m_state.matches.find(matchId);
        if (found == m_state.matches.end())
            return;
        SMatch& match = found->second;
        std::shared_ptr<CSession> mine = match.sides[m_slot].lock();
        if (mine.get() == this || !mine)
            match.sides[m_slot].reset();
        std::shared_ptr<CSession> opponent = match.sides[1 - m_slot].lock();
        if (opponent && !m_state.stopping)
            opponent->SendBody(MakeTagOnlyBody("DC"));
        if (!opponent && match.sides[m_slot].expired())
            m_state.matches.erase(found);
    }

    SState& m_state;
    tcp::socket m_socket;
    std::array<char, 4096> m_readBuffer{};
    CFrameDecoder m_decoder;
    std::deque<std::string> m_writes;
    std::deque<std::string> m_held;
    std::string m_matchId;
    uint32_t m_slot = 0;
    bool m_closed = false;
};

void AcceptNext(const std::shared_ptr<SState>& state)
{
    state->acceptor.async_accept(
        [state](const boost::system::error_code& error, tcp::socket socket)
        {
            if (state->stopping || !state->acceptor.is_open())
                return;
            if (!error)
            {
                boost::system::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                auto session = std::make_shared<CSession>(*state, std::move(socket));
                state->sessions.insert(session);
                session->Begin();
                ++state->accepted;
            }
            AcceptNext(state);
        });
}
} // namespace

CRelayServer::CRelayServer(SRelaySettings settings) : m_pState(std::make_shared<SState>())
{
    m_pState->settings = std::move(settings);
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
        tcp::endpoint endpoint(boost::asio::ip::make_address(m_pState->settings.address), m_pState->settings.port);
        m_pState->acceptor.open(endpoint.protocol());
        m_pState->acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_pState->acceptor.bind(endpoint);
        m_pState->acceptor.listen();
        m_port = m_pState->acceptor.local_endpoint().port();
    }
    catch (const std::exception& exception)
    {
        if (error)
            *error = exception.what();
        boost::system::error_code ignored;
        m_pState->acceptor.close(ignored);
        return false;
    }
    AcceptNext(m_pState);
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
                          std::set<std::shared_ptr<CSession>> sessions = state->sessions;
                          for (const std::shared_ptr<CSession>& session : sessions)
                              session->Close(std::string());
                          state->sessions.clear();
                          state->matches.clear();
                      });
    m_thread.join();
}

void PrintRelayPortLine(std::ostream& out, uint16_t port)
{
    out << "relay-tcp " << port << std::endl;
}
} // namespace kesh5::relay
