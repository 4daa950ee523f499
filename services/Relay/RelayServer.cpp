#include "services/Relay/RelayServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <boost/asio.hpp>

#include "services/Relay/RelayCodec.h"
#include "services/Relay/ReplayRecording.h"

namespace kesh5::relay
{
using boost::asio::ip::tcp;
using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace
{
class CClient;
class CUdpClient;

// One match: its two seats, what became of a player who dropped, its recording and its watchers.
struct SMatch
{
    std::string matchId;
    uint32_t checksum = 0;
    Clock::time_point started;
    std::array<std::weak_ptr<CClient>, 2> sides;
    // From each side's ticket: how long a dropped player may take to come back, and the resume
    // countdown the players are told when it does.
    std::array<double, 2> disconnectSeconds{30.0, 30.0};
    std::array<double, 2> resumeSeconds{6.0, 6.0};
    // A side whose connection ended and that may still come back; a side that did not in time.
    std::array<std::optional<Clock::time_point>, 2> awaySince;
    std::array<bool, 2> gone{false, false};
    // A defeat passed, or a player is gone for good: the match is decided.
    bool finished = false;
    double cleanupSeconds = 10.0;
    std::optional<Clock::time_point> emptySince;
    // "ERPLY": written as a replay file when the match ends.
    bool writeRecording = false;
    std::vector<SReplayRecord> records;
    size_t recordedBytes = 0;
    bool recordingStopped = false;
    std::vector<std::weak_ptr<CClient>> spectators;
    uint32_t views = 0;
};

// The largest datagram either side sends.
constexpr size_t kMaxDatagram = 1024;
// Out-of-order packets a UDP session keeps while it waits for a gap to fill.
constexpr size_t kMaxAheadPackets = 1024;
// The furthest ahead of the acknowledgement number a packet may lie.
constexpr uint32_t kReceiveWindowBytes = 1024u * 32768u;
constexpr int kUdpTickMilliseconds = 50;
// What a record costs besides its body: its time, index and length.
constexpr size_t kRecordOverhead = 16;

bool RelaySeqLessEqual(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(b - a) >= 0;
}

double SecondsSince(Clock::time_point since, Clock::time_point now)
{
    return std::chrono::duration<double>(now - since).count();
}

// A time a client asks for, within [0, cap]; what is not a number counts as `fallback`.
double ClampSeconds(double seconds, double cap, double fallback)
{
    if (!std::isfinite(seconds))
        return fallback;
    return std::clamp(seconds, 0.0, cap);
}
} // namespace

struct CRelayServer::SState
{
    boost::asio::io_context io;
    tcp::acceptor acceptor{io};
    udp::socket udpSocket{io};
    boost::asio::steady_timer udpTick{io};
    std::array<char, kMaxDatagram + 1> udpBuffer{};
    udp::endpoint udpSender;
    SRelaySettings settings;
    std::function<void(const std::string&)> log;
    std::set<std::shared_ptr<CClient>> clients;
    std::map<udp::endpoint, std::shared_ptr<CUdpClient>> udpPeers;
    std::map<std::string, SMatch> matches;
    // Sessions of the session protocol by id, for a reconnect to find its earlier session.
    std::map<std::string, std::weak_ptr<CClient>> sessions;
    std::mt19937 sequences;
    bool stopping = false;
    std::atomic<size_t> accepted{0}; // read by other threads
    // Bytes every client makes the relay keep: held messages, write queues, unacknowledged packets.
    size_t buffered = 0;
    // Bytes of every match's recording.
    size_t recorded = 0;
    boost::asio::steady_timer acceptRetry{io};
    int acceptBackoffMilliseconds = 0;

    // Lines about what strangers send are limited per kind, so a flood cannot fill the log.
    struct SLogLimit
    {
        Clock::time_point windowStart;
        int lines = 0;
        uint64_t suppressed = 0;
    };
    std::map<std::string, SLogLimit> logLimits;

    void Log(const std::string& line)
    {
        if (log)
            log(line);
        else
            std::cerr << "relay: " << line << std::endl;
    }

    void LogLimited(const std::string& kind, const std::string& line)
    {
        constexpr int kLinesPerWindow = 5;
        constexpr auto kWindow = std::chrono::seconds(10);
        const auto now = Clock::now();
        SLogLimit& limit = logLimits[kind];
        if (limit.lines > 0 && now - limit.windowStart >= kWindow)
        {
            if (limit.suppressed > 0)
                Log(std::to_string(limit.suppressed) + " more lines of " + kind + " were left out");
            limit = SLogLimit();
        }
        if (limit.lines == 0)
            limit.windowStart = now;
        if (limit.lines < kLinesPerWindow)
        {
            ++limit.lines;
            Log(line);
            return;
        }
        ++limit.suppressed;
    }

    // Takes `bytes` into the total; false when that would pass its cap.
    bool ReserveBuffered(size_t bytes)
    {
        if (bytes > settings.maxTotalBufferedBytes - std::min(buffered, settings.maxTotalBufferedBytes))
            return false;
        buffered += bytes;
        return true;
    }
    void ReleaseBuffered(size_t bytes) { buffered -= std::min(bytes, buffered); }

