#include "Http/GuildService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
// When each removed player was removed from each clan.
const char* const kKickKind = "guild_kick";

SUserReply GuildRefusal(const char* type, const std::string& reason)
{
    return ServiceReply::Refuse(type, reason);
}

SUserReply GuildDenied()
{
    return GuildRefusal("ERR_GUILD_PERMISSION_DENIED", "The member lacks the permission for this");
}

bool HasBits(uint64_t level, uint64_t bits)
{
    return (level & bits) == bits;
}

std::string LowerGuildText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ReadGuildTexts(const nlohmann::json& request, const char* key, std::vector<std::string>& out)
{
    auto found = request.find(key);
    if (found == request.end() || !found->is_array())
        return false;
    for (const nlohmann::json& element : *found)
    {
        if (!element.is_string())
            return false;
        out.push_back(element.get<std::string>());
    }
    return true;
}

bool ValidGuildStatus(const std::string& status)
{
    return status == "OPEN" || status == "FILTERED" || status == "CLOSED";
}

// The query's parts at the top level: split at the separator outside parentheses and escapes.
std::vector<std::string> SplitGuildQuery(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size())
        {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (depth == 0 && text.compare(i, separator.size(), separator) == 0)
        {
            parts.push_back(current);
            current.clear();
            i += separator.size() - 1;
            continue;
        }
        current += c;
    }
    parts.push_back(current);
    return parts;
}

std::string UnescapeGuildQuery(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// The text inside "<field>:(" and ")", or false when the term is not of that field.
bool GuildQueryField(const std::string& term, const std::string& field, std::string& inside)
{
    const std::string head = field + ":(";
    if (term.size() < head.size() + 1 || term.compare(0, head.size(), head) != 0 || term.back() != ')')
        return false;
    inside = term.substr(head.size(), term.size() - head.size() - 1);
    return true;
}

// A word of a name term, its wildcard ends dropped (an escaped star is part of the word).
std::string GuildQueryWord(std::string word)
{
    if (!word.empty() && word.front() == '*')
        word.erase(word.begin());
    if (!word.empty() && word.back() == '*' && (word.size() < 2 || word[word.size() - 2] != '\\'))
        word.pop_back();
    return LowerGuildText(UnescapeGuildQuery(word));
}
} // namespace

CGuildService::CGuildService(CUserStore& users, CServiceDatabase& database) : m_users(users), m_database(database) {}

void CGuildService::SetFilePublisher(std::function<void(const std::string& path, const std::string& body)> publisher)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_publisher = std::move(publisher);
}

std::string CGuildService::PublicPath(const std::string& guildID) const
{
    return "storage/static/appdocs/" + std::to_string(m_appID.load()) + "/guilds/" + guildID;
}

bool CGuildService::QueryMatches(const std::string& query, const nlohmann::json& guild)
{
    const std::string name = LowerGuildText(guild.value("name", std::string()));
    if (query == "*")
        return true;
    bool structured = false;
    for (const std::string& term : SplitGuildQuery(query, " AND "))
    {
        std::string inside;
        if (term.size() > 2 && term.front() == '(' && term.back() == ')' && term.compare(1, 7, "status:") == 0)
        {
            structured = true;
            bool any = false;
            for (const std::string& part : SplitGuildQuery(term.substr(1, term.size() - 2), " OR "))
                any = any || (part.compare(0, 7, "status:") == 0 && part.substr(7) == guild.value("status", ""));
            if (!any)
                return false;
        }
        else if (GuildQueryField(term, "name", inside))
        {
            structured = true;
            for (const std::string& word : SplitGuildQuery(inside, " AND "))
            {
                if (name.find(GuildQueryWord(word)) == std::string::npos)
                    return false;
            }
        }
        else if (term == "full:false")
        {
            structured = true;
            if (guild.value("full", false))
                return false;
        }
        else if (GuildQueryField(term, "guildID", inside))
        {
            structured = true;
            bool any = false;
            for (const std::string& part : SplitGuildQuery(inside, " OR "))
            {
                // A random part samples the clans; the double holds few, so it takes them all.
                if (!part.empty() && part.front() == '*')
                    any = true;
                else if (UnescapeGuildQuery(part) == guild.value("guildID", ""))
                    any = true;
            }
            if (!any)
                return false;
        }
    }
    // Text of no known form is looked for within the names.
    return structured || name.find(LowerGuildText(query)) != std::string::npos;
}

