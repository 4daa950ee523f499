#pragma once

#include <cstdint>
#include <string>

namespace NLeaderboard
{
// The leaderboard types; the profile keeps one weekly-reward text and one processed flag of each.
namespace EType
{
enum Enum : int32_t
{
    FRIENDS = 0,
    REGION = 1,
    WORLD = 2,
    LADDER_RATING = 3,
    GUILD_WARCHEST_IAP_SPEND = 4,
    GUILD_OVERALL = 5,
    GUILD_STANDARD = 6,
    GUILD_CARD = 7,
    GUILD_CLUB = 8,
    OPEN_STAGE = 9,
};

constexpr int32_t kCount = 10;

// The type's name; "INVALID" for any other value.
inline std::string FlagToString(int32_t type)
{
    static const char* const names[kCount] = {
        "FRIENDS",       "REGION",         "WORLD",      "LADDER_RATING", "GUILD_WARCHEST_IAP_SPEND",
        "GUILD_OVERALL", "GUILD_STANDARD", "GUILD_CARD", "GUILD_CLUB",    "OPEN_STAGE"};
    return type >= 0 && type < kCount ? names[type] : "INVALID";
}

// The type of a name; -1 for an unknown one.
inline int32_t StringToFlag(const std::string& name)
{
    for (int32_t type = 0; type < kCount; ++type)
    {
        if (FlagToString(type) == name)
            return type;
    }
    return -1;
}
} // namespace EType
} // namespace NLeaderboard
