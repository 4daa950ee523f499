#include "Http/TournamentChannels.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Http/TournamentIndex.h"
#include "Http/UserStore.h"

namespace
{
// The message kinds the rules tell apart.
enum : uint64_t
{
    kJoin = 1002,
    kLeave = 1003,
    kStart = 1004,
    kModifyState = 1005,
    kSetStartTime = 1007,
    kForfeit = 1008,
    kJoinByObject = 1051,
    kCancel = 1098,
    kComplete = 1099,
    kMapMatching = 1102,
    kMapInGame = 1103,
    kMapOtherState = 1105,
    kRelayResult = 1107,
    kRelayResultAgain = 1108,
    kAdminNotifyDoubleForfeit = 1201,
    kAdminDecision = 1301,
};

// A decision's value that sends a map back to be played again.
constexpr int64_t kResetMap = 4;

// A decimal text as the readers take it: 0 when it holds no number.
uint64_t DecimalOf(const std::string& text)
{
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// A member read only when it has the kind asked for.
template <typename T> T Member(const nlohmann::json& object, const char* key, T fallback)
{
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    if constexpr (std::is_same_v<T, bool>)
        return found->is_boolean() ? found->get<bool>() : fallback;
    else if constexpr (std::is_same_v<T, std::string>)
        return found->is_string() ? found->get<std::string>() : fallback;
    else
        return found->is_number_integer() ? found->get<T>() : fallback;
}

// The round, matchup and map a map state's body names; -1 each where it names none.
CTournamentBracketOutcome::tPosition MapOfChange(const nlohmann::json& change)
{
    const nlohmann::json position = change.is_object() ? change.value("position", nlohmann::json()) : nlohmann::json();
    return {Member<int32_t>(position, "round", -1), Member<int32_t>(position, "match", -1),
            Member<int32_t>(position, "map", -1)};
}
} // namespace

CTournamentChannels::CTournamentChannels(CTournamentIndex& index, CUserStore& users, std::string serviceSender)
    : m_index(index), m_users(users), m_serviceSender(std::move(serviceSender))
{
}

bool CTournamentChannels::IsTournamentChannel(const std::string& channel)
{
    return channel.rfind(kChannelPrefix, 0) == 0 && channel != kInboxChannel;
}

std::string CTournamentChannels::IdOf(const std::string& channel)
{
    return channel.substr(std::char_traits<char>::length(kChannelPrefix));
}

bool CTournamentChannels::IsBeforeStart(const STournament& tournament, uint64_t createdAt)
{
    return tournament.startAt == 0 || createdAt < tournament.startAt;
}

bool CTournamentChannels::IsPlayer(const STournament& tournament, const std::string& id) const
{
    return std::find(tournament.players.begin(), tournament.players.end(), id) != tournament.players.end();
}

std::string CTournamentChannels::Admit(const SPost& post)
{
    const std::string id = IdOf(post.channel);
    const std::string creator = m_index.CreatorOf(id);
    if (creator.empty())
        return "No such tournament";
    const bool fromService = post.sender == m_serviceSender;
    const bool fromCreator = post.sender == creator;

    std::lock_guard<std::mutex> lock(m_mutex);
    const STournament& tournament = m_tournaments[id];
    if (post.type == kCreateType)
    {
        if (!fromCreator)
            return "Only the tournament's creator opens its channel";
        return tournament.created ? "The tournament has been created already" : std::string();
    }
    if (!tournament.created)
        return "The tournament has not been created";
    const bool fromPlayer = IsPlayer(tournament, post.sender);
    switch (post.type)
    {
    case kJoin:
        if (!tournament.openID.empty())
            return "A player enters an open's tournament only through the open";
        if (post.payload != post.sender)
            return "A player joins only as itself";
        if (fromPlayer)
            return std::string();
        if (tournament.completed || !IsBeforeStart(tournament, post.createdAt))
            return "The tournament has started";
        if (static_cast<int64_t>(tournament.players.size()) >= tournament.maxPlayers)
            return "The tournament is full";
        return std::string();
    case kStart:
    case kModifyState:
    case kSetStartTime:
    case kCancel:
        return fromCreator ? std::string() : "Only the tournament's creator changes it so";
    case kJoinByObject:
    case kComplete:
    case kRelayResult:
    case kRelayResultAgain:
        return fromService ? std::string() : "Only the services post this";
    case kAdminNotifyDoubleForfeit:
    case kAdminDecision:
        return fromService || fromCreator ? std::string() : "Only the services or the creator decide this";
    case kLeave:
    case kForfeit:
    {
        if (!fromPlayer && !fromCreator)
            return "Only the tournament's players post here";
        const nlohmann::json body = nlohmann::json::parse(post.payload, nullptr, false);
        if (!fromCreator && Member(body, "id", std::string()) != post.sender)
            return "A player leaves only as itself";
        return std::string();
    }
    case kMapMatching:
        if (!fromPlayer && !fromService)
            return "Only the tournament's players post here";
        // A map once in game is not matched again: its players would meet in a second match
        // for a map already played, unless a decision sent it back to be played again.
        if (tournament.mapsInGame.contains(MapOfChange(nlohmann::json::parse(post.payload, nullptr, false))))
            return "The map is in game already";
        return std::string();
    default:
        return fromPlayer || fromService ? std::string() : "Only the tournament's players post here";
    }
}

void CTournamentChannels::ApplyCreateLocked(STournament& tournament, const SPost& post)
{
    const nlohmann::json body = nlohmann::json::parse(post.payload, nullptr, false);
    const nlohmann::json rules = body.is_object() ? body.value("rules", nlohmann::json()) : nlohmann::json();
    const nlohmann::json state = body.is_object() ? body.value("state", nlohmann::json()) : nlohmann::json();
    const nlohmann::json open = body.is_object() ? body.value("open", nlohmann::json()) : nlohmann::json();
    tournament.created = true;
    tournament.openID = Member(open, "openId", std::string());
    tournament.seasonID = Member(open, "seasonId", std::string());
    tournament.nextTournament = Member(open, "nextTournament", std::string());
    tournament.creator = post.sender;
    if (post.sender == m_serviceSender && !tournament.openID.empty())
        m_progressionPrefixes.insert(ProgressionChannel(tournament.seasonID, tournament.openID, std::string()));
    tournament.creatorIsPlayer = Member(rules, "creatorIsPlayer", false);
    tournament.maxPlayers = std::clamp<int32_t>(Member<int32_t>(rules, "maxPlayers", 0), 0, 1024);
    tournament.mapsPerGame = std::clamp<int32_t>(Member<int32_t>(rules, "mapsPerGame", 1), 1, 99);
    tournament.startAt = Member<uint64_t>(state, "startAt", 0);
    tournament.players.clear();
    if (tournament.creatorIsPlayer)
        tournament.players.push_back(post.sender);
}

std::vector<CTournamentChannels::SServicePost> CTournamentChannels::Observe(const SPost& post, bool replay)
{
    std::vector<SServicePost> replies;
    const std::string id = IdOf(post.channel);
    std::lock_guard<std::mutex> lock(m_mutex);
    STournament& tournament = m_tournaments[id];
    tournament.lastPostAt = std::max(tournament.lastPostAt, post.createdAt);
    bool changed = false;
    switch (post.type)
    {
    case kCreateType:
        ApplyCreateLocked(tournament, post);
        changed = true;
        replies.push_back(InboxNote(post.sender, id));
        break;
    case kJoin:
        if (!IsPlayer(tournament, post.sender) && IsBeforeStart(tournament, post.createdAt) &&
            static_cast<int64_t>(tournament.players.size()) < tournament.maxPlayers)
        {
            tournament.players.push_back(post.sender);
            changed = true;
        }
        replies.push_back(InboxNote(post.sender, id));
        break;
    case kJoinByObject:
    {
        const std::string player = Member(nlohmann::json::parse(post.payload, nullptr, false), "id", std::string());
        if (!player.empty() && !IsPlayer(tournament, player) && IsBeforeStart(tournament, post.createdAt) &&
            static_cast<int64_t>(tournament.players.size()) < tournament.maxPlayers)
        {
            tournament.players.push_back(player);
            changed = true;
            replies.push_back(InboxNote(player, id, &tournament));
            if (IsOpenStageLocked(tournament))
                replies.push_back(ProgressionNoteLocked(player, id, tournament));
        }
        break;
    }
    case kLeave:
    {
        // Only a leave before the start gives the seat back; later it forfeits the player's maps.
        const nlohmann::json body = nlohmann::json::parse(post.payload, nullptr, false);
        const std::string player = Member(body, "id", std::string());
        const nlohmann::json position = nlohmann::json::parse(Member(body, "position", std::string()), nullptr, false);
        const int32_t round = Member<int32_t>(position, "round", -1);
        auto seat = std::find(tournament.players.begin(), tournament.players.end(), player);
        if (round == -1 && seat != tournament.players.end() && IsBeforeStart(tournament, post.createdAt))
        {
            tournament.players.erase(seat);
            changed = true;
            replies.push_back(InboxNote(player, "LEAVE"));
        }
        else if (TallyForfeitLocked(tournament, post))
        {
            changed = true;
            AppendCompletionLocked(id, tournament, replies);
        }
        break;
    }
    case kForfeit:
        if (TallyForfeitLocked(tournament, post))
        {
            changed = true;
            AppendCompletionLocked(id, tournament, replies);
        }
        break;
    case kStart:
        tournament.startAt = post.createdAt + DecimalOf(post.payload);
        changed = true;
        break;
    case kSetStartTime:
        if (DecimalOf(post.payload) != 0)
            tournament.startAt = DecimalOf(post.payload);
        changed = true;
        break;
    case kModifyState:
    {
        const nlohmann::json state = nlohmann::json::parse(post.payload, nullptr, false);
        tournament.startAt = Member<uint64_t>(state, "startAt", 0);
        tournament.completed = Member(state, "completed", false);
        tournament.cancelled = false;
        changed = true;
        break;
    }
    case kCancel:
        tournament.completed = tournament.cancelled = true;
        changed = true;
        break;
    case kComplete:
        tournament.completed = true;
        changed = true;
        break;
    case kRelayResult:
    case kRelayResultAgain:
    case kAdminDecision:
        if ((post.sender == m_serviceSender || post.sender == tournament.creator) &&
            TallyVerdictLocked(tournament, post))
        {
            changed = true;
            AppendCompletionLocked(id, tournament, replies);
        }
        break;
    default:
        break;
    }
    // A map's state names the relay match its players meet in, and the side of the poster.
    if (post.type >= kMapMatching && post.type <= kMapOtherState && IsPlayer(tournament, post.sender))
    {
        const nlohmann::json body = nlohmann::json::parse(post.payload, nullptr, false);
        const std::string matchId = Member(body, "matchId", std::string());
        const nlohmann::json position = body.is_object() ? body.value("position", nlohmann::json()) : nlohmann::json();
        const int32_t side = Member<int32_t>(position, "side", -1);
        const CTournamentBracketOutcome::tPosition map = MapOfChange(body);
        if (post.type == kMapInGame && std::get<0>(map) >= 0 && std::get<1>(map) >= 0 && std::get<2>(map) >= 0)
            tournament.mapsInGame.insert(map);
        if (!matchId.empty() && (side == 0 || side == 1))
        {
            SMatch& match = m_matches[matchId];
            if (match.tournament.empty() || match.tournament == id)
            {
                match.tournament = id;
                match.round = Member<int32_t>(position, "round", -1);
                match.match = Member<int32_t>(position, "match", -1);
                match.map = Member<int32_t>(position, "map", -1);
                match.sides[post.sender] = side;
            }
        }
    }
    if (replay)
        return {};
    if (changed)
        PublishLocked(id, tournament);
    return replies;
}

std::vector<CTournamentChannels::SServicePost>
CTournamentChannels::MatchDecided(const std::string& matchId, const std::string& defeated, const std::string& winner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_matches.find(matchId);
    if (found == m_matches.end() || found->second.decided)
        return {};
    SMatch& match = found->second;
    STournament& tournament = m_tournaments[match.tournament];
    if (!IsPlayer(tournament, defeated) || !IsPlayer(tournament, winner) || match.round < 0 || match.match < 0 ||
        match.map < 0)
        return {};
    // The winner's side, from its own post or else from its opponent's.
    int32_t winnerSide = -1;
    if (auto side = match.sides.find(winner); side != match.sides.end())
        winnerSide = side->second;
    else if (auto other = match.sides.find(defeated); other != match.sides.end())
        winnerSide = 1 - other->second;
    if (winnerSide != 0 && winnerSide != 1)
        return {};
    match.decided = true;

    // Its tally, and the end of the tournament, follow when the verdict is observed on the channel,
    // so that a restart reads them back from it.
    std::array<int32_t, 2> results{0, 0};
    results[static_cast<size_t>(winnerSide)] = 1;
    const nlohmann::json verdict = {
        {"position", {{"round", match.round}, {"match", match.match}, {"map", match.map}, {"side", winnerSide}}},
        {"matchId", matchId},
        {"results", results}};
    return {{kChannelPrefix + match.tournament, std::string(), kRelayResult, verdict.dump()}};
}

bool CTournamentChannels::TallyVerdictLocked(STournament& tournament, const SPost& post)
{
    const nlohmann::json body = nlohmann::json::parse(post.payload, nullptr, false);
    const nlohmann::json position = body.is_object() ? body.value("position", nlohmann::json()) : nlohmann::json();
    const nlohmann::json results = body.is_object() ? body.value("results", nlohmann::json()) : nlohmann::json();
    const int32_t round = Member<int32_t>(position, "round", -1);
    const int32_t matchup = Member<int32_t>(position, "match", -1);
    const int32_t map = Member<int32_t>(position, "map", -1);
    if (round < 0 || matchup < 0 || map < 0 || !results.is_array() || results.size() != 2)
        return false;
    if (post.type != kAdminDecision)
        if (auto match = m_matches.find(Member(body, "matchId", std::string())); match != m_matches.end())
            match->second.decided = true;
    std::array<int32_t, 2> sides{};
    for (size_t side = 0; side < 2; ++side)
    {
        const int64_t value = results[side].is_number_integer() ? results[side].get<int64_t>() : -1;
        if (value == kResetMap)
        {
            tournament.mapResults.erase({round, matchup, map});
            tournament.mapsInGame.erase({round, matchup, map});
            return false;
        }
        if (value < CTournamentBracketOutcome::kLost || value > CTournamentBracketOutcome::kBye)
            return false;
        sides[side] = static_cast<int32_t>(value);
    }
    // A map counts once, by its latest verdict: a repeat changes nothing, a map reset and played
    // again is decided anew.
    tournament.mapResults.insert_or_assign({round, matchup, map}, sides);
    return CompleteIfFinalDecidedLocked(tournament);
}

bool CTournamentChannels::TallyForfeitLocked(STournament& tournament, const SPost& post)
{
    const nlohmann::json body = nlohmann::json::parse(post.payload, nullptr, false);
    const nlohmann::json position = nlohmann::json::parse(Member(body, "position", std::string()), nullptr, false);
    const int32_t round = Member<int32_t>(position, "round", -1);
    const int32_t matchup = Member<int32_t>(position, "match", -1);
    const int32_t side = Member<int32_t>(position, "side", -1);
    // Before the start there is no bracket to forfeit in.
    const std::string player = Member(body, "id", std::string());
    if (round < 0 || matchup < 0 || (side != 0 && side != 1) || IsBeforeStart(tournament, post.createdAt) ||
        !IsPlayer(tournament, player))
        return false;
    // Only the leaver's own seat is forfeited, whatever side the message names.
    if (CTournamentBracketOutcome::PlayerAt(BracketOf(tournament), {round, matchup, side}) != player)
        return false;
    tournament.forfeits.emplace_back(round, matchup, side);
    return CompleteIfFinalDecidedLocked(tournament);
}

CTournamentBracketOutcome::SInput CTournamentChannels::BracketOf(const STournament& tournament)
{
    return {.players = tournament.players,
            .seed = tournament.startAt,
            .maxPlayers = tournament.maxPlayers,
            .mapsPerGame = tournament.mapsPerGame,
            .mapResults = tournament.mapResults,
            .forfeits = tournament.forfeits};
}

void CTournamentChannels::SeatTogether(const std::string& first, const std::string& second)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seatTogether = {first, second};
}

