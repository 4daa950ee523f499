#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Tournament
{
// The state of a tournament.
struct ETournamentState
{
    enum Enum : int32_t
    {
        WaitingForStartTime = 0,
        Pending = 1,
        Active = 2,
        Complete = 3,
        Done = 4,
    };
    // Five names and an empty last slot.
    static const std::array<const char*, 6> Strings;

    // The value's name; "INVALID" outside 0-4.
    static std::string Serialise(int32_t value);
    // The value of an exactly equal name; WaitingForStartTime when none is.
    static Enum Parse(const std::string& name);
};

// The result of one side on one map or in a whole matchup.
struct EResult
{
    enum Enum : int32_t
    {
        TR_TBD = 0,
        TR_WIN = 1,
        TR_LOSS = 2,
        TR_FORFEIT = 3,
        TR_BYE = 4,
        TR_SKIP = 5,
    };
    static const std::array<const char*, 6> Strings;
    static const std::array<const char*, 6> PrettyStrings;

    // The value's name; "INVALID" outside 0-5.
    static std::string Serialise(int32_t value);
    // The word the bracket dumps show; "INVALID" outside 0-5.
    static std::string Pretty(int32_t value);
    // The value of an exactly equal name; TR_TBD when none is.
    static Enum Parse(const std::string& name);
};

inline bool IsWinOrBye(EResult::Enum result)
{
    return result == EResult::TR_WIN || result == EResult::TR_BYE;
}

inline bool IsLossOrForfeit(EResult::Enum result)
{
    return result == EResult::TR_LOSS || result == EResult::TR_FORFEIT;
}

// The progress of one map of a matchup.
struct EMatchupState
{
    enum Enum : int32_t
    {
        TMS_Pending = 0,
        TMS_Matching = 1,
        TMS_InGame = 2,
        TMS_Complete = 3,
        // Both sides forfeited; an administrator may still decide the map.
        TMS_AwaitingAdmin = 4,
        // The map's result is final.
        TMS_Resolved = 5,
    };
    // Only the first four states have names, so the last two travel as "INVALID".
    static const std::array<const char*, 4> Strings;

    // The value's name; "INVALID" outside 0-3.
    static std::string Serialise(int32_t value);
    // The value of an exactly equal name; TMS_Pending when none is.
    static Enum Parse(const std::string& name);
};

// The mode filter of the tournament browser.
enum eTourSearchFilter : int32_t
{
    TSF_NULL = 0,
    TSF_Any = 1,
    TSF_Assault = 2,
    TSF_Defense = 3,
    TSF_Cards = 4,
    TSF_Club = 5,
    TSF_COUNT = 6,
};
extern const std::array<const char*, 7> sTourSearchFilter;

// The local player's role in a tournament; it chooses how often the channel is read.
struct EPlayerType
{
    enum Enum : int32_t
    {
        Viewer = 0,
        Player = 1,
        Creator = 2,
    };
};
} // namespace Tournament
