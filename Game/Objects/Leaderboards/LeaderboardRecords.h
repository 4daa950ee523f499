#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Leaderboards/LeaderboardType.h"

namespace NLeaderboard
{
// Which week a request refers to.
enum ESession : int32_t
{
    CURRENT = 0,
    PREVIOUS = 1,
    NEXT = 2,
    SPECIFIED = 3,
};

// How the service combines a submitted score with the stored one; the name travels on the wire.
enum EModifier : int32_t
{
    NONE = 0,        // replaces the stored score
    NO_DECREASE = 1, // keeps the larger
    INCREMENT = 2,   // adds to the stored score
    DECREMENT = 3,   // takes away from it
};

// The names of a session and a modifier; "INVALID" for any other value.
const char* FlagToString(ESession session);
const char* FlagToString(EModifier modifier);

// What a leaderboard request ended with.
namespace EError
{
enum Enum : int32_t
{
    NONE = 0,
    NO_CONNECTION = 1,
    NOT_SIGNED_IN = 2,
    INVALID_STATE = 3,
    SERVICE_ERROR = 4,
    NO_SCORE = 5,
    BAD_AWARD_DATA = 6,
    NO_BOARD_DATA = 7, // no rows to show (the netdb header takes the plainer name for a macro)
    NO_FRIENDS = 8,
    LEADERBOARD_UNAVAILABLE = 9,
};
// The code's name; "INVALID" for any other value.
std::string FlagToString(int32_t error);
} // namespace EError

// One row of a board: a player (or a clan) with its score and rank (from 0); -1 when it has none.
struct SEntry
{
    SEntry() = default;
    explicit SEntry(std::string id) : userID(std::move(id)) {}

    std::string userID;
    std::string displayName = "Player";
    int64_t score = -1;
    int64_t rank = -1;
    int64_t banding = -1; // the award band reached; -1 for none
    std::string detail;
    bool hasScore = true;
};

// One board, as a request and as a result.
struct SLeaderboardInfo
{
    SLeaderboardInfo() = default;
    SLeaderboardInfo(EType::Enum type, ESession session, std::string boardID, std::string extraID, bool compiled);

    // Appends a row to look up for the user.
    void AddEntryLookup(const std::string& userID);
    bool IsEntryPresent(const std::string& userID) const;
    // The first row of the user; null when there is none.
    SEntry* GetEntryByID(const std::string& userID);

    EType::Enum type = EType::FRIENDS;
    ESession session = CURRENT;
    // The base id when the session is SPECIFIED, and the fallback of PREVIOUS and NEXT.
    std::string boardID;
    // The country of a region board, the clan of a clan board, the open of an open stage.
    std::string extraID;
    // The compiled board of all clans; for a region board, the bare weekly board.
    bool compiled = false;
    std::vector<SEntry> entries;
};
} // namespace NLeaderboard
