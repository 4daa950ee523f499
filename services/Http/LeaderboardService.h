#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The repeating boards: "/leaderboard/epoch" names the board of a template for the current day and
// week (counted from the Unix epoch in whole days and weeks) and how far each has run; it takes any
// signed request, with or without an account.
//
// The weekly boards' scores and rewards, each for the session's account:
// - "/leaderboard/set/epoch" sets the player's score on the current week's board of a template;
//   a week that has ended can no longer be written.
// - "/leaderboard/ranks" answers the standing (rank counted from 0, score, number of players) of the given
//   players on a board; a player without a score has rank and score -1.
// - "/leaderboard/reward/collect" records that the player collected the reward of one board type
//   for a week that has ended. The standing comes from the board itself, never from the request,
//   and a reward is collected once per week, board type and player: the record is committed
//   before the answer, so a repeated or replayed request answers "alreadyCollected".
// Scores and collections are kept in the database. Any thread.
//
// Control route, only for tests: "/_double/leaderboard/score" {"leaderboardID","holder","score"}
// sets a score on any well-formed weekly board, as the service's own history would hold it.
class CLeaderboardService
{
public:
    // How many periods back a request may look.
    static constexpr int64_t kMaxOffset = 520;
    // The most players one standing request may name.
    static constexpr size_t kMaxRankUsers = 100;
    // The largest score kept: exact as a JSON double.
    static constexpr int64_t kMaxScore = static_cast<int64_t>(1) << 52;

    CLeaderboardService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // Takes the scores and collections from the database.
    void Load();

    SUserReply Epoch(const nlohmann::json& request, const std::string& session);
    SUserReply SetEpoch(const nlohmann::json& request, const std::string& brapiID);
    SUserReply Ranks(const nlohmann::json& request);
    SUserReply CollectReward(const nlohmann::json& request, const std::string& brapiID);

    // Template ids are short words: letters, digits, '_' and '-', at most 64 bytes.
    static bool IsWellFormedTemplate(const std::string& id);
    // A weekly board id is "<template>_w<week>"; the week is written out, -1 when it is not one.
    static int64_t WeekOfBoard(const std::string& boardID);

private:
    struct SStanding
    {
        int64_t rank = -1;
        int64_t score = -1;
        int64_t total = 0;
    };
    SStanding StandingLocked(const std::string& boardID, const std::string& brapiID) const;
    bool SetScoreLocked(const std::string& boardID, const std::string& brapiID, int64_t score);
    int64_t CurrentWeek() const;

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                                             // guards the two maps below
    std::map<std::string, std::map<std::string, int64_t>> m_scores; // by board, then account
    std::set<std::string> m_collected;                              // "<account>|<board>|<type>"
};