    SMatch* FindMatch(const std::string& matchId)
    {
        auto found = matches.find(matchId);
        return found == matches.end() ? nullptr : &found->second;
    }
};

namespace
{
using SState = CRelayServer::SState;

void RecordMessage(SState& state, SMatch& match, uint32_t player, const std::string& body);
void ShowStatistics(SMatch& match);

// One client of the relay, over whichever transport: its match and the messages it sent before
// its opponent arrived, or the match it watches.
class CClient : public std::enable_shared_from_this<CClient>
{
public:
    CClient(SState& state, boost::asio::ip::address address) : m_state(state), m_address(std::move(address))
    {
        m_lastSent = Clock::now();
    }
    virtual ~CClient() = default;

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
    void KeepAlive(Clock::time_point now)
    {
        if (m_closed || !CanSend() || SecondsSince(m_lastSent, now) < m_state.settings.keepAliveSeconds)
            return;
        const SMatch* match = m_state.FindMatch(m_watching.empty() ? m_matchId : m_watching);
        SendBody(MakeSpectatorStatsBody(match ? match->views : 0, 0));
    }

    void FlushHeldTo(CClient& opponent)
    {
        while (!m_held.empty() && !m_closed)
        {
            std::string body = std::move(m_held.front());
            m_held.pop_front();
            m_heldBytes -= body.size();
            m_state.ReleaseBuffered(body.size());
            opponent.SendBody(body);
        }
    }

    // The match this client watched has ended.
    void StopWatching() { m_watching.clear(); }

protected:
    // Whether the client's framing is known, so that the relay may speak to it unasked.
    virtual bool CanSend() const = 0;

    void NoteSent() { m_lastSent = Clock::now(); }

    std::shared_ptr<CClient> Opponent()
    {
        SMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId);
        return match ? match->sides[1 - m_slot].lock() : nullptr;
    }

    void HandleBody(const std::string& body)
    {
        const std::string tag = ReadTag(body);
        if (tag == "ECHO")
        {
            SendBody(body);
            return;
        }
        if (tag == "ECHR")
            return;
        if (tag == "SJR")
        {
            JoinAsSpectator(body);
            return;
        }
        // A spectator only watches: nothing it sends reaches the players or the recording.
        if (!m_watching.empty())
        {
            m_state.LogLimited("dropped messages", "dropped a spectator's \"" + tag + "\": spectators only watch");
            return;
        }
        if (tag == "TKT")
        {
            std::optional<SMatchTicket> ticket = ReadMatchTicket(body);
            if (!ticket || ticket->slot > 1 || ticket->matchId.empty())
            {
                RefuseTicket("malformed match ticket");
                return;
            }
            if (ticket->checksum != MatchChecksum(ticket->matchId))
            {
                RefuseTicket("match ticket whose checksum does not fit its match id");
                return;
            }
            JoinMatch(*ticket);
            return;
        }
        if (tag == "SCT" || tag == "ERPLY")
        {
            HandleMatchRequest(tag, body);
            return;
        }

        // A player's defeat goes back to it marked as its own (flag 1) and to its opponent
        // unmarked (flag 0), with the same reason; nothing else of it is forwarded.
        if (tag == "PD")
        {
            std::optional<uint8_t> reason = ReadPlayerDefeatedReason(body);
            if (!reason)
            {
                m_state.LogLimited("dropped messages", "dropped a malformed \"PD\" from a client");
                return;
            }
            if (SMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId))
                match->finished = true;
            SendBody(MakePlayerDefeatedBody(*reason, true));
            ForwardToOpponent(MakePlayerDefeatedBody(*reason, false));
            return;
        }
        // The relay's own notices never come from a client.
        if (IsRelayOnlyTag(tag))
        {
            m_state.LogLimited("dropped messages", "dropped a client's \"" + tag + "\": only the relay sends it");
            return;
        }
        ForwardToOpponent(body);
    }

