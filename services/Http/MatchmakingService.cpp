#include "Http/MatchmakingService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>

#include <openssl/rand.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"
#include "Relay/RelayCodec.h"

namespace
{
// The game tells a vanished match and a full one apart by these names.
SUserReply MatchNotFound()
{
    return ServiceReply::Refuse("ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", "No such match");
}

SUserReply MatchFull()
{
    return ServiceReply::Refuse("ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "The match is full");
}

SUserReply TooManyMatches()
{
    return ServiceReply::Refuse("ERR_MATCHMAKING_TOO_MANY_MATCHES", "This player has too many open matches",
                                "Leave one first");
}

// Free club entries taken, by account.
constexpr const char* kClubEntryKind = "club_entry";

// A match its creator made private is watched by nobody else, whatever its metadata says later.
bool IsOpenToSpectators(const nlohmann::json& metadata)
{
    const auto flag = metadata.find("match_is_private");
    return !(flag != metadata.end() && flag->is_boolean() && flag->get<bool>());
}

// Bytes from the system's random source (the standard library's when OpenSSL has none to give).
void FillRandom(unsigned char* bytes, size_t count)
{
    if (RAND_bytes(bytes, static_cast<int>(count)) == 1)
        return;
    std::random_device device;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(device());
}

// Whether bytes may stand in a TARN frame's body, which ends at the first finish code.
bool TarnCarries(const std::string& bytes)
{
    return bytes.find(kesh5::relay::kTarnEnd) == std::string::npos;
}

SUserReply NotAPlayer()
{
    return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the match's players may change it", "Log in as one");
}

// The text list under the key; false when it is missing or holds anything but texts.
bool ReadMatchmakingTexts(const nlohmann::json& request, const char* key, std::vector<std::string>& out)
{
    auto found = request.find(key);
    if (found == request.end() || !found->is_array())
        return false;
    out.clear();
    for (const nlohmann::json& element : *found)
    {
        if (!element.is_string())
            return false;
        out.push_back(element.get<std::string>());
    }
    return true;
}

// True when the metadata passes every filter: {"parameter": key, "allowedValues": list or null,
// "excludedValues": list or null}. A metadata value must be among the allowed ones (when a list is
// given) and not among the excluded ones; a missing value counts as null.
bool MatchesFilter(const nlohmann::json& metadata, const nlohmann::json& filters)
{
    for (const nlohmann::json& filter : filters)
    {
        if (!filter.is_object() || !filter.contains("parameter") || !filter["parameter"].is_string())
            return false;
        const std::string key = filter["parameter"].get<std::string>();
        const nlohmann::json value = metadata.contains(key) ? metadata[key] : nlohmann::json();
        const auto listed = [&filter, &value](const char* name, bool& hasList)
        {
            hasList = false;
            auto list = filter.find(name);
            if (list == filter.end() || !list->is_array())
                return false;
            hasList = true;
            return std::find(list->begin(), list->end(), value) != list->end();
        };
        bool hasAllowed = false;
        bool hasExcluded = false;
        const bool allowed = listed("allowedValues", hasAllowed);
        const bool excluded = listed("excludedValues", hasExcluded);
        if ((hasAllowed && !allowed) || (hasExcluded && excluded))
            return false;
    }
    return true;
}

// The field at a dotted path below the match record ("metadata.players.host.name"), made with
// its parents as needed; null when the path is not below "metadata", too deep, or runs through
// something that is not an object.
nlohmann::json* ResolvePath(nlohmann::json& metadata, const std::string& path)
{
    const std::string prefix = "metadata.";
    if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size() ||
        std::count(path.begin(), path.end(), '.') > CMatchmakingService::kMaxPathDepth)
        return nullptr;
    nlohmann::json* target = &metadata;
    std::string rest = path.substr(prefix.size());
    for (size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.'))
    {
        nlohmann::json& next = (*target)[rest.substr(0, dot)];
        if (next.is_null())
            next = nlohmann::json::object();
        if (!next.is_object())
            return nullptr;
        target = &next;
        rest = rest.substr(dot + 1);
    }
    if (rest.empty())
        return nullptr;
    return &(*target)[rest];
}

// Applies one operation at a path: "inc:N" adds, "set:V" stores V read as JSON (else as text),
// "setraw:V" stores V as text.
bool ApplyModify(nlohmann::json& metadata, const std::string& path, const std::string& operation)
{
    nlohmann::json* target = ResolvePath(metadata, path);
    if (!target)
        return false;
    nlohmann::json& field = *target;
    if (operation.rfind("inc:", 0) == 0)
    {
        const nlohmann::json step = nlohmann::json::parse(operation.substr(4), nullptr, false);
        const auto fitsSigned = [](const nlohmann::json& value)
        {
            return value.is_number_integer() &&
                   !(value.is_number_unsigned() &&
                     value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
        };
        if (!fitsSigned(step) || !(field.is_null() || fitsSigned(field)))
            return false;
        int64_t sum = 0;
        if (__builtin_add_overflow(field.is_null() ? 0 : field.get<int64_t>(), step.get<int64_t>(), &sum))
            return false;
        field = sum;
        return true;
    }
    if (operation.rfind("setraw:", 0) == 0)
    {
        field = operation.substr(7);
        return true;
    }
    if (operation.rfind("set:", 0) == 0)
    {
        const nlohmann::json value = nlohmann::json::parse(operation.substr(4), nullptr, false);
        field = value.is_discarded() ? nlohmann::json(operation.substr(4)) : value;
        return true;
    }
    return false;
}

// Applies a list of "add:V" operations at a path: each V (read as a JSON number, text or flag,
// else kept as text) appended to the array there, which is made when missing.
bool ApplyAdd(nlohmann::json& metadata, const std::string& path, const nlohmann::json& operations)
{
    if (operations.empty() || operations.size() > CMatchmakingService::kMaxAddsPerPath)
        return false;
    nlohmann::json* target = ResolvePath(metadata, path);
    if (!target || !(target->is_null() || target->is_array()))
        return false;
    if (target->size() + operations.size() > CMatchmakingService::kMaxArrayLength)
        return false;
    nlohmann::json values = nlohmann::json::array();
    for (const nlohmann::json& operation : operations)
    {
        if (!operation.is_string() || operation.get<std::string>().rfind("add:", 0) != 0)
            return false;
        const std::string text = operation.get<std::string>().substr(4);
        const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        values.push_back(value.is_discarded() || value.is_structured() ? nlohmann::json(text) : value);
    }
    if (target->is_null())
        *target = nlohmann::json::array();
    for (nlohmann::json& value : values)
        target->push_back(std::move(value));
    return true;
}
} // namespace

CMatchmakingService::CMatchmakingService(CUserStore& users, std::function<int64_t()> nowMs)
    : m_users(users), m_nowMs(std::move(nowMs))
{
}

void CMatchmakingService::SetMaxMatches(size_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total != 0)
        m_maxMatches = std::min(total, kMaxMatches);
}

CMatchmakingService::~CMatchmakingService()
{
    StopHolding();
}

void CMatchmakingService::SetLongestSearchHold(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_longestHoldMs = std::clamp<int64_t>(ms, 0, kMaxFindHoldMs);
}

void CMatchmakingService::StopHolding()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopHolding = true;
    m_matchOpened.notify_all();
}

