#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;

// The repeating boards: "/leaderboard/epoch" names the board of a template for the current day and
// week (counted from the Unix epoch in whole days and weeks) and how far each has run. Takes any
// signed request, with or without an account. Stateless apart from the clock; any thread.
class CLeaderboardService
{
public:
    // How many periods back a request may look.
    static constexpr int64_t kMaxOffset = 520;

    CLeaderboardService(CUserStore& users, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);

    SUserReply Epoch(const nlohmann::json& request, const std::string& session);

    // Template ids are short words: letters, digits, '_' and '-', at most 64 bytes.
    static bool IsWellFormedTemplate(const std::string& id);

private:
    CUserStore& m_users;
    std::function<int64_t()> m_nowMs;
};
