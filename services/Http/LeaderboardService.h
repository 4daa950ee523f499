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
// signed request, with or without an account. A template holds "{{EPOCH_WEEK}}" where the week goes
// ("WeeklyMedallions:{{EPOCH_WEEK}}" names "WeeklyMedallions:2345"); one without it names itself.
// The weekly boards' keys are the game's: "<template>:<week>" followed by the board's own parts
// (":GB" for a region), and the clan boards "guild:agg:raw:<template>:<week>:..." and
// "guild:compiled:<template>:<week>:...".
//
// The weekly boards' scores and rewards, each for the session's account:
// - "/leaderboard/set/epoch" sets the player's score on the current week's board of a template;
//   a week that has ended can no longer be written.
// - "/leaderboard/ranks" answers the standing (rank counted from 0, score, number of players) of the given
//   players on a board; a player without a score has rank and score -1.
// - "/leaderboard/reward/collect" records that the player collected the reward of one board type
//   for a week that has ended, or of a ladder season ("LADDER_RATING" with the season's board).
//   The standing comes from the board itself, never from the request, and a reward is collected
//   once per board, board type and player: the record is committed before the answer, so a
//   repeated or replayed request answers "alreadyCollected".
// A ladder season's rating board ("ladder:<season>:Rating") and the weekly boards that matches
// submit to are kept by the board-score service; standings on them are read from there. The double keeps no season
// calendar, so a season's reward is not held back until the season ends.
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
    // Where the boards the matches' submissions write are read from (the ladder seasons' boards
    // and the weekly boards): a copy of one board's scores by account.
    using BoardScores = std::map<std::string, int64_t>;
    void SetSubmittedBoards(std::function<BoardScores(const std::string& boardID)> reader);
    // Takes the scores and collections from the database.
    void Load();

    SUserReply Epoch(const nlohmann::json& request, const std::string& session);
    SUserReply SetEpoch(const nlohmann::json& request, const std::string& brapiID);
    SUserReply Ranks(const nlohmann::json& request);
    SUserReply CollectReward(const nlohmann::json& request, const std::string& brapiID);
    // A copy of the scores set here on one board (by "/leaderboard/set/epoch" and the control
    // route), by account; the matches' submissions are not among them.
    BoardScores ScoresSetHere(const std::string& boardID);

    // Template ids are short words: letters, digits, '_' and '-', at most 64 bytes.
    static bool IsWellFormedTemplate(const std::string& id);
    // A weekly board template: words joined by ':', at most 64 bytes, holding "{{EPOCH_WEEK}}" at
    // most once as a whole part.
    static bool IsWellFormedWeeklyTemplate(const std::string& id);
    // The template with the week (and "{{EPOCH_DAY}}" with the day) written in.
    static std::string ResolveTemplate(const std::string& templateID, int64_t week, int64_t day);
    // The week of a weekly board's key ("WeeklyMedallions:2345:GB" is of week 2345), -1 when the
    // key names no weekly board; every part of the key must be a word.
    static int64_t WeekOfBoard(const std::string& boardID);
    // A ladder season's rating board is "ladder:<season>:Rating", the season a short word.
    static bool IsSeasonBoard(const std::string& boardID);

private:
    struct SStanding
    {
        int64_t rank = -1;
        int64_t score = -1;
        int64_t total = 0;
    };
    SStanding StandingLocked(const std::string& boardID, const std::string& brapiID) const;
    // The standing on a board of submitted scores (a ladder season's, or a weekly board with the
    // scores set here beside them); none when no reader was given.
    SStanding SubmittedStanding(const std::string& boardID, const std::string& brapiID) const;
    static SStanding StandingIn(const BoardScores& board, const std::string& brapiID);
    bool SetScoreLocked(const std::string& boardID, const std::string& brapiID, int64_t score);
    int64_t CurrentWeek() const;

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::function<BoardScores(const std::string&)> m_submittedBoards;
    std::mutex m_mutex;                                             // guards the two maps below
    std::map<std::string, std::map<std::string, int64_t>> m_scores; // by board, then account
    std::set<std::string> m_collected;                              // "<account>|<board>|<type>"
};
