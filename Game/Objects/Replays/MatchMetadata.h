#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

struct CMatchmakingBlueprint;

namespace Replays
{
// One side of a match as its record's metadata describes it.
struct SPlayerMetadata
{
    // The longest name shown; longer names from a record are cut.
    static constexpr size_t kMaxNameLength = 32;

    SPlayerMetadata() = default;
    // Reads one player object; a missing or mistyped "name" becomes "PLAYER" with the log "Bad
    // player name". Other keys of the wrong kind throw the JSON reader's exceptions.
    explicit SPlayerMetadata(const JSONObject& object);

    std::string name = "PLAYER";
    std::vector<std::string> loadout;
    std::vector<std::string> powers;
    std::vector<int32_t> hand;
    int64_t prestige = 0;
};

// The "metadata" object of a match record: room, mode, rules, map, tournament place, relay,
// counters, duration and both players (0 the host, 1 the guest).
struct SMatchMetadata
{
    SMatchMetadata() = default;
    // Reads a record's metadata; a present key of the wrong kind throws the JSON reader's
    // exceptions (JSON_IncompatibleTypeException), which the caller catches and logs. Player names
    // come back cut to length and masked by the profanity filter.
    explicit SMatchMetadata(const JSONObject& object);

    std::string map;
    std::string gameModeName;
    std::vector<std::string> rules;
    std::string rulesIcon;
    std::string roomName;
    uint64_t roomCRC = 0;
    std::string roomIcon;
    std::string matchmakingVersion;
    std::string tournamentID;
    std::string seasonID;
    std::string openID;
    uint32_t openStage = 0;
    int32_t tournamentRound = 0;
    int32_t stageTournamentIndex = 0;
    int32_t stageGroupSize = 0;
    uint64_t views = 0;
    uint64_t likes = 0;
    std::string relayServerIP;
    uint16_t relayServerPort = 0;
    std::string relayProtocol; // not read from the record
    uint64_t duration = 0;
    std::array<SPlayerMetadata, 2> players;
};

// Reads the metadata; a record of the wrong shape is logged and refused (false, `out` untouched).
bool TryReadMatchMetadata(const JSONObject& object, SMatchMetadata& out);

// The name of an eGameModes value in the record; "INVALID" outside 0 … 5.
std::string GetGameModeRecordName(int32_t gameMode);

// The first metadata of a match, sent when it is created.
JSONObject BuildCreateMetadata(const CMatchmakingBlueprint& blueprint);

// What the local player writes into the record once per match.
struct SMatchUpdate
{
    bool host = false; // only the host writes the map, rules and icons
    std::string map;
    std::vector<std::string> rules;
    std::string rulesIcon;
    std::string roomIcon;
    std::string playerName;
    int64_t prestige = 0;
    std::vector<std::string> loadout;
    std::vector<std::string> powers;
    std::vector<std::string> hand;
};

// The "modify" map of the update request: dotted key paths to operator strings.
JSONObject BuildMatchUpdate(const SMatchUpdate& update);
// One counter or flag: "metadata.likes" "inc:1" and the like.
JSONObject BuildCounterUpdate(const std::string& key, const std::string& operation);
} // namespace Replays