void CGuildService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_guilds.clear();
    m_persisted.clear();
    m_counter = 0;
    for (const auto& [id, text] : m_database.Records("guild"))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        try
        {
            SGuild guild{record.at("name").get<std::string>(),
                         record.at("owner").get<std::string>(),
                         record.at("status").get<std::string>(),
                         record.at("maximumMembers").get<uint64_t>(),
                         record.at("tagline").get<std::string>(),
                         record.at("number").get<uint64_t>(),
                         record.at("members").get<std::map<std::string, uint64_t>>()};
            m_counter = std::max(m_counter, guild.number);
            m_guilds[id] = std::move(guild);
            m_persisted[id] = text;
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable clan %s\n", id.c_str());
        }
    }
    m_kickedAt.clear();
    for (const auto& [key, text] : m_database.Records(kKickKind))
    {
        const nlohmann::json at = nlohmann::json::parse(text, nullptr, false);
        if (at.is_number_integer())
            m_kickedAt[key] = at.get<int64_t>();
    }
    if (m_publisher)
        for (const auto& [id, guild] : m_guilds)
            m_publisher(PublicPath(id), GuildJson(id, guild).dump());
}

void CGuildService::SetTimings(const nlohmann::json& guildSettings)
{
    const auto read = [&guildSettings](const char* key, int64_t fallback, int64_t least)
    {
        const auto found = guildSettings.is_object() ? guildSettings.find(key) : guildSettings.end();
        if (!guildSettings.is_object() || found == guildSettings.end() || !found->is_number_integer())
            return fallback;
        return std::max(found->get<int64_t>(), least);
    };
    std::lock_guard<std::mutex> lock(m_mutex);
    m_joinTimeoutMs = read("JoinGuildTimeoutMS", 60000, 0);
    m_kickTimeoutMs = read("KickGuildTimeoutMS", 172800000, 0);
    m_kickWindowMs = read("KickControl_TimerMS", 30000, 0);
    m_maxKicks = read("KickControl_MaxPerTimer", -1, -1);
    m_maxLeaderKicks = read("KickControl_MaxPerTimer_Leader", -1, -1);
}

bool CGuildService::KickAllowed(uint64_t caller, uint64_t target, bool targetIsOwner)
{
    if (!HasBits(caller, kKick) || targetIsOwner || HasBits(target, kLeaderOnly))
        return false;
    return target != kCoLeaderLevel || caller == kLeader;
}

std::optional<SUserReply> CGuildService::JoinRefusalLocked(const std::string& guildID, const std::string& brapiID)
{
    const int64_t now = NowMs();
    if (const auto last = m_lastJoinAt.find(brapiID);
        last != m_lastJoinAt.end() && now < last->second + m_joinTimeoutMs)
        return GuildRefusal("ERR_GUILD_PERMISSION_DENIED", "Please wait before joining or applying to another clan");
    if (const auto kicked = m_kickedAt.find(guildID + "|" + brapiID);
        kicked != m_kickedAt.end() && now < kicked->second + m_kickTimeoutMs)
        return GuildRefusal("ERR_GUILD_PERMISSION_DENIED", "The clan removed this player a short while ago");
    return std::nullopt;
}

bool CGuildService::TakeKickLocked(const std::string& kicker, bool leader)
{
    const int64_t most = leader ? m_maxLeaderKicks : m_maxKicks;
    if (most < 0)
        return true;
    const int64_t now = NowMs();
    std::vector<int64_t>& times = m_kickTimes[kicker];
    times.erase(
        std::remove_if(times.begin(), times.end(), [this, now](int64_t at) { return at + m_kickWindowMs <= now; }),
        times.end());
    if (static_cast<int64_t>(times.size()) >= most)
        return false;
    times.push_back(now);
    return true;
}

