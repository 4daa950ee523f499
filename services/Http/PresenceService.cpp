#include "Http/PresenceService.h"

#include "Http/ApiServer.h"
#include "Http/ServiceReplies.h"

CPresenceService::CPresenceService(CUserStore& users, std::function<int64_t()> nowMs)
    : m_users(users), m_nowMs(std::move(nowMs))
{
}

void CPresenceService::Register(CApiServer& server)
{
    server.AddSessionOperation("/user/online", [this](const nlohmann::json& request, const std::string& session)
                               { return MarkOnline(request, session); });
    server.AddSessionOperation("/user/online/check", [this](const nlohmann::json& request, const std::string& session)
                               { return OnlineCheck(request, session); });
    server.AddSessionOperation("/user/online/gamestate",
                               [this](const nlohmann::json&, const std::string&) { return GameStates(); });
    server.AddSessionOperation("/user/search",
                               [this](const nlohmann::json& request, const std::string&) { return Search(request); });
}

SUserReply CPresenceService::MarkOnline(const nlohmann::json& request, const std::string& session)
{
    const std::string brapiID = m_users.SessionUserID(session);
    if (brapiID.empty())
        return ServiceReply::NeedsSession();
    std::string sessionID;
    std::string gamestate;
    int64_t duration = 0;
    if (!ServiceReply::ReadText(request, "sessionID", sessionID) ||
        !ServiceReply::ReadText(request, "gamestate", gamestate) ||
        !ServiceReply::ReadInteger(request, "duration", duration) || duration < 0 || duration > kMaxDurationMs)
        return ServiceReply::BadRequest("The mark needs a sessionID, a gamestate and a duration of 0 to 86400000 ms");

    std::lock_guard<std::mutex> lock(m_mutex);
    // A mark of no duration is a device leaving: it clears only the mark its own session holds,
    // never another device's live one.
    const auto found = m_marks.find(brapiID);
    if (duration == 0 && found != m_marks.end() && found->second.expiresMs > m_nowMs() &&
        found->second.sessionID != session)
        return ServiceReply::Ok({{"online", {{"hasSession", false}, {"sessionID", sessionID}, {"expiresIn", 0}}}});
    m_marks[brapiID] = SMark{sessionID, gamestate, m_nowMs() + duration};
    return ServiceReply::Ok(
        {{"online", {{"hasSession", duration > 0}, {"sessionID", sessionID}, {"expiresIn", duration}}}});
}

SUserReply CPresenceService::OnlineCheck(const nlohmann::json& request, const std::string& session)
{
    std::string brapiID;
    if (!ServiceReply::ReadText(request, "brapiID", brapiID))
        return ServiceReply::BadRequest("The check needs a brapiID");
    const bool own = !brapiID.empty() && m_users.SessionUserID(session) == brapiID;
    nlohmann::json online = {{"hasSession", false}, {"sessionID", ""}, {"expiresIn", 0}, {"gamestate", ""}};
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_marks.find(brapiID);
    const int64_t now = m_nowMs();
    if (found != m_marks.end() && found->second.expiresMs > now)
        online = {{"hasSession", true},
                  {"sessionID", own ? found->second.sessionID : std::string()},
                  {"expiresIn", found->second.expiresMs - now},
                  {"gamestate", found->second.gamestate}};
    return ServiceReply::Ok({{"online", online}});
}

SUserReply CPresenceService::GameStates()
{
    std::map<std::string, uint64_t> counts;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t now = m_nowMs();
    for (const auto& [brapiID, mark] : m_marks)
        if (mark.expiresMs > now)
            ++counts[mark.gamestate];
    return ServiceReply::Ok({{"gamestate", counts}});
}

SUserReply CPresenceService::Search(const nlohmann::json& request)
{
    std::string method;
    auto keys = request.find("keys");
    if (!ServiceReply::ReadText(request, "method", method) || keys == request.end() || !keys->is_array())
        return ServiceReply::BadRequest("The search needs a method and a list of keys");
    if (method != "brapiID" && method != "email" && method != "provider")
        return ServiceReply::BadRequest("Unknown search method");
    const bool withOnline = request.value("includeOnlineStatus", false);

    // Accounts are found by their id, or by the platform id joined to them; no e-mail is kept.
    nlohmann::json users = nlohmann::json::object();
    for (const nlohmann::json& key : *keys)
    {
        if (!key.is_string())
            return ServiceReply::BadRequest("Search keys are texts");
        std::string brapiID;
        if (method == "brapiID")
            brapiID = key.get<std::string>();
        else if (method == "provider")
            brapiID = AccountOfProviderKey(key.get<std::string>());
        if (brapiID.empty())
            continue;
        nlohmann::json user = m_users.FindUser(brapiID);
        if (user.is_null())
            continue;
        if (withOnline)
            user["online"] = IsOnline(brapiID);
        users[key.get<std::string>()] = std::move(user);
    }
    return ServiceReply::Ok({{"users", users}});
}

std::string CPresenceService::AccountOfProviderKey(const std::string& key) const
{
    // The start-up's search names a login service's user as "<provider>_<its id>", the mass lookup
    // by the Steam id alone; only Steam's users are joined here.
    static const std::string kSteam = "steam_";
    if (key.compare(0, kSteam.size(), kSteam) == 0)
        return m_users.SteamUserID(key.substr(kSteam.size()));
    return m_users.SteamUserID(key);
}

bool CPresenceService::IsOnline(const std::string& brapiID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_marks.find(brapiID);
    return found != m_marks.end() && found->second.expiresMs > m_nowMs();
}