void CMatchmakingService::Register(CApiServer& server)
{
    using Json = nlohmann::json;
    const auto anonymous = [this](auto call)
    { return [this, call](const Json& request, const std::string&) { return std::invoke(call, this, request); }; };
    // Routes without "/anon/" act for the session's account.
    const auto named = [this](auto call)
    {
        return [this, call](const Json& request, const std::string& session)
        {
            const std::string brapiID = m_users.SessionUserID(session);
            return brapiID.empty() ? ServiceReply::NeedsSession() : std::invoke(call, this, request, brapiID);
        };
    };
    server.AddSessionOperation("/matchmaking/region",
                               [](const Json&, const std::string&) {
                                   return ServiceReply::Ok({{"region", "local"}});
                               });
    server.AddSessionOperation("/matchmaking/find", anonymous(&CMatchmakingService::Find));
    server.AddSessionOperation("/matchmaking/anon/create",
                               [this](const Json& request, const std::string& session)
                               {
                                   SUserReply refusal;
                                   return MayStoreNewMatch(request, refusal)
                                              ? Create(request, std::string(), m_users.SessionUserID(session))
                                              : refusal;
                               });
    server.AddSessionOperation("/matchmaking/create",
                               named(
                                   [](CMatchmakingService* self, const Json& request, const std::string& id)
                                   {
                                       SUserReply refusal;
                                       return self->MayStoreNewMatch(request, refusal) ? self->Create(request, id, id)
                                                                                       : refusal;
                                   }));
    server.AddSessionOperation("/matchmaking/anon/join", [this](const Json& request, const std::string& session)
                               { return Join(request, std::string(), m_users.SessionUserID(session)); });
    server.AddSessionOperation("/matchmaking/join",
                               named([](CMatchmakingService* self, const Json& request, const std::string& id)
                                     { return self->Join(request, id, id); }));
    server.AddSessionOperation("/matchmaking/anon/leave", [this](const Json& request, const std::string& session)
                               { return LeaveAnonymously(request, m_users.SessionUserID(session)); });
    server.AddSessionOperation("/matchmaking/leave", named(&CMatchmakingService::Leave));
    // Routes that change a match name the caller (empty when unsigned), who must be allowed to.
    const auto changing = [this](auto call)
    {
        return [this, call](const Json& request, const std::string& session)
        { return std::invoke(call, this, request, m_users.SessionUserID(session)); };
    };
    server.AddSessionOperation("/matchmaking/start", changing(&CMatchmakingService::Start));
    server.AddSessionOperation("/matchmaking/update", changing(&CMatchmakingService::Update));
    server.AddSessionOperation("/matchmaking/remove", changing(&CMatchmakingService::Remove));
    // A private match shows its whole record only to its players.
    server.AddSessionOperation("/matchmaking/get", changing(&CMatchmakingService::Get));
    server.AddSessionOperation("/matchmaking/migrate", changing(&CMatchmakingService::Migrate));
    server.AddSessionOperation("/matchmaking/play", [this](const Json& request, const std::string& session)
                               { return Play(request, m_users.SessionUserID(session)); });
    server.AddSessionOperation("/matchmaking/purge", changing(&CMatchmakingService::Purge));
    server.AddSessionOperation("/matchmaking/invite/set", changing(&CMatchmakingService::InviteSet));
    // Invitations are read only by the invited player and by the players of their match.
    server.AddSessionOperation("/matchmaking/invite/get", changing(&CMatchmakingService::InviteGet));
    server.AddSessionOperation("/matchmaking/invite/remove", changing(&CMatchmakingService::InviteRemove));
    server.AddSessionOperation("/matchmaking/relay/heartbeat", anonymous(&CMatchmakingService::RelayHeartbeat));
}

void CMatchmakingService::SetRelayAddress(const std::string& host, int port, const std::string& protocol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_relayHost = host;
    m_relayPort = port;
    m_relayProtocol = protocol == "UDP" ? "UDP" : "TCP";
}

void CMatchmakingService::SetClubChecks(CServiceDatabase& database, tClubMembership isMember)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pDatabase = &database;
    m_isClubMember = std::move(isMember);
}

void CMatchmakingService::SetClubRooms(const nlohmann::json& rooms)
{
    std::vector<std::string> club;
    if (rooms.is_array())
        for (const nlohmann::json& room : rooms)
        {
            std::string name;
            const auto types = room.is_object() ? room.find("roomTypes") : room.end();
            if (room.is_object() && ServiceReply::ReadText(room, "name", name) && types != room.end() &&
                types->is_array() && std::find(types->begin(), types->end(), "Club") != types->end())
                club.push_back(name);
        }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clubRooms = std::move(club);
}

void CMatchmakingService::SetFreeClubEntryPeriod(int64_t periodMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_freeClubEntryPeriodMs = std::max<int64_t>(periodMs, 0);
}

bool CMatchmakingService::MayEnterClubMatchLocked(const SMatch& match, const std::string& accountID,
                                                  SUserReply& refusal)
{
    auto room = match.metadata.find("match_room_name");
    if (room == match.metadata.end() || !room->is_string() ||
        std::find(m_clubRooms.begin(), m_clubRooms.end(), room->get<std::string>()) == m_clubRooms.end())
        return true;
    refusal = ServiceReply::Refuse(kClubRefusal, "Only club members may join this match",
                                   "Join the club, or wait for the next free entry");
    // Nobody unsigned can show a membership, nor be held to one free entry.
    if (accountID.empty())
        return false;
    if (m_isClubMember && m_isClubMember(accountID))
        return true;
    if (m_freeClubEntryPeriodMs <= 0 || m_pDatabase == nullptr)
        return false;
    // One free entry in each period, periods counted from 1970 as the game counts them.
    const int64_t now = m_nowMs();
    const int64_t periodStart = now - now % m_freeClubEntryPeriodMs;
    const nlohmann::json taken = nlohmann::json::parse(m_pDatabase->Record(kClubEntryKind, accountID), nullptr, false);
    int64_t lastMs = 0;
    if (taken.is_object() && !ServiceReply::ReadInteger(taken, "lastMs", lastMs))
        lastMs = 0;
    if (lastMs >= periodStart)
        return false;
    CServiceWrite write;
    write.Put(kClubEntryKind, accountID, nlohmann::json{{"lastMs", now}}.dump());
    if (!m_pDatabase->Commit(write))
    {
        refusal = ServiceReply::Refuse("ERR_INTERNAL", "The free entry could not be kept", "Try again later");
        return false;
    }
    return true;
}