uint64_t CTournamentChannels::StampOf(const SPost& post)
{
    if (post.type != kStart)
        return post.createdAt;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tournaments.find(IdOf(post.channel));
    if (found == m_tournaments.end() || m_seatTogether[0].empty() || !IsPlayer(found->second, m_seatTogether[0]) ||
        !IsPlayer(found->second, m_seatTogether[1]))
        return post.createdAt;
    CTournamentBracketOutcome::SInput input = BracketOf(found->second);
    const uint64_t delay = DecimalOf(post.payload);
    const uint64_t earliest =
        std::max(found->second.lastPostAt, post.createdAt - std::min(post.createdAt, kMostStampShiftMs));
    for (uint64_t stamp = post.createdAt; stamp >= earliest && stamp != 0; --stamp)
    {
        input.seed = stamp + delay;
        for (const std::array<std::string, 2>& seats : CTournamentBracketOutcome::SeatFirstRound(input))
        {
            const bool together = (seats[0] == m_seatTogether[0] && seats[1] == m_seatTogether[1]) ||
                                  (seats[0] == m_seatTogether[1] && seats[1] == m_seatTogether[0]);
            if (together)
                return stamp;
        }
    }
    return post.createdAt;
}

bool CTournamentChannels::CompleteIfFinalDecidedLocked(STournament& tournament) const
{
    if (tournament.completed || tournament.startAt == 0)
        return false;
    if (!CTournamentBracketOutcome::IsFinalDecided(BracketOf(tournament)))
        return false;
    tournament.completed = true;
    return true;
}

