#include "Game/Objects/Leaderboards/LeaderboardRewardCollect.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"

namespace NLeaderboard
{
namespace
{
struct SCollectReply
{
    bool collected = false;
    bool alreadyCollected = false;
};

bool ReadCollectReply(SCollectReply& reply, const std::string& text)
{
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object())
        return false;
    if (const auto found = data.find("collected"); found != data.end() && found->is_boolean())
        reply.collected = found->get<bool>();
    if (const auto found = data.find("alreadyCollected"); found != data.end() && found->is_boolean())
        reply.alreadyCollected = found->get<bool>();
    return true;
}

void Pay(CGameSystemPointers* pointers, EType::Enum type, const SWeeklyAwardInfo& award, const SEntry& entry,
         const std::string& countryCode)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    if (!award.badge.empty())
    {
        NBadges::SBadgeWinData badge;
        badge.id = award.badge;
        badge.type = EType::FlagToString(type);
        badge.cc = type == EType::REGION ? countryCode : std::string();
        badge.rank = entry.rank;
        badge.minRank = award.minRank;
        badge.maxRank = award.maxRank;
        badge.score = entry.score;
        badge.count = 1;
        profile->AddBadge(badge);
    }
    if (award.medallions > 0)
        profile->AddMedallions(award.medallions, "Weekly Leaderboard Reward", false);
    if (award.tokens > 0)
        Tournament::Helpers::GiveTokens(static_cast<int>(award.tokens), "", "lbreward", pointers);
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(pointers->m_pFileIO, nullptr);
}
} // namespace

void SendAwardAnalytics(CGameSystemPointers* pointers, const std::string& weekID, EType::Enum type, const SEntry& entry,
                        uint64_t medallions, bool hasReward)
{
    const std::string current = GetLeaderboardInfo(pointers).GetBoardID();
    REZodedudadData data("leaderboardAward");
    data.AddPair("score", static_cast<int>(entry.score));
    data.AddPair("rank", static_cast<int>(entry.rank));
    data.AddPair("banding", static_cast<int>(entry.banding));
    data.AddPair("medallions", static_cast<int>(medallions));
    data.AddPair("leaderboard", weekID);
    data.AddPair("thisWeek", static_cast<int>(GetRewardWeekNumber(current)));
    data.AddPair("thisWeekID", current);
    data.AddPair("leaderboardType", EType::FlagToString(type));
    data.AddPair("errorType", std::string("eNone"));
    data.AddPair("hasReward", hasReward ? 1 : 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CollectReward(CGameSystemPointers* pointers, const std::string& weekID, EType::Enum type,
                   const SWeeklyAwardInfo& award, const SEntry& entry)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    SendAwardAnalytics(pointers, weekID, type, entry, award.medallions, true);

    // Marked and saved first: whatever happens next, this week's reward is not offered again.
    const std::string countryCode = profile->LeaderboardAwaitingRewardCountryCode;
    profile->ProcessLeaderboardReward(type);
    if (type == EType::LADDER_RATING)
        profile->ProcessLadderSeason(profile->PendingSeason.sID);
    profile->Save(pointers->m_pFileIO, nullptr);

    // The services' record decides whether it is paid.
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (!modules)
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: no services to collect the %s reward of %s",
                  EType::FlagToString(type).c_str(), weekID.c_str());
        return;
    }
    const nlohmann::json request = {{"leaderboardID", GetRewardBoardID(type, weekID, countryCode)},
                                    {"type", EType::FlagToString(type)}};
    const std::string boardType = EType::FlagToString(type);
    BRModuleCall::Post<SCollectReply>(
        *modules->Leaderboard(), "/leaderboard/reward/collect", request.dump(),
        [pointers, type, award, entry, countryCode, weekID, boardType](const BRError* error, SCollectReply reply)
        {
            if (error || !reply.collected)
            {
                LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the %s reward of %s was not paid: %s",
                          boardType.c_str(), weekID.c_str(),
                          error ? error->m_sReason.c_str()
                                : (reply.alreadyCollected ? "already collected" : "not collected"));
                return;
            }
            Pay(pointers, type, award, entry, countryCode);
        },
        &ReadCollectReply);
}
} // namespace NLeaderboard