bool CGuildService::PersistChanges()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CServiceWrite write;
    std::map<std::string, std::string> now;
    for (const auto& [id, guild] : m_guilds)
    {
        std::string text = nlohmann::json{{"name", guild.name},       {"owner", guild.owner},
                                          {"status", guild.status},   {"maximumMembers", guild.maximumMembers},
                                          {"tagline", guild.tagline}, {"number", guild.number},
                                          {"members", guild.members}}
                               .dump();
        auto old = m_persisted.find(id);
        if (old == m_persisted.end() || old->second != text)
            write.Put("guild", id, text);
        now[id] = std::move(text);
    }
    for (const auto& [id, text] : m_persisted)
        if (now.count(id) == 0)
            write.Erase("guild", id);
    if (!m_database.Commit(write))
        return false;
    // The public files follow what was stored.
    if (m_publisher)
    {
        for (const auto& [id, text] : now)
        {
            const auto old = m_persisted.find(id);
            if (old == m_persisted.end() || old->second != text)
                m_publisher(PublicPath(id), GuildJson(id, m_guilds.at(id)).dump());
        }
        for (const auto& [id, text] : m_persisted)
            if (now.count(id) == 0)
                m_publisher(PublicPath(id), std::string());
    }
    m_persisted = std::move(now);
    return true;
}

void CGuildService::Register(CApiServer& server)
{
    using Json = nlohmann::json;
    // Every clan route is asked by a signed-in player.
    const auto signedIn = [this](std::function<SUserReply(const Json&, const std::string&)> call)
    {
        return [this, call](const Json& request, const std::string& session)
        {
            const std::string caller = m_users.SessionUserID(session);
            if (caller.empty())
                return ServiceReply::NeedsSession();
            SUserReply reply = call(request, caller);
            // The clans as the request left them reach the database before the reply goes.
            if (reply.errorType.empty() && !PersistChanges())
                return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The clan could not be stored",
                                            "Try again shortly");
            return reply;
        };
    };
    server.AddSessionOperation("/guild/create",
                               signedIn([this](const Json& r, const std::string& c) { return Create(r, c); }));
    server.AddSessionOperation("/guild/update",
                               signedIn([this](const Json& r, const std::string& c) { return Update(r, c); }));
    server.AddSessionOperation("/guild/search",
                               signedIn([this](const Json& r, const std::string&) { return Search(r); }));
    server.AddSessionOperation("/guild/get/id/multi",
                               signedIn([this](const Json& r, const std::string&) { return MultipleGet(r); }));
    server.AddSessionOperation("/guild/list", signedIn([this](const Json& r, const std::string&) { return List(r); }));
    server.AddSessionOperation("/guild/members/join",
                               signedIn([this](const Json& r, const std::string& c) { return Join(r, c); }));
    server.AddSessionOperation("/guild/members/find",
                               signedIn([this](const Json& r, const std::string&) { return FindMembers(r); }));
    server.AddSessionOperation("/guild/members/list",
                               signedIn([this](const Json& r, const std::string&) { return ListMembers(r, false); }));
    server.AddSessionOperation("/guild/members/list/filter",
                               signedIn([this](const Json& r, const std::string&) { return ListMembers(r, true); }));
    server.AddSessionOperation("/guild/members/remove",
                               signedIn([this](const Json& r, const std::string& c) { return RemoveMember(r, c); }));
    server.AddSessionOperation("/guild/members/accept",
                               signedIn([this](const Json& r, const std::string& c) { return AcceptMember(r, c); }));
    server.AddSessionOperation("/guild/members/accept/multi", signedIn([this](const Json& r, const std::string& c)
                                                                       { return AcceptMemberMulti(r, c); }));
    server.AddSessionOperation("/guild/members/permissions", signedIn([this](const Json& r, const std::string& c)
                                                                      { return ChangePermissions(r, c, true); }));
    server.AddSessionOperation(
        "/guild/members/permissions/remove",
        signedIn([this](const Json& r, const std::string& c) { return ChangePermissions(r, c, false); }));
    server.AddSessionOperation("/guild/valid/name",
                               signedIn([this](const Json& r, const std::string&) { return ValidName(r); }));
    server.AddSessionOperation("/guild/owner/update",
                               signedIn([this](const Json& r, const std::string& c) { return UpdateOwner(r, c); }));
    server.AddSessionOperation("/guild/get/member",
                               signedIn([this](const Json& r, const std::string&) { return GetMember(r); }));
}

