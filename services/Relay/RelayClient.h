#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/address.hpp>

#include "services/Relay/RelayCodec.h"
#include "services/Relay/RelayMatch.h"

namespace kesh5::relay
{
using SState = CRelayServer::SState;

// One client of the relay, over whichever transport: its match and the messages it sent before
// its opponent arrived, or the match it watches.
class CRelayClient : public std::enable_shared_from_this<CRelayClient>
{
public:
    CRelayClient(SState& state, boost::asio::ip::address address);
    virtual ~CRelayClient() = default;

    // Sends one message body to this client in its own framing.
    virtual void SendBody(const std::string& body) = 0;
    // Ends the client; `quiet` leaves its opponent untold (a reconnect took its place).
    virtual void Close(const std::string& why, bool quiet = false) = 0;
    // Ends the client once what it was sent has left (a refusal it should read first).
    virtual void CloseAfterSending(const std::string& why) { Close(why); }
    // Drops the client when it has been quiet too long; resends what is due.
    virtual void Tick(Clock::time_point now) = 0;

    // Sends the match's counters when the relay has sent this client nothing for a while, so
    // its receive timeout never ends a quiet but healthy match.
    void KeepAlive(Clock::time_point now);
    void FlushHeldTo(CRelayClient& opponent);

    // The match this client watched has ended.
    void StopWatching() { m_watching.clear(); }

    // Whether it has earned its place: a seat by a valid ticket, or a spectator's.
    bool HasPlace() const { return m_earned; }
    Clock::time_point OpenedAt() const { return m_openedAt; }
    const boost::asio::ip::address& Address() const { return m_address; }
    virtual bool IsDatagramPeer() const { return false; }
    // Closes it when it has taken no place within the deadline.
    void CloseIfPlaceless(Clock::time_point now);

protected:
    // Whether the client's framing is known, so that the relay may speak to it unasked.
    virtual bool CanSend() const = 0;
    // The framing it speaks (Unknown until its first bytes).
    virtual EFraming Framing() const = 0;
    void NoteSent() { m_lastSent = Clock::now(); }

    std::shared_ptr<CRelayClient> Opponent();
    void HandleBody(const std::string& body);
    void ForwardToOpponent(const std::string& body);
    // A "PD" of the opponent's defeat: the sender claims the win, which the relay gives when the
    // opponent's own reports ran its lives out and it never conceded. False when it is no claim.
    bool ClaimWin();

    // "SCT" (how long the room stays once the players are gone) and "ERPLY" (record the match to
    // a file) concern the sender's match; they reach nobody else.
    void HandleMatchRequest(const std::string& tag, const std::string& body);

    // Every ticket is answered: a refusal with "TKR" (not accepted), after which the connection
    // ends once the answer has left.
    void RefuseTicket(const std::string& why);
    // The seat a ticket proves, or nothing (the ticket refused). A closed room never opens again.
    std::optional<SRelaySeat> CheckTicketProof(const SMatchTicket& ticket);
    void JoinMatch(const SMatchTicket& ticket, const SRelaySeat& seat);
    // Whether the two framings may share a match: TARN cannot carry every RAVoduz body.
    static bool MayPair(EFraming one, EFraming other);

    // A player is back and both are seated: it hears when play resumes ("DHR"), and so do its
    // opponent and the spectators when they were told of the drop.
    void Resume(SRelayMatch& match, uint32_t slot, bool opponentTold);
    void LeaveMatch(bool quiet);

    // "SJR": a connection without a seat asks to watch the match of a checksum. It is answered
    // "SJRR"; a watcher gets the recording so far, then the match as it passes.
    void JoinAsSpectator(const std::string& body);
    static bool IsDecided(const SRelayMatch& match);
    static uint32_t CountSpectators(SRelayMatch& match);

    // A reconnecting session takes the earlier one's place in its match and its held messages.
    void TakeOverMatchOf(CRelayClient& earlier);
    // With a match-maker, an adopted session proves its seat with a ticket first: its seat waits
    // empty, as after a drop, and the opponent's messages wait for it.
    void ParkSeatOf(CRelayClient& earlier);
    void RegisterSession(const std::string& sessionId);
    std::shared_ptr<CRelayClient> FindEarlierSession(const std::string& sessionId);

    // A session id belongs to the address that opened it: another host that learnt the id may
    // neither adopt the session nor open one of the same id while it lives.
    bool MayUseSessionOf(const CRelayClient& earlier) const { return earlier.m_address == m_address; }

    // Everything the client made the relay keep is given back; called once, when it closes.
    void ReleaseHeld();
    void ForgetSession();

    SState& m_state;
    boost::asio::ip::address m_address;
    bool m_closed = false;
    std::deque<std::string> m_held;
    size_t m_heldBytes = 0;
    std::string m_matchId;
    uint32_t m_slot = 0;
    std::string m_sessionId;
    // The match this client watches as a spectator; empty for players.
    std::string m_watching;
    // When this connection asked to watch, within the join window.
    std::deque<Clock::time_point> m_joins;
    Clock::time_point m_lastSent;
    Clock::time_point m_openedAt;
    bool m_earned = false;
};
} // namespace kesh5::relay
