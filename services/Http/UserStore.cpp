#include "Http/UserStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "Http/ServiceDatabase.h"
#include "Http/Signing.h"

namespace
{
const char kSteamPrefix[] = "steam:";
const char kProofKind[] = "identity_proof";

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

CUserStore::CUserStore(CServiceDatabase& database, std::function<int64_t()> now)
    : m_database(database), m_now(std::move(now))
{
}

void CUserStore::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users.clear();
    m_identities.clear();
    m_sessions.clear();
    for (const auto& [id, text] : m_database.Records("user"))
    {
        const nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        try
        {
            SUser user{id, entry.at("shortcode").get<std::string>(), entry.at("displayName").get<std::string>(),
                       entry.at("providers").get<std::vector<std::string>>()};
            const auto signedIn = entry.find("signedIn");
            if (signedIn != entry.end() && signedIn->is_boolean() && !signedIn->get<bool>())
            {
                user.signedIn = false;
                user.createdMs = entry.value("createdMs", int64_t{0});
            }
            m_users[id] = std::move(user);
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable user %s\n", id.c_str());
        }
    }
    m_unclaimed.clear();
    for (const auto& [identity, brapiID] : m_database.Records("identity"))
    {
        m_identities[identity] = brapiID;
        auto user = m_users.find(brapiID);
        if (user != m_users.end() && !user->second.signedIn)
            m_unclaimed.emplace(user->second.createdMs, brapiID, identity);
    }
    m_proofs.clear();
    for (const auto& [identity, digest] : m_database.Records(kProofKind))
        m_proofs[identity] = digest;
    CServiceWrite write;
    const int64_t now = m_now();
    for (const auto& [id, text] : m_database.Records("session"))
    {
        const nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        if (!entry.is_object() || !entry.value("brapiID", nlohmann::json()).is_string() ||
            !entry.value("expires", nlohmann::json()).is_number_integer() || entry["expires"].get<int64_t>() < now)
        {
            write.Erase("session", id);
            continue;
        }
        m_sessions[id] = SSession{entry["brapiID"].get<std::string>(), entry["expires"].get<int64_t>()};
    }
    m_database.Commit(write);
}

bool CUserStore::MigrateUsersFile(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in)
        return true;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    if (!stored.is_object() || !stored.value("users", nlohmann::json()).is_array() ||
        !stored.value("identities", nlohmann::json()).is_object() ||
        !stored.value("sessions", nlohmann::json()).is_object())
    {
        error = path + " is not a users file";
        return false;
    }
    CServiceWrite write;
    try
    {
        for (const nlohmann::json& entry : stored["users"])
        {
            const SUser user{entry.at("brapiID").get<std::string>(), entry.at("shortcode").get<std::string>(),
                             entry.at("displayName").get<std::string>(),
                             entry.at("providers").get<std::vector<std::string>>()};
            write.Put("user", user.brapiID, StoredUser(user));
        }
        for (const auto& [identity, brapiID] : stored["identities"].items())
            write.Put("identity", identity, brapiID.get<std::string>());
        for (const auto& [id, session] : stored["sessions"].items())
            write.Put("session", id,
                      nlohmann::json{{"brapiID", session.at("brapiID").get<std::string>()},
                                     {"expires", session.at("expires").get<int64_t>()}}
                          .dump());
    }
    catch (const nlohmann::json::exception&)
    {
        error = path + " holds a user that cannot be read";
        return false;
    }
    // Users already in the database are newer than the file's.
    if (m_database.Records("user").empty() && !m_database.Commit(write))
    {
        error = "cannot move the users of " + path + " into the database";
        return false;
    }
    if (std::rename(path.c_str(), (path + ".migrated").c_str()) != 0)
    {
        error = "cannot rename " + path + " aside";
        return false;
    }
    return true;
}

