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
class CBankService;
class CServiceDatabase;
class CTournamentIndex;

// The seasonal opens: who has entered which open, and what they paid. The schedule is the one the
// game reads, the published settings' special events of type "keshb_brseason" (a season's "id",
// "start", "end" and its "metadata.opens": "id", "startTime", "endTime", "stages" with
// "maxPlayerCount" and "optional.startTime", "stagedEntry" bands of "startTime", "endTime",
// "percent", "cost"); a season whose end is not after its start, or with an open without an id
// or stages, is left out, as the game leaves it out.
//
// The stage tournaments: while an open is running (its season strictly inside its window, the
// open from its start up to its end, by the double's clock), the services list its stages'
// tournaments in the tournament index, once, as their own ("creator" kServiceSender), each
// searchable as any summary is and wearing the season's theme in its "open": a stage's
// "maxPlayerCount" is the field of each of its tournaments, the last stage holds one tournament
// and every other as many as the next stage's tournaments take players in all, so the open's
// places are the product of the stages' counts, as the game counts them; "groupSize" is how many
// of them send their winner to one tournament of the next stage, which "nextTournament" names
// (seats come in fours, as every tournament's do, those past the field left as byes); "startAt"
// is the stage's scheduled start (0 while none is set). Each one's
// channel is opened with the services' create, whose record names the open. They are kept in the
// database with the index and the channels, so a restart finds them and lists no second set.
// Outside the open's window its tournaments are not listed.
//
// Seating: an entrant who joins is seated (the services' join by object on the channel) in the
// first tournament of the first stage that has room in its field and has not started; its inbox
// and its progression channel hear of it. A tournament of the first stage without a scheduled
// start starts once its field is filled; one of a later stage takes the winners of the
// tournaments that feed it and starts once they have all ended (the channels' rules). An entrant
// who leaves the open before its tournament starts gives the seat back.
//
// "/tournament/season/open/view" {"seasonID","openID"} answers {"open":{"loaded":true,"stages":[],
// "players":[{"userID","isNew","score","metadata"}],"maximumPlayers"}} for a scheduled open
// ("loaded" false for any other): the players in the order they entered, "score" that order from 0,
// "metadata" a JSON text of "status" ("joined") and "displayName", "maximumPlayers" the open's
// places. "stages" holds one list per scheduled stage of the tournaments listed in the tournament
// index under this open (their "open" names the season, the open, the stage and the index in it),
// each with every key the game requires: "id", "completed", "nextTournament", "startAt",
// "tournamentState", "playerCount".
// Any signed request may view.
//
// "/tournament/season/open/join" {"seasonID","openID","rank","maxPercentPlayers"} enters the
// session's account into an open that is running (season strictly inside its window, the open
// from its start up to its end) while an entry band is in force (the latest-starting band whose
// open interval holds now, with a percent and a cost), while fewer players have entered than
// both the open's places ("maximumPlayers" of the view) and that percent of them, and once per player. The price
// is the band's cost, never the request's: paid from the tokens the player spent on it
// beforehand, the rest from its "BR_OPEN" tokens, in the transaction that records the entry
// ({"success":true}). A refused join takes nothing and gives back what the player had spent on it
// ("Refund. Failed to join Season <s> Open <o>. Error: <reason>" in the ledger), then answers the
// refusal.
//
// "/tournament/season/open/leave" {"seasonID","openID"} takes the player out: {"success":true,
// "currentState":"left"}, or {"success":false,"currentState":"none"} when it was not in. Leaving
// gives nothing back. Entries are kept in the database. Any thread.
class COpenSeasonService
{
public:
    // The longest season or open id taken.
    static constexpr size_t kMaxIdLength = 64;