SUserReply CMatchmakingService::Create(const nlohmann::json& request, const std::string& playerID,
                                       const std::string& accountID)
{
    std::string bucket;
    int64_t maxPlayers = 0;
    int64_t expiresIn = 0;
    auto metadata = request.find("metadata");
    const bool hasExpiry = request.contains("expiresIn");
    if (!ServiceReply::ReadText(request, "bucket", bucket) || bucket.empty() || bucket.size() > kMaxBucketLength ||
        !ServiceReply::ReadInteger(request, "maxPlayers", maxPlayers) || maxPlayers < 1 || maxPlayers > kMaxPlayers ||
        (hasExpiry && (!ServiceReply::ReadInteger(request, "expiresIn", expiresIn) || expiresIn < 0)) ||
        metadata == request.end() || !metadata->is_object())
        return ServiceReply::BadRequest("A match needs a bucket, 1 to 16 players and metadata");

    std::lock_guard<std::mutex> lock(m_mutex);
    DropExpiredLocked();
    if (HasAllItsMatchesLocked(accountID))
        return TooManyMatches();
    // Opening a club room's match enters it: the creator needs what a joiner needs.
    SUserReply clubRefusal;
    SMatch probe;
    probe.metadata = *metadata;
    if (!MayEnterClubMatchLocked(probe, accountID, clubRefusal))
        return clubRefusal;
    // Two searchers who gave up finding at the same moment would each wait alone in a match of
    // their own: the later one takes the free place of the other's instead.
    if (const auto waiting = WaitingQuickMatchLocked(bucket, maxPlayers, *metadata, playerID, accountID))
    {
        SMatch& match = m_matches[*waiting];
        match.lastActivityMs = m_nowMs();
        return AddPlayerLocked(*waiting, match, playerID, accountID);
    }
    SUserReply noRoom;
    if (!MakeRoomForNewMatchLocked(accountID, noRoom))
        return noRoom;
    const std::string matchID = NewMatchIDLocked();
    SMatch& match = m_matches[matchID];
    match.bucket = bucket;
    match.name = bucket + "-" + matchID;
    match.maxPlayers = maxPlayers;
    match.serial = ++m_matchSerial;
    match.openedUnsigned = accountID.empty();
    match.metadata = *metadata;
    match.openToSpectators = IsOpenToSpectators(*metadata);
    // The service places every match on its relay.
    match.metadata["relay_server_ip"] = m_relayHost;
    match.metadata["relay_server_port"] = m_relayPort;
    match.metadata["relay_server_protocol"] = m_relayProtocol;
    // "expiresIn" is in milliseconds.
    const int64_t now = m_nowMs();
    match.expiresMs = expiresIn > 0 ? now + std::min<int64_t>(expiresIn, kMaxInviteSeconds * 1000) : 0;
    match.lastActivityMs = now;
    // Held searches look at once.
    m_matchOpened.notify_all();
    return AddPlayerLocked(matchID, match, playerID, accountID);
}

std::optional<std::string> CMatchmakingService::WaitingQuickMatchLocked(const std::string& bucket, int64_t maxPlayers,
                                                                        const nlohmann::json& metadata,
                                                                        const std::string& playerID,
                                                                        const std::string& accountID) const
{
    // Private, rematch and tournament matches are entered by their id, never by their bucket; a
    // quick match says it is not private.
    const auto flag = metadata.find("match_is_private");
    if (flag == metadata.end() || !flag->is_boolean() || flag->get<bool>() || bucket == "private" ||
        bucket == "rematch" || bucket == "tournament" || bucket.rfind("BR-OPEN", 0) == 0)
        return std::nullopt;
    const auto tournament = metadata.find("tournament_id");
    if (tournament != metadata.end() && !(tournament->is_string() && tournament->get<std::string>().empty()))
        return std::nullopt;
    // The waiting match of somebody else that was touched longest ago.
    std::optional<std::string> oldest;
    int64_t oldestMs = 0;
    const auto waiting = m_waitingByBucket.find(bucket);
    if (waiting == m_waitingByBucket.end())
        return std::nullopt;
    const int64_t now = m_nowMs();
    for (const auto& [serial, matchID] : waiting->second)
    {
        const SMatch& match = m_matches.at(matchID);
        if (match.bucket != bucket || match.started || match.maxPlayers != maxPlayers || match.players.empty() ||
            static_cast<int64_t>(match.players.size()) >= match.maxPlayers || !IsOpenToSpectators(match.metadata) ||
            HasExpiredLocked(match, now))
            continue;
        const bool own = std::any_of(match.players.begin(), match.players.end(),
                                     [&](const SPlayer& player)
                                     {
                                         return (!playerID.empty() && player.globalID == playerID) ||
                                                (!accountID.empty() && player.accountID == accountID);
                                     });
        // Touched in the same millisecond: the earlier made.
        if (!own && (!oldest || match.lastActivityMs < oldestMs ||
                     (match.lastActivityMs == oldestMs && match.serial < m_matches.at(*oldest).serial)))
        {
            oldest = matchID;
            oldestMs = match.lastActivityMs;
        }
    }
    return oldest;
}