    void ForwardToOpponent(const std::string& body)
    {
        if (SMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId))
            RecordMessage(m_state, *match, m_slot, body);
        if (std::shared_ptr<CClient> opponent = Opponent())
        {
            opponent->SendBody(body);
            return;
        }
        if (m_held.size() >= m_state.settings.maxHeldMessages ||
            body.size() > m_state.settings.maxHeldBytes - m_heldBytes)
        {
            Close("too many messages before the opponent arrived");
            return;
        }
        if (!m_state.ReserveBuffered(body.size()))
        {
            Close("the relay holds all the messages it can");
            return;
        }
        m_heldBytes += body.size();
        m_held.push_back(body);
    }

    // "SCT" (how long the room stays once the players are gone) and "ERPLY" (record the match to
    // a file) concern the sender's match; they reach nobody else.
    void HandleMatchRequest(const std::string& tag, const std::string& body)
    {
        SMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId);
        if (!match)
        {
            m_state.LogLimited("dropped messages", "dropped an \"" + tag + "\" from a client without a seat");
            return;
        }
        if (tag == "ERPLY")
        {
            match->writeRecording = true;
            return;
        }
        std::optional<float> seconds = ReadCleanupTimer(body);
        if (!seconds)
        {
            m_state.LogLimited("dropped messages", "dropped a malformed \"SCT\" from a client");
            return;
        }
        match->cleanupSeconds =
            ClampSeconds(*seconds, m_state.settings.maxCleanupSeconds, m_state.settings.defaultCleanupSeconds);
    }

    // Every ticket is answered: a refusal with "TKR" (not accepted), after which the connection
    // ends once the answer has left.
    void RefuseTicket(const std::string& why)
    {
        SendBody(MakeTicketReplyBody(false, false));
        CloseAfterSending(why);
    }

    void JoinMatch(const SMatchTicket& ticket)
    {
        // A seat held by a live connection goes only to a reconnect of the same player: a ticket
        // with the reconnect flag from the address that holds it. The match id alone is no proof.
        std::shared_ptr<CClient> previous;
        SMatch* existing = m_state.FindMatch(ticket.matchId);
        if (existing)
            previous = existing->sides[ticket.slot].lock();
        if (previous && previous.get() != this && (ticket.reconnect == 0 || previous->m_address != m_address))
        {
            RefuseTicket("match ticket for a seat another connection holds");
            return;
        }
        if (existing && existing->gone[ticket.slot])
        {
            RefuseTicket("match ticket for a seat whose player did not come back in time");
            return;
        }
        // The ticket a reconnected session presents again for the seat it holds changes nothing
        // but is answered, and a reconnect resumes the match.
        if (previous.get() == this && m_matchId == ticket.matchId && m_slot == ticket.slot)
        {
            std::shared_ptr<CClient> opponent = existing->sides[1 - m_slot].lock();
            SendBody(MakeTicketReplyBody(true, opponent != nullptr));
            if (ticket.reconnect != 0 && opponent)
                Resume(*existing, m_slot, false);
            return;
        }
        LeaveMatch(false);
        m_matchId = ticket.matchId;
        m_slot = ticket.slot;
        auto [entry, created] = m_state.matches.try_emplace(m_matchId);
        SMatch& match = entry->second;
        if (created)
        {
            match.matchId = m_matchId;
            match.checksum = ticket.checksum;
            match.started = Clock::now();
            match.cleanupSeconds = m_state.settings.defaultCleanupSeconds;
        }
        // The opponent was told of a drop ("DC") only when the seat stood empty; a connection
        // replaced in place went unnoticed by it.
        const bool returning = ticket.reconnect != 0 || match.awaySince[m_slot].has_value();
        const bool opponentTold = match.awaySince[m_slot].has_value();
        match.awaySince[m_slot].reset();
        match.emptySince.reset();
        match.disconnectSeconds[m_slot] =
            ClampSeconds(ticket.disconnectTime, m_state.settings.maxDisconnectSeconds, 30.0);
        match.resumeSeconds[m_slot] = ClampSeconds(ticket.resumeTime, m_state.settings.maxDisconnectSeconds, 6.0);
        if (previous && previous.get() != this)
        {
            previous->m_matchId.clear();
            previous->Close("replaced by a newer connection for its side", true);
        }
        match.sides[m_slot] = shared_from_this();
        std::shared_ptr<CClient> opponent = match.sides[1 - m_slot].lock();
        SendBody(MakeTicketReplyBody(true, opponent != nullptr));
        if (opponent)
        {
            opponent->FlushHeldTo(*this);
            FlushHeldTo(*opponent);
            if (returning)
                Resume(match, m_slot, opponentTold);
        }
    }

    // A player is back and both are seated: it hears when play resumes ("DHR"), and so do its
    // opponent and the spectators when they were told of the drop.
    void Resume(SMatch& match, uint32_t slot, bool opponentTold)
    {
        const std::string notice = MakeResumeBody(match.resumeSeconds[slot]);
        SendBody(notice);
        if (!opponentTold)
            return;
        RecordMessage(m_state, match, slot, notice);
        if (std::shared_ptr<CClient> opponent = match.sides[1 - slot].lock())
            opponent->SendBody(notice);
    }

    void LeaveMatch(bool quiet)
    {
        if (m_matchId.empty())
            return;
        std::string matchId = m_matchId;
        m_matchId.clear();
        SMatch* match = m_state.FindMatch(matchId);
        if (!match)
            return;
        std::shared_ptr<CClient> mine = match->sides[m_slot].lock();
        if (mine && mine.get() != this)
            return;
        match->sides[m_slot].reset();
        if (quiet || m_state.stopping)
            return;
        // The opponent and the spectators hear of the drop; an undecided match keeps the seat
        // for the player's return until its ticket's time runs out.
        const std::string notice = MakeTagOnlyBody("DC");
        RecordMessage(m_state, *match, m_slot, notice);
        if (std::shared_ptr<CClient> opponent = match->sides[1 - m_slot].lock())
            opponent->SendBody(notice);
        if (match->finished)
            match->gone[m_slot] = true;
        else
            match->awaySince[m_slot] = Clock::now();
    }

    // "SJR": a connection without a seat asks to watch the match of a checksum. It is answered
    // "SJRR"; a watcher gets the recording so far, then the match as it passes.
    void JoinAsSpectator(const std::string& body)
    {
        std::optional<uint32_t> checksum = ReadSpectatorJoin(body);
        if (!checksum)
        {
            m_state.LogLimited("dropped messages", "dropped a malformed \"SJR\" from a client");
            return;
        }
        if (!m_matchId.empty())
        {
            m_state.LogLimited("dropped messages", "dropped a player's \"SJR\": players do not watch");
            return;
        }
        const Clock::time_point now = Clock::now();
        while (!m_joins.empty() && SecondsSince(m_joins.front(), now) >= m_state.settings.spectatorJoinWindowSeconds)
            m_joins.pop_front();
        if (m_joins.size() >= m_state.settings.maxSpectatorJoins)
        {
            m_state.LogLimited("dropped messages", "dropped a spectator join: too many from one connection");
            return;
        }
        m_joins.push_back(now);

        SMatch* match = nullptr;
        for (auto& [id, candidate] : m_state.matches)
        {
            if (candidate.checksum == *checksum && (!match || !IsDecided(candidate)))
                match = &candidate;
        }
        if (!match)
        {
            SendBody(MakeSpectatorJoinReplyBody(0, false, false, false));
            return;
        }
        const uint32_t watching = CountSpectators(*match);
        if (!m_watching.empty())
        {
            SendBody(MakeSpectatorJoinReplyBody(watching, m_watching == match->matchId, false, false));
            return;
        }
        if (IsDecided(*match))
        {
            SendBody(MakeSpectatorJoinReplyBody(watching, false, true, false));
            return;
        }
        if (watching >= m_state.settings.maxSpectatorsPerMatch)
        {
            SendBody(MakeSpectatorJoinReplyBody(watching, false, false, true));
            return;
        }
        m_watching = match->matchId;
        match->spectators.push_back(shared_from_this());
        ++match->views;
        SendBody(MakeSpectatorJoinReplyBody(watching + 1, true, false, false));
        for (const SReplayRecord& record : match->records)
        {
            if (m_closed)
                return;
            std::string replayed = MakeReplayedBody(static_cast<float>(record.time), record.playerIndex, record.body);
            if (replayed.size() <= kMaxBody)
                SendBody(replayed);
        }
        ShowStatistics(*match);
    }

    static bool IsDecided(const SMatch& match)
    {
        if (match.finished)
            return true;
        for (int side = 0; side < 2; ++side)
        {
            if (!match.sides[side].expired() || match.awaySince[side])
                return false;
        }
        return true;
    }

    static uint32_t CountSpectators(SMatch& match)
    {
        std::erase_if(match.spectators, [](const std::weak_ptr<CClient>& spectator) { return spectator.expired(); });
        return static_cast<uint32_t>(match.spectators.size());
    }

    // A reconnecting session takes the earlier one's place in its match and its held messages.
    void TakeOverMatchOf(CClient& earlier)
    {
        m_held = std::move(earlier.m_held);
        m_heldBytes = earlier.m_heldBytes;
        earlier.m_held.clear();
        earlier.m_heldBytes = 0;
        if (earlier.m_matchId.empty())
            return;
        m_matchId = earlier.m_matchId;
        m_slot = earlier.m_slot;
        earlier.m_matchId.clear();
        if (SMatch* match = m_state.FindMatch(m_matchId))
            match->sides[m_slot] = shared_from_this();
    }

    void RegisterSession(const std::string& sessionId)
    {
        m_sessionId = sessionId;
        if (!sessionId.empty())
            m_state.sessions[sessionId] = shared_from_this();
    }

    std::shared_ptr<CClient> FindEarlierSession(const std::string& sessionId)
    {
        auto found = m_state.sessions.find(sessionId);
        if (found == m_state.sessions.end())
            return nullptr;
        std::shared_ptr<CClient> earlier = found->second.lock();
        return earlier.get() == this ? nullptr : earlier;
    }

    // A session id belongs to the address that opened it: another host that learnt the id may
    // neither adopt the session nor open one of the same id while it lives.
    bool MayUseSessionOf(const CClient& earlier) const { return earlier.m_address == m_address; }

    // Everything the client made the relay keep is given back; called once, when it closes.
    void ReleaseHeld()
    {
        m_state.ReleaseBuffered(m_heldBytes);
        m_heldBytes = 0;
        m_held.clear();
    }

    void ForgetSession()
    {
        auto found = m_state.sessions.find(m_sessionId);
        if (found != m_state.sessions.end() && found->second.lock().get() == this)
            m_state.sessions.erase(found);
    }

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
};