SUserReply CUserStore::LoginSteam(const nlohmann::json& request, const std::string& session)
{
    SUserReply reply;
    std::string identifier;
    std::string confirmation;
    if (!ReadSteamIdentity(request, identifier, confirmation, reply))
        return reply;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto identity = m_identities.find(kSteamPrefix + identifier);
    if (identity == m_identities.end())
        return Refused("ERR_USER_CANNOT_FIND_ZELK", "No account is joined to this Steam account",
                       "Create an account first");
    CServiceWrite write;
    std::string bound;
    const SUser* signedIn = FindSessionUser(session);
    const bool holdsItsSession = signedIn != nullptr && signedIn->brapiID == identity->second;
    if (!CheckProofLocked(identity->first, confirmation, holdsItsSession, write, bound))
        return Refused("ERR_INVALID_CONFIRMATION", "The confirmation is not the one the account was made with",
                       m_proofs.count(identity->first) == 0 ? "Sign in from a session of the account to bind it"
                                                            : std::string());
    const std::string sessionID = RandomHex(32);
    const int64_t expires = m_now() + kSessionLifetimeMs;
    PruneSessionsLocked(identity->second, write);
    // The first login claims the account: from then on it is a player's, kept in the total.
    SUser& user = m_users[identity->second];
    SUser claimed = user;
    claimed.signedIn = true;
    if (!user.signedIn)
        write.Put("user", claimed.brapiID, StoredUser(claimed));
    write.Put("session", sessionID, nlohmann::json{{"brapiID", identity->second}, {"expires", expires}}.dump());
    if (!m_database.Commit(write))
        return Refused("ERR_SERVICE_UNAVAILABLE", "The session could not be stored", "Try again shortly");
    if (!bound.empty())
        m_proofs[identity->first] = bound;
    m_sessions[sessionID] = SSession{identity->second, expires};
    if (!user.signedIn)
        m_unclaimed.erase(tUnclaimed{user.createdMs, user.brapiID, identity->first});
    user = std::move(claimed);
    reply.data = {{"session", {{"sessionID", sessionID}, {"expires", expires}}}, {"user", UserJson(user)}};
    return reply;
}

SUserReply CUserStore::CreateSteam(const nlohmann::json& request)
{
    SUserReply reply;
    std::string identifier;
    std::string confirmation;
    if (!ReadSteamIdentity(request, identifier, confirmation, reply))
        return reply;
    auto username = request.find("username");
    if (username == request.end() || !username->is_string() || username->get<std::string>().size() > kMaxNameLength)
        return Refused("ERR_INVALID_REQUEST", "The request needs a username of at most 64 characters", std::string());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_identities.count(kSteamPrefix + identifier) != 0)
        return Refused("ERR_USER_ALREADY_EXISTS", "An account is already joined to this Steam account",
                       "Log in instead");
    CServiceWrite write;
    // Room for the new account among the unclaimed, and in the total when only unclaimed ones fill it.
    std::vector<tUnclaimed> dropped = PruneUnclaimedLocked(kMaxUnclaimedUsers - 1, write);
    if (m_users.size() - dropped.size() >= m_maxUsers)
    {
        write = CServiceWrite();
        dropped = PruneUnclaimedLocked(m_unclaimed.empty() ? 0 : m_unclaimed.size() - 1, write);
    }
    if (m_users.size() - dropped.size() >= m_maxUsers)
        return Refused("ERR_USER_LIMIT_REACHED", "The services keep no more accounts", std::string());
    SUser user{RandomHex(24), RandomHex(6), username->get<std::string>(), {"steam"}, false, m_now()};
    const std::string digest = ProofDigest(confirmation);
    write.Put("user", user.brapiID, StoredUser(user));
    write.Put("identity", kSteamPrefix + identifier, user.brapiID);
    write.Put(kProofKind, kSteamPrefix + identifier, digest);
    if (!m_database.Commit(write))
        return Refused("ERR_SERVICE_UNAVAILABLE", "The account could not be stored", "Try again shortly");
    ForgetUnclaimedLocked(dropped);
    m_identities[kSteamPrefix + identifier] = user.brapiID;
    m_proofs[kSteamPrefix + identifier] = digest;
    m_unclaimed.emplace(user.createdMs, user.brapiID, kSteamPrefix + identifier);
    m_users[user.brapiID] = user;
    reply.data = {{"user", UserJson(user)}};
    return reply;
}

SUserReply CUserStore::ZelkSteamSession(const nlohmann::json& request, const std::string& session)
{
    SUserReply reply;
    std::string identifier;
    std::string confirmation;
    if (!ReadSteamIdentity(request, identifier, confirmation, reply))
        return reply;
    std::lock_guard<std::mutex> lock(m_mutex);
    SUser* user = FindSessionUser(session);
    if (!user)
        return NotLoggedIn();
    const std::string key = kSteamPrefix + identifier;
    auto identity = m_identities.find(key);
    if (identity != m_identities.end() && identity->second != user->brapiID)
        return Refused("ERR_ZELK_IDENTITY_IN_USE", "This Steam account is joined to another account", std::string());
    CServiceWrite write;
    std::string bound;
    // An identity joined already keeps its proof; a new one is bound to this one.
    if (identity != m_identities.end() && !CheckProofLocked(key, confirmation, true, write, bound))
        return Refused("ERR_INVALID_CONFIRMATION", "The confirmation is not the one the account was made with",
                       std::string());
    if (identity == m_identities.end())
    {
        bound = ProofDigest(confirmation);
        write.Put(kProofKind, key, bound);
    }
    SUser changed = *user;
    if (std::find(changed.providers.begin(), changed.providers.end(), "steam") == changed.providers.end())
        changed.providers.push_back("steam");
    write.Put("user", changed.brapiID, StoredUser(changed));
    write.Put("identity", key, changed.brapiID);
    if (!m_database.Commit(write))
        return Refused("ERR_SERVICE_UNAVAILABLE", "The identity could not be stored", "Try again shortly");
    m_identities[key] = changed.brapiID;
    if (!bound.empty())
        m_proofs[key] = bound;
    *user = std::move(changed);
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
    CServiceWrite write;
    for (const auto& [id, user] : m_users)
        write.Erase("user", id);
    for (const auto& [identity, id] : m_identities)
        write.Erase("identity", identity);
    for (const auto& [id, session] : m_sessions)
        write.Erase("session", id);
    for (const auto& [identity, digest] : m_proofs)
        write.Erase(kProofKind, identity);
    m_database.Commit(write);
    m_users.clear();
    m_identities.clear();
    m_sessions.clear();
    m_proofs.clear();
    m_unclaimed.clear();
}