SUserReply CMatchmakingService::Find(const nlohmann::json& request)
{
    std::vector<std::string> buckets;
    std::vector<std::string> excluded;
    auto filter = request.find("metadataFilter");
    if (!ReadMatchmakingTexts(request, "buckets", buckets) ||
        !ReadMatchmakingTexts(request, "excludeMatches", excluded) || filter == request.end() || !filter->is_array())
        return ServiceReply::BadRequest("A search needs buckets, excluded matches and a metadata filter");
    // The service retries the search within the stage the client gives it, so that a match
    // created meanwhile is met at once rather than at the client's next stage.
    int64_t retries = 0;
    int64_t delayMs = 0;
    if ((request.contains("maxRetries") &&
         (!ServiceReply::ReadInteger(request, "maxRetries", retries) || retries < 0)) ||
        (request.contains("retryDelay") && (!ServiceReply::ReadInteger(request, "retryDelay", delayMs) || delayMs < 0)))
        return ServiceReply::BadRequest("A search's retries and their delay are whole numbers of 0 or more");
    retries = std::min(retries, kMaxFindHoldMs);
    delayMs = std::min(delayMs, kMaxFindHoldMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    const int64_t holdMs = std::min(retries * delayMs, m_longestHoldMs);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
    // Besides a new match, a place may free or a match may change: look again at each retry.
    const auto retryEvery = std::chrono::milliseconds(std::max<int64_t>(delayMs, 100));
    bool held = false;
    std::optional<std::string> found;
    while (true)
    {
        DropExpiredLocked();
        found = SearchLocked(buckets, excluded, *filter);
        const auto now = std::chrono::steady_clock::now();
        if (found || m_bStopHolding || now >= until)
            break;
        if (!held)
        {
            if (m_heldFinds >= kMaxHeldFinds)
                break;
            ++m_heldFinds;
            held = true;
        }
        m_matchOpened.wait_until(lock, std::min(until, now + retryEvery));
    }
    if (held)
        --m_heldFinds;
    if (found)
        return ServiceReply::Ok({{"foundMatch", true}, {"matchID", *found}});
    return ServiceReply::Ok({{"foundMatch", false}, {"matchID", ""}});
}

std::optional<std::string> CMatchmakingService::SearchLocked(const std::vector<std::string>& buckets,
                                                             const std::vector<std::string>& excluded,
                                                             const nlohmann::json& filter) const
{
    // Buckets in the order given; within one, the match that has waited longest, so that the
    // player who searched first is the first to be met.
    const int64_t now = m_nowMs();
    for (const std::string& bucket : buckets)
    {
        const auto waiting = m_waitingByBucket.find(bucket);
        if (waiting == m_waitingByBucket.end())
            continue;
        // Oldest first: the first that passes has waited longest.
        for (const auto& [serial, matchID] : waiting->second)
        {
            const SMatch& match = m_matches.at(matchID);
            // A private match is entered only by its code, which a search never hands out.
            if (match.started || IsEnteredByCode(match) ||
                static_cast<int64_t>(match.players.size()) >= match.maxPlayers || HasExpiredLocked(match, now) ||
                std::find(excluded.begin(), excluded.end(), matchID) != excluded.end() ||
                !MatchesFilter(match.metadata, filter))
                continue;
            return matchID;
        }
    }
    return std::nullopt;
}

SUserReply CMatchmakingService::Join(const nlohmann::json& request, const std::string& playerID,
                                     const std::string& accountID)
{
    std::string matchID;
    if (!ServiceReply::ReadText(request, "matchID", matchID))
        return ServiceReply::BadRequest("A join needs a matchID");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return MatchNotFound();
    // A player already in the match gets its place back; anybody else needs a free one.
    const bool member =
        std::any_of(match->players.begin(), match->players.end(),
                    [&](const SPlayer& player)
                    {
                        return (!playerID.empty() && player.globalID == playerID) ||
                               (playerID.empty() && !accountID.empty() && player.accountID == accountID);
                    });
    if (!member && static_cast<int64_t>(match->players.size()) >= match->maxPlayers)
        return MatchFull();
    SUserReply refusal;
    if (!member && !MayEnterClubMatchLocked(*match, accountID, refusal))
        return refusal;
    match->lastActivityMs = m_nowMs();
    return AddPlayerLocked(matchID, *match, playerID, accountID);
}

SUserReply CMatchmakingService::Start(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    if (!ServiceReply::ReadText(request, "matchID", matchID))
        return ServiceReply::BadRequest("A start needs a matchID");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return MatchNotFound();
    if (!MayChange(*match, callerID))
        return NotAPlayer();
    match->started = true;
    match->lastActivityMs = m_nowMs();
    IndexLocked(matchID, *match);
    if (m_listener)
        m_listener(matchID, match->metadata, PlayersOf(*match), true);
    return ServiceReply::Ok(nlohmann::json::object());
}

SUserReply CMatchmakingService::Update(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    auto modify = request.find("modify");
    if (!ServiceReply::ReadText(request, "matchID", matchID) || modify == request.end() || !modify->is_object())
        return ServiceReply::BadRequest("An update needs a matchID and a modify object");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return MatchNotFound();
    if (!MayChange(*match, callerID))
        return NotAPlayer();
    // All or nothing: the changes go to a copy first.
    nlohmann::json metadata = match->metadata;
    for (const auto& [path, operation] : modify->items())
    {
        if (IsServiceField(path))
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the services place a match on a relay");
        const bool applied = operation.is_array()
                                 ? ApplyAdd(metadata, path, operation)
                                 : operation.is_string() && ApplyModify(metadata, path, operation.get<std::string>());
        if (!applied)
            return ServiceReply::BadRequest("Cannot apply " + path);
    }
    // Moving a match into a club room enters it: the caller needs what a joiner needs.
    if (metadata.value("match_room_name", nlohmann::json()) !=
        match->metadata.value("match_room_name", nlohmann::json()))
    {
        SMatch probe;
        probe.metadata = metadata;
        SUserReply clubRefusal;
        if (!MayEnterClubMatchLocked(probe, callerID, clubRefusal))
            return clubRefusal;
    }
    // The metadata lives as long as the match: updates hold it to what a new match may keep (the
    // services' own relay fields may sit past it, so only growth is refused there).
    const size_t bytes = metadata.dump().size();
    if (bytes > kMaxMetadataBytes && bytes > match->metadata.dump().size())
        return ServiceReply::BadRequest("A match's metadata holds at most 16 KB");
    match->metadata = std::move(metadata);
    match->lastActivityMs = m_nowMs();
    if (m_listener && match->started)
        m_listener(matchID, match->metadata, PlayersOf(*match), false);
    return ServiceReply::Ok(nlohmann::json::object());
}

SUserReply CMatchmakingService::Leave(const nlohmann::json& request, const std::string& playerID)
{
    std::string matchID;
    std::string leaving = playerID;
    if (!ServiceReply::ReadText(request, "matchID", matchID) ||
        (playerID.empty() && !ServiceReply::ReadText(request, "playerGlobalID", leaving)))
        return ServiceReply::BadRequest("A leave needs a matchID and the player");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return ServiceReply::Ok({{"leftMatch", false}});
    auto& players = match->players;
    const auto before = players.size();
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [&leaving](const SPlayer& player) { return player.globalID == leaving; }),
                  players.end());
    const bool left = players.size() != before;
    // Nobody is left to play or remove it.
    if (players.empty())
        EraseMatchLocked(matchID);
    else if (left)
    {
        match->lastActivityMs = m_nowMs();
        IndexLocked(matchID, *match);
    }
    return ServiceReply::Ok({{"leftMatch", left}});
}

SUserReply CMatchmakingService::Remove(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    if (!ServiceReply::ReadText(request, "matchID", matchID))
        return ServiceReply::BadRequest("A removal needs a matchID");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (match && !MayChange(*match, callerID))
        return NotAPlayer();
    const bool removed = match != nullptr;
    if (removed)
        EraseMatchLocked(matchID);
    return ServiceReply::Ok({{"removed_match", removed}});
}

SUserReply CMatchmakingService::LeaveAnonymously(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    std::string leaving;
    if (!ServiceReply::ReadText(request, "matchID", matchID) ||
        !ServiceReply::ReadText(request, "playerGlobalID", leaving))
        return ServiceReply::BadRequest("A leave needs a matchID and the player");
    {
        // A player of the match takes itself or another player (the host a departed guest) out.
        std::lock_guard<std::mutex> lock(m_mutex);
        SMatch* match = FindLiveLocked(matchID);
        if (!match)
            return ServiceReply::Ok({{"leftMatch", false}});
        if (!MayChange(*match, callerID))
            return NotAPlayer();
    }
    return Leave(request, std::string());
}