bool CGuildService::IsMember(const std::string& guildID, const std::string& brapiID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto guild = m_guilds.find(guildID);
    if (guild == m_guilds.end())
        return false;
    const auto member = guild->second.members.find(brapiID);
    return member != guild->second.members.end() && (member->second & kMember) != 0;
}

std::vector<std::string> CGuildService::GuildIDs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> ids;
    ids.reserve(m_guilds.size());
    for (const auto& [id, guild] : m_guilds)
        ids.push_back(id);
    return ids;
}

SUserReply CGuildService::Create(const nlohmann::json& request, const std::string& caller)
{
    std::string name;
    std::string status;
    std::string tagline;
    int64_t maximum = 0;
    if (!ServiceReply::ReadText(request, "name", name) || name.empty() || name.size() > 64 ||
        !ServiceReply::ReadText(request, "status", status) || !ValidGuildStatus(status) ||
        !ServiceReply::ReadText(request, "tagline", tagline) || tagline.size() > kMaxTaglineLength ||
        !ServiceReply::ReadInteger(request, "maximumMembers", maximum) || maximum < 1 || maximum > 500)
        return ServiceReply::BadRequest("A clan needs a name, a status, a tagline and 1 to 500 members");
    // No clan holds more than the published limit, whatever it asked for.
    maximum = std::min(maximum, m_memberLimit.load());
    // Whether this player may found this clan.
    const auto refusedLocked = [&]() -> std::optional<SUserReply>
    {
        if (!GuildOfLocked(caller).empty())
            return GuildRefusal("ERR_GUILD_ALREADY_MEMBER", "The player is in a clan already");
        for (const auto& [id, guild] : m_guilds)
            if (LowerGuildText(guild.name) == LowerGuildText(name))
                return GuildRefusal("ERR_GUILD_NAME_EXISTS", "A clan has this name already");
        return std::nullopt;
    };
    std::string id;
    nlohmann::json record;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto refusal = refusedLocked())
            return *refusal;
        char text[32];
        std::snprintf(text, sizeof(text), "g%08llu", static_cast<unsigned long long>(++m_counter));
        id = text;
        SGuild& guild = m_guilds[id];
        guild.name = name;
        guild.owner = caller;
        guild.status = status;
        guild.maximumMembers = static_cast<uint64_t>(maximum);
        guild.tagline = tagline;
        guild.number = m_counter;
        guild.members[caller] = kLeader;
        record = GuildJson(id, guild);
    }
    // A clan that could not be stored is no clan.
    if (!PersistChanges())
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_guilds.erase(id);
        }
        return GuildRefusal("ERR_GUILD_CANNOT_CREATE_GUILD", "The clan could not be stored");
    }
    return ServiceReply::Ok({{"guild", record}});
}

SUserReply CGuildService::Update(const nlohmann::json& request, const std::string& caller)
{
    std::string name;
    std::string status;
    std::string tagline;
    int64_t maximum = 0;
    if (!ServiceReply::ReadText(request, "name", name) || name.empty() || name.size() > 64 ||
        !ServiceReply::ReadText(request, "status", status) || !ValidGuildStatus(status) ||
        !ServiceReply::ReadText(request, "tagline", tagline) || tagline.size() > kMaxTaglineLength ||
        !ServiceReply::ReadInteger(request, "maximumMembers", maximum) || maximum < 1 || maximum > 500)
        return ServiceReply::BadRequest("An update needs a name, a status, a tagline and 1 to 500 members");
    maximum = std::min(maximum, m_memberLimit.load());
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    auto member = guild->members.find(caller);
    if (member == guild->members.end() || !HasBits(member->second, kCoLeader))
        return GuildDenied();
    // A new name is checked as a new clan's is: another clan's name is taken.
    for (const auto& [id, other] : m_guilds)
        if (&other != guild && LowerGuildText(other.name) == LowerGuildText(name))
            return GuildRefusal("ERR_GUILD_NAME_EXISTS", "A clan has this name already");
    guild->name = name;
    guild->status = status;
    guild->tagline = tagline;
    guild->maximumMembers = static_cast<uint64_t>(maximum);
    return ServiceReply::Ok({{"guild", GuildJson(request["guildID"].get<std::string>(), *guild)}});
}

