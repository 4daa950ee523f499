#include "Game/Objects/Profile/Badges/BadgeType.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"

namespace NBadges
{
std::string BadgeType::FlagToString(int32_t type)
{
    static const char* const names[kCount] = {"FRIENDS", "REGION", "WORLD", "LADDER_RATING", "br_open"};
    return type >= 0 && type < kCount ? names[type] : "INVALID";
}

int32_t BadgeType::StringToFlag(const std::string& name)
{
    for (int32_t type = 0; type < kCount; ++type)
    {
        if (FlagToString(type) == name)
            return type;
    }
    return -1;
}

int32_t LeaderboardTypeToBadgeType(int32_t leaderboardType)
{
    if (leaderboardType < 0 || leaderboardType >= NLeaderboard::EType::kCount)
        return -1;
    return BadgeType::StringToFlag(NLeaderboard::EType::FlagToString(leaderboardType));
}

int32_t BadgeTypeToLeaderboardType(int32_t badgeType)
{
    if (badgeType < 0 || badgeType >= BadgeType::kCount)
        return -1;
    return NLeaderboard::EType::StringToFlag(BadgeType::FlagToString(badgeType));
}

int32_t GetBadgeType(const std::string& badgeID, const CGameSystemPointers* pointers)
{
    if (!pointers)
        return -1;
    for (int32_t type = 0; type < BadgeType::kCount; ++type)
    {
        const int32_t board = BadgeTypeToLeaderboardType(type);
        if (board < 0 || board >= static_cast<int32_t>(pointers->m_pWeeklyAwards.size()))
            continue;
        const CWeeklyAwardsDataList* list = pointers->m_pWeeklyAwards[board];
        if (list && IsValidBadgeIDForLeaderboard(badgeID, list))
            return type;
    }
    return -1;
}

int32_t GetBadgeType(const SBadgeWinData& badge)
{
    return BadgeType::StringToFlag(badge.type);
}

bool IsValidBadgeIDForLeaderboard(const std::string& badgeID, const CWeeklyAwardsDataList* list)
{
    if (badgeID.empty() || !list)
        return false;
    return list->GetInfo(badgeID).has_value();
}

bool IsBadgeInAwardList(const std::string& badgeID, const CWeeklyAwardsDataList* list)
{
    return list && list->GetInfo(badgeID).has_value();
}

bool IsValidBadgeID(const std::string& badgeID, const CGameSystemPointers* pointers)
{
    if (!BR_ASSERT(!badgeID.empty(), "Empty badge id is not valid!"))
        return false;
    return GetBadgeType(badgeID, pointers) != -1;
}
} // namespace NBadges
