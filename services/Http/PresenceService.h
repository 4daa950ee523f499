#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;

// Who is online and in which game state, and the public user records: the "/user/online…" and
// "/user/search" routes. A player marks itself online for a number of milliseconds; the mark
// lapses by itself, or is cleared at once by a mark of no duration from the session holding it
// (a device leaving), never from another session. Any thread.
class CPresenceService
{
public:
    // The longest mark one call may set, in milliseconds (the client's unit).
    static constexpr int64_t kMaxDurationMs = 24 * 60 * 60 * 1000LL;

    CPresenceService(CUserStore& users, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);

    SUserReply MarkOnline(const nlohmann::json& request, const std::string& session);
    // Whether a player is online; the session id the player marked goes only to that player (it is
    // what the player's own client compares), never to someone else asking.
    SUserReply OnlineCheck(const nlohmann::json& request, const std::string& session);
    SUserReply GameStates();
    SUserReply Search(const nlohmann::json& request);

    // True while the user's mark lasts.
    bool IsOnline(const std::string& brapiID);

private:
    struct SMark
    {
        std::string sessionID;
        std::string gamestate;
        int64_t expiresMs = 0;
    };
    // The account joined to the login service's user a provider key names ("steam_<id>" or the
    // Steam id alone); empty when none is.
    std::string AccountOfProviderKey(const std::string& key) const;

    CUserStore& m_users;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                   // guards m_marks
    std::map<std::string, SMark> m_marks; // by brapiID
};