SUserReply CGuildService::Search(const nlohmann::json& request)
{
    std::string query;
    int64_t limit = 0;
    int64_t offset = 0;
    if (!ServiceReply::ReadText(request, "searchQuery", query) || !ServiceReply::ReadInteger(request, "limit", limit) ||
        limit < 0 || !ServiceReply::ReadInteger(request, "offset", offset) || offset < 0)
        return ServiceReply::BadRequest("A search needs a query, a limit and an offset");
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<nlohmann::json> found;
    for (const auto& [id, guild] : m_guilds)
    {
        nlohmann::json record = GuildJson(id, guild);
        if (QueryMatches(query, record))
            found.push_back(std::move(record));
    }
    nlohmann::json page = nlohmann::json::array();
    for (size_t i = static_cast<size_t>(offset); i < found.size() && page.size() < static_cast<size_t>(limit); ++i)
        page.push_back(found[i]);
    const uint64_t next = static_cast<uint64_t>(offset) + page.size();
    return ServiceReply::Ok({{"total", found.size()}, {"next", next}, {"found", page.size()}, {"guilds", page}});
}

SUserReply CGuildService::MultipleGet(const nlohmann::json& request)
{
    std::vector<std::string> ids;
    if (!ReadGuildTexts(request, "guildIDs", ids))
        return ServiceReply::BadRequest("Clans are asked for by a list of ids");
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json guilds = nlohmann::json::array();
    for (const std::string& id : ids)
    {
        auto found = m_guilds.find(id);
        if (found != m_guilds.end())
            guilds.push_back(GuildJson(id, found->second));
    }
    return ServiceReply::Ok({{"guilds", guilds}});
}

SUserReply CGuildService::List(const nlohmann::json& request)
{
    std::vector<std::string> statuses;
    int64_t maximum = 0;
    auto showFull = request.find("showFull");
    if (!ReadGuildTexts(request, "validStatus", statuses) || showFull == request.end() || !showFull->is_boolean() ||
        !ServiceReply::ReadInteger(request, "maximumGuilds", maximum) || maximum < 0)
        return ServiceReply::BadRequest("A list needs statuses, the full flag and a maximum");
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json guilds = nlohmann::json::array();
    nlohmann::json scores = nlohmann::json::array();
    for (const auto& [id, guild] : m_guilds)
    {
        if (guilds.size() >= static_cast<size_t>(maximum))
            break;
        const bool full = CountMembers(guild) >= guild.maximumMembers;
        if (std::find(statuses.begin(), statuses.end(), guild.status) == statuses.end() || (full && !*showFull))
            continue;
        guilds.push_back(GuildJson(id, guild));
        scores.push_back(0);
    }
    return ServiceReply::Ok({{"guilds", guilds}, {"scores", scores}});
}

SUserReply CGuildService::Join(const nlohmann::json& request, const std::string& caller)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    if (!GuildOfLocked(caller).empty())
        return GuildRefusal("ERR_GUILD_ALREADY_MEMBER", "The player is in a clan already");
    if (std::optional<SUserReply> wait = JoinRefusalLocked(request["guildID"].get<std::string>(), caller))
        return *wait;
    if (guild->status == "CLOSED")
        return GuildRefusal("ERR_GUILD_CLOSED", "The clan takes nobody");
    if (CountMembers(*guild) >= guild->maximumMembers)
        return GuildRefusal("ERR_GUILD_FULL", "The clan is full");
    const bool open = guild->status == "OPEN";
    if (!open)
    {
        int64_t waiting = 0;
        for (const auto& [id, level] : guild->members)
            waiting += HasBits(level, kPending) ? 1 : 0;
        if (waiting >= m_applicantLimit.load())
            return GuildRefusal("ERR_GUILD_FULL", "The clan has as many applicants as it takes");
    }
    guild->members[caller] = open ? kMember : kPending;
    m_lastJoinAt[caller] = NowMs();
    // The level the player now holds: a member of an open clan, an applicant of the others.
    return ServiceReply::Ok({{"joinStatus", open ? static_cast<uint64_t>(kMember) : static_cast<uint64_t>(kPending)}});
}

