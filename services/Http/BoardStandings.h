#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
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
// -1. "{{EPOCH_WEEK}}" in an id stands for the current week. Standings are no secret: any signed
// request may ask, with or without an account.
//
// After each submission every changed board's top list is published on the public file host as
// "storage/static/appdocs/<app>/leaderboards/<board id>.json" (a signed reply envelope around
// {"scores":{"above":[],"equal":[rows],"below":[]}}, rows {"userID","score","isNew","metadata"} by
// score, highest first, ties by account id; at most kTopRows). Any thread.
class CBoardStandings
{
public:
    // The most queries one request may carry, the most players one query may name, the most rows
    // a published top list holds.
    static constexpr size_t kMaxQueries = 32;
    static constexpr size_t kMaxUsers = 100;
    static constexpr size_t kTopRows = 100;

    CBoardStandings(CBoardScoreService& boards, CFileStore& files);
    void Register(CApiServer& server);
    // The application whose public folder the top lists go to (1 unless told).
    void SetApplicationID(int appID) { m_appID = appID; }

    SUserReply RanksMulti(const nlohmann::json& request);
    // Writes the top lists of the boards (resolved ids) to the public file host.
    void PublishBoards(const std::vector<std::string>& boardIDs);
    // Where a board's top list is published.
    std::string TopListPath(const std::string& boardID) const;

private:
    CBoardScoreService& m_boards;
    CFileStore& m_files;
    std::atomic<int> m_appID{1};
    // Held from reading a board to writing its file, so an older list never lands after a newer.
    std::mutex m_publishMutex;
};
