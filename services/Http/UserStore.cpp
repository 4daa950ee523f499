#include "Http/UserStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "Http/Signing.h"

namespace
{
const char kSteamPrefix[] = "steam:";

SUserReply Refused(const std::string& type, const std::string& reason, const std::string& fix)
{
    SUserReply reply;
    reply.errorType = type;
    reply.reason = reason;
    reply.fix = fix;
    return reply;
}

SUserReply NotLoggedIn()
{
    return Refused("ERR_NOT_LOGGED_IN", "The session is unknown or has expired", "Log in again");
}
} // namespace

CUserStore::CUserStore(std::function<int64_t()> now) : m_now(std::move(now)) {}

bool CUserStore::UseDataFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sFile = folder + "/users.json";
    std::ifstream in(m_sFile);
    if (!in)
        return true;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    if (!stored.is_object() || !stored.value("users", nlohmann::json()).is_array() ||
        !stored.value("identities", nlohmann::json()).is_object() ||
        !stored.value("sessions", nlohmann::json()).is_object())
        return false;
    try
    {
        for (const nlohmann::json& entry : stored["users"])
        {
            SUser user{entry.at("brapiID").get<std::string>(), entry.at("shortcode").get<std::string>(),
                       entry.at("displayName").get<std::string>(),
                       entry.at("providers").get<std::vector<std::string>>()};
            m_users[user.brapiID] = user;
        }
        for (const auto& [identity, brapiID] : stored["identities"].items())
            m_identities[identity] = brapiID.get<std::string>();
        for (const auto& [id, session] : stored["sessions"].items())
            m_sessions[id] = SSession{session.at("brapiID").get<std::string>(), session.at("expires").get<int64_t>()};
    }
    catch (const nlohmann::json::exception&)
    {
        m_users.clear();
        m_identities.clear();
        m_sessions.clear();
        return false;
    }
    return true;
}

SUserReply CUserStore::LoginSteam(const nlohmann::json& request)
{
    SUserReply reply;
    std::string identifier;
    if (!ReadSteamIdentity(request, identifier, reply))
        return reply;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto identity = m_identities.find(kSteamPrefix + identifier);
    if (identity == m_identities.end())
        return Refused("ERR_USER_CANNOT_FIND_ZELK", "No account is joined to this Steam account",
                       "Create an account first");
    const std::string sessionID = RandomHex(32);
    const int64_t expires = m_now() + kSessionLifetimeMs;
    m_sessions[sessionID] = SSession{identity->second, expires};
    SaveLocked();
    reply.data = {{"session", {{"sessionID", sessionID}, {"expires", expires}}},
                  {"user", UserJson(m_users[identity->second])}};
    return reply;
}

SUserReply CUserStore::CreateSteam(const nlohmann::json& request)
{
    SUserReply reply;
    std::string identifier;
    if (!ReadSteamIdentity(request, identifier, reply))
        return reply;
    auto username = request.find("username");
    if (username == request.end() || !username->is_string())
        return Refused("ERR_INVALID_REQUEST", "The request needs a username", std::string());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_identities.count(kSteamPrefix + identifier) != 0)
        return Refused("ERR_USER_ALREADY_EXISTS", "An account is already joined to this Steam account",
                       "Log in instead");
    SUser user{RandomHex(24), RandomHex(6), username->get<std::string>(), {"steam"}};
    m_identities[kSteamPrefix + identifier] = user.brapiID;
    m_users[user.brapiID] = user;
    SaveLocked();
    reply.data = {{"user", UserJson(user)}};
    return reply;
}

SUserReply CUserStore::ZelkSteamSession(const nlohmann::json& request, const std::string& session)
{
    SUserReply reply;
    std::string identifier;
    if (!ReadSteamIdentity(request, identifier, reply))
        return reply;
    std::lock_guard<std::mutex> lock(m_mutex);
    SUser* user = FindSessionUser(session);
    if (!user)
        return NotLoggedIn();
    auto identity = m_identities.find(kSteamPrefix + identifier);
    if (identity != m_identities.end() && identity->second != user->brapiID)
        return Refused("ERR_ZELK_IDENTITY_IN_USE", "This Steam account is joined to another account", std::string());
    m_identities[kSteamPrefix + identifier] = user->brapiID;
    if (std::find(user->providers.begin(), user->providers.end(), "steam") == user->providers.end())
        user->providers.push_back("steam");
    SaveLocked();
    return reply;
}

