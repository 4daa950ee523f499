#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The ladder and room boards: "/leaderboard/set/multi" sets the session's account's score on each
// listed board, combining it with the stored score by the entry's modifier ("NONE" replaces,
// "NO_DECREASE" keeps the larger, "INCREMENT" adds, "DECREMENT" takes away down to 0). An entry may
// name only the caller (or nobody) as its user; the whole list is refused when one entry is bad,
// and applied in one transaction otherwise. "{{EPOCH_WEEK}}" in a board id stands for the current
// week (whole weeks since the Unix epoch); a weekly board of another week is closed (its standings
// decide its rewards) and refused. A score above the double's limit (KESH5_SERVICES_SCORE_LIMIT,
// 1,000,000 by default: no match earns near it), sent or reached by combining, is refused. Scores, with the metadata
// last sent (the player's name), are kept in the database.
//
// Clan boards: a member's contribution goes to its clan's raw board
// "guild:agg:raw:<template>:<week>[:<kind>]:<clan>" (an entry for a clan the player is not a member
// of is left out, the rest of the list applied); the double compiles, in the same transaction,
// "guild:compiled:<template>:<week>[:<kind>]", where each clan's score (under the clan id) is the
// sum of its raw board. Nobody submits to a compiled board.
//
// The game's boards are known by name: the week's world board of a published template and its
// regions' ("<board>:<two capitals>"), the clans' boards and the published ladder seasons'. Every
// other open board (any other name, weekly ones of the current week) is bounded: a player holds
// scores on at most kMaxOtherBoardsPerPlayer of them and all players on kMaxOtherBoards; a
// submission past either is refused whole ("ERR_LEADERBOARD_TOO_MANY_BOARDS"). Any thread.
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
    // The longest metadata (the player's name) kept with a score.
    static constexpr size_t kMaxMetadataLength = 256;
    // The open boards of names the game does not use that one player, and all players, hold
    // scores on.
    static constexpr size_t kMaxOtherBoardsPerPlayer = 32;
    static constexpr size_t kMaxOtherBoards = 4096;

    // The largest score one entry may carry unless the environment sets another.
    static constexpr int64_t kDefaultScoreLimit = 1000000;

    struct SBoardEntry
    {
        int64_t score = 0;
        std::string metadata;
    };
    using BoardEntries = std::map<std::string, SBoardEntry>; // by account
    // Told, outside the service's lock, which boards a submission changed (their resolved ids).
    using ChangeListener = std::function<void(const std::vector<std::string>& boardIDs)>;

    CBoardScoreService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    void SetChangeListener(ChangeListener listener);
    // Answers whether a player is a member of a clan; without one no clan board takes scores.
    void SetClanMembership(std::function<bool(const std::string& clanID, const std::string& brapiID)> isMember);
    // The largest score one entry may carry (at most kMaxScore).
    void SetScoreLimit(int64_t limit);
    int64_t GetScoreLimit();
    // Takes the scores from the database.
    void Load();
    // Lowers the most other boards kept open in all (never raises it; 0 keeps it).
    void SetMaxOtherBoards(size_t total);
    // The game's boards by name: the published weekly templates ("WeeklyMedallions:{{EPOCH_WEEK}}")
    // and the published ladder seasons' boards.
    void SetKnownBoards(std::vector<std::string> weeklyTemplates, std::set<std::string> seasonBoards);

    SUserReply SetMulti(const nlohmann::json& request, const std::string& brapiID);
    // A copy of one board's scores by account; empty when it has none.
    std::map<std::string, int64_t> ScoresOf(const std::string& boardID);
    // The same with each score's metadata.
    BoardEntries EntriesOf(const std::string& boardID);
    // A board id with "{{EPOCH_WEEK}}" replaced by the current week.
    std::string ResolveBoard(const std::string& boardID) const;

    // For a clan's raw board, the compiled board it adds to and the clan; false for other boards.
    static bool CompiledBoardOf(const std::string& rawBoardID, std::string& compiledBoardID, std::string& clanID);
    static bool IsCompiledBoard(const std::string& boardID);

    // The score after combining: the modifier's rule, kept within 0 and kMaxScore; false for an
    // unknown modifier.
    static bool Combine(const std::string& modifier, int64_t stored, bool hasStored, int64_t score, int64_t& result);

private:
    int64_t CurrentWeek() const;
    bool IsKnownBoardLocked(const std::string& board) const;
    // A weekly board of another week is closed; every other board is open.
    bool IsOpenBoard(const std::string& board) const;
    // The other boards' look-ups, made again from the scores.
    void IndexOtherBoardsLocked();
    void DropClosedOtherBoardsLocked();

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    ChangeListener m_listener;                                                  // set before the service serves
    std::function<bool(const std::string&, const std::string&)> m_isClanMember; // set before it serves
    std::mutex m_mutex;                                                         // guards the two below
    std::map<std::string, BoardEntries> m_scores;                               // by board, then account
    int64_t m_scoreLimit = kDefaultScoreLimit;
    std::vector<std::string> m_weeklyTemplates{"WeeklyMedallions:{{EPOCH_WEEK}}"};
    std::set<std::string> m_seasonBoards;
    // The open boards of other names, in all and by the accounts holding scores on them.
    std::set<std::string> m_otherBoards;
    std::map<std::string, std::set<std::string>> m_otherBoardsOf;
    size_t m_maxOtherBoards = kMaxOtherBoards;
};
