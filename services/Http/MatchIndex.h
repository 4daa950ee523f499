#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The search index "matches": one record per started match ({"matchID", "state", "metadata",
// "createdAt", "updatedAt", "viewers", "players", "open_id"}), "running" from its start and
// "finished" once the relay has written its recording. Searched by "/utility/es/search" with the
// query grammar the game sends (clauses of field:value, field:>n, field:<n, quoted texts,
// _exists_, parenthesised lists, AND, OR and NOT); texts compare without regard to case, as a
// search engine's analysed fields do. Recordings are served from the relay's folder by
// "/replays/<application id>/<match id>". Other indexes ("tournaments") lend their documents to the
// same search. Any thread.
class CMatchIndex
{
public:
    // The most records one search answers, and the longest query read.
    static constexpr int64_t kMaxLimit = 200;
    static constexpr size_t kMaxQueryLength = 4096;
    // A query nested deeper than this is refused (no stack runs out on a hostile one).
    static constexpr int kMaxQueryDepth = 32;
    // The most records the index keeps; a new match past it drops the oldest (by creation) first.
    static constexpr size_t kMaxRecords = 5000;

    CMatchIndex(CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    void Load();
    // Where the relay writes its recordings; empty: none are served.
    void SetRecordingFolder(const std::string& folder);

    // A match has started: its record is made (or made again) as running.
    void MatchStarted(const std::string& matchID, const nlohmann::json& metadata,
                      const std::vector<std::string>& players);
    // The match's metadata changed.
    void MetadataChanged(const std::string& matchID, const nlohmann::json& metadata);
    // The relay wrote the match's recording; it lasted `seconds`. Only the first recording counts,
    // and a finished match never runs again.
    void MatchRecorded(const std::string& matchID, double seconds);

    // Another index searched by the same grammar: the source answers a copy of its documents.
    void AddIndex(const std::string& name, std::function<std::vector<nlohmann::json>()> documents);

    SUserReply Search(const nlohmann::json& request);
    // Whether the record matches the query; false (with the reason) for a query that cannot be read.
    static bool Matches(const std::string& query, const nlohmann::json& record, bool& matched, std::string& error);
    // A match id as the game takes one: 1 to 32 of A-Z and 0-9.
    static bool IsMatchID(const std::string& text);

    size_t GetRecordCount();

private:
    void StoreLocked(const std::string& matchID);
    // Drops the oldest records until no more than kMaxRecords remain, keeping `keep`.
    void CapLocked(const std::string& keep);

    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                              // guards the members below
    std::map<std::string, nlohmann::json> m_records; // by match id
    std::string m_recordingFolder;
    std::map<std::string, std::function<std::vector<nlohmann::json>()>> m_otherIndexes; // set before serving
};
