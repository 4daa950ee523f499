// The profile's achievements: progress computed from its counters, reported and submitted.
#include <algorithm>
#include <iterator>
#include <limits>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileCounters.h"

namespace
{
// The achievements by index; each id is also the platform's id of the achievement.
constexpr const char* c_Kesh5AchievementList[] = {
    "Keshb_Winner",           "Keshb_PoppingStreak",   "Keshb_Unspoppable", "Keshb_WhatDidYouExpect",
    "Keshb_TheBiggerTheyAre", "Keshb_OpenSeason",      "Keshb_Penultimate", "Keshb_TopTier",
    "Keshb_WarPaint",         "Keshb_TattooYou",       "Keshb_Boosted",     "Keshb_HeavyAssault",
    "Keshb_GettingDefensive", "Keshb_JackOfAllTowers", "Keshb_Spawner",     "Keshb_UberPopper",
};

constexpr uint32_t c_AchievementModeAssault = 0;
constexpr uint32_t c_AchievementModeDefense = 1;

// The value shown for a counter: at most the largest signed 32-bit number.
int32_t ClampedAchievementValue(uint64_t counter)
{
    return counter < static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(counter)
                                                                                : std::numeric_limits<int32_t>::max();
}

// The quotient in double, then times 100 in float: the percent may pass 100.
float AchievementPercent(double value, double target)
{
    return static_cast<float>(value / target) * 100.0f;
}

CPlayerProfileV1::SAchievementProgress ProgressOfCount(int32_t index, uint64_t counter, double target)
{
    const int32_t value = ClampedAchievementValue(counter);
    return {index, AchievementPercent(value, target), value};
}

CPlayerProfileV1::SAchievementProgress ProgressOfFlag(int32_t index, uint64_t counter)
{
    return {index, counter != 0 ? 100.0f : 0.0f, -1};
}

bool AchievementListHolds(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}
} // namespace

void CPlayerProfileV1::TestAchievementProgress(CAchievementScoreInterface* achievements,
                                               std::vector<SAchievementInfo>* unlocked)
{
    // The entries in index order.
    const SAchievementProgress entries[] = {
        ProgressOfFlag(0, BattlesWon),
        ProgressOfCount(1, QuickplayMaxBattlesWonInRow, 5.0),
        {2, AchievementPercent(static_cast<double>(QuickplayMaxBattlesWonInRow), 20.0), -1},
        ProgressOfFlag(3, BattlesWonAgainstLowerScore),
        ProgressOfFlag(4, BattlesWonAgainstHigherScore),
        ProgressOfCount(5, BattleScore, 125.0),
        ProgressOfCount(6, GetNumTierThreeUpgrades(), 19.0),
        ProgressOfCount(7, GetNumTierFourUpgrades(), 19.0),
        ProgressOfFlag(8, BattlesWonUsingDecals),
        ProgressOfCount(9, Decals.size(), 3.0),
        ProgressOfCount(10, TimesUsedBoosts, 100.0),
        ProgressOfCount(11, GetQuickplayBattlesWonForMode(c_AchievementModeAssault), 100.0),
        ProgressOfCount(12, GetQuickplayBattlesWonForMode(c_AchievementModeDefense), 100.0),
        ProgressOfFlag(13, BattlesWonWithRandomLoadout),
        ProgressOfCount(14, TotalQuibsSent, 100000.0),
        ProgressOfCount(15, TotalQuibsPopped, 1000000.0),
    };
    static_assert(std::size(entries) == std::size(c_Kesh5AchievementList));

    for (const SAchievementProgress& entry : entries)
    {
        SAchievementInfo info{c_Kesh5AchievementList[entry.index], entry.percent, entry.value};
        // Completed: reported to the caller, and to analytics once per profile.
        if (unlocked && info.percent >= 100.0f)
        {
            info.percent = 100.0f;
            if (!HasSeenAchievementUnlock(info.id))
                unlocked->push_back(info);
            if (!HasSentAchievementAnalytic(info.id) && m_pGamePointers && m_pGamePointers->m_pAnalytics)
            {
                REZodedudadData data("achievementUnlocked");
                data.AddPair("achievement_name", info.id);
                REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
                SetSentAchievementAnalytic(info.id, true);
            }
        }
        AchievementProgress[info.id] = info.percent;
        if (achievements && achievements->GetUserAuthenticated())
            achievements->SubmitAchievement(info);
    }
    UpdateWidget(achievements);
}