bool CTournamentChannels::IsOpenStageLocked(const STournament& tournament) const
{
    // Only the services' own create names an open whose progression they keep: a player's
    // tournament that names one in its create moves nobody anywhere.
    return tournament.created && tournament.creator == m_serviceSender && !tournament.openID.empty() &&
           !tournament.seasonID.empty();
}

void CTournamentChannels::AppendCompletionLocked(const std::string& id, const STournament& tournament,
                                                 std::vector<SServicePost>& replies) const
{
    // 1. The end, on the tournament's own channel.
    replies.push_back({kChannelPrefix + id, std::string(), kComplete, std::string()});
    if (!IsOpenStageLocked(tournament) || tournament.nextTournament.empty())
        return;
    const auto next = m_tournaments.find(tournament.nextTournament);
    if (next == m_tournaments.end() || !IsOpenStageLocked(next->second) || next->second.openID != tournament.openID ||
        next->second.seasonID != tournament.seasonID)
        return;
    // 2. An open's winner moves on: the services seat it in the next stage's tournament, which
    // tells its inbox and its progression.
    const std::string winner = CTournamentBracketOutcome::Winner(BracketOf(tournament));
    if (!winner.empty())
        replies.push_back({kChannelPrefix + tournament.nextTournament, std::string(), kJoinByObject,
                           nlohmann::json{{"id", winner}}.dump()});
    // 3. Once every tournament feeding it has ended, the next one has all the players it will
    // get and starts, unless its stage keeps a start time of its own.
    if (next->second.startAt != 0 || next->second.completed)
        return;
    const bool fed = std::all_of(m_tournaments.begin(), m_tournaments.end(),
                                 [&](const auto& entry)
                                 {
                                     const STournament& feeder = entry.second;
                                     return feeder.nextTournament != tournament.nextTournament ||
                                            !IsOpenStageLocked(feeder) || feeder.completed;
                                 });
    if (fed)
        replies.push_back({kChannelPrefix + tournament.nextTournament, std::string(), kStart, "0"});
}