SUserReply CMatchmakingService::Get(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    if (!ServiceReply::ReadText(request, "matchID", matchID))
        return ServiceReply::BadRequest("A look-up needs a matchID");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return MatchNotFound();
    // A private match is seen whole only by its players: a friend holding the code learns the
    // room it is played in, which the game checks before joining, and nothing else.
    nlohmann::json metadata = match->metadata;
    if (IsEnteredByCode(*match) && !MayChange(*match, callerID))
    {
        metadata = nlohmann::json::object();
        if (const auto room = match->metadata.find("match_room_crc"); room != match->metadata.end())
            metadata["match_room_crc"] = *room;
    }
    return ServiceReply::Ok(
        {{"match", {{"matchID", matchID}, {"playerCount", match->players.size()}, {"metadata", std::move(metadata)}}}});
}

SUserReply CMatchmakingService::Migrate(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    std::string previous;
    std::string next;
    if (!ServiceReply::ReadText(request, "matchID", matchID) ||
        !ServiceReply::ReadText(request, "previousBucket", previous) ||
        !ServiceReply::ReadText(request, "newBucket", next) || next.empty() || next.size() > kMaxBucketLength)
        return ServiceReply::BadRequest("A migration needs a matchID and both buckets");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match || match->bucket != previous)
        return ServiceReply::Ok({{"success", false}});
    if (!MayChange(*match, callerID))
        return NotAPlayer();
    match->bucket = next;
    IndexLocked(matchID, *match);
    return ServiceReply::Ok({{"success", true}});
}

SUserReply CMatchmakingService::Play(const nlohmann::json& request, const std::string& playerID)
{
    std::string bucket;
    int64_t score = 0;
    if (!ServiceReply::ReadText(request, "bucket", bucket) || bucket.empty() || bucket.size() > kMaxBucketLength ||
        !ServiceReply::ReadInteger(request, "score", score) || score < 0)
        return ServiceReply::BadRequest("Play needs a bucket and a score");
    std::lock_guard<std::mutex> lock(m_mutex);
    DropExpiredLocked();
    // Joins the oldest open match of the bucket, or opens one.
    std::string matchID;
    const int64_t now = m_nowMs();
    static const std::set<std::pair<uint64_t, std::string>> kNone;
    const auto waiting = m_waitingByBucket.find(bucket);
    for (const auto& [serial, id] : waiting == m_waitingByBucket.end() ? kNone : waiting->second)
    {
        const SMatch& match = m_matches.at(id);
        if (match.started || static_cast<int64_t>(match.players.size()) >= match.maxPlayers ||
            HasExpiredLocked(match, now))
            continue;
        // A club room's match takes only those who may enter it; the others play elsewhere.
        SUserReply clubRefusal;
        if (!MayEnterClubMatchLocked(match, playerID, clubRefusal))
            continue;
        matchID = id;
        break;
    }
    if (matchID.empty())
    {
        if (HasAllItsMatchesLocked(playerID))
            return TooManyMatches();
        SUserReply noRoom;
        if (!MakeRoomForNewMatchLocked(playerID, noRoom))
            return noRoom;
        matchID = NewMatchIDLocked();
        SMatch& match = m_matches[matchID];
        match.bucket = bucket;
        match.name = bucket + "-" + matchID;
        match.maxPlayers = 2;
        match.serial = ++m_matchSerial;
        match.openedUnsigned = playerID.empty();
        match.lastActivityMs = m_nowMs();
    }
    SMatch& match = m_matches[matchID];
    SUserReply joined = AddPlayerLocked(matchID, match, playerID, playerID);
    if (!joined.errorType.empty())
        return joined;
    return ServiceReply::Ok({{"matchID", matchID},
                             {"playerCount", match.players.size()},
                             {"playerGlobalID", joined.data["playerGlobalID"]},
                             {"playerLocalID", joined.data["playerLocalID"]},
                             {"metadata", {{"relay_server_ip", m_relayHost}, {"relay_server_port", m_relayPort}}},
                             {"ticketChecksum", joined.data["ticketChecksum"]},
                             {"maxPlayers", match.maxPlayers}});
}

SUserReply CMatchmakingService::Purge(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    if (!ServiceReply::ReadText(request, "matchID", matchID))
        return ServiceReply::BadRequest("A purge needs a matchID");
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (match && !MayChange(*match, callerID))
        return NotAPlayer();
    nlohmann::json removed = nlohmann::json::array();
    if (match)
    {
        EraseMatchLocked(matchID);
        removed.push_back(matchID);
    }
    // Invitations to a purged match go with it, also when the match itself had gone.
    DropInvitesOfMatchLocked(matchID);
    return ServiceReply::Ok({{"removed", removed}});
}

SUserReply CMatchmakingService::InviteSet(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    std::vector<std::string> providerIds;
    std::string type;
    std::string metadata;
    int64_t expiresIn = 0;
    if (!ServiceReply::ReadText(request, "matchID", matchID) ||
        !ReadMatchmakingTexts(request, "providerIds", providerIds) || !ServiceReply::ReadText(request, "type", type) ||
        !ServiceReply::ReadText(request, "metadata", metadata) ||
        !ServiceReply::ReadInteger(request, "expiresIn", expiresIn) || expiresIn < 0)
        return ServiceReply::BadRequest("An invitation needs a matchID, provider ids, a type, metadata and an expiry");
    if (providerIds.size() > kMaxInvitesPerCall || metadata.size() > kMaxInviteMetadata || type.empty() ||
        type.size() > kMaxInviteTypeLength ||
        std::any_of(providerIds.begin(), providerIds.end(),
                    [](const std::string& id) { return id.empty() || id.size() > kMaxProviderIdLength; }))
        return ServiceReply::BadRequest(
            "An invitation goes to at most 16 players of ids up to 64 characters, with a type up to 32 characters and "
            "at most 4096 bytes");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a player of a live match invites others to it.
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return MatchNotFound();
    if (!MayChange(*match, callerID))
        return NotAPlayer();
    DropStaleInvitesLocked();
    // One account sends a bounded share of the invitations kept, and all of them are bounded: past
    // the total, the sender with the most open gives up its oldest while it has more than the
    // caller would.
    const auto sent = m_invitesOf.find(callerID);
    const size_t held = sent == m_invitesOf.end() ? 0 : sent->second.size();
    if (held + providerIds.size() > kMaxInvitesPerSender ||
        (m_inviteCount + providerIds.size() > kMaxInvites && !FreeInviteRoomLocked(callerID, providerIds.size())))
        return ServiceReply::Refuse("ERR_MATCHMAKING_TOO_MANY_INVITES", "Too many invitations are open already",
                                    "Wait for some to be answered or to expire");
    const int64_t now = m_nowMs();
    // Every invitation expires: without an expiry, or with a longer one, after the longest.
    const int64_t lifetimeSeconds = expiresIn > 0 && expiresIn < kMaxInviteSeconds ? expiresIn : kMaxInviteSeconds;
    for (const std::string& providerId : providerIds)
    {
        const std::pair<std::string, std::string> key{providerId, type};
        std::vector<SInvite>& invites = m_invites[key];
        invites.push_back(SInvite{matchID, metadata, now, now + lifetimeSeconds * 1000, callerID, ++m_inviteSerial});
        IndexInviteLocked(key, invites.back());
        if (invites.size() > kMaxInvitesPerPlayer)
        {
            ForgetInviteLocked(key, invites.front());
            invites.erase(invites.begin());
        }
    }
    return ServiceReply::Ok({{"invites", InvitesJsonLocked(providerIds, type, callerID)}});
}