void CPlayerProfileV1::UpdateWidget(CAchievementScoreInterface* achievements)
{
    if (!achievements)
        return;
    const std::vector<WidgetAchievement> widget = {
        {"Uber Popper", TotalQuibsPopped, 1000000, "uber_popper.png", "Pop 1,000,000 quibs during your battles"},
        {"Heavy Assault", GetQuickplayBattlesWonForMode(c_AchievementModeAssault), 100, "heavy_assault.png",
         "Win 100 quick play battles on assault mode"},
        {"Unspoppable", QuickplayMaxBattlesWonInRow, 20, "unspoppable.png", "Win 20 sequential quick play battles"},
        {"Top Tier", GetNumTierFourUpgrades(), 19, "top_tier.png", "Unlock tier 4 upgrades for all towers"},
        {"Spawner", TotalQuibsSent, 100000, "spawner.png", "Spawn 100,000 quibs during your battles"},
    };
    achievements->UpdateWidgetAchievements(widget);
}

void CPlayerProfileV1::AddAchievementProgress(const SAchievementInfo& info)
{
    AchievementProgress[info.id] = info.percent;
}

float CPlayerProfileV1::GetAchievementProgress(const std::string& id) const
{
    const auto found = AchievementProgress.find(id);
    return found == AchievementProgress.end() ? 0.0f : found->second;
}

bool CPlayerProfileV1::HasSeenAchievementUnlock(const std::string& id) const
{
    return AchievementListHolds(SeenAchievementUnlocks, id);
}

bool CPlayerProfileV1::HasSentAchievementAnalytic(const std::string& id) const
{
    return AchievementListHolds(SentAchievementData, id);
}

void CPlayerProfileV1::SetSentAchievementAnalytic(const std::string& id, bool sent)
{
    const auto found = std::find(SentAchievementData.begin(), SentAchievementData.end(), id);
    if (sent && found == SentAchievementData.end())
        SentAchievementData.push_back(id);
    else if (!sent && found != SentAchievementData.end())
        SentAchievementData.erase(found);
}

uint32_t CPlayerProfileV1::GetNumTierThreeUpgrades() const
{
    return static_cast<uint32_t>(std::count_if(UnlockedTowerUpgrades.begin(), UnlockedTowerUpgrades.end(),
                                               [](const auto& upgrade) { return upgrade.second > 2; }));
}

uint32_t CPlayerProfileV1::GetNumTierFourUpgrades() const
{
    return static_cast<uint32_t>(std::count_if(UnlockedTowerUpgrades.begin(), UnlockedTowerUpgrades.end(),
                                               [](const auto& upgrade) { return upgrade.second > 3; }));
}

uint64_t CPlayerProfileV1::GetQuickplayBattlesWonForMode(uint32_t mode) const
{
    const auto found = QuickPlayBattlesWonByMode.find(mode);
    return found == QuickPlayBattlesWonByMode.end() ? 0 : found->second;
}

void CPlayerProfileV1::AddTotalQuibsPopped(CQuib* /*quib*/)
{
    ProfileCounters::GuardedAdd<uint64_t>(TotalQuibsPopped, 1);
}

void CPlayerProfileV1::AddTotalQuibsSent(SQuibSetInfo* set)
{
    if (set)
        ProfileCounters::GuardedAdd<uint64_t>(TotalQuibsSent, set->Quantity);
}