SUserReply CGuildService::FindMembers(const nlohmann::json& request)
{
    std::vector<std::string> ids;
    if (!ReadGuildTexts(request, "brapiIDs", ids))
        return ServiceReply::BadRequest("Members are asked for by a list of ids");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    nlohmann::json members = nlohmann::json::object();
    for (const std::string& id : ids)
    {
        auto found = guild->members.find(id);
        if (found != guild->members.end())
            members[id] = {{"brapiID", id}, {"permissions", found->second}};
    }
    return ServiceReply::Ok({{"members", members}});
}

SUserReply CGuildService::ListMembers(const nlohmann::json& request, bool filtered)
{
    int64_t limit = 0;
    int64_t offset = 0;
    int64_t lowest = 0;
    int64_t highest = INT64_MAX;
    if (!ServiceReply::ReadInteger(request, "limit", limit) || limit < 0 ||
        !ServiceReply::ReadInteger(request, "offset", offset) || offset < 0 ||
        (filtered && (!ServiceReply::ReadInteger(request, "permissionMin", lowest) ||
                      !ServiceReply::ReadInteger(request, "permissionMax", highest))))
        return ServiceReply::BadRequest("A member list needs a limit and an offset");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    std::vector<nlohmann::json> all;
    for (const auto& [id, permissions] : guild->members)
        if (static_cast<int64_t>(permissions) >= lowest && static_cast<int64_t>(permissions) <= highest)
            all.push_back({{"brapiID", id}, {"permissions", permissions}});
    nlohmann::json page = nlohmann::json::array();
    for (size_t i = static_cast<size_t>(offset); i < all.size() && page.size() < static_cast<size_t>(limit); ++i)
        page.push_back(all[i]);
    return ServiceReply::Ok(
        {{"result", {{"offset", offset}, {"limit", limit}, {"members", page}, {"total", all.size()}}}});
}

SUserReply CGuildService::RemoveMember(const nlohmann::json& request, const std::string& caller)
{
    std::string target;
    auto disband = request.find("allowDisband");
    if (!ServiceReply::ReadText(request, "brapiID", target) || disband == request.end() || !disband->is_boolean())
        return ServiceReply::BadRequest("A removal needs the member and the disband flag");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    auto callerEntry = guild->members.find(caller);
    auto targetEntry = guild->members.find(target);
    if (callerEntry == guild->members.end() || targetEntry == guild->members.end())
        return GuildRefusal("ERR_GUILD_NOT_A_MEMBER", "Both players must be in the clan");
    const std::string guildID = request["guildID"].get<std::string>();
    if (target == caller)
    {
        // Leaving. The owner leaves only by disbanding, and only when asked to.
        if (caller == guild->owner)
        {
            if (!disband->get<bool>())
                return GuildRefusal("ERR_GUILD_CANNOT_AUTOLEAVE_OWNER", "Hand the clan over first, or disband it");
            m_guilds.erase(guildID);
            return ServiceReply::Ok({{"success", true}, {"brapiID", target}});
        }
        guild->members.erase(targetEntry);
        return ServiceReply::Ok({{"success", true}, {"brapiID", target}});
    }
    if (!KickAllowed(callerEntry->second, targetEntry->second, target == guild->owner))
        return GuildDenied();
    if (!TakeKickLocked(caller, caller == guild->owner))
        return GuildRefusal("ERR_GUILD_PERMISSION_DENIED", "Too many kicks in a short while; try again shortly");
    // The removed player waits out the kick time-out before joining this clan again.
    const int64_t now = NowMs();
    CServiceWrite write;
    write.Put(kKickKind, guildID + "|" + target, std::to_string(now));
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The removal could not be stored", "Try again shortly");
    m_kickedAt[guildID + "|" + target] = now;
    guild->members.erase(targetEntry);
    return ServiceReply::Ok({{"success", true}, {"brapiID", target}});
}