// Spectators see every message of the match as it passes, wrapped with its time and player.
void ShowSpectators(SMatch& match, double time, uint32_t player, const std::string& body)
{
    if (match.spectators.empty())
        return;
    const std::string replayed = MakeReplayedBody(static_cast<float>(time), player, body);
    if (replayed.size() > kMaxBody)
        return;
    const std::vector<std::weak_ptr<CClient>> spectators = match.spectators;
    for (const std::weak_ptr<CClient>& watcher : spectators)
    {
        if (std::shared_ptr<CClient> spectator = watcher.lock())
            spectator->SendBody(replayed);
    }
}

void RecordMessage(SState& state, SMatch& match, uint32_t player, const std::string& body)
{
    const double time = SecondsSince(match.started, Clock::now());
    ShowSpectators(match, time, player, body);
    if (match.recordingStopped)
        return;
    const size_t cost = body.size() + kRecordOverhead;
    if (cost > state.settings.maxRecordingBytes - std::min(match.recordedBytes, state.settings.maxRecordingBytes) ||
        cost > state.settings.maxTotalRecordingBytes - std::min(state.recorded, state.settings.maxTotalRecordingBytes))
    {
        match.recordingStopped = true;
        state.Log("match " + match.matchId + ": recording stopped at " + std::to_string(match.recordedBytes) +
                  " bytes, its cap (" + std::to_string(state.settings.maxRecordingBytes) + " per match, " +
                  std::to_string(state.settings.maxTotalRecordingBytes) + " in all)");
        return;
    }
    match.recordedBytes += cost;
    state.recorded += cost;
    match.records.push_back({time, player, body});
}

