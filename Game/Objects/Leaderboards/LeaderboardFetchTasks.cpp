#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
namespace EError
{
std::string FlagToString(int32_t error)
{
    static const char* const names[] = {
        "eNone",    "eNoConnection", "eNotSignedIn", "eInvalidState", "eServiceError",
        "eNoScore", "eBadAwardData", "eNoData",      "eNoFriends",    "eLeaderboardUnavailable"};
    return error >= 0 && error < static_cast<int32_t>(std::size(names)) ? names[error] : "INVALID";
}
} // namespace EError

namespace
{
bool IsClanType(EType::Enum type)
{
    return type > EType::GUILD_WARCHEST_IAP_SPEND && type != EType::OPEN_STAGE;
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
} // namespace

int64_t GetRewardWeekNumber(const std::string& boardID)
{
    // One template word, a colon and the week's digits.
    const size_t colon = boardID.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= boardID.size() || boardID.size() - colon - 1 > 9)
        return -1;
    const std::string stem = boardID.substr(0, colon);
    const std::string digits = boardID.substr(colon + 1);
    if (!std::all_of(stem.begin(), stem.end(), IsWordChar) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

std::string GetRewardBoardID(EType::Enum type, const std::string& weekID, const std::string& extraID)
{
    const bool wordExtra =
        !extraID.empty() && extraID.size() <= 64 && std::all_of(extraID.begin(), extraID.end(), IsWordChar);
    // A ladder season has a rating board of its own, under the key its scores are submitted to.
    if (type == EType::LADDER_RATING)
    {
        const bool word =
            !weekID.empty() && weekID.size() <= 64 && std::all_of(weekID.begin(), weekID.end(), IsWordChar);
        return word ? GetLookupID(weekID, type, std::string(), false) : std::string();
    }
    if (GetRewardWeekNumber(weekID) < 0)
        return std::string();
    switch (type)
    {
    case EType::FRIENDS:
    case EType::WORLD:
        return GetLookupID(weekID, type, std::string(), false);
    case EType::REGION:
        // A country code is a short word; anything else names no board.
        return wordExtra && extraID.size() <= 8 ? GetLookupID(weekID, type, extraID, false) : std::string();
    default:
        // A clan's standing is its place among the clans: the compiled board, asked for the clan.
        return IsClanType(type) && wordExtra ? GetLookupID(weekID, type, extraID, true) : std::string();
    }
}

int32_t CalculateBanding(const SEntry& entry, const CWeeklyAwardsDataList& list)
{
    if (entry.score == -1 || entry.rank == -1 || !entry.hasScore)
        return -1;
    return list.GetBandForRank(entry.rank);
}

// --- One board ---

CFetchLeaderboardResultTask::CFetchLeaderboardResultTask(CGameSystemPointers* pointers, std::string weekID,
                                                         EType::Enum type, std::unique_ptr<SWeeklyAwardInfo>* award,
                                                         EError::Enum* error, SEntry* entry)
    : m_pPointers(pointers), m_sWeekID(std::move(weekID)), m_eType(type), m_pAward(award), m_pError(error),
      m_pEntry(entry)
{
}

CFetchLeaderboardResultTask::~CFetchLeaderboardResultTask()
{
    if (m_pSelf)
        *m_pSelf = nullptr;
}

void CFetchLeaderboardResultTask::Finish(EError::Enum error)
{
    if (error != EError::NONE)
        *m_pError = error;
    m_bDone = true;
    if (m_pSelf)
        *m_pSelf = nullptr;
    m_pSelf.reset();
}

bool CFetchLeaderboardResultTask::IsSeasonFetch() const
{
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    return profile && !profile->PendingSeason.sID.empty() && profile->PendingSeason.sID == m_sWeekID;
}

std::string CFetchLeaderboardResultTask::GetAwardString() const
{
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    // A season pays by the banding it was announced with.
    if (m_eType == EType::LADDER_RATING && IsSeasonFetch())
        return profile->PendingSeason.sBanding;
    std::string text = profile ? profile->GetPreviousWeeklyRewards(m_eType) : std::string();
    if (text.empty() && m_pPointers && m_pPointers->m_pWeeklyAwards[m_eType])
        text = m_pPointers->m_pWeeklyAwards[m_eType]->m_sAwardText;
    return text;
}

void CFetchLeaderboardResultTask::Start()
{
    CApp* app = m_pPointers ? m_pPointers->m_pApp : nullptr;
    if (!app || app->GetGoogleReachable() == REACH_NOT_REACHABLE)
        return Finish(EError::NO_CONNECTION);
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    if (!session || session->GetState() != BRSessionStateOpen)
        return Finish(EError::NOT_SIGNED_IN);
    if (*m_pError != EError::NONE)
        return Finish(EError::NONE);
    // A season's fetch asks only the ladder's board, a week's only the weekly ones.
    if ((m_eType == EType::LADDER_RATING) != IsSeasonFetch())
        return Finish(EError::NONE);

    CWeeklyAwardsDataList list;
    const std::string awards = GetAwardString();
    if (!list.LoadFromAwardString(awards))
        return Finish(awards.empty() ? EError::NONE : EError::BAD_AWARD_DATA);
    if (list.GetCount() == 0)
        return Finish(EError::NONE);

    // The player's own row, unranked until the reply says otherwise.
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    m_pEntry->userID = session->GetUserDetails().brapiID;
    m_sLookupID = m_pEntry->userID;
    std::string extraID;
    if (IsClanType(m_eType))
    {
        // A clan board ranks the clan; without an accepted clan there is nothing to rank.
        extraID = m_sLookupID = profile ? profile->GetActiveGuildID() : std::string();
        if (m_sLookupID.empty())
            return Finish(EError::NONE);
    }
    else if (m_eType == EType::REGION)
        extraID = profile ? profile->LeaderboardAwaitingRewardCountryCode : std::string();

    // No friend service is connected here: the friends board has no friends to rank.
    if (m_eType == EType::FRIENDS)
        return Finish(EError::NO_FRIENDS);

    const std::string board = GetRewardBoardID(m_eType, m_sWeekID, extraID);
    BRModules* modules = manager->GetModules();
    if (board.empty() || !modules)
        return Finish(EError::NONE); // this week has no board of the type

    BRMessageLeaderboardRanks message;
    message.leaderboardID = board;
    message.userIDs = {m_sLookupID};
    m_pSelf = std::make_shared<CFetchLeaderboardResultTask*>(this);
    std::weak_ptr<CFetchLeaderboardResultTask*> weak = m_pSelf;
    const std::string lookup = m_sLookupID;
    modules->Leaderboard()->Ranks(message,
                                  [weak, lookup](const BRError* error, BRResponseLeaderboardRanks response)
                                  {
                                      const std::shared_ptr<CFetchLeaderboardResultTask*> self = weak.lock();
                                      if (!self || !*self)
                                          return;
                                      if (error)
                                          return (*self)->HandleRanks(true, -1, -1);
                                      for (const BRResponseLeaderboardRankRank& rank : response.ranks)
                                      {
                                          if (rank.userID == lookup)
                                              return (*self)->HandleRanks(false, rank.rank, rank.score);
                                      }
                                      (*self)->HandleRanks(true, -1, -1);
                                  });
}

void CFetchLeaderboardResultTask::HandleRanks(bool failed, int64_t rank, int64_t score)
{
    if (m_bDone)
        return;
    if (failed)
        return Finish(EError::NO_SCORE);
    m_pEntry->rank = rank;
    m_pEntry->score = score;
    m_pEntry->hasScore = true;
    ProcessRewards(*m_pEntry);
    Finish(EError::NONE);
}

void CFetchLeaderboardResultTask::ProcessRewards(const SEntry& entry)
{
    CWeeklyAwardsDataList list;
    if (!list.LoadFromAwardString(GetAwardString()))
    {
        *m_pError = EError::BAD_AWARD_DATA;
        return;
    }
    const int32_t band = CalculateBanding(entry, list);
    m_pEntry->banding = band;
    if (const SWeeklyAwardInfo* info = band >= 0 ? list.GetInfoAt(static_cast<size_t>(band)) : nullptr)
        *m_pAward = std::make_unique<SWeeklyAwardInfo>(*info);
}

// --- Every rewarded board ---

CLeaderboardFetchRewardsTask::CLeaderboardFetchRewardsTask(CGameSystemPointers* pointers, const std::string& weekID)
    : m_pPointers(pointers)
{
    m_Errors.fill(EError::NONE);
    for (const EType::Enum type : kRewardedTypes)
        Queue(std::make_shared<CFetchLeaderboardResultTask>(pointers, weekID, type, &m_Awards[type], &m_Errors[type],
                                                            &m_Entries[type]));
}

bool CLeaderboardFetchRewardsTask::Eligible(int32_t type) const
{
    if (!GetSuccessForType(type))
        return false;
    const SEntry& entry = m_Entries[type];
    if (type == EType::WORLD)
        return entry.score > 0;
    if (type == EType::LADDER_RATING)
        return entry.score > 0; // the ladder's settings carry no minimum yet
    return false;
}

bool CLeaderboardFetchRewardsTask::GetSuccessForType(int32_t type) const
{
    if (type < 0 || type >= EType::kCount)
        return false;
    return m_Errors[type] == EError::NONE || m_Errors[type] == EError::NO_FRIENDS;
}

EError::Enum CLeaderboardFetchRewardsTask::GetErrorForType(int32_t type) const
{
    return type >= 0 && type < EType::kCount ? m_Errors[type] : EError::NONE;
}

SEntry CLeaderboardFetchRewardsTask::GetPersonalEntryForType(int32_t type) const
{
    return type >= 0 && type < EType::kCount ? m_Entries[type] : SEntry();
}

const SWeeklyAwardInfo* CLeaderboardFetchRewardsTask::GetAwardForType(int32_t type) const
{
    return type >= 0 && type < EType::kCount ? m_Awards[type].get() : nullptr;
}

std::unique_ptr<SWeeklyAwardInfo> CLeaderboardFetchRewardsTask::TakeAwardForType(int32_t type)
{
    return type >= 0 && type < EType::kCount ? std::move(m_Awards[type]) : nullptr;
}

bool CLeaderboardFetchRewardsTask::HasAnyAward() const
{
    return std::any_of(kRewardedTypes.begin(), kRewardedTypes.end(),
                       [this](EType::Enum type) { return m_Awards[type] != nullptr; });
}

bool CLeaderboardFetchRewardsTask::GetOverallSuccess() const
{
    return std::all_of(kRewardedTypes.begin(), kRewardedTypes.end(),
                       [this](EType::Enum type) { return GetSuccessForType(type); });
}
} // namespace NLeaderboard
