// The profile's clan joins, collections, followed players, purchase records, identity, gifts,
// opponents and the small social records.
#include <algorithm>
#include <ctime>
#include <limits>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileCounters.h"

namespace
{
constexpr size_t c_MaxGuildJoins = 10;
constexpr size_t c_MaxPurchaseRecords = 20;
constexpr unsigned int c_MaxAgeGateYears = 30;

bool SocialListHolds(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

void SocialAppendAbsent(std::vector<std::string>& list, const std::string& id)
{
    if (!SocialListHolds(list, id))
        list.push_back(id);
}

void SocialRemoveFirst(std::vector<std::string>& list, const std::string& id)
{
    const auto found = std::find(list.begin(), list.end(), id);
    if (found != list.end())
        list.erase(found);
}

uint64_t SocialServerTimeMS()
{
    const int64_t now = BRManager::GetTimeMS();
    return now < 0 ? 0 : static_cast<uint64_t>(now);
}

// "item - 2026-12-14 08:30:00", the server's time written in the device's time zone.
std::string SocialPurchaseEntry(const std::string& item)
{
    const std::time_t seconds = static_cast<std::time_t>(BRManager::GetTimeMS() / 1000);
    std::tm local{};
    char stamp[32] = "";
    if (localtime_r(&seconds, &local))
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    return item + " - " + stamp;
}

void SocialKeepNewest(std::vector<std::string>& list)
{
    if (list.size() > c_MaxPurchaseRecords)
        list.erase(list.begin());
}

int SocialUTCYear(std::time_t time)
{
    std::tm broken{};
    if (!gmtime_r(&time, &broken))
        return 0;
    return broken.tm_year + 1900;
}

void SocialSendAnalytics(const REZodedudadData& data)
{
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}
} // namespace

// --- Clans ---

void CPlayerProfileV1::JoinGuild(const std::string& id, const std::string& name, bool pending)
{
    const uint64_t now = SocialServerTimeMS();
    // Room for the new record.
    while (Guilds.size() >= c_MaxGuildJoins)
        Guilds.pop_back();
    // Requests still waiting are closed by the new join.
    for (SGuildJoinInfo& join : Guilds)
    {
        if (!join.pending)
            continue;
        join.leaveMS = now;
        join.pending = false;
        join.left = true;
    }
    SGuildJoinInfo join;
    join.id = id;
    join.name = name;
    join.joinMS = now;
    join.pending = pending;
    Guilds.push_front(join);
}

void CPlayerProfileV1::LeaveGuild(const std::string& id, bool notByPlayer)
{
    const auto found = std::find_if(Guilds.begin(), Guilds.end(), find_guild_by_id{id});
    if (found == Guilds.end())
        return;
    found->leaveMS = SocialServerTimeMS();
    found->left = !notByPlayer;
}

std::string CPlayerProfileV1::GetActiveGuildID() const
{
    if (Guilds.empty() || Guilds.front().pending || Guilds.front().leaveMS != 0)
        return std::string();
    return Guilds.front().id;
}

std::string CPlayerProfileV1::GetGuildID() const
{
    if (Guilds.empty() || Guilds.front().leaveMS != 0)
        return std::string();
    return Guilds.front().id;
}

std::optional<SGuildJoinInfo> CPlayerProfileV1::GetGuild(const std::string& id) const
{
    const auto found = std::find_if(Guilds.begin(), Guilds.end(), find_guild_by_id{id});
    if (found == Guilds.end())
        return std::nullopt;
    return *found;
}

// --- Collections ---

void CPlayerProfileV1::UnlockGuildSymbolComponent(const std::string& id)
{
    SocialAppendAbsent(UnlockedGuildSymbolComponents, id);
}

bool CPlayerProfileV1::IsGuildSymbolComponentUnlocked(const std::string& id) const
{
    return SocialListHolds(UnlockedGuildSymbolComponents, id);
}

void CPlayerProfileV1::UnlockProfileSkin(const std::string& id)
{
    SocialAppendAbsent(ProfileSkinUnlocks, id);
}

bool CPlayerProfileV1::IsProfileSkinUnlocked(const std::string& id) const
{
    return SocialListHolds(ProfileSkinUnlocks, id);
}

void CPlayerProfileV1::UnlockProjectileSkin(const std::string& id)
{
    SocialAppendAbsent(ProjectileSkinUnlocks, id);
}

bool CPlayerProfileV1::IsProjectileSkinUnlocked(const std::string& id) const
{
    return SocialListHolds(ProjectileSkinUnlocks, id);
}

void CPlayerProfileV1::UnlockTowerSkin(const std::string& id)
{
    SocialAppendAbsent(TowerSkinUnlocks, id);
}

bool CPlayerProfileV1::IsTowerSkinUnlocked(const std::string& id) const
{
    return SocialListHolds(TowerSkinUnlocks, id);
}

void CPlayerProfileV1::SetTowerSkin(const std::string& id, bool active)
{
    if (active)
        SocialAppendAbsent(ActiveTowerSkins, id);
    else
        SocialRemoveFirst(ActiveTowerSkins, id);
}

bool CPlayerProfileV1::IsTowerSkinActive(const std::string& id) const
{
    return SocialListHolds(ActiveTowerSkins, id);
}

// --- Following ---

void CPlayerProfileV1::AddFollowing(const std::string& id)
{
    if (!id.empty())
        SocialAppendAbsent(Following, id);
}

void CPlayerProfileV1::RemoveFollowing(const std::string& id)
{
    if (!id.empty())
        Following.erase(std::remove(Following.begin(), Following.end(), id), Following.end());
}

bool CPlayerProfileV1::GetIsFollowing(const std::string& id) const
{
    return SocialListHolds(Following, id);
}

// --- Purchases ---

void CPlayerProfileV1::AddAttemptedPurchase(const std::string& item)
{
    AttemptedPurchases.push_back(SocialPurchaseEntry(item));
    SocialKeepNewest(AttemptedPurchases);
    REZodedudadData data("attemptedPurchase");
    data.AddPair("item_name", item);
    SocialSendAnalytics(data);
}

void CPlayerProfileV1::AddCompletedPurchase(const std::string& item, bool success, const std::string& reason)
{
    // Only a completed purchase is recorded and counted.
    if (success)
    {
        CompletedPurchases.push_back(SocialPurchaseEntry(item));
        ProfileCounters::GuardedAdd<uint64_t>(PurchaseCount, 1);
        UpdatePurchaseAnalyticStats();
        SocialKeepNewest(CompletedPurchases);
    }
    // Every outcome is reported.
    REZodedudadData data("completedPurchse");
    data.AddPair("item_name", item).AddPair("success", success ? 1 : 0).AddPair("reason", reason);
    SocialSendAnalytics(data);
}

// --- Identity ---

std::string CPlayerProfileV1::GetName() const
{
    CProfanityFilterConfig* words = m_pGamePointers ? m_pGamePointers->m_pProfanityFilterConfig : nullptr;
    // The player's own name.
    if (!Name.empty())
    {
        const std::string censored = CProfanityFilter::GetCensored(words, Name);
        if (!censored.empty())
            return censored;
    }
    // The signed-in account's name, as the service gave it.
    BRSession* session = BRSession::GetActiveSession();
    if (session && session->GetState() == BRSessionStateOpen && !session->GetUserDetails().displayName.empty())
        return session->GetUserDetails().displayName;
    // The platform's player.
    CAchievementScoreInterface* platform = m_pGamePointers ? m_pGamePointers->m_pAchievementInterface : nullptr;
    if (platform && platform->GetUserAuthenticated())
    {
        const std::string name = CProfanityFilter::GetCensored(words, platform->GetLocalPlayerInfo().personaName);
        if (!name.empty())
            return name;
    }
    // The social network's player.
    CFacebookInterface* social = m_pGamePointers ? m_pGamePointers->m_pSocialInterface : nullptr;
    if (social && social->GetIsSessionOpen())
    {
        const std::string name = CProfanityFilter::GetCensored(words, social->GetLocalPlayerData().firstName);
        if (!name.empty())
            return name;
    }
    return "PLAYER";
}

int CPlayerProfileV1::GetAge() const
{
    return SocialUTCYear(GetClock().GetCalendarTime()) - SocialUTCYear(static_cast<std::time_t>(SyncClock));
}

void CPlayerProfileV1::SetAgeGateValue(unsigned int years)
{
    // The date is taken apart and put back together in UTC alike, so the stored time is exactly
    // the given years back whatever the device's time zone.
    const std::time_t now = GetClock().GetCalendarTime();
    std::tm broken{};
    if (!gmtime_r(&now, &broken))
        return;
    broken.tm_year -= static_cast<int>(std::min(years, c_MaxAgeGateYears));
    SyncClock = static_cast<int64_t>(timegm(&broken));
}

// --- Gifts ---

void CPlayerProfileV1::AddBRGift(const SGiftData& gift)
{
    BRGifts.push_back(gift);
}

// --- Opponents and win streaks ---

void CPlayerProfileV1::SetPlayedOpponent(const std::string& id)
{
    PlayedOpponents.push_back(StringHelper::GetHash(id.c_str()));
}

bool CPlayerProfileV1::HasPlayedOpponent(const std::string& id) const
{
    return std::find(PlayedOpponents.begin(), PlayedOpponents.end(), StringHelper::GetHash(id.c_str())) !=
           PlayedOpponents.end();
}

uint32_t CPlayerProfileV1::GetCurrentWinStreakForID(const std::string& id) const
{
    const auto found = CurrentPlayedInfo.find(id);
    return found == CurrentPlayedInfo.end() ? 0 : found->second.WinStreak;
}

void CPlayerProfileV1::IncrementCurrentWinStreakForID(const std::string& id)
{
    PlayedInfo& info = CurrentPlayedInfo[id];
    ProfileCounters::GuardedAdd<uint32_t>(info.WinStreak, 1);
    ProfileCounters::GuardedAdd<uint32_t>(info.WinTotal, 1);
}

void CPlayerProfileV1::ResetCurrentWinStreakForID(const std::string& id)
{
    const auto found = CurrentPlayedInfo.find(id);
    if (found != CurrentPlayedInfo.end())
        found->second.WinStreak = 0;
}

// --- Other records ---

bool CPlayerProfileV1::HasTriedToLinkService(const eBRLoginService& service) const
{
    return std::find(ProviderLinkTries.begin(), ProviderLinkTries.end(), static_cast<uint32_t>(service)) !=
           ProviderLinkTries.end();
}

bool CPlayerProfileV1::GetChallengeRewaardReceived(const std::string& id) const
{
    return SocialListHolds(ChallengeRewardsReceived, id);
}

void CPlayerProfileV1::RemoveChallengeRewardReceived(const std::string& id)
{
    SocialRemoveFirst(ChallengeRewardsReceived, id);
}

bool CPlayerProfileV1::IsReplayLiked(const std::string& matchID) const
{
    return SocialListHolds(LikedReplayMatchIDs, matchID);
}

void CPlayerProfileV1::RemoveLikedReplayMatchID(const std::string& matchID)
{
    SocialRemoveFirst(LikedReplayMatchIDs, matchID);
}