// The players and the spectators hear the match's counters.
void ShowStatistics(SMatch& match)
{
    const std::string stats = MakeSpectatorStatsBody(match.views, 0);
    std::vector<std::shared_ptr<CClient>> audience;
    for (const std::weak_ptr<CClient>& side : match.sides)
    {
        if (std::shared_ptr<CClient> player = side.lock())
            audience.push_back(player);
    }
    for (const std::weak_ptr<CClient>& watcher : match.spectators)
    {
        if (std::shared_ptr<CClient> spectator = watcher.lock())
            audience.push_back(spectator);
    }
    for (const std::shared_ptr<CClient>& client : audience)
        client->SendBody(stats);
}

// A dropped player whose time ran out is gone: the opponent hears "DCD" and the match is decided.
void DeclareGone(SState& state, SMatch& match, int side)
{
    match.awaySince[side].reset();
    match.gone[side] = true;
    match.finished = true;
    const std::string notice = MakeTagOnlyBody("DCD");
    RecordMessage(state, match, static_cast<uint32_t>(side), notice);
    if (std::shared_ptr<CClient> opponent = match.sides[1 - side].lock())
        opponent->SendBody(notice);
}

// The match's room closes: a match that asked for it is written as a replay file.
void EndMatch(SState& state, SMatch& match)
{
    for (const std::weak_ptr<CClient>& watcher : match.spectators)
    {
        if (std::shared_ptr<CClient> spectator = watcher.lock())
            spectator->StopWatching();
    }
    if (match.writeRecording)
    {
        if (state.settings.recordingFolder.empty())
            state.Log("match " + match.matchId + ": not written, the relay has no recording folder");
        else
        {
            SReplay replay;
            replay.headerText = match.matchId;
            replay.headerValue = 1;
            replay.records = std::move(match.records);
            const std::string path =
                state.settings.recordingFolder + "/" + ReplayFileName(match.matchId, match.checksum);
            std::string error;
            if (WriteFileAtomically(path, EncodeReplay(replay), error))
            {
                state.Log("match " + match.matchId + ": recorded " + std::to_string(replay.records.size()) +
                          " messages in " + path);
                if (state.settings.onMatchRecorded)
                    state.settings.onMatchRecorded(match.matchId,
                                                   std::chrono::duration<double>(Clock::now() - match.started).count());
            }
            else
                state.Log("match " + match.matchId + ": recording not written: " + error);
        }
    }
    state.recorded -= std::min(state.recorded, match.recordedBytes);
    match.recordedBytes = 0;
    match.records.clear();
}

// Dropped players whose time ran out are declared gone; a match without players or a player who
// may come back closes once its clean-up time has passed.
void TickMatches(SState& state, Clock::time_point now)
{
    for (auto entry = state.matches.begin(); entry != state.matches.end();)
    {
        SMatch& match = entry->second;
        for (int side = 0; side < 2; ++side)
        {
            if (match.awaySince[side] && SecondsSince(*match.awaySince[side], now) >= match.disconnectSeconds[side])
                DeclareGone(state, match, side);
        }
        bool inUse = false;
        for (int side = 0; side < 2; ++side)
            inUse = inUse || !match.sides[side].expired() || match.awaySince[side].has_value();
        if (inUse)
        {
            match.emptySince.reset();
            ++entry;
            continue;
        }
        if (!match.emptySince)
            match.emptySince = now;
        if (SecondsSince(*match.emptySince, now) >= match.cleanupSeconds)
        {
            EndMatch(state, match);
            entry = state.matches.erase(entry);
            continue;
        }
        ++entry;
    }
}

class CTcpClient : public CClient
{
public:
    CTcpClient(SState& state, tcp::socket socket, boost::asio::ip::address address)
        : CClient(state, std::move(address)), m_socket(std::move(socket))
    {
        m_lastHeard = std::chrono::steady_clock::now();
    }

    void Begin() { ReadMore(); }

    void Tick(std::chrono::steady_clock::time_point now) override
    {
        const auto idle = std::chrono::duration<double>(m_state.settings.tcpIdleTimeoutSeconds);
        if (!m_closed && now - m_lastHeard > idle)
            Close("idle connection");
    }

    void SendBody(const std::string& body) override
    {
        if (m_closed)
            return;
        std::optional<std::string> frame;
        if (m_decoder.GetFraming() == EFraming::RavoduzV2)
        {
            SPacketV2 packet;
            packet.type = SPacketV2::EType::Message;
            packet.body = body;
            frame = EncodePacketV2(packet);
        }
        else
        {
            EFraming framing = m_decoder.GetFraming() == EFraming::Unknown ? EFraming::Tarn : m_decoder.GetFraming();
            frame = EncodeFrame(framing, body);
        }
        if (!frame)
        {
            Close("a message this client's framing cannot carry");
            return;
        }
        NoteSent();
        Write(std::move(*frame));
    }