SUserReply CMatchmakingService::InviteGet(const nlohmann::json& request, const std::string& callerID)
{
    std::vector<std::string> providerIds;
    std::string type;
    if (!ReadMatchmakingTexts(request, "providerIds", providerIds) || !ServiceReply::ReadText(request, "type", type))
        return ServiceReply::BadRequest("Invitations are asked for by provider ids and a type");
    if (providerIds.size() > kMaxInvitesPerCall)
        return ServiceReply::BadRequest("Invitations are asked for at most 16 players at once");
    std::lock_guard<std::mutex> lock(m_mutex);
    DropStaleInvitesLocked();
    // The game polls before it has signed in: an unsigned caller is answered as one nobody has
    // invited, which shows no one's invitations and is not an error the game must report.
    if (callerID.empty())
        return ServiceReply::Ok({{"invites", InvitesJsonLocked(providerIds, type, std::string())}});
    return ServiceReply::Ok({{"invites", InvitesJsonLocked(providerIds, type, callerID)}});
}

SUserReply CMatchmakingService::InviteRemove(const nlohmann::json& request, const std::string& callerID)
{
    std::string matchID;
    std::string providerId;
    std::string type;
    if (!ServiceReply::ReadText(request, "matchID", matchID) ||
        !ServiceReply::ReadText(request, "providerId", providerId) || !ServiceReply::ReadText(request, "type", type))
        return ServiceReply::BadRequest("A removal needs a matchID, a provider id and a type");
    // The invited player, or a player of the match, takes an invitation back.
    const bool invited = !callerID.empty() && m_users.SteamUserID(providerId) == callerID;
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!invited && (!match || !MayChange(*match, callerID)))
        return NotAPlayer();
    const std::pair<std::string, std::string> key{providerId, type};
    const auto invites = m_invites.find(key);
    if (invites != m_invites.end())
    {
        std::erase_if(invites->second, [&](const SInvite& invite)
                      { return invite.matchID == matchID && ForgetInviteLocked(key, invite); });
        if (invites->second.empty())
            m_invites.erase(invites);
    }
    return ServiceReply::Ok({{"invites", InvitesJsonLocked({providerId}, type, callerID)}});
}