SUserReply CUserStore::CurrentUser(const std::string& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SUser* user = FindSessionUser(session);
    if (!user)
        return NotLoggedIn();
    SUserReply reply;
    reply.data = {{"user", UserJson(*user)}};
    return reply;
}

std::string CUserStore::SessionUserID(const std::string& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SUser* user = FindSessionUser(session);
    return user ? user->brapiID : std::string();
}

nlohmann::json CUserStore::FindUser(const std::string& brapiID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_users.find(brapiID);
    return found == m_users.end() ? nlohmann::json() : UserJson(found->second);
}

std::string CUserStore::SteamUserID(const std::string& steamID) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_identities.find(kSteamPrefix + steamID);
    return found == m_identities.end() ? std::string() : found->second;
}

void CUserStore::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users.clear();
    m_identities.clear();
    m_sessions.clear();
    SaveLocked();
}

size_t CUserStore::GetUserCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_users.size();
}

bool CUserStore::ReadSteamIdentity(const nlohmann::json& request, std::string& identifier, SUserReply& refusal) const
{
    auto id = request.find("identifier");
    auto confirmation = request.find("confirmation");
    if (id == request.end() || !id->is_string() || id->get<std::string>().empty() || confirmation == request.end() ||
        !confirmation->is_string())
    {
        refusal = Refused("ERR_INVALID_REQUEST", "The request needs an identifier and its confirmation", std::string());
        return false;
    }
    identifier = id->get<std::string>();
    // The Steam route backs the account number with its digest.
    if (!ServicesSigning::EqualInConstantTime(ServicesSigning::Md5Hex(identifier), confirmation->get<std::string>()))
    {
        refusal = Refused("ERR_INVALID_CONFIRMATION", "The confirmation does not match the identifier", std::string());
        return false;
    }
    return true;
}

CUserStore::SUser* CUserStore::FindSessionUser(const std::string& session)
{
    auto found = m_sessions.find(session);
    if (session.empty() || found == m_sessions.end() || found->second.expires < m_now())
        return nullptr;
    auto user = m_users.find(found->second.brapiID);
    return user == m_users.end() ? nullptr : &user->second;
}

nlohmann::json CUserStore::UserJson(const SUser& user)
{
    return {{"brapiID", user.brapiID},
            {"shortcode", user.shortcode},
            {"displayName", user.displayName},
            {"clan", 0},
            {"country", "ZZ"},
            {"continent", "ZZ"},
            {"avatar", 0},
            {"online", false},
            {"onlineApp", 0},
            {"age", 0},
            {"providersAvailable", user.providers},
            {"access", 0}};
}

std::string CUserStore::RandomHex(size_t digits)
{
    static thread_local std::random_device device;
    const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < digits; ++i)
        text += kDigits[device() % 16];
    return text;
}

void CUserStore::SaveLocked() const
{
    if (m_sFile.empty())
        return;
    nlohmann::json users = nlohmann::json::array();
    for (const auto& [id, user] : m_users)
        users.push_back({{"brapiID", user.brapiID},
                         {"shortcode", user.shortcode},
                         {"displayName", user.displayName},
                         {"providers", user.providers}});
    nlohmann::json sessions = nlohmann::json::object();
    for (const auto& [id, session] : m_sessions)
        sessions[id] = {{"brapiID", session.brapiID}, {"expires", session.expires}};
    const std::string text =
        nlohmann::json{{"users", users}, {"identities", m_identities}, {"sessions", sessions}}.dump(2);

    // Written beside the store and moved into place: a crash never leaves half a store.
    const std::string temporary = m_sFile + ".tmp";
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
    {
        std::fprintf(stderr, "kesh5-services: cannot write %s\n", temporary.c_str());
        return;
    }
    fchmod(descriptor, S_IRUSR | S_IWUSR);
    const bool written =
        write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(descriptor) == 0;
    close(descriptor);
    if (!written || std::rename(temporary.c_str(), m_sFile.c_str()) != 0)
    {
        std::fprintf(stderr, "kesh5-services: cannot save %s\n", m_sFile.c_str());
        unlink(temporary.c_str());
    }
}
