#include "services/Relay/RelayClient.h"

#include <algorithm>
#include <utility>

#include "services/Relay/RelayState.h"

namespace kesh5::relay
{
CRelayClient::CRelayClient(SState& state, boost::asio::ip::address address)
    : m_state(state), m_address(std::move(address))
{
    m_lastSent = Clock::now();
    m_openedAt = m_lastSent;
}

void CRelayClient::KeepAlive(Clock::time_point now)
{
    if (m_closed || !CanSend() || SecondsSince(m_lastSent, now) < m_state.settings.keepAliveSeconds)
        return;
    const SRelayMatch* match = m_state.FindMatch(m_watching.empty() ? m_matchId : m_watching);
    SendBody(MakeSpectatorStatsBody(match ? match->views : 0, 0));
}

void CRelayClient::FlushHeldTo(CRelayClient& opponent)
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

std::shared_ptr<CRelayClient> CRelayClient::Opponent()
{
    SRelayMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId);
    return match ? match->sides[1 - m_slot].lock() : nullptr;
}

void CRelayClient::HandleBody(const std::string& body)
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
        if (std::optional<SRelaySeat> seat = CheckTicketProof(*ticket))
            JoinMatch(*ticket, *seat);
        return;
    }
    if (tag == "SCT" || tag == "ERPLY")
    {
        HandleMatchRequest(tag, body);
        return;
    }

    // A player's defeat goes back to it marked as its own (flag 1) and to its opponent
    // unmarked (flag 0), with the same reason; nothing else of it is forwarded. The flag a client
    // sets is its own say: only a "PD" of the opponent's defeat (flag 0) whose opponent's own
    // reports ran its lives out first is the sender's claim of the win.
    if (tag == "PD")
    {
        std::optional<SPlayerDefeated> defeat = ReadPlayerDefeated(body);
        if (!defeat)
        {
            m_state.LogLimited("dropped messages", "dropped a malformed \"PD\" from a client");
            return;
        }
        if (!defeat->own && ClaimWin())
            return;
        if (SRelayMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId))
        {
            // The first defeat decides the match.
            if (!match->finished)
                GiveVerdict(m_state, *match, m_slot);
            match->finished = true;
        }
        SendBody(MakePlayerDefeatedBody(defeat->reason, true));
        ForwardToOpponent(MakePlayerDefeatedBody(defeat->reason, false));
        return;
    }
    // The relay's own notices never come from a client.
    if (IsRelayOnlyTag(tag))
    {
        m_state.LogLimited("dropped messages", "dropped a client's \"" + tag + "\": only the relay sends it");
        return;
    }
    if (tag == "GT" || tag == "GE")
    {
        if (SRelayMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId))
            NotePlay(*match, m_slot, tag, body, Clock::now());
    }
    ForwardToOpponent(body);
}

bool CRelayClient::ClaimWin()
{
    // A claim stands on the opponent's own word alone: the lives it reported of itself ran out
    // first and it never conceded. Anything else is read as the flag-blind defeat it always was.
    SRelayMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId);
    const uint32_t opponent = 1 - m_slot;
    if (!match || match->outOfLives != opponent)
        return false;
    // A claim that crossed the opponent's own "PD" changes nothing.
    if (match->finished)
    {
        m_state.LogLimited("dropped messages", "dropped a claim of the win in a decided match");
        return true;
    }
    DecideAgainst(m_state, *match, opponent,
                  "ran out of lives by its own report and never conceded; its opponent claimed the win");
    return true;
}

void CRelayClient::ForwardToOpponent(const std::string& body)
{
    if (SRelayMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId))
        RecordMessage(m_state, *match, m_slot, body);
    if (std::shared_ptr<CRelayClient> opponent = Opponent())
    {
        opponent->SendBody(body);
        return;
    }
    if (m_held.size() >= m_state.settings.maxHeldMessages || body.size() > m_state.settings.maxHeldBytes - m_heldBytes)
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

