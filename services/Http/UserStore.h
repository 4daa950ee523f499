#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

// What a user operation answers: the reply data, or the service error that stops it.
struct SUserReply
{
    nlohmann::json data = nlohmann::json::object();
    std::string errorType; // empty on success
    std::string reason;
    std::string fix;
};

// The double's accounts: users, the provider identities joined to them, and their sessions.
// Kept in memory, and in "users.json" of the data folder when one is given (written whole to a
// file beside it and moved into place, readable by the owner only, since it holds session
// tokens). Any thread.
class CUserStore
{
public:
    // How long a session lasts from its login.
    static constexpr int64_t kSessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;

    // `now` gives the service's clock in milliseconds since 1970.
    explicit CUserStore(std::function<int64_t()> now);

    // Loads the folder's store, and saves there from now on; false (and an empty store) when the
    // file exists but cannot be read as a store.
    bool UseDataFolder(const std::string& folder);

    // --- The Steam route; the confirmation must be the MD5 of the identifier ---
    // Opens a session for the account joined to the identity.
    SUserReply LoginSteam(const nlohmann::json& request);
    // Makes an account for an identity joined to none.
    SUserReply CreateSteam(const nlohmann::json& request);
    // Joins the identity to the session's account.
    SUserReply ZelkSteamSession(const nlohmann::json& request, const std::string& session);

    // The session's user.
    SUserReply CurrentUser(const std::string& session);

    // --- For the other services ---
    // The account of a live session; empty when the session is unknown or has expired.
    std::string SessionUserID(const std::string& session);
    // The user's record as the service sends it; null when there is no such user.
    nlohmann::json FindUser(const std::string& brapiID) const;
    // The account a Steam id is joined to; empty when none is.
    std::string SteamUserID(const std::string& steamID) const;

    // Forgets every user and session.
    void Clear();
    size_t GetUserCount() const;

private:
    struct SUser
    {
        std::string brapiID;
        std::string shortcode;
        std::string displayName;
        std::vector<std::string> providers;
    };
    struct SSession
    {
        std::string brapiID;
        int64_t expires = 0;
    };

    // The identity's fields, or the error that refuses them.
    bool ReadSteamIdentity(const nlohmann::json& request, std::string& identifier, SUserReply& refusal) const;
    // The user of a live session, or null.
    SUser* FindSessionUser(const std::string& session);
    static nlohmann::json UserJson(const SUser& user);
    static std::string RandomHex(size_t digits);
    void SaveLocked() const;

    std::function<int64_t()> m_now;
    mutable std::mutex m_mutex;                      // guards everything below
    std::map<std::string, SUser> m_users;            // by brapiID
    std::map<std::string, std::string> m_identities; // "steam:<identifier>" to brapiID
    std::map<std::string, SSession> m_sessions;      // by session id
    std::string m_sFile;                             // empty: memory only
};