    void CloseAfterSending(const std::string& why) override
    {
        if (m_closed)
            return;
        if (m_writes.empty())
        {
            Close(why);
            return;
        }
        // Nothing more it sends is acted on; the last write completing closes it.
        m_closeAfterWrites = true;
        m_closeReason = why;
    }

    void Close(const std::string& why, bool quiet = false) override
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
        ForgetSession();
        LeaveMatch(quiet);
        ReleaseHeld();
        m_state.ReleaseBuffered(m_writeBytes);
        m_writeBytes = 0;
        m_state.clients.erase(self);
    }

private:
    void Write(std::string bytes)
    {
        if (bytes.size() > m_state.settings.maxWriteQueueBytes - m_writeBytes)
        {
            Close("the client does not read what it is sent");
            return;
        }
        if (!m_state.ReserveBuffered(bytes.size()))
        {
            Close("the relay holds all the bytes it can for slow readers");
            return;
        }
        m_writeBytes += bytes.size();
        m_writes.push_back(std::move(bytes));
        if (m_writes.size() == 1)
            WriteNext();
    }

    void ReadMore()
    {
        auto self = std::static_pointer_cast<CTcpClient>(shared_from_this());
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
        if (m_closeAfterWrites)
        {
            ReadMore();
            return;
        }
        m_lastHeard = std::chrono::steady_clock::now();
        m_decoder.Feed(m_readBuffer.data(), length);
        if (m_decoder.DetectFraming() == CFrameDecoder::EResult::Error)
        {
            Close("framing error: " + m_decoder.GetError());
            return;
        }
        if (m_decoder.GetFraming() == EFraming::RavoduzV2)
            ReadPackets();
        else
            ReadFrames();
        if (!m_closed)
            ReadMore();
    }

    bool CanSend() const override { return m_decoder.GetFraming() != EFraming::Unknown; }

    void ReadFrames()
    {
        std::string body;
        while (!m_closed && !m_closeAfterWrites)
        {
            CFrameDecoder::EResult result = m_decoder.Next(body);
            if (result == CFrameDecoder::EResult::NeedMore)
                return;
            if (result == CFrameDecoder::EResult::Error)
            {
                Close("framing error: " + m_decoder.GetError());
                return;
            }
            HandleBody(body);
        }
    }

    void ReadPackets()
    {
        SPacketV2 packet;
        while (!m_closed && !m_closeAfterWrites)
        {
            CFrameDecoder::EResult result = m_decoder.NextPacket(packet);
            if (result == CFrameDecoder::EResult::NeedMore)
                return;
            if (result == CFrameDecoder::EResult::Error)
            {
                Close("framing error: " + m_decoder.GetError());
                return;
            }
            HandlePacket(packet);
        }
    }

    void HandlePacket(const SPacketV2& packet)
    {
        switch (packet.type)
        {
        case SPacketV2::EType::Handshake:
            AnswerHandshake(packet);
            return;
        case SPacketV2::EType::Message:
            HandleBody(packet.body);
            return;
        case SPacketV2::EType::Hangup: // over a stream the client simply closes
        case SPacketV2::EType::Ack:
            return;
        }
    }

    void AnswerHandshake(const SPacketV2& packet)
    {
        SPacketV2 answer;
        answer.type = SPacketV2::EType::Handshake;
        answer.sessionId = packet.sessionId;
        answer.shortForm = packet.shortForm;
        std::shared_ptr<CClient> earlier = FindEarlierSession(packet.sessionId);
        if (earlier && !MayUseSessionOf(*earlier))
        {
            Close("handshake for a session another address holds");
            return;
        }
        if (packet.shortForm)
        {
            // A reconnect: this connection takes the earlier session's place.
            if (!earlier)
            {
                Close("reconnect for an unknown session");
                return;
            }
            TakeOverMatchOf(*earlier);
            earlier->Close("replaced by its reconnected session", true);
        }
        RegisterSession(packet.sessionId);
        if (std::optional<std::string> bytes = EncodePacketV2(answer))
            Write(std::move(*bytes));
    }

    void WriteNext()
    {
        auto self = std::static_pointer_cast<CTcpClient>(shared_from_this());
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
                                     self->m_writeBytes -= self->m_writes.front().size();
                                     self->m_state.ReleaseBuffered(self->m_writes.front().size());
                                     self->m_writes.pop_front();
                                     if (!self->m_writes.empty())
                                         self->WriteNext();
                                     else if (self->m_closeAfterWrites)
                                         self->Close(self->m_closeReason);
                                 });
    }

    tcp::socket m_socket;
    std::array<char, 4096> m_readBuffer{};
    CFrameDecoder m_decoder;
    std::deque<std::string> m_writes;
    size_t m_writeBytes = 0;
    std::chrono::steady_clock::time_point m_lastHeard;
    // A refused client: closed once its last write has left.
    bool m_closeAfterWrites = false;
    std::string m_closeReason;
};

// A peer on the UDP port: the session protocol with guaranteed messages. Numbers count message
// bytes; everything sent stays until acknowledged and goes out again when acknowledgements stop.
class CUdpClient : public CClient
{
public:
    CUdpClient(SState& state, udp::endpoint peer) : CClient(state, peer.address()), m_peer(std::move(peer))
    {
        m_sequence = static_cast<uint32_t>(m_state.sequences() & 0x7fffffffu);
        m_lastHeard = std::chrono::steady_clock::now();
    }

