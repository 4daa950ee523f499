#include "Game/Objects/Leaderboards/LeaderboardRewardCollect.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/Guid.h"
#include "Game/Data/BankData.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
namespace
{
struct SCollectReply
{
    bool collected = false;
    bool alreadyCollected = false;
    int64_t tokens = 0;
};

// A transfer that failed is tried again at once, this often in all; after that the reward stays
// unmarked and the next start offers it again.
constexpr int kCollectAttempts = 5;

bool ReadCollectReply(SCollectReply& reply, const std::string& text)
{
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object())
        return false;
    if (const auto found = data.find("collected"); found != data.end() && found->is_boolean())
        reply.collected = found->get<bool>();
    if (const auto found = data.find("alreadyCollected"); found != data.end() && found->is_boolean())
        reply.alreadyCollected = found->get<bool>();
    if (const auto found = data.find("tokens"); found != data.end() && found->is_number_integer())
        reply.tokens = std::max<int64_t>(found->get<int64_t>(), 0);
    return true;
}

// The collections on their way, by week and type, so a second press sends nothing.
std::set<std::string>& InFlight()
{
    static std::set<std::string> collections;
    return collections;
}

struct SCollection
{
    std::string weekID;
    EType::Enum type = EType::WORLD;
    SWeeklyAwardInfo award;
    SEntry entry;
    std::string countryCode;
    std::string collectionID;
    std::string Key() const { return weekID + "|" + EType::FlagToString(type); }
};

// The id the services know this collection by, made once and saved with the pending reward
// before the first request leaves: a retry, or a restart after a reply lost on the way, asks again
// with the same id and is answered as the first.
std::string TakeCollectionID(CGameSystemPointers* pointers, CPlayerProfileV1& profile, EType::Enum type)
{
    std::string& id = profile.LeaderboardRewardCollectionIDs[static_cast<size_t>(type)];
    if (!id.empty())
        return id;
    const SProfileChangeMark mark = profile.MarkChanges();
    id = Guid::Generate().asString();
    profile.SetUploadMethod(eUpload_Buffered);
    profile.Save(pointers->m_pFileIO, nullptr);
    // Still sent: this run's retries keep the id, and a restart that lost it only hears "already
    // collected", as without one.
    if (profile.GetChangeFate(mark) != eProfileChange_Saved)
        LOG_WARNING("Game/Objects/Profile/Leaderboards/Leaderboard: the %s reward's collection id is not saved yet",
                    EType::FlagToString(type).c_str());
    return id;
}

// Marked only on the services' word, so an answer that never came leaves it to be offered again.
void MarkCollected(CGameSystemPointers* pointers, const SCollection& collection)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    profile->ProcessLeaderboardReward(collection.type);
    if (collection.type == EType::LADDER_RATING)
        profile->ProcessLadderSeason(profile->PendingSeason.sID);
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(pointers->m_pFileIO, nullptr);
}

// The badge and medallions are the profile's; the open tokens the services granted with the
// collection are already in the bank's balance, so they are only shown here, never uploaded.
void Pay(CGameSystemPointers* pointers, const SCollection& collection, int64_t grantedTokens)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    const SWeeklyAwardInfo& award = collection.award;
    if (!award.badge.empty())
    {
        NBadges::SBadgeWinData badge;
        badge.id = award.badge;
        badge.type = EType::FlagToString(collection.type);
        badge.cc = collection.type == EType::REGION ? collection.countryCode : std::string();
        badge.rank = collection.entry.rank;
        badge.minRank = award.minRank;
        badge.maxRank = award.maxRank;
        badge.score = collection.entry.score;
        badge.count = 1;
        profile->AddBadge(badge);
    }
    if (award.medallions > 0)
        profile->AddMedallions(award.medallions, "Weekly Leaderboard Reward", false);
    if (award.tokens > 0 && static_cast<int64_t>(award.tokens) != grantedTokens)
        LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the %s reward names %llu open tokens, the services "
                  "granted %lld",
                  EType::FlagToString(collection.type).c_str(), static_cast<unsigned long long>(award.tokens),
                  static_cast<long long>(grantedTokens));
    CBankData* bank = pointers->m_pBankData;
    if (grantedTokens > 0 && bank)
        bank->AddValue(Bank::Wallets::Open, Bank::Currencies::OpenTokens, grantedTokens, false);
}

void PostCollection(CGameSystemPointers* pointers, const SCollection& collection, int attempt)
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (!modules)
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: no services to collect the %s reward of %s",
                  EType::FlagToString(collection.type).c_str(), collection.weekID.c_str());
        InFlight().erase(collection.Key());
        return;
    }
    const nlohmann::json request = {
        {"leaderboardID", GetRewardBoardID(collection.type, collection.weekID, collection.countryCode)},
        {"type", EType::FlagToString(collection.type)},
        {"collectionID", collection.collectionID}};
    BRModuleCall::Post<SCollectReply>(
        *modules->Bank(), "/leaderboard/reward/collect", request.dump(),
        [pointers, collection, attempt](const BRError* error, SCollectReply reply)
        {
            const std::string type = EType::FlagToString(collection.type);
            if (error)
            {
                // A refusal is the services' answer; only a transfer that failed is tried again.
                const bool refused = !error->m_sTypeText.empty() && error->m_sTypeText != "ERR_API_IS_NOT_AVAILABLE" &&
                                     error->m_sTypeText != "ERR_INTERNAL";
                LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the %s reward of %s was not collected "
                          "(attempt %d): %s %s",
                          type.c_str(), collection.weekID.c_str(), attempt, error->m_sTypeText.c_str(),
                          error->m_sReason.c_str());
                if (!refused && attempt < kCollectAttempts)
                {
                    PostCollection(pointers, collection, attempt + 1);
                    return;
                }
                InFlight().erase(collection.Key());
                // Without a score on the board there never is anything to collect.
                if (error->m_sTypeText == "ERR_LEADERBOARD_NO_SCORE")
                    MarkCollected(pointers, collection);
                return;
            }
            InFlight().erase(collection.Key());
            if (reply.collected)
                Pay(pointers, collection, reply.tokens);
            else if (!reply.alreadyCollected)
            {
                LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the %s reward of %s was not collected",
                          type.c_str(), collection.weekID.c_str());
                return;
            }
            else
                LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the %s reward of %s was already collected",
                          type.c_str(), collection.weekID.c_str());
            MarkCollected(pointers, collection);
        },
        &ReadCollectReply);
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
    SCollection collection{weekID, type, award, entry, profile->LeaderboardAwaitingRewardCountryCode, std::string()};
    if (InFlight().count(collection.Key()))
        return;
    if (static_cast<size_t>(type) >= profile->LeaderboardRewardCollectionIDs.size())
        return;
    collection.collectionID = TakeCollectionID(pointers, *profile, type);
    InFlight().insert(collection.Key());
    SendAwardAnalytics(pointers, weekID, type, entry, award.medallions, true);
    // The services' record decides whether it is paid; it is marked once they have answered.
    PostCollection(pointers, collection, 1);
}

} // namespace NLeaderboard
