#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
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
    int status = 500; // the HTTP status of a refusal: the service's 500, or 400 for input out of range
};

class CServiceDatabase;
class CServiceWrite;

// The double's accounts: users, the provider identities joined to them, and their sessions, kept
// in memory and written through to the service database, one transaction per change. Expired
// sessions are dropped at load and at each login. Any thread.
class CUserStore
{
public:
    // How long a session lasts from its login.
    static constexpr int64_t kSessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
    // The most live sessions one account keeps; the oldest go first.
    static constexpr size_t kMaxSessionsPerUser = 16;
    // The longest user name and provider identifier taken.
    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxIdentifierLength = 128;
    static constexpr size_t kMaxConfirmationLength = 128;
    // The most accounts the double keeps: it stands in for the players of one machine.
    static constexpr size_t kMaxUsers = 10000;
    // Accounts made but never signed in to are the unsigned create's small share: at most this
    // many are kept, each for at most an hour; past either the oldest goes, so made-up identities
    // never fill the total that players' accounts need.
    static constexpr size_t kMaxUnclaimedUsers = 256;
    static constexpr int64_t kUnclaimedLifetimeMs = 60LL * 60 * 1000;

    // `now` gives the service's clock in milliseconds since 1970.
    CUserStore(CServiceDatabase& database, std::function<int64_t()> now);

    // Takes the users, identities and sessions from the database, dropping expired sessions.
    void Load();
    // Moves the users of an older double's users file into the database when it holds none yet,
    // then renames the file aside; false, with the reason, when the file cannot be read.
    bool MigrateUsersFile(const std::string& path, std::string& error);

    // --- The Steam route ---
    // The confirmation is the local account's proof, which only its own machine user can make:
    // the account is bound to it when the identity is joined, and every later login must bring it.
    // Opens a session for the account joined to the identity.
    // The envelope's session binds an identity an older double made to this confirmation, when it
    // is one of that account's own.
    SUserReply LoginSteam(const nlohmann::json& request, const std::string& session = std::string());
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
    // Lowers the most accounts kept (from 1 to kMaxUsers; others are ignored).
    void SetMaxUsers(size_t maxUsers);

private:
    struct SUser
    {
        std::string brapiID;
        std::string shortcode;
        std::string displayName;
        std::vector<std::string> providers;
        bool signedIn = true; // false until its first login (an older double's accounts count as signed in)
        int64_t createdMs = 0;
    };
    // An account never signed in to, oldest first: (made at, account, its identity).
    using tUnclaimed = std::tuple<int64_t, std::string, std::string>;
    struct SSession
    {
        std::string brapiID;
        int64_t expires = 0;
    };

    // The identity's fields, or the error that refuses them.
    bool ReadSteamIdentity(const nlohmann::json& request, std::string& identifier, std::string& confirmation,
                           SUserReply& refusal) const;
    // Whether the confirmation is the one the identity is bound to; an identity bound to none (an
    // older double's) is bound to it now, into the write, when the caller holds one of the
    // account's own sessions.
    bool CheckProofLocked(const std::string& identity, const std::string& confirmation, bool holdsItsSession,
                          CServiceWrite& write, std::string& bound) const;
    // What the database keeps of a confirmation: its SHA-256, never the proof itself.
    static std::string ProofDigest(const std::string& confirmation);
    // The user of a live session, or null.
    SUser* FindSessionUser(const std::string& session);
    static nlohmann::json UserJson(const SUser& user);
    static std::string RandomHex(size_t digits);
    // The user's record as the database keeps it.
    static std::string StoredUser(const SUser& user);
    // Drops expired sessions, and the oldest of the user's beyond the cap, into the write.
    void PruneSessionsLocked(const std::string& brapiID, CServiceWrite& write);
    // Drops, into the write, the unclaimed accounts past their hour and the oldest beyond `keep`;
    // the dropped ones' records leave memory once the write is committed (ForgetUnclaimedLocked).
    std::vector<tUnclaimed> PruneUnclaimedLocked(size_t keep, CServiceWrite& write) const;
    void ForgetUnclaimedLocked(const std::vector<tUnclaimed>& dropped);

    CServiceDatabase& m_database;
    std::function<int64_t()> m_now;
    mutable std::mutex m_mutex;                      // guards everything below
    std::map<std::string, SUser> m_users;            // by brapiID
    std::map<std::string, std::string> m_identities; // "steam:<identifier>" to brapiID
    std::map<std::string, SSession> m_sessions;      // by session id
    std::map<std::string, std::string> m_proofs;     // "steam:<identifier>" to its proof's digest
    std::set<tUnclaimed> m_unclaimed;
    size_t m_maxUsers = kMaxUsers;
};