SUserReply CGuildService::AcceptMember(const nlohmann::json& request, const std::string& caller)
{
    std::string target;
    auto accept = request.find("accept");
    if (!ServiceReply::ReadText(request, "brapiID", target) || accept == request.end() || !accept->is_boolean())
        return ServiceReply::BadRequest("An answer needs the applicant and the accept flag");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    auto callerEntry = guild->members.find(caller);
    if (callerEntry == guild->members.end() || !HasBits(callerEntry->second, kApprove))
        return GuildDenied();
    return ServiceReply::Ok({{"success", DecideLocked(*guild, target, accept->get<bool>())}});
}

SUserReply CGuildService::AcceptMemberMulti(const nlohmann::json& request, const std::string& caller)
{
    std::vector<std::string> targets;
    auto accept = request.find("accept");
    if (!ReadGuildTexts(request, "brapiIDs", targets) || accept == request.end() || !accept->is_boolean())
        return ServiceReply::BadRequest("An answer needs the applicants and the accept flag");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    auto callerEntry = guild->members.find(caller);
    if (callerEntry == guild->members.end() || !HasBits(callerEntry->second, kApprove))
        return GuildDenied();
    nlohmann::json accepted = nlohmann::json::array();
    nlohmann::json rejected = nlohmann::json::array();
    for (const std::string& target : targets)
    {
        const bool decided = DecideLocked(*guild, target, accept->get<bool>());
        (decided && accept->get<bool>() ? accepted : rejected).push_back(target);
    }
    return ServiceReply::Ok({{"acceptedMembers", accepted}, {"rejectedMembers", rejected}});
}

SUserReply CGuildService::ChangePermissions(const nlohmann::json& request, const std::string& caller, bool add)
{
    std::string target;
    int64_t bits = 0;
    if (!ServiceReply::ReadText(request, "brapiID", target) ||
        !ServiceReply::ReadInteger(request, "permissions", bits) || bits <= 0 || bits > static_cast<int64_t>(kLeader))
        return ServiceReply::BadRequest("A change needs the member and a permission value");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    auto callerEntry = guild->members.find(caller);
    auto targetEntry = guild->members.find(target);
    if (callerEntry == guild->members.end() || targetEntry == guild->members.end())
        return GuildRefusal("ERR_GUILD_NOT_A_MEMBER", "Both players must be in the clan");
    // Only the ranks' own steps, within the caller's rights; the owner's level never changes here.
    const uint64_t value = static_cast<uint64_t>(bits);
    if (target == guild->owner || !PermissionChangeAllowed(callerEntry->second, targetEntry->second, value, add))
        return GuildDenied();
    targetEntry->second = add ? (targetEntry->second | value) : (targetEntry->second & ~value);
    return ServiceReply::Ok({{"success", true}, {"newPermission", targetEntry->second}});
}

SUserReply CGuildService::ValidName(const nlohmann::json& request)
{
    std::string name;
    if (!ServiceReply::ReadText(request, "name", name))
        return ServiceReply::BadRequest("A check needs a name");
    std::lock_guard<std::mutex> lock(m_mutex);
    bool available = !name.empty();
    for (const auto& [id, guild] : m_guilds)
        if (LowerGuildText(guild.name) == LowerGuildText(name))
            available = false;
    return ServiceReply::Ok({{"isAvailable", available}, {"isProfane", false}});
}

SUserReply CGuildService::UpdateOwner(const nlohmann::json& request, const std::string& caller)
{
    std::string newOwner;
    int64_t keep = 0;
    if (!ServiceReply::ReadText(request, "newOwnerID", newOwner) ||
        !ServiceReply::ReadInteger(request, "oldOwnerPermissions", keep) || keep < static_cast<int64_t>(kMember) ||
        keep >= static_cast<int64_t>(kLeader))
        return ServiceReply::BadRequest("A hand-over needs the new owner and the old owner's level");
    std::lock_guard<std::mutex> lock(m_mutex);
    SUserReply refusal;
    SGuild* guild = FindLocked(request, refusal);
    if (!guild)
        return refusal;
    auto next = guild->members.find(newOwner);
    if (caller != guild->owner || next == guild->members.end() || HasBits(next->second, kPending) || newOwner == caller)
        return GuildDenied();
    next->second = kLeader;
    guild->members[caller] = static_cast<uint64_t>(keep);
    guild->owner = newOwner;
    // This reply is the clan record itself, not wrapped under "guild".
    return ServiceReply::Ok(GuildJson(request["guildID"].get<std::string>(), *guild));
}