size_t CUserStore::GetUserCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_users.size();
}

bool CUserStore::ReadSteamIdentity(const nlohmann::json& request, std::string& identifier, std::string& confirmation,
                                   SUserReply& refusal) const
{
    auto id = request.find("identifier");
    auto proof = request.find("confirmation");
    if (id == request.end() || !id->is_string() || id->get<std::string>().empty() ||
        id->get<std::string>().size() > kMaxIdentifierLength || proof == request.end() || !proof->is_string() ||
        proof->get<std::string>().empty() || proof->get<std::string>().size() > kMaxConfirmationLength)
    {
        refusal = Refused("ERR_INVALID_REQUEST", "The request needs an identifier and its confirmation", std::string());
        return false;
    }
    identifier = id->get<std::string>();
    confirmation = proof->get<std::string>();
    return true;
}

bool CUserStore::CheckProofLocked(const std::string& identity, const std::string& confirmation, bool holdsItsSession,
                                  CServiceWrite& write, std::string& bound) const
{
    const std::string digest = ProofDigest(confirmation);
    if (digest.empty())
        return false;
    auto found = m_proofs.find(identity);
    if (found != m_proofs.end())
        return ServicesSigning::EqualInConstantTime(found->second, digest);
    // An account an older double made was bound to nothing. Its number is no proof, so only its
    // owner binds it: a request that carries one of the account's own live sessions, as the
    // owner's game does with the session it kept.
    if (!holdsItsSession)
        return false;
    bound = digest;
    write.Put(kProofKind, identity, digest);
    return true;
}

std::string CUserStore::ProofDigest(const std::string& confirmation)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(confirmation.data(), confirmation.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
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

std::string CUserStore::StoredUser(const SUser& user)
{
    nlohmann::json stored = {
        {"shortcode", user.shortcode}, {"displayName", user.displayName}, {"providers", user.providers}};
    if (!user.signedIn)
    {
        stored["signedIn"] = false;
        stored["createdMs"] = user.createdMs;
    }
    return stored.dump();
}

std::vector<CUserStore::tUnclaimed> CUserStore::PruneUnclaimedLocked(size_t keep, CServiceWrite& write) const
{
    std::vector<tUnclaimed> dropped;
    const int64_t now = m_now();
    size_t left = m_unclaimed.size();
    for (const tUnclaimed& entry : m_unclaimed)
    {
        if (left <= keep && now - std::get<0>(entry) <= kUnclaimedLifetimeMs)
            break;
        write.Erase("user", std::get<1>(entry));
        write.Erase("identity", std::get<2>(entry));
        write.Erase(kProofKind, std::get<2>(entry));
        dropped.push_back(entry);
        --left;
    }
    return dropped;
}

void CUserStore::ForgetUnclaimedLocked(const std::vector<tUnclaimed>& dropped)
{
    for (const tUnclaimed& entry : dropped)
    {
        m_unclaimed.erase(entry);
        m_users.erase(std::get<1>(entry));
        m_identities.erase(std::get<2>(entry));
        m_proofs.erase(std::get<2>(entry));
    }
}

void CUserStore::PruneSessionsLocked(const std::string& brapiID, CServiceWrite& write)
{
    const int64_t now = m_now();
    std::vector<std::pair<int64_t, std::string>> own; // by expiry, so the oldest come first
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
    {
        if (it->second.expires < now)
        {
            write.Erase("session", it->first);
            it = m_sessions.erase(it);
            continue;
        }
        if (it->second.brapiID == brapiID)
            own.emplace_back(it->second.expires, it->first);
        ++it;
    }
    std::sort(own.begin(), own.end());
    // Room for the session about to be opened.
    for (size_t i = 0; i + kMaxSessionsPerUser <= own.size(); ++i)
    {
        write.Erase("session", own[i].second);
        m_sessions.erase(own[i].second);
    }
}

void CUserStore::SetMaxUsers(size_t maxUsers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (maxUsers >= 1 && maxUsers <= kMaxUsers)
        m_maxUsers = maxUsers;
}