    const udp::endpoint& GetPeer() const { return m_peer; }

    void SendBody(const std::string& body) override
    {
        if (m_closed || body.empty() || body.size() > kMaxBody)
            return;
        if (body.size() > m_state.settings.maxUnacknowledgedBytes - m_unacknowledgedBytes)
        {
            Close("the peer does not acknowledge what it is sent");
            return;
        }
        if (!m_state.ReserveBuffered(body.size()))
        {
            Close("the relay holds all the bytes it can for silent peers");
            return;
        }
        NoteSent();
        m_unacknowledgedBytes += body.size();
        m_sequence += static_cast<uint32_t>(body.size());
        m_unacknowledged.push_back({m_sequence, body});
        if (m_unacknowledged.size() == 1)
            m_lastProgress = std::chrono::steady_clock::now();
        SendMessagePacket(m_unacknowledged.back());
    }

    void Close(const std::string& why, bool quiet = false) override
    {
        if (m_closed)
            return;
        m_closed = true;
        if (!why.empty())
            m_state.Log("closing a UDP peer: " + why);
        auto self = shared_from_this();
        ForgetSession();
        LeaveMatch(quiet);
        ReleaseHeld();
        ReleaseUnacknowledged();
        auto found = m_state.udpPeers.find(m_peer);
        if (found != m_state.udpPeers.end() && found->second.get() == this)
            m_state.udpPeers.erase(found);
        m_state.clients.erase(self);
    }

    // One datagram from this peer, decoded on its own.
    void Receive(const std::string& datagram)
    {
        m_lastHeard = std::chrono::steady_clock::now();
        size_t at = 0;
        bool acknowledge = false;
        while (at < datagram.size() && !m_closed)
        {
            SPacketV2 packet;
            size_t used = 0;
            std::string error;
            const EPacketResult result = DecodePacketV2(datagram.substr(at), used, packet, error);
            if (result != EPacketResult::Packet)
            {
                // A cut or damaged datagram: what is left of it is dropped; the sender resends.
                m_state.LogLimited("dropped datagrams", "dropped the rest of a datagram: " +
                                                            (error.empty() ? std::string("incomplete") : error));
                break;
            }
            at += used;
            acknowledge |= HandlePacket(packet);
        }
        if (acknowledge && !m_closed)
            SendAck();
    }

    // Drops a silent peer; resends when acknowledgements stopped arriving.
    void Tick(std::chrono::steady_clock::time_point now) override
    {
        if (m_closed)
            return;
        if (now - m_lastHeard > std::chrono::duration<double>(m_state.settings.udpPeerTimeoutSeconds))
        {
            Close("UDP peer went silent");
            return;
        }
        if (!m_active || m_unacknowledged.empty())
            return;
        const auto wait = std::chrono::duration<double>(m_state.settings.udpResendSeconds);
        if (now - m_lastProgress < wait)
            return;
        m_lastProgress = now;
        for (const SOutgoing& outgoing : m_unacknowledged)
            SendMessagePacket(outgoing);
    }

protected:
    bool CanSend() const override { return m_active; }

private:
    struct SOutgoing
    {
        uint32_t sequence;
        std::string body;
    };

    // Answers whether an acknowledgement is due.
    bool HandlePacket(const SPacketV2& packet)
    {
        switch (packet.type)
        {
        case SPacketV2::EType::Handshake:
            AnswerHandshake(packet);
            return false;
        case SPacketV2::EType::Hangup:
        {
            SPacketV2 ack;
            ack.type = SPacketV2::EType::Ack;
            ack.ack = packet.sequence;
            SendPacket(ack);
            Close(std::string());
            return false;
        }
        case SPacketV2::EType::Ack:
            ApplyAck(packet.ack);
            return false;
        case SPacketV2::EType::Message:
            if (!m_active || !packet.guaranteed)
                return false;
            ApplyAck(packet.ack);
            StoreAndDeliver(packet.sequence, packet.body);
            return true;
        }
        return false;
    }

    void AnswerHandshake(const SPacketV2& packet)
    {
        SPacketV2 answer;
        answer.type = SPacketV2::EType::Handshake;
        answer.sessionId = packet.sessionId;
        answer.shortForm = packet.shortForm;
        std::shared_ptr<CClient> earlier = FindEarlierSession(packet.sessionId);
        if (earlier && !MayUseSessionOf(*earlier))
        {
            Close("handshake for a session another address holds");
            return;
        }
        if (packet.shortForm)
        {
            auto* earlierUdp = dynamic_cast<CUdpClient*>(earlier.get());
            if (!earlierUdp && !m_active)
            {
                Close("reconnect for an unknown session");
                return;
            }
            if (earlierUdp)
            {
                // The session goes on where it was: numbers, unacknowledged and early packets.
                m_sequence = earlierUdp->m_sequence;
                m_ack = earlierUdp->m_ack;
                ReleaseUnacknowledged();
                m_unacknowledged = std::move(earlierUdp->m_unacknowledged);
                m_unacknowledgedBytes = earlierUdp->m_unacknowledgedBytes;
                earlierUdp->m_unacknowledgedBytes = 0;
                m_ahead = std::move(earlierUdp->m_ahead);
                earlierUdp->m_unacknowledged.clear();
                earlierUdp->m_ahead.clear();
                TakeOverMatchOf(*earlierUdp);
                earlier->Close("replaced by its reconnected session", true);
                m_lastProgress = std::chrono::steady_clock::now() - std::chrono::hours(1);
            }
        }
        else if (!m_active)
        {
            m_ack = packet.sequence;
            ApplyAck(packet.ack);
        }
        m_active = true;
        RegisterSession(packet.sessionId);
        answer.sequence = m_sequence;
        answer.ack = m_ack;
        // A handshake repeated because our answer was lost is answered again.
        SendPacket(answer);
    }