SUserReply CMatchmakingService::RelayHeartbeat(const nlohmann::json& request)
{
    int64_t port = 0;
    std::string metadata;
    int64_t duration = 0;
    int64_t load = 0;
    if (!ServiceReply::ReadInteger(request, "port", port) || port < 1 || port > 65535 ||
        !ServiceReply::ReadText(request, "metadata", metadata) ||
        !ServiceReply::ReadInteger(request, "duration", duration) || duration < 0 ||
        !ServiceReply::ReadInteger(request, "load", load) || load < 0)
        return ServiceReply::BadRequest("A heartbeat needs a port, metadata, a duration and a load");
    // A relay's heartbeat lasts a day at most; more would only overflow the expiry.
    if (duration > kMaxHeartbeatSeconds || metadata.size() > kMaxInviteMetadata)
    {
        SUserReply refusal = ServiceReply::BadRequest("A heartbeat lasts at most a day and carries at most 4096 bytes");
        refusal.status = 400;
        return refusal;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return ServiceReply::Ok({{"port", port},
                             {"metadata", metadata},
                             {"expiresAt", m_nowMs() + duration * 1000},
                             {"load", load},
                             {"region", "local"},
                             {"ip", m_relayHost}});
}

nlohmann::json CMatchmakingService::MatchJson(const std::string& matchID, const SMatch& match, const SPlayer& player)
{
    return {{"matchID", matchID},
            {"playerCount", match.players.size()},
            {"playerGlobalID", player.globalID},
            {"playerLocalID", player.localID},
            {"matchName", match.name},
            {"metadata", match.metadata},
            {"ticketChecksum", player.ticketChecksum}};
}

SUserReply CMatchmakingService::AddPlayerLocked(const std::string& matchID, SMatch& match, const std::string& playerID,
                                                const std::string& accountID)
{
    // A player already in the match is answered with its own place.
    for (const SPlayer& player : match.players)
        if ((!playerID.empty() && player.globalID == playerID) ||
            (playerID.empty() && !accountID.empty() && player.accountID == accountID))
            return ServiceReply::Ok(MatchJson(matchID, match, player));
    // An anonymous player gets a global id of its own for this match.
    const std::string globalID =
        playerID.empty() ? std::string(kAnonymousPrefix) + std::to_string(++m_anonCounter) : playerID;
    match.players.push_back(SPlayer{globalID, match.nextLocalID++, accountID, NewTicketChecksum()});
    IndexLocked(matchID, match);
    return ServiceReply::Ok(MatchJson(matchID, match, match.players.back()));
}

bool CMatchmakingService::HasAllItsMatchesLocked(const std::string& accountID) const
{
    if (accountID.empty())
        return false;
    const auto own = m_matchesOfAccount.find(accountID);
    if (own == m_matchesOfAccount.end())
        return false;
    const int64_t now = m_nowMs();
    const size_t open = static_cast<size_t>(std::count_if(own->second.begin(), own->second.end(),
                                                          [&](const std::string& matchID)
                                                          { return !HasExpiredLocked(m_matches.at(matchID), now); }));
    return open >= kMaxOpenMatchesPerAccount;
}

bool CMatchmakingService::IsEnteredByCode(const SMatch& match)
{
    return match.bucket == "private" || !match.openToSpectators || !IsOpenToSpectators(match.metadata);
}

bool CMatchmakingService::IsAnonymousPlayer(const std::string& globalID)
{
    return globalID.rfind(kAnonymousPrefix, 0) == 0;
}

bool CMatchmakingService::MayChange(const SMatch& match, const std::string& callerID)
{
    // Only a signed-in caller can prove it is one of the match's players.
    if (callerID.empty())
        return false;
    return std::any_of(match.players.begin(), match.players.end(),
                       [&callerID](const SPlayer& player)
                       { return player.accountID == callerID || player.globalID == callerID; });
}

CMatchmakingService::SMatch* CMatchmakingService::FindLiveLocked(const std::string& matchID)
{
    DropExpiredLocked();
    auto found = m_matches.find(matchID);
    if (found == m_matches.end())
        return nullptr;
    if (HasExpiredLocked(found->second, m_nowMs()))
    {
        EraseMatchLocked(matchID);
        return nullptr;
    }
    return &found->second;
}

bool CMatchmakingService::HasExpiredLocked(const SMatch& match, int64_t nowMs) const
{
    // The expiry bounds the wait for players: a started match is played out, and its players go
    // on updating its record until they leave it.
    if (match.expiresMs != 0 && !match.started)
        return match.expiresMs <= nowMs;
    return nowMs - match.lastActivityMs >= kAbandonedAfterMs;
}

void CMatchmakingService::DropExpiredLocked()
{
    const int64_t nowMs = m_nowMs();
    // A clock set back sweeps at once rather than waiting for it to come round again.
    if (nowMs >= m_lastSweepMs && nowMs - m_lastSweepMs < kSweepIntervalMs)
        return;
    m_lastSweepMs = nowMs;
    std::vector<std::string> expired;
    for (const auto& [matchID, match] : m_matches)
        if (HasExpiredLocked(match, nowMs))
            expired.push_back(matchID);
    for (const std::string& matchID : expired)
        EraseMatchLocked(matchID);
}

void CMatchmakingService::IndexLocked(const std::string& matchID, SMatch& match)
{
    UnindexLocked(matchID, match);
    const bool waiting =
        !match.started && !match.players.empty() && static_cast<int64_t>(match.players.size()) < match.maxPlayers;
    if (waiting)
        m_waitingByBucket[match.bucket].insert({match.serial, matchID});
    match.indexedBucket = match.bucket;
    match.indexedWaiting = waiting;
    for (const SPlayer& player : match.players)
        if (!player.accountID.empty() && std::find(match.indexedAccounts.begin(), match.indexedAccounts.end(),
                                                   player.accountID) == match.indexedAccounts.end())
        {
            match.indexedAccounts.push_back(player.accountID);
            m_matchesOfAccount[player.accountID].insert(matchID);
        }
    if (match.openedUnsigned)
        m_unsignedMatches.insert({match.serial, matchID});
}

void CMatchmakingService::UnindexLocked(const std::string& matchID, SMatch& match)
{
    if (match.indexedWaiting)
    {
        auto bucket = m_waitingByBucket.find(match.indexedBucket);
        if (bucket != m_waitingByBucket.end())
        {
            bucket->second.erase({match.serial, matchID});
            if (bucket->second.empty())
                m_waitingByBucket.erase(bucket);
        }
        match.indexedWaiting = false;
    }
    for (const std::string& account : match.indexedAccounts)
    {
        auto own = m_matchesOfAccount.find(account);
        if (own == m_matchesOfAccount.end())
            continue;
        own->second.erase(matchID);
        if (own->second.empty())
            m_matchesOfAccount.erase(own);
    }
    match.indexedAccounts.clear();
    m_unsignedMatches.erase({match.serial, matchID});
}

void CMatchmakingService::EraseMatchLocked(const std::string& matchID)
{
    auto found = m_matches.find(matchID);
    if (found == m_matches.end())
        return;
    UnindexLocked(matchID, found->second);
    m_matches.erase(found);
    DropInvitesOfMatchLocked(matchID);
}

bool CMatchmakingService::MakeRoomForNewMatchLocked(const std::string& accountID, SUserReply& refusal)
{
    refusal = ServiceReply::Refuse("ERR_MATCHMAKING_TOO_MANY_MATCHES", "The match-maker holds no more matches",
                                   "Try again shortly");
    // The oldest of a list of matches (by serial) that has not started; empty when all have.
    const auto oldestWaiting = [this](const auto& matches) -> std::string
    {
        for (const auto& entry : matches)
        {
            const std::string& matchID = entry.second;
            if (!m_matches.at(matchID).started)
                return matchID;
        }
        return std::string();
    };
    if (accountID.empty())
    {
        // One process unsigned would otherwise fill the store in seconds: such matches share a
        // small part of it, and the oldest of them that nobody has started makes room.
        const size_t share = std::max<size_t>(1, m_maxMatches / kUnsignedShareDivisor);
        if (m_unsignedMatches.size() >= share)
            DropExpiredLocked();
        while (m_unsignedMatches.size() >= share)
        {
            const std::string victim = oldestWaiting(m_unsignedMatches);
            if (victim.empty())
                return false;
            EraseMatchLocked(victim);
        }
    }
    if (m_matches.size() < m_maxMatches)
        return true;
    DropExpiredLocked();
    if (m_matches.size() < m_maxMatches)
        return true;
    if (accountID.empty())
        return false;
    // Full of signed-in players' matches, as many accounts of one process may make it: the account
    // holding the most gives up its oldest match that has not started, when it holds more than
    // the caller would.
    const auto own = m_matchesOfAccount.find(accountID);
    const size_t held = own == m_matchesOfAccount.end() ? 0 : own->second.size();
    const std::set<std::string>* largest = nullptr;
    for (const auto& [account, matches] : m_matchesOfAccount)
        if (!largest || matches.size() > largest->size())
            largest = &matches;
    if (!largest || largest->size() <= held + 1)
        return false;
    std::set<std::pair<uint64_t, std::string>> bySerial;
    for (const std::string& matchID : *largest)
        bySerial.insert({m_matches.at(matchID).serial, matchID});
    const std::string victim = oldestWaiting(bySerial);
    if (victim.empty())
        return false;
    EraseMatchLocked(victim);
    return true;
}

bool CMatchmakingService::MayStoreNewMatch(const nlohmann::json& request, SUserReply& refusal)
{
    // Metadata is kept for as long as the match lives, signed in or not: bounded in size, and the
    // matches in number.
    auto metadata = request.find("metadata");
    if (metadata != request.end() && metadata->dump().size() > kMaxMetadataBytes)
    {
        refusal = ServiceReply::BadRequest("A match's metadata holds at most 16 KB");
        return false;
    }
    // The number of matches is held where a match is opened (MakeRoomForNewMatchLocked).
    return true;
}

void CMatchmakingService::IndexInviteLocked(const std::pair<std::string, std::string>& key, const SInvite& invite)
{
    const InviteRef ref{invite.serial, key.first, key.second};
    std::set<InviteRef>& own = m_invitesOf[invite.inviter];
    if (!own.insert(ref).second)
        return;
    ResizeSenderLocked(invite.inviter, own.size() - 1, own.size());
    ++m_inviteCount;
    m_invitesOfMatch[invite.matchID].insert(ref);
    m_invitesByExpiry.insert({invite.expiresMs, ref});
}

bool CMatchmakingService::ForgetInviteLocked(const std::pair<std::string, std::string>& key, const SInvite& invite)
{
    const InviteRef ref{invite.serial, key.first, key.second};
    auto own = m_invitesOf.find(invite.inviter);
    if (own == m_invitesOf.end() || own->second.erase(ref) == 0)
        return true;
    ResizeSenderLocked(invite.inviter, own->second.size() + 1, own->second.size());
    if (own->second.empty())
        m_invitesOf.erase(own);
    --m_inviteCount;
    m_invitesByExpiry.erase({invite.expiresMs, ref});
    const auto ofMatch = m_invitesOfMatch.find(invite.matchID);
    if (ofMatch != m_invitesOfMatch.end())
    {
        ofMatch->second.erase(ref);
        if (ofMatch->second.empty())
            m_invitesOfMatch.erase(ofMatch);
    }
    return true;
}

void CMatchmakingService::RemoveInviteLocked(const InviteRef& invite)
{
    const auto& [serial, providerId, type] = invite;
    const std::pair<std::string, std::string> key{providerId, type};
    const auto list = m_invites.find(key);
    if (list == m_invites.end())
        return;
    std::erase_if(list->second, [&, serial = serial](const SInvite& kept)
                  { return kept.serial == serial && ForgetInviteLocked(key, kept); });
    if (list->second.empty())
        m_invites.erase(list);
}

void CMatchmakingService::DropInvitesOfMatchLocked(const std::string& matchID)
{
    const auto found = m_invitesOfMatch.find(matchID);
    if (found == m_invitesOfMatch.end())
        return;
    // A copy: each removal takes its invitation out of the match's set.
    const std::set<InviteRef> invites = found->second;
    for (const InviteRef& invite : invites)
        RemoveInviteLocked(invite);
}

void CMatchmakingService::ResizeSenderLocked(const std::string& sender, size_t before, size_t after)
{
    if (before > 0)
        m_sendersBySize.erase({before, sender});
    if (after > 0)
        m_sendersBySize.insert({after, sender});
}

bool CMatchmakingService::FreeInviteRoomLocked(const std::string& callerID, size_t count)
{
    const auto own = m_invitesOf.find(callerID);
    const size_t wanted = (own == m_invitesOf.end() ? 0 : own->second.size()) + count;
    while (m_inviteCount + count > kMaxInvites)
    {
        // The sender holding the most, other than the caller.
        auto largest = m_sendersBySize.rbegin();
        if (largest != m_sendersBySize.rend() && largest->second == callerID)
            ++largest;
        if (largest == m_sendersBySize.rend() || largest->first <= wanted)
            return false;
        const auto sent = m_invitesOf.find(largest->second);
        if (sent == m_invitesOf.end() || sent->second.empty())
            return false;
        const size_t before = m_inviteCount;
        const InviteRef oldest = *sent->second.begin(); // a copy: the removal erases it
        RemoveInviteLocked(oldest);
        if (m_inviteCount == before)
            return false;
    }
    return true;
}

void CMatchmakingService::DropStaleInvitesLocked()
{
    // An invitation goes when it expires (taken here, earliest first) or when its match goes
    // (with the match); it is never shown once either has happened.
    const int64_t now = m_nowMs();
    while (!m_invitesByExpiry.empty() && m_invitesByExpiry.begin()->first <= now)
    {
        const size_t before = m_inviteCount;
        const InviteRef invite = m_invitesByExpiry.begin()->second;
        RemoveInviteLocked(invite);
        // An entry whose list no longer holds it goes by itself.
        if (m_inviteCount == before)
            m_invitesByExpiry.erase(m_invitesByExpiry.begin());
    }
}

nlohmann::json CMatchmakingService::InvitesJsonLocked(const std::vector<std::string>& providerIds,
                                                      const std::string& type, const std::string& callerID)
{
    const int64_t now = m_nowMs();
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& providerId : providerIds)
    {
        nlohmann::json invites = nlohmann::json::array();
        // The invited player reads its own; a player of a match reads the match's.
        const bool invited = !callerID.empty() && m_users.SteamUserID(providerId) == callerID;
        auto found = m_invites.find({providerId, type});
        if (found != m_invites.end())
            for (const SInvite& invite : found->second)
            {
                auto match = m_matches.find(invite.matchID);
                const bool ofItsMatch = match != m_matches.end() && MayChange(match->second, callerID);
                if ((invited || ofItsMatch) && invite.expiresMs > now && match != m_matches.end() &&
                    !HasExpiredLocked(match->second, now))
                    invites.push_back({{"memberData", {{"matchID", invite.matchID}, {"metadata", invite.metadata}}},
                                       {"createdAt", invite.createdAt}});
            }
        list.push_back({{"providerId", providerId}, {"invites", invites}, {"type", type}});
    }
    return list;
}