    COpenSeasonService(CUserStore& users, CServiceDatabase& database, CBankService& bank,
                       std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // The seasons from the published special events (an array; anything else leaves none).
    void SetSeasons(const nlohmann::json& specialEvents);
    // Takes the entries from the database.
    void Load();
    // The index the open's stage tournaments are listed in, and how the services post on a
    // channel (false when the post failed); set once, before serving.
    using tServicePoster = std::function<bool(const std::string& channel, uint64_t type, const std::string& payload)>;
    void SetTournamentIndex(CTournamentIndex* index, tServicePoster poster);
    // Lists the stage tournaments of every open running now that has none listed yet.
    void RunStages();
    // The index's documents as a search finds them: the stage tournaments of the opens running
    // now listed first (RunStages), those of an open not running left out.
    std::vector<nlohmann::json> ListedDocuments();
    // How an open's stages are laid out from their "maxPlayerCount"s: the tournaments of each
    // stage, the players each seats, and how many of them feed one tournament of the next.
    struct SStagePlan
    {
        uint64_t tournaments = 1;
        uint64_t field = 1; // the players one tournament of the stage takes
        uint64_t seats = 4;
        uint64_t groupSize = 1;
    };
    static std::vector<SStagePlan> PlanStages(const std::vector<uint64_t>& maxPlayers);
    // The players the plan seats in its first stage: the open's places.
    static uint64_t PlacesOf(const std::vector<SStagePlan>& plan);
    // The most tournaments one stage holds, and the largest field one tournament takes (the
    // game's bound on a tournament's seats).
    static constexpr uint64_t kMaxStageTournaments = 64;
    static constexpr uint64_t kMaxStageField = 256;
    // One stage tournament of the view, from its index document: every key present, a missing or
    // mistyped one at its empty value, the state worked out from "completed" and "startAt".
    static nlohmann::json StageTournament(const nlohmann::json& document, uint64_t now);

    SUserReply View(const nlohmann::json& request);
    SUserReply Join(const nlohmann::json& request, const std::string& brapiID);
    SUserReply Leave(const nlohmann::json& request, const std::string& brapiID);

private:
    struct SBand
    {
        uint64_t startTime = 0;
        uint64_t endTime = 0;
        uint64_t percent = 0;
        uint64_t cost = UINT64_MAX; // none named
    };
    struct SOpen
    {
        std::string seasonID;
        std::string openID;
        uint64_t position = 0; // in its season's list of opens
        // The season's theme as the stage tournaments carry it.
        std::string themeName;
        std::string themeColour;
        std::string seasonName;
        int64_t hudImageIndex = 16;
        std::vector<uint64_t> stageMaxPlayers;
        std::vector<uint64_t> stageStarts;
        uint64_t seasonStart = 0;
        uint64_t seasonEnd = 0;
        uint64_t startTime = 0;
        uint64_t endTime = 0;
        uint64_t maximumPlayers = 0; // the places: the first stage's fields
        uint64_t stageCount = 0;
        std::vector<SBand> bands;
    };
    struct SEntry
    {
        std::string userID;
        std::string displayName;
        int64_t order = 0; // the entry's place in the order of joining, kept across leaves
    };

    static bool IsRunning(const SOpen& open, uint64_t now);
    // The summaries of the open's stage tournaments, last stage first (so each names the next).
    bool ListStagesOf(const SOpen& open, uint64_t now);
    // Records the entry and takes its price (the join's steps under the lock).
    SUserReply Enter(const std::string& seasonID, const std::string& openID, const std::string& brapiID);
    // Seats the entrant in the first heat with a seat, starting it when that fills it and its
    // stage has no scheduled start; false when none has a seat.
    bool Seat(const std::string& seasonID, const std::string& openID, const std::string& brapiID);
    // Gives the entrant's seat back, while its heat has not started.
    void Unseat(const std::string& seasonID, const std::string& openID, const std::string& brapiID);
    // The band in force at the time: all zero (no percent) when none is.
    static SBand CurrentBand(const SOpen& open, uint64_t now);
    // Reads the season and open ids; false when either is missing or malformed.
    static bool ReadIds(const nlohmann::json& request, std::string& seasonID, std::string& openID);
    // The view's "stages": empty when no listed tournament belongs to the open.
    nlohmann::json StagesOf(const std::string& seasonID, const std::string& openID, uint64_t stageCount,
                            uint64_t now) const;
    // The refusal, after the player's unspent pay-in went back to it.
    SUserReply RefuseJoin(const std::string& brapiID, const std::string& seasonID, const std::string& openID,
                          const std::string& type, const std::string& reason);

    CUserStore& m_users;
    CServiceDatabase& m_database;
    CBankService& m_bank;
    std::function<int64_t()> m_nowMs;
    CTournamentIndex* m_pTournamentIndex = nullptr; // set once, before serving
    tServicePoster m_post;                          // set once, before serving
    std::mutex m_stagesMutex;                       // one listing or seating of stage tournaments at a time
    std::set<std::string> m_listedOpens;  // "<season>|<open>" whose stage tournaments are listed; under the above
    std::mutex m_mutex;                   // guards the two maps; taken before the bank's
    std::map<std::string, SOpen> m_opens; // by "<season>|<open>"
    std::map<std::string, std::vector<SEntry>> m_entries; // by "<season>|<open>", in the order of joining
};
