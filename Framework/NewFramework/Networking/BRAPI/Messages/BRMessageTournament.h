#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Json
{
class Value;
}

// The records of the seasonal open tournaments, over the second JSON family: an open is viewed
// (its stages of bracket tournaments, and its players), joined and left.

struct BRMessageTournamentSeasonOpenView
{
    std::string seasonID;
    std::string openID;
};
struct BRMessageTournamentSeasonOpenJoin
{
    std::string seasonID;
    std::string openID;
    uint64_t rank = 0;
    uint64_t maxPercentPlayers = 0;
};
struct BRMessageTournamentSeasonOpenLeave
{
    std::string seasonID;
    std::string openID;
};

struct BRResponseTournamentSeasonOpenJoin
{
    bool success = false;
};
struct BRResponseTournamentSeasonOpenLeave
{
    bool success = false;
    std::string currentState; // the player's state in the open after leaving
};

// One bracket tournament of a stage.
struct BRResponseTournamentSeasonOpenStageTournament
{
    std::string id;
    bool completed = false;
    uint64_t startAt = 0;
    std::string nextTournament;
    std::string tournamentState;
    uint64_t playerCount = 0;
};
// A stage: its tournaments, read from a JSON array.
struct BRResponseTournamentSeasonOpenStage
{
    std::vector<BRResponseTournamentSeasonOpenStageTournament> tournaments;
};
struct BRResponseTournamentSeasonOpenPlayer
{
    std::string userID;
    uint64_t score = 0;
    bool isNew = false;
    std::string status;      // from the JSON text of "metadata"
    std::string displayName; // likewise
};
struct BRResponseTournamentSeasonOpen
{
    std::vector<BRResponseTournamentSeasonOpenStage> stages;
    std::vector<BRResponseTournamentSeasonOpenPlayer> players;
    uint64_t maximumPlayers = 0;
    bool loaded = false; // only then are the rest read
};
struct BRResponseTournamentSeasonOpenView
{
    BRResponseTournamentSeasonOpen open;
};

namespace BRJSONCPP
{
void Serialise(const BRMessageTournamentSeasonOpenView& record, Json::Value& value);
void Serialise(const BRMessageTournamentSeasonOpenJoin& record, Json::Value& value);
void Serialise(const BRMessageTournamentSeasonOpenLeave& record, Json::Value& value);

bool TryParse(BRResponseTournamentSeasonOpenJoin& record, const Json::Value& value);
bool TryParse(BRResponseTournamentSeasonOpenLeave& record, const Json::Value& value);
bool TryParse(BRResponseTournamentSeasonOpenStageTournament& record, const Json::Value& value);
bool TryParse(BRResponseTournamentSeasonOpenStage& record, const Json::Value& value);
bool TryParse(BRResponseTournamentSeasonOpenPlayer& record, const Json::Value& value);
bool TryParse(BRResponseTournamentSeasonOpen& record, const Json::Value& value);
bool TryParse(BRResponseTournamentSeasonOpenView& record, const Json::Value& value);
} // namespace BRJSONCPP
