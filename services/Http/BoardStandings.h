#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CBoardScoreService;
class CFileStore;

// What the boards of submitted scores look like from outside.
//
// "/leaderboard/ranks/multi" {"ranks":[{"leaderboardID","userIDs"}]} answers
// {"ranks":{"results":{<asked id>:{"leaderboardID","ranks":[{"rank","total","score","userID",
// "leaderboardID"}]}}}}: each listed player's place on each board, counted from 0 (ties share the
// better place), with the board's number of players; a player without a score has rank and score
// -1. "{{EPOCH_WEEK}}" in an id stands for the current week. A weekly board's standings also count
// the scores the leaderboard service holds for it (the medallion boards, the history of past
// weeks), as "/leaderboard/ranks" does: the submitted score of an account comes first. Standings are no secret: any
// signed request may ask, with or without an account.
//
// After each submission every changed board's files are published on the public file host, each a
// signed reply envelope around {"scores":{"above":[],"equal":[rows],"below":[]}} with rows
// {"userID","score","isNew","metadata"} by score, highest first, ties by account id:
// - "storage/static/appdocs/<app>/leaderboards/<board id>.json", the top list (kTopRows at most);
// - "<board id>_ranks.json", every standing (kRankRows at most);
// - "<board id>_bandings.json", with "map":{"bandings":[...]} the boundary ranks of the board's
//   award bands (each band's "banding", in band order) and as rows the players standing at those
//   ranks, as far as the board reaches. The bands are those of the published "leaderboard_banding"
//   for the board's kind ("global" the world board, "local" a region's, "guild_overall",
//   "guild_standard", "guild_card" and "guild_club" the clan boards, "ladder_rating" a ladder
//   season's), and for a ladder season's board "ladder:<SeasonId>:Rating" first the "Banding" of
//   its "keshb_ladderSeason" special event; a board of another kind gets no banding file.
// A board no submission has reached yet is served as it stands (empty) when its files are asked
// for. Once the clans there are are known, a compiled clan board ranks every one of them: its top
// list and standings show a clan without keys that week with 0 and leave out a disbanded one, and
// its files are never stored but made at each read, so a clan founded since the last score is on
// them (the banding file still counts only the clans that scored). Any thread.
//
// Control route, only for tests: "/_double/leaderboard/publish-delay" {"ms": 0 to 1000} makes
// each board's files wait that long, under the board's lock, before they are written, as a slow
// disk would.
class CBoardStandings
{
public:
    // The most queries one request may carry, the most players one query may name, the most rows
    // a published top list holds.
    static constexpr size_t kMaxQueries = 32;
    static constexpr size_t kMaxUsers = 100;
    static constexpr size_t kTopRows = 100;
    static constexpr size_t kRankRows = 10000;

    CBoardStandings(CBoardScoreService& boards, CFileStore& files);
    void Register(CApiServer& server);
    // The application whose public folder the top lists go to (1 unless told).
    void SetApplicationID(int appID) { m_appID = appID; }
    // Where the scores held beside the submitted ones are read from: a copy of one board's scores
    // by account. Set before the service serves.
    void SetHeldScores(std::function<std::map<std::string, int64_t>(const std::string& boardID)> reader)
    {
        m_heldScores = std::move(reader);
    }
    // The published "leaderboard_banding" block (band lists by kind) and special events (the
    // ladder seasons' bands); null: none.
    void SetAwardBands(const nlohmann::json& bandsByKind, const nlohmann::json& specialEvents);
    // The ids of the clans there are, which the compiled clan boards rank; set before the service
    // serves.
    void SetStandingClans(std::function<std::vector<std::string>()> clanIDs) { m_clanIDs = std::move(clanIDs); }

    SUserReply RanksMulti(const nlohmann::json& request);
    // Writes the top lists of the boards (resolved ids) to the public file host.
    void PublishBoards(const std::vector<std::string>& boardIDs);
    // Where a board's top list is published.
    std::string TopListPath(const std::string& boardID) const;
    // The signed data of a board file no submission has published yet (an empty board's top list,
    // standings or banding file, for a well-formed board id); empty for any other path.
    std::string UnpublishedFile(const std::string& path);
    static constexpr size_t kMaxBoardIDLength = 256;
    // The kind of award bands a board takes ("global", "guild_card", ...); empty for none.
    static std::string BandKindOf(const std::string& boardID);

private:
    // A board's files by path: top list, standings and, where its kind has bands, banding file.
    std::map<std::string, std::string> BoardFiles(const std::string& board);

    CBoardScoreService& m_boards;
    CFileStore& m_files;
    std::atomic<int> m_appID{1};
    std::function<std::map<std::string, int64_t>(const std::string&)> m_heldScores;
    std::function<std::vector<std::string>()> m_clanIDs;
    std::mutex m_bandsMutex;                                 // guards the band boundaries
    std::map<std::string, std::vector<int64_t>> m_bandRanks; // the boundary ranks by kind, or by ladder board
    // One is held from reading a board to writing its files, so an older list never lands after a
    // newer; the board's name picks which.
    std::array<std::mutex, 64> m_publishMutexes;
    std::atomic<int> m_publishDelayMs{0}; // only with test controls
};