CTournamentChannels::SServicePost CTournamentChannels::ProgressionNoteLocked(const std::string& player,
                                                                             const std::string& tournamentId,
                                                                             const STournament& tournament) const
{
    // The tournament the player came from: the ended feeder it won; none for a first seat.
    std::string source;
    for (const auto& [feederId, feeder] : m_tournaments)
    {
        if (feeder.nextTournament == tournamentId && feeder.completed && IsOpenStageLocked(feeder) &&
            CTournamentBracketOutcome::Winner(BracketOf(feeder)) == player)
        {
            source = feederId;
            break;
        }
    }
    const nlohmann::json move = {{"id", player}, {"sourceTournament", source}, {"destinationTournament", tournamentId}};
    return {ProgressionChannel(tournament.seasonID, tournament.openID, player), std::string(), kProgressionType,
            move.dump()};
}

std::string CTournamentChannels::ProgressionChannel(const std::string& seasonID, const std::string& openID,
                                                    const std::string& player)
{
    return seasonID + "_" + openID + "_" + player;
}

bool CTournamentChannels::IsProgressionChannel(const std::string& channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The prefixes are few: one an open.
    return std::any_of(m_progressionPrefixes.begin(), m_progressionPrefixes.end(),
                       [&](const std::string& prefix) { return channel.rfind(prefix, 0) == 0; });
}

void CTournamentChannels::PublishLocked(const std::string& id, const STournament& tournament)
{
    nlohmann::json names = nlohmann::json::array();
    for (const std::string& player : tournament.players)
    {
        const nlohmann::json user = m_users.FindUser(player);
        names.push_back(user.is_object() ? user.value("displayName", std::string()) : std::string());
    }
    const int64_t count = static_cast<int64_t>(tournament.players.size());
    m_index.SetServiceKeys(id, {{"playerIds", tournament.players},
                                {"playerNames", names},
                                {"playerCount", count},
                                {"isFull", tournament.maxPlayers > 0 && count >= tournament.maxPlayers},
                                {"startAt", tournament.startAt},
                                {"completed", tournament.completed},
                                {"cancelled", tournament.cancelled}});
}

CTournamentChannels::SServicePost CTournamentChannels::InboxNote(const std::string& player,
                                                                 const std::string& tournamentId,
                                                                 const STournament* tournament) const
{
    const nlohmann::json note = {{"tournamentID", tournamentId},
                                 {"openID", tournament != nullptr ? tournament->openID : std::string()},
                                 {"seasonID", tournament != nullptr ? tournament->seasonID : std::string()}};
    return {kInboxChannel, player, kInboxType, note.dump()};
}
