#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The ladder and room boards: "/leaderboard/set/multi" sets the session's account's score on each
// listed board, combining it with the stored score by the entry's modifier ("NONE" replaces,
// "NO_DECREASE" keeps the larger, "INCREMENT" adds, "DECREMENT" takes away down to 0). An entry may
// name only the caller (or nobody) as its user; the whole list is refused when one entry is bad,
// and applied in one transaction otherwise. "{{EPOCH_WEEK}}" in a board id stands for the current
// week (whole weeks since the Unix epoch). Scores are kept in the database. Any thread.
//
// Control route, only for tests: "/_double/leaderboard/board?leaderboardID=ID" lists the board's
// scores by account.
class CBoardScoreService
{
public:
    // The largest score kept: exact as a JSON double.
    static constexpr int64_t kMaxScore = static_cast<int64_t>(1) << 52;
    // The most entries one request may carry, and the longest board id taken.
    static constexpr size_t kMaxEntries = 32;
    static constexpr size_t kMaxBoardIDLength = 160;

    CBoardScoreService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // Takes the scores from the database.
    void Load();

    SUserReply SetMulti(const nlohmann::json& request, const std::string& brapiID);
    // A copy of one board's scores by account; empty when it has none.
    std::map<std::string, int64_t> ScoresOf(const std::string& boardID);

    // The score after combining: the modifier's rule, kept within 0 and kMaxScore; false for an
    // unknown modifier.
    static bool Combine(const std::string& modifier, int64_t stored, bool hasStored, int64_t score, int64_t& result);

private:
    std::string ResolveBoard(const std::string& boardID) const;

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                                             // guards m_scores
    std::map<std::string, std::map<std::string, int64_t>> m_scores; // by board, then account
};