std::vector<std::string> CMatchmakingService::PlayersOf(const SMatch& match)
{
    std::vector<std::string> players;
    for (const SPlayer& player : match.players)
        players.push_back(player.accountID.empty() ? player.globalID : player.accountID);
    return players;
}

std::string CMatchmakingService::NewMatchIDLocked()
{
    // Seven capitals and digits: the game takes a match id into addresses and file names only so,
    // its players type it as a private match's code, and its replay search finds a match by its id
    // only when the text is seven characters long. All seven random (36^7, about 2^36), so that
    // nobody finds a match by counting; an id still in use is drawn again. Seats never rest on the
    // id: the relay asks for the player's own ticket checksum. The id goes into the relay ticket,
    // whose TARN frame ends at "FN": an id holding it could never be sent, and its match never seated.
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr size_t kIdLength = 7;
    std::string id;
    do
    {
        unsigned char random[kIdLength];
        FillRandom(random, sizeof(random));
        id.clear();
        for (unsigned char byte : random)
            id.push_back(kDigits[byte % 36]);
    } while (m_matches.count(id) != 0 || !TarnCarries(id));
    return id;
}

uint32_t CMatchmakingService::NewTicketChecksum()
{
    // The checksum travels in the ticket as its four bytes (least significant first), where a
    // TARN frame may not hold "FN" either.
    unsigned char bytes[4];
    do
        FillRandom(bytes, sizeof(bytes));
    while (!TarnCarries(std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes))));
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool CMatchmakingService::IsServiceField(const std::string& path)
{
    for (const char* field :
         {"metadata.relay_server_ip", "metadata.relay_server_port", "metadata.relay_server_protocol"})
    {
        const std::string name = field;
        if (path == name || path.rfind(name + ".", 0) == 0)
            return true;
    }
    return false;
}

std::optional<CMatchmakingService::SRelaySeatGrant>
CMatchmakingService::AdmitRelaySeat(const std::string& matchID, uint32_t slot, uint32_t checksum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match || match->relayClosed || slot > 1)
        return std::nullopt;
    for (const SPlayer& player : match->players)
    {
        // The host sits in slot 0, every other player in slot 1, as the game seats them.
        const uint32_t playerSlot = player.localID == 1 ? 0 : 1;
        if (playerSlot != slot || player.ticketChecksum != checksum)
            continue;
        const std::string name = player.accountID.empty() ? player.globalID : player.accountID;
        match->relaySeats[slot] = name;
        match->lastActivityMs = m_nowMs();
        return SRelaySeatGrant{name, match->openToSpectators};
    }
    return std::nullopt;
}

void CMatchmakingService::RelayRoomClosed(const std::string& matchID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (SMatch* match = FindLiveLocked(matchID))
        match->relayClosed = true;
}

std::optional<std::vector<std::string>> CMatchmakingService::AccountsOfMatch(const std::string& matchID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SMatch* match = FindLiveLocked(matchID);
    if (!match)
        return std::nullopt;
    std::vector<std::string> accounts;
    for (const SPlayer& player : match->players)
        if (!player.accountID.empty())
            accounts.push_back(player.accountID);
    for (const std::string& seated : match->relaySeats)
        if (!seated.empty())
            accounts.push_back(seated);
    return accounts;
}