    void ApplyAck(uint32_t ack)
    {
        if (!RelaySeqLessEqual(ack, m_sequence))
            return; // acknowledges bytes never sent
        bool progress = false;
        while (!m_unacknowledged.empty() && RelaySeqLessEqual(m_unacknowledged.front().sequence, ack))
        {
            m_unacknowledgedBytes -= m_unacknowledged.front().body.size();
            m_state.ReleaseBuffered(m_unacknowledged.front().body.size());
            m_unacknowledged.pop_front();
            progress = true;
        }
        if (progress)
            m_lastProgress = std::chrono::steady_clock::now();
    }

    void StoreAndDeliver(uint32_t sequence, const std::string& body)
    {
        if (RelaySeqLessEqual(sequence, m_ack) || sequence - m_ack > kReceiveWindowBytes)
            return;
        if (m_ahead.size() < kMaxAheadPackets || m_ahead.count(sequence) != 0)
            m_ahead.emplace(sequence, body);
        while (true)
        {
            auto next = m_ahead.begin();
            bool found = false;
            for (auto it = m_ahead.begin(); it != m_ahead.end(); ++it)
            {
                if (it->first == m_ack + static_cast<uint32_t>(it->second.size()))
                {
                    next = it;
                    found = true;
                    break;
                }
            }
            if (!found)
                return;
            m_ack = next->first;
            std::string deliver = std::move(next->second);
            m_ahead.erase(next);
            HandleBody(deliver);
            if (m_closed)
                return;
        }
    }

    void ReleaseUnacknowledged()
    {
        m_state.ReleaseBuffered(m_unacknowledgedBytes);
        m_unacknowledgedBytes = 0;
        m_unacknowledged.clear();
    }

    void SendAck()
    {
        SPacketV2 ack;
        ack.type = SPacketV2::EType::Ack;
        ack.ack = m_ack;
        SendPacket(ack);
    }

    void SendMessagePacket(const SOutgoing& outgoing)
    {
        SPacketV2 packet;
        packet.type = SPacketV2::EType::Message;
        packet.guaranteed = true;
        packet.sequence = outgoing.sequence;
        packet.ack = m_ack;
        packet.body = outgoing.body;
        SendPacket(packet);
    }

    void SendPacket(const SPacketV2& packet)
    {
        std::optional<std::string> bytes = EncodePacketV2(packet);
        if (!bytes || bytes->size() > kMaxDatagram || !m_state.udpSocket.is_open())
            return;
        auto datagram = std::make_shared<std::string>(std::move(*bytes));
        m_state.udpSocket.async_send_to(boost::asio::buffer(*datagram), m_peer,
                                        [datagram](const boost::system::error_code&, size_t) {});
    }

    udp::endpoint m_peer;
    bool m_active = false;
    uint32_t m_sequence = 0;
    uint32_t m_ack = 0;
    std::deque<SOutgoing> m_unacknowledged;
    size_t m_unacknowledgedBytes = 0;
    std::map<uint32_t, std::string> m_ahead;
    std::chrono::steady_clock::time_point m_lastProgress;
    std::chrono::steady_clock::time_point m_lastHeard;
};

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
            if (state->clients.size() >= state->settings.maxClients)
            {
                state->LogLimited("refused connections", "refused a connection: the relay has its limit of clients");
                boost::system::error_code ignored;
                socket.close(ignored);
                AcceptNext(state);
                return;
            }
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto client = std::make_shared<CTcpClient>(*state, std::move(socket), remote.address());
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
            std::shared_ptr<CUdpClient> peer;
            auto found = state->udpPeers.find(state->udpSender);
            if (found != state->udpPeers.end())
                peer = found->second;
            else if (!OpensPeer(*state, datagram))
                state->LogLimited("dropped datagrams", "dropped a datagram from an unknown sender: not a handshake");
            else if (state->udpPeers.size() >= state->settings.maxUdpPeers ||
                     state->clients.size() >= state->settings.maxClients)
                state->LogLimited("dropped datagrams", "dropped a handshake: the relay has its limit of peers");
            else
            {
                peer = std::make_shared<CUdpClient>(*state, state->udpSender);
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
            const std::vector<std::shared_ptr<CClient>> clients(state->clients.begin(), state->clients.end());
            for (const std::shared_ptr<CClient>& client : clients)
            {
                client->Tick(now);
                client->KeepAlive(now);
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
                          std::set<std::shared_ptr<CClient>> clients = state->clients;
                          for (const std::shared_ptr<CClient>& client : clients)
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
