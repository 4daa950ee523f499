// The profile's badges, its weekly leaderboard cycle and its ladder seasons.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Badges/BadgeSort.h"
#include "Game/Objects/Profile/Badges/BadgeType.h"
#include "Game/Objects/Profile/Badges/BadgesLegacy.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
// Stable, so records the order treats as equal stay in the order they were won.
void SortProfileBadges(std::vector<NBadges::SBadgeWinData>& badges, bool byCountry)
{
    std::stable_sort(badges.begin(), badges.end(), NBadges::badge_sort{byCountry});
}

std::vector<NBadges::SBadgeWinData>::iterator FindProfileBadge(std::vector<NBadges::SBadgeWinData>& badges,
                                                               const NBadges::SBadgeWinData& badge)
{
    return std::find_if(badges.begin(), badges.end(),
                        [&](const NBadges::SBadgeWinData& held) { return held.id == badge.id && held.cc == badge.cc; });
}

bool IsLeaderboardTypeIndex(NLeaderboard::EType::Enum type)
{
    return type >= 0 && type < NLeaderboard::EType::kCount;
}
} // namespace

// --- Badges ---

void CPlayerProfileV1::AddBadge(NBadges::SBadgeWinData badge)
{
    if (badge.id.empty())
    {
        BR_ASSERT(false, "Badges: Tried to add badge with no id");
        return;
    }
    // The same badge of the same country: merged.
    const auto held = FindProfileBadge(BadgesList, badge);
    if (held != BadgesList.end())
    {
        if (badge.rank < held->rank || held->rank < 0)
            held->rank = badge.rank;
        held->score = std::max(held->score, badge.score);
        // Counts of badges won cannot realistically overflow; a sum that would is not taken.
        if (!((badge.count > 0 && held->count > std::numeric_limits<int64_t>::max() - badge.count) ||
              (badge.count < 0 && held->count < std::numeric_limits<int64_t>::min() - badge.count)))
            held->count += badge.count;
    }
    else
    {
        BadgesList.push_back(std::move(badge));
    }
    SortProfileBadges(BadgesList, false);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::RemoveBadge(const NBadges::SBadgeWinData& badge)
{
    if (badge.id.empty())
    {
        BR_ASSERT(false, "Badges: Tried to remove badge with no id");
        return;
    }
    const auto held = FindProfileBadge(BadgesList, badge);
    if (held != BadgesList.end())
    {
        // The magnitude of the count is taken off; what is left keeps the record.
        const int64_t taken = badge.count == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                                                 : std::llabs(badge.count);
        if (taken < held->count)
        {
            held->count -= taken;
        }
        else
        {
            if (BadgeFeatured.id == held->id && BadgeFeatured.type == held->type && BadgeFeatured.cc == held->cc)
                BadgeFeatured = NBadges::SBadgeWinData();
            BadgesList.erase(held);
        }
    }
    SortProfileBadges(BadgesList, false);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::ClearBadges()
{
    Badges.clear();
    BadgesList.clear();
    BadgeFeatured = NBadges::SBadgeWinData();
}

bool CPlayerProfileV1::ConvertLegacyBadges()
{
    const bool hadLegacy = !Badges.empty();
    for (const auto& [legacyID, count] : Badges)
    {
        NBadges::SBadgeWinData badge;
        // A key past the legacy range is no badge; it must not wrap into one.
        const int id = legacyID > static_cast<uint64_t>(NBadgesLegacy::GetMaxLocalBadgeID())
                           ? static_cast<int>(NBadgesLegacy::BADGE_NONE)
                           : static_cast<int>(legacyID);
        badge.id = NBadgesLegacy::LegacyBadgeIDToModernBadgeID(NBadgesLegacy::GetGenericLocalBadgeID(id));
        badge.cc = NBadgesLegacy::GetCountryCodeFromLocalBadgeID(id);
        badge.rank = -1;
        badge.score = 0;
        badge.count = count > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                          ? std::numeric_limits<int64_t>::max()
                          : static_cast<int64_t>(count);
        // The type that knows the id, and the band its award list gives it.
        const int32_t type = NBadges::GetBadgeType(badge.id, m_pGamePointers);
        if (type >= 0)
        {
            badge.type = NBadges::BadgeType::FlagToString(type);
            const int32_t board = NBadges::BadgeTypeToLeaderboardType(type);
            const CWeeklyAwardsDataList* list =
                board >= 0 && m_pGamePointers ? m_pGamePointers->m_pWeeklyAwards[board] : nullptr;
            if (list)
            {
                if (const auto band = list->GetInfo(badge.id))
                    badge.rank = band->banding;
            }
        }
        AddBadge(badge);
    }
    Badges.clear();
    return hadLegacy;
}

bool CPlayerProfileV1::FixMissingBadgeTypes()
{
    bool changed = false;
    for (NBadges::SBadgeWinData& badge : BadgesList)
    {
        if (NBadges::BadgeType::StringToFlag(badge.type) >= 0)
            continue;
        const int32_t type = NBadges::GetBadgeType(badge.id, m_pGamePointers);
        if (type < 0)
            continue;
        badge.type = NBadges::BadgeType::FlagToString(type);
        changed = true;
    }
    return changed;
}

bool CPlayerProfileV1::StripDuplicateBadges()
{
    const size_t before = BadgesList.size();
    SortProfileBadges(BadgesList, true);
    // Only neighbours are compared: the first of a run of equal id, rank and country stays.
    const auto last = std::unique(BadgesList.begin(), BadgesList.end(),
                                  [](const NBadges::SBadgeWinData& kept, const NBadges::SBadgeWinData& next)
                                  { return kept.id == next.id && kept.rank == next.rank && kept.cc == next.cc; });
    BadgesList.erase(last, BadgesList.end());
    SortProfileBadges(BadgesList, false);
    return BadgesList.size() < before;
}

// --- The weekly leaderboard cycle ---

std::string CPlayerProfileV1::GetCurrentWeeklyRewards(NLeaderboard::EType::Enum type) const
{
    return IsLeaderboardTypeIndex(type) ? CurrentWeeklyRewards[type] : std::string();
}

std::string CPlayerProfileV1::GetPreviousWeeklyRewards(NLeaderboard::EType::Enum type) const
{
    return IsLeaderboardTypeIndex(type) ? PreviousWeeklyRewards[type] : std::string();
}

void CPlayerProfileV1::UpdateWeeklyLeaderboardRewards()
{
    for (size_t type = 0; type < CurrentWeeklyRewards.size(); ++type)
    {
        const CWeeklyAwardsDataList* list = m_pGamePointers ? m_pGamePointers->m_pWeeklyAwards[type] : nullptr;
        CurrentWeeklyRewards[type] = list ? list->m_sAwardText : std::string();
    }
}

bool CPlayerProfileV1::SetCurrentLeaderboard(const NLeaderboard::CCurrentLeaderboardIDEvent& event, bool force)
{
    const bool newWeek = event.GetBoardID() != CurrentLeaderboard.GetBoardID();
    if (newWeek || force)
    {
        // Last week waits for its rewards; this week starts empty.
        LeaderboardAwaitingReward = CurrentLeaderboard.GetBoardID();
        LeaderboardAwaitingRewardCountryCode = LeaderboardCountryCode;
        MedallionWinsWeekly = 0;
        ProcessedLeaderboardRewards.fill(false);
        LeaderboardRewardCollectionIDs.fill(std::string());
        PreviousWeeklyRewards = CurrentWeeklyRewards;
        UpdateWeeklyLeaderboardRewards();
        ProcessedWarChest = false;
        WarChestHeroSpend = 0;
        PlayedOpponents.clear();
        PublicStatsChanged = true;
    }
    CurrentLeaderboard = event;
    return newWeek;
}

void CPlayerProfileV1::ProcessLeaderboardReward(NLeaderboard::EType::Enum type)
{
    if (!IsLeaderboardTypeIndex(type))
        return;
    ProcessedLeaderboardRewards[type] = true;
    CheckIfAllLeaderboardsProcessed();
}

bool CPlayerProfileV1::IsLeaderboardRewardProcessed(NLeaderboard::EType::Enum type) const
{
    return IsLeaderboardTypeIndex(type) && ProcessedLeaderboardRewards[type];
}

void CPlayerProfileV1::CheckIfAllLeaderboardsProcessed()
{
    if (!ProcessedWarChest)
        return;
    // The war-chest flag stands for the war-chest board.
    for (int32_t type = 0; type < NLeaderboard::EType::kCount; ++type)
    {
        if (type != NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND && !ProcessedLeaderboardRewards[type])
            return;
    }
    LeaderboardAwaitingReward.clear();
    LeaderboardAwaitingRewardCountryCode.clear();
}

void CPlayerProfileV1::ProcessWarChest()
{
    ProcessedWarChest = true;
    CheckIfAllLeaderboardsProcessed();
}

bool CPlayerProfileV1::AddWarChestHeroSpend(int amount)
{
    const uint64_t threshold = NGuild::SSettings::uiUSCentToMultiplier;
    const auto below = [threshold](int64_t spend) { return spend < 0 || static_cast<uint64_t>(spend) < threshold; };
    const int64_t before = WarChestHeroSpend;
    const int64_t after = before + amount;
    // A sum outside the field's range is not taken.
    if (after > std::numeric_limits<int32_t>::max() || after < std::numeric_limits<int32_t>::min())
        return false;
    WarChestHeroSpend = static_cast<int32_t>(after);
    return below(before) && !below(after);
}

// --- Ladder seasons ---

void CPlayerProfileV1::SetCurrentLadderSeason(const NLadder::SSeasonData& season, bool force)
{
    if (season.sID == CurrentSeason.sID && !force)
        return;
    if (!CurrentSeason.sID.empty())
        PendingSeason = CurrentSeason;
    CurrentSeason = season;
}

void CPlayerProfileV1::UpdateCurrentLadderSeason(const NLadder::SSeasonData& season, bool force)
{
    if (season.sID == CurrentSeason.sID || force)
        CurrentSeason = season;
}

bool CPlayerProfileV1::IsLadderSeasonProcessed(const std::string& id) const
{
    // Nothing is pending: every season counts as processed.
    return PendingSeason.sID.empty() || id != PendingSeason.sID;
}

void CPlayerProfileV1::ProcessLadderSeason(const std::string& /*id*/)
{
    PendingSeason = NLadder::SSeasonData();
}