SUserReply CGuildService::GetMember(const nlohmann::json& request)
{
    std::string brapiID;
    if (!ServiceReply::ReadText(request, "brapiID", brapiID))
        return ServiceReply::BadRequest("A look-up needs a brapiID");
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string id = GuildOfLocked(brapiID);
    // A player in no clan still gets a clan record, an empty one: the reply's reader reads it whole.
    if (id.empty() || HasBits(m_guilds[id].members[brapiID], kPending))
        return ServiceReply::Ok({{"isGuildMember", false}, {"guild", GuildJson("", SGuild{})}});
    return ServiceReply::Ok({{"isGuildMember", true}, {"guild", GuildJson(id, m_guilds[id])}});
}

nlohmann::json CGuildService::GuildJson(const std::string& id, const SGuild& guild)
{
    const uint64_t members = CountMembers(guild);
    return {{"guildID", id},
            {"name", guild.name},
            {"owner", guild.owner},
            {"status", guild.status},
            {"statusInfo",
             {{"id", guild.number},
              {"isActive", true},
              {"autoJoin", guild.status == "OPEN"},
              {"allowJoin", guild.status != "CLOSED"}}},
            {"numMembers", members},
            {"numMembersPending", guild.members.size() - members},
            {"maximumMembers", guild.maximumMembers},
            {"tagline", guild.tagline},
            {"full", members >= guild.maximumMembers}};
}

uint64_t CGuildService::CountMembers(const SGuild& guild)
{
    return static_cast<uint64_t>(std::count_if(guild.members.begin(), guild.members.end(),
                                               [](const auto& entry) { return !HasBits(entry.second, kPending); }));
}

CGuildService::SGuild* CGuildService::FindLocked(const nlohmann::json& request, SUserReply& refusal)
{
    std::string id;
    if (!ServiceReply::ReadText(request, "guildID", id))
    {
        refusal = ServiceReply::BadRequest("The request needs a guildID");
        return nullptr;
    }
    auto found = m_guilds.find(id);
    if (found == m_guilds.end())
    {
        refusal = GuildRefusal("ERR_GUILD_DOES_NOT_EXIST", "No such clan");
        return nullptr;
    }
    return &found->second;
}

std::string CGuildService::GuildOfLocked(const std::string& brapiID) const
{
    for (const auto& [id, guild] : m_guilds)
        if (guild.members.count(brapiID))
            return id;
    return std::string();
}

bool CGuildService::PermissionChangeAllowed(uint64_t caller, uint64_t target, uint64_t bits, bool add)
{
    if (add)
    {
        const uint64_t level = target | bits;
        if (target == kMember && level == kOfficer)
            return HasBits(caller, kPromote);
        if (target == kOfficer && level == kCoLeaderLevel)
            return HasBits(caller, kPromote) && HasBits(caller, kCoLeaderLevel);
        return false;
    }
    if (!HasBits(target, bits))
        return false;
    const uint64_t level = target & ~bits;
    if (target == kOfficer && level == kMember)
        return HasBits(caller, kDemote);
    if (target == kCoLeaderLevel && level == kOfficer)
        return HasBits(caller, kDemote) && HasBits(caller, kLeader);
    return false;
}

bool CGuildService::DecideLocked(SGuild& guild, const std::string& brapiID, bool accept)
{
    auto found = guild.members.find(brapiID);
    if (found == guild.members.end() || !HasBits(found->second, kPending))
        return false;
    if (accept && CountMembers(guild) >= guild.maximumMembers)
        return false;
    if (accept)
        found->second = kMember;
    else
        guild.members.erase(found);
    return true;
}