void CRelayClient::HandleMatchRequest(const std::string& tag, const std::string& body)
{
    SRelayMatch* match = m_matchId.empty() ? nullptr : m_state.FindMatch(m_matchId);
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

void CRelayClient::RefuseTicket(const std::string& why)
{
    // Tickets that prove nothing come in floods from strangers: their lines are limited.
    m_state.LogLimited("refused tickets", "refused a match ticket: " + why);
    SendBody(MakeTicketReplyBody(false, false));
    CloseAfterSending(std::string());
}

std::optional<SRelaySeat> CRelayClient::CheckTicketProof(const SMatchTicket& ticket)
{
    if (m_state.IsClosed(ticket.matchId))
    {
        RefuseTicket("match ticket for a room that has closed");
        return std::nullopt;
    }
    if (!m_state.settings.admitSeat)
    {
        if (ticket.checksum == MatchChecksum(ticket.matchId))
            return SRelaySeat{std::string(), true};
        RefuseTicket("match ticket whose checksum does not fit its match id");
        return std::nullopt;
    }
    // A seat keeps the checksum of its first ticket; only the match-maker gives out a new one.
    if (const SRelayMatch* match = m_state.FindMatch(ticket.matchId); match && match->seatChecksums[ticket.slot])
    {
        if (*match->seatChecksums[ticket.slot] == ticket.checksum)
            return SRelaySeat{match->seatPlayers[ticket.slot], match->openToSpectators};
        RefuseTicket("match ticket without its seat's proof");
        return std::nullopt;
    }
    std::optional<SRelaySeat> seat = m_state.settings.admitSeat(ticket.matchId, ticket.slot, ticket.checksum);
    if (!seat)
        RefuseTicket("match ticket whose checksum the match-maker gave no player of that seat");
    return seat;
}

bool CRelayClient::MayPair(EFraming one, EFraming other)
{
    if (one == EFraming::Unknown || other == EFraming::Unknown)
        return true;
    return (one == EFraming::Tarn) == (other == EFraming::Tarn);
}

void CRelayClient::JoinMatch(const SMatchTicket& ticket, const SRelaySeat& seat)
{
    // A seat held by a live connection goes only to a reconnect of the same player: a ticket
    // with the reconnect flag and the seat's proof (without a match-maker, from the address that
    // holds it). The match id alone is no proof.
    std::shared_ptr<CRelayClient> previous;
    SRelayMatch* existing = m_state.FindMatch(ticket.matchId);
    if (existing)
        previous = existing->sides[ticket.slot].lock();
    const bool proved = m_state.settings.admitSeat || (previous && previous->m_address == m_address);
    if (previous && previous.get() != this && (ticket.reconnect == 0 || !proved))
    {
        RefuseTicket("match ticket for a seat another connection holds");
        return;
    }
    // A TARN frame ends at "FN", which a RAVoduz body may hold: such a pair could not be carried.
    if (std::shared_ptr<CRelayClient> other = existing ? existing->sides[1 - ticket.slot].lock() : nullptr;
        other && other.get() != this && !MayPair(Framing(), other->Framing()))
    {
        m_state.Log("match " + ticket.matchId +
                    ": refused a ticket: one player speaks the TARN framing and the other RAVoduz; both players of "
                    "a match must take the same road");
        RefuseTicket("match ticket whose framing its opponent's cannot carry");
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
        m_earned = true;
        std::shared_ptr<CRelayClient> opponent = existing->sides[1 - m_slot].lock();
        SendBody(MakeTicketReplyBody(true, opponent != nullptr));
        if (ticket.reconnect != 0 && opponent)
            Resume(*existing, m_slot, false);
        return;
    }
    LeaveMatch(false);
    m_matchId = ticket.matchId;
    m_slot = ticket.slot;
    auto [entry, created] = m_state.matches.try_emplace(m_matchId);
    SRelayMatch& match = entry->second;
    if (created)
    {
        match.matchId = m_matchId;
        match.checksum = MatchChecksum(m_matchId);
        match.started = Clock::now();
        match.cleanupSeconds = m_state.settings.defaultCleanupSeconds;
        match.openToSpectators = seat.openToSpectators;
    }
    if (m_state.settings.admitSeat)
        match.seatChecksums[m_slot] = ticket.checksum;
    match.seatPlayers[m_slot] = seat.player;
    m_earned = true;
    // The opponent was told of a drop ("DC") only when the seat stood empty; a connection
    // replaced in place went unnoticed by it.
    const bool returning = ticket.reconnect != 0 || match.awaySince[m_slot].has_value();
    const bool opponentTold = match.awaySince[m_slot].has_value();
    match.awaySince[m_slot].reset();
    match.emptySince.reset();
    match.disconnectSeconds[m_slot] = ClampSeconds(ticket.disconnectTime, m_state.settings.maxDisconnectSeconds, 30.0);
    match.resumeSeconds[m_slot] = ClampSeconds(ticket.resumeTime, m_state.settings.maxDisconnectSeconds, 6.0);
    if (previous && previous.get() != this)
    {
        previous->m_matchId.clear();
        previous->Close("replaced by a newer connection for its side", true);
    }
    match.sides[m_slot] = shared_from_this();
    std::shared_ptr<CRelayClient> opponent = match.sides[1 - m_slot].lock();
    SendBody(MakeTicketReplyBody(true, opponent != nullptr));
    if (opponent)
    {
        opponent->FlushHeldTo(*this);
        FlushHeldTo(*opponent);
        if (returning)
            Resume(match, m_slot, opponentTold);
    }
}

void CRelayClient::Resume(SRelayMatch& match, uint32_t slot, bool opponentTold)
{
    const std::string notice = MakeResumeBody(match.resumeSeconds[slot]);
    SendBody(notice);
    if (!opponentTold)
        return;
    RecordMessage(m_state, match, slot, notice);
    if (std::shared_ptr<CRelayClient> opponent = match.sides[1 - slot].lock())
        opponent->SendBody(notice);
}

void CRelayClient::LeaveMatch(bool quiet)
{
    if (m_matchId.empty())
        return;
    std::string matchId = m_matchId;
    m_matchId.clear();
    SRelayMatch* match = m_state.FindMatch(matchId);
    if (!match)
        return;
    std::shared_ptr<CRelayClient> mine = match->sides[m_slot].lock();
    if (mine && mine.get() != this)
        return;
    match->sides[m_slot].reset();
    if (quiet || m_state.stopping)
        return;
    // The opponent and the spectators hear of the drop; an undecided match keeps the seat
    // for the player's return until its ticket's time runs out.
    const std::string notice = MakeTagOnlyBody("DC");
    RecordMessage(m_state, *match, m_slot, notice);
    if (std::shared_ptr<CRelayClient> opponent = match->sides[1 - m_slot].lock())
        opponent->SendBody(notice);
    if (match->finished)
        match->gone[m_slot] = true;
    else
        match->awaySince[m_slot] = Clock::now();
}

void CRelayClient::JoinAsSpectator(const std::string& body)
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

    SRelayMatch* match = nullptr;
    for (auto& [id, candidate] : m_state.matches)
    {
        // A public match is watched by its id's checksum; any match by a seat's proof.
        const bool named = (candidate.checksum == *checksum && candidate.openToSpectators) ||
                           candidate.seatChecksums[0] == *checksum || candidate.seatChecksums[1] == *checksum;
        if (named && (!match || !IsDecided(candidate)))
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
    m_earned = true;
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

bool CRelayClient::IsDecided(const SRelayMatch& match)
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

uint32_t CRelayClient::CountSpectators(SRelayMatch& match)
{
    std::erase_if(match.spectators, [](const std::weak_ptr<CRelayClient>& spectator) { return spectator.expired(); });
    return static_cast<uint32_t>(match.spectators.size());
}

void CRelayClient::TakeOverMatchOf(CRelayClient& earlier)
{
    m_held = std::move(earlier.m_held);
    m_heldBytes = earlier.m_heldBytes;
    earlier.m_held.clear();
    earlier.m_heldBytes = 0;
    if (earlier.m_matchId.empty())
        return;
    if (m_state.settings.admitSeat)
    {
        ParkSeatOf(earlier);
        return;
    }
    m_earned = earlier.m_earned;
    m_matchId = earlier.m_matchId;
    m_slot = earlier.m_slot;
    earlier.m_matchId.clear();
    if (SRelayMatch* match = m_state.FindMatch(m_matchId))
        match->sides[m_slot] = shared_from_this();
}

void CRelayClient::ParkSeatOf(CRelayClient& earlier)
{
    const std::string matchId = std::exchange(earlier.m_matchId, std::string());
    SRelayMatch* match = m_state.FindMatch(matchId);
    if (!match || match->sides[earlier.m_slot].lock().get() != &earlier)
        return;
    // Away even in a decided match: the player comes back to its lobby with the seat's ticket.
    match->sides[earlier.m_slot].reset();
    match->awaySince[earlier.m_slot] = Clock::now();
}

void CRelayClient::CloseIfPlaceless(Clock::time_point now)
{
    if (m_closed || m_earned || SecondsSince(m_openedAt, now) < m_state.settings.placeDeadlineSeconds)
        return;
    m_state.LogLimited("placeless connections", "closed a connection that took no seat in time");
    Close(std::string());
}

void CRelayClient::RegisterSession(const std::string& sessionId)
{
    m_sessionId = sessionId;
    if (!sessionId.empty())
        m_state.sessions[sessionId] = shared_from_this();
}

std::shared_ptr<CRelayClient> CRelayClient::FindEarlierSession(const std::string& sessionId)
{
    auto found = m_state.sessions.find(sessionId);
    if (found == m_state.sessions.end())
        return nullptr;
    std::shared_ptr<CRelayClient> earlier = found->second.lock();
    return earlier.get() == this ? nullptr : earlier;
}

void CRelayClient::ReleaseHeld()
{
    m_state.ReleaseBuffered(m_heldBytes);
    m_heldBytes = 0;
    m_held.clear();
}

void CRelayClient::ForgetSession()
{
    auto found = m_state.sessions.find(m_sessionId);
    if (found != m_state.sessions.end() && found->second.lock().get() == this)
        m_state.sessions.erase(found);
}

} // namespace kesh5::relay
