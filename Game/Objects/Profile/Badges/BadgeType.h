#pragma once

#include <cstdint>
#include <string>

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

class CGameSystemPointers;
class CWeeklyAwardsDataList;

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

// The badge type of the same name as the leaderboard type; -1 for the types that give no badge.
int32_t LeaderboardTypeToBadgeType(int32_t leaderboardType);
// The leaderboard type of the same name as the badge type; -1 when there is none (the open
// tournament badge has none).
int32_t BadgeTypeToLeaderboardType(int32_t badgeType);

// The first badge type, in value order, whose leaderboard's weekly award list knows the badge
// id; -1 when none does or there are no lists.
int32_t GetBadgeType(const std::string& badgeID, const CGameSystemPointers* pointers);
// The type named by the record's own type field; -1 for an unknown name.
int32_t GetBadgeType(const SBadgeWinData& badge);

// Whether the list holds a band of that badge id; false for an empty id or a missing list.
bool IsValidBadgeIDForLeaderboard(const std::string& badgeID, const CWeeklyAwardsDataList* list);
// Whether the list holds a band of that badge id; false for a missing list.
bool IsBadgeInAwardList(const std::string& badgeID, const CWeeklyAwardsDataList* list);
// Whether one of the weekly award lists knows the id. An empty id is refused with an assertion.
bool IsValidBadgeID(const std::string& badgeID, const CGameSystemPointers* pointers);
} // namespace NBadges
