#pragma once

#include <cstdint>
#include <string>

class CGameSystemPointers;

namespace NBadges
{
// The kinds of badge; a higher value is shown first.
namespace BadgeType
{
enum Enum : int32_t
{
    FRIENDS = 0,
    REGION = 1,
    WORLD = 2,
    LADDER_RATING = 3,
    BR_OPEN = 4,
};

constexpr int32_t kCount = 5;

// "FRIENDS", "REGION", "WORLD", "LADDER_RATING" or "br_open"; "INVALID" for any other value.
std::string FlagToString(int32_t type);
// The type of a name; -1 for an unknown one.
int32_t StringToFlag(const std::string& name);
} // namespace BadgeType

// The leaderboard type of the same name as the badge type; -1 when there is none (the open
// tournament badge has none).
int32_t BadgeTypeToLeaderboardType(int32_t badgeType);

// The first badge type, in value order, whose leaderboard's weekly award list knows the badge
// id; -1 when none does or there are no lists.
int32_t GetBadgeType(const std::string& badgeID, const CGameSystemPointers* pointers);
} // namespace NBadges
