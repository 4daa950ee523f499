#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

class CApiServer;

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
//   once per board (so per period) and player, whatever type word names it: the record is
//   committed before the answer, so a repeated or replayed request answers "alreadyCollected".
//   A request may name its collection ("collectionID", a word the game keeps with the pending
//   reward): the same collection asked again, after its reply was lost, is answered as the first
//   ("collected", with the tokens it granted) and grants nothing more.
//   A season's reward is collected only once the season's "end" in the published settings has
//   passed; a season they do not name pays nothing. The open tokens of the band the standing
//   earns (the published "leaderboard_banding" of the type's kind, or the season's "Banding") are
//   granted in the same write as the record, and the answer says how many ("tokens"), so the
//   player's next balance holds them. The friends board is the world board seen through a
//   player's friends, whom the double does not know: it grants nothing for it.
// - "/utility/geoIP" answers the country the double is configured with for the caller and for
//   each address asked about ("ZZ", unknown, by default): it never looks an address up outside;
//   "/utility/country" answers the same country and whether it is in the European Union.
// A ladder season's rating board ("ladder:<season>:Rating") and the weekly boards that matches
// submit to are kept by the board-score service; standings on them are read from there. Scores
// over the board-score service's limit are refused here as there.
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
    // The most addresses one country look-up may name, and the most tokens one band grants.
    static constexpr size_t kMaxGeoAddresses = 16;
    static constexpr int64_t kMaxAwardTokens = 1000000;

    CLeaderboardService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // Where the boards the matches' submissions write are read from (the ladder seasons' boards
    // and the weekly boards): a copy of one board's scores by account.
    using BoardScores = std::map<std::string, int64_t>;
    void SetSubmittedBoards(std::function<BoardScores(const std::string& boardID)> reader);
    // Takes the scores and collections from the database.
    void Load();
    // The largest score any road stores (the board-score service's); 2^52 without one.
    void SetScoreLimit(std::function<int64_t()> limit);
    // The published events: each ladder season's board, when the season ends and its bands.
    void SetSeasons(const nlohmann::json& events);
    // The published "leaderboard_banding": the bands of each kind of board.
    void SetAwardBands(const nlohmann::json& bandsByKind);
    // Grants open tokens to a holder for a reason, committed together with `alongside`; false
    // when the grant (and so the record) could not be made.
    using TokenGranter = std::function<bool(const std::string& holder, int64_t tokens, const std::string& reason,
                                            CServiceWrite alongside)>;
    void SetTokenGranter(TokenGranter granter);
    // The country "/utility/geoIP" answers: two capital letters; anything else is refused (false)
    // and the country stays as it was.
    bool SetCountryCode(const std::string& code);
    static constexpr const char* kUnknownCountry = "ZZ";

    SUserReply Epoch(const nlohmann::json& request, const std::string& session);
    SUserReply SetEpoch(const nlohmann::json& request, const std::string& brapiID);
    SUserReply Ranks(const nlohmann::json& request);
    SUserReply CollectReward(const nlohmann::json& request, const std::string& brapiID);
    SUserReply GeoIP(const nlohmann::json& request);
    // "/utility/country": the same country, and whether it is in the European Union.
    SUserReply Country();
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
    // A collection's record: the game's id for it (empty when it gave none) and what it granted.
    struct SCollected
    {
        std::string collectionID;
        int64_t tokens = 0;
    };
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
    // Whether the season of the board is a published one that has ended.
    bool HasSeasonEnded(const std::string& boardID);
    // The record of a collection: one per board and player whatever the type word, but the
    // friends reward, ranked among the player's friends on the week's own board, is one of its own.
    static std::string CollectionKey(const std::string& brapiID, const std::string& boardID, const std::string& type);
    // The open tokens the band of `rank` pays on a board of the type; 0 without one.
    int64_t AwardTokensLocked(const std::string& type, const std::string& boardID, int64_t rank) const;

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::function<BoardScores(const std::string&)> m_submittedBoards;
    std::mutex m_mutex;                                             // guards the maps below
    std::map<std::string, std::map<std::string, int64_t>> m_scores; // by board, then account
    std::map<std::string, SCollected> m_collected;                  // by CollectionKey
    std::map<std::string, int64_t> m_seasonEnds;                    // by season board
    std::function<int64_t()> m_scoreLimit;                          // set before the service serves
    std::map<std::string, nlohmann::json> m_bandsByKind;            // "global", "local", ...
    std::map<std::string, nlohmann::json> m_seasonBands;            // by season board
    TokenGranter m_grantTokens;
    std::string m_country = kUnknownCountry;
};
