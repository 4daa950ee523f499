#include "Game/Objects/Leaderboards/LeaderboardRanks.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"

namespace NLeaderboard
{
namespace
{
std::map<std::string, SLeaderboardInfo> RanksByKey(CGameSystemPointers* pointers,
                                                   const std::vector<SLeaderboardInfo>& boards)
{
    std::map<std::string, SLeaderboardInfo> byKey;
    for (const SLeaderboardInfo& board : boards)
        byKey[GetLookupID(pointers, board)] = board;
    return byKey;
}

void RanksGetRanksResponseCallback(CGameSystemPointers* pointers, const std::vector<SLeaderboardInfo>& boards,
                                   const BRError* error, const BRResponseLeaderboardRanksMulti& response)
{
    // 1. The boards as they stand now.
    CRanksReceivedEvent event(false, EError::NONE, "UNKNOWN ERROR", "", RanksByKey(pointers, boards));
    // 2. An error reply.
    if (error)
    {
        const std::string text = "Code: " + std::to_string(static_cast<int>(error->m_type)) +
                                 "\nType: " + error->m_sTypeText + "\nReason: " + error->m_sReason +
                                 "\nFix: " + error->m_sFix;
        SendLeaderboardError(pointers, std::make_unique<CRanksReceivedEvent>(event), EError::SERVICE_ERROR, text,
                             false);
        return;
    }
    // 3. Each row takes its record.
    event.m_bSuccess = true;
    for (auto& [key, board] : event.boards)
    {
        const auto found = response.results.find(key);
        if (found == response.results.end())
            continue;
        for (const BRResponseLeaderboardRankRank& rank : found->second.ranks)
        {
            SEntry* entry = board.GetEntryByID(rank.userID);
            if (!entry)
                continue;
            entry->score = rank.score;
            entry->rank = rank.rank;
            entry->hasScore = true;
        }
    }
    // 4. Announced.
    if (pointers && pointers->m_pEventManager)
        CEventManager::SendEvent(pointers->m_pEventManager, std::make_unique<CRanksReceivedEvent>(event));
}
} // namespace

bool CheckGoogleReachable(CGameSystemPointers* pointers, int& code, std::string& text)
{
    if (pointers && pointers->m_pApp && pointers->m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE)
        return true;
    code = EError::NO_CONNECTION;
    text = "GOOGLE REACHABLE = FALSE";
    return false;
}

bool CheckServerTimeAvailable(int& code, std::string& text)
{
    if (BRManager::IsServerTimeAvailable())
        return true;
    code = EError::NO_CONNECTION;
    text = "SERVER TIME AVAILABLE = FALSE";
    return false;
}

bool CheckZelkSession(int& code, std::string& text)
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    if (session && session->GetState() == BRSessionStateOpen)
        return true;
    code = EError::NOT_SIGNED_IN;
    text = "ZELK SESSION = FALSE";
    return false;
}

bool CheckSettingsInitialised(int& code, std::string& text)
{
    if (SSettings::bSettingsInitialised)
        return true;
    code = EError::INVALID_STATE;
    text = "SETTINGS INITIALISED = FALSE";
    return false;
}

bool CheckValidLeaderboardInfo(CGameSystemPointers* pointers, int& code, std::string& text)
{
    if (GetLeaderboardInfo(pointers).m_bSuccess)
        return true;
    code = EError::INVALID_STATE;
    text = "VALID LEADERBOARD INFO = FALSE";
    return false;
}

bool CheckValidState(CGameSystemPointers* pointers, bool requireSession, int& code, std::string& text)
{
    return CheckGoogleReachable(pointers, code, text) && CheckSettingsInitialised(code, text) &&
           (!requireSession || CheckZelkSession(code, text)) && CheckValidLeaderboardInfo(pointers, code, text);
}

void SendLeaderboardError(CGameSystemPointers* pointers, std::unique_ptr<CLeaderboardEvent> event, int code,
                          const std::string& text, bool assert)
{
    if (!event)
        return;
    event->m_bSuccess = false;
    event->m_iError = code;
    const std::string line = "Game/Objects/Profile/Leaderboards/Leaderboard: " + text;
    if (assert)
        BR_ASSERT(false, line.c_str());
    else
        LOG_ERROR("%s", line.c_str());
    CEventManager::SendEvent(pointers != nullptr ? pointers->m_pEventManager : nullptr, std::move(event));
}

void GetRanks(CGameSystemPointers* pointers, const SLeaderboardInfo& info)
{
    GetRanks(pointers, std::vector<SLeaderboardInfo>{info});
}

void GetRanks(CGameSystemPointers* pointers, const std::vector<SLeaderboardInfo>& requested)
{
    // 1. The template of every event this request sends.
    const CRanksReceivedEvent templateEvent(false, EError::NONE, "UNKNOWN ERROR", "", RanksByKey(pointers, requested));
    // 2. Every board must pass its checks before anything is asked.
    std::vector<SLeaderboardInfo> boards = requested;
    BRMessageLeaderboardRanksMulti message;
    for (SLeaderboardInfo& board : boards)
    {
        if (board.type == EType::FRIENDS)
        {
            SendLeaderboardError(pointers, std::make_unique<CRanksReceivedEvent>(templateEvent), EError::INVALID_STATE,
                                 "!ILLEGAL! FRIEND LEADERBOARD TYPE NOT SUPPORTED", true);
            return;
        }
        int code = EError::NONE;
        std::string text;
        if (!CheckValidState(pointers, board.session == CURRENT, code, text))
        {
            SendLeaderboardError(pointers, std::make_unique<CRanksReceivedEvent>(templateEvent), code, text, false);
            return;
        }
        BRMessageLeaderboardRanks query;
        query.leaderboardID = GetLookupID(pointers, board);
        for (const SEntry& entry : board.entries)
            query.userIDs.push_back(entry.userID);
        if (board.boardID.empty())
            board.boardID = query.leaderboardID;
        message.ranks.push_back(std::move(query));
    }
    // 3. One request for them all.
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (!modules || !modules->Leaderboard())
    {
        SendLeaderboardError(pointers, std::make_unique<CRanksReceivedEvent>(templateEvent), EError::NOT_SIGNED_IN,
                             "ZELK SESSION = FALSE", false);
        return;
    }
    modules->Leaderboard()->RanksMulti(message,
                                       [pointers, boards](const BRError* error, BRResponseLeaderboardRanksMulti reply)
                                       { RanksGetRanksResponseCallback(pointers, boards, error, reply); });
}

void CalculateBanding(SEntry& entry, const CWeeklyAwardsDataList* list)
{
    if (!list || list->GetCount() == 0)
        return;
    if (entry.score == -1 || entry.rank == -1 || !entry.hasScore)
    {
        entry.banding = -1;
        return;
    }
    for (size_t index = 0; index < list->GetCount(); ++index)
    {
        if (list->GetInfoAt(index)->maxRank >= entry.rank)
        {
            entry.banding = static_cast<int64_t>(index);
            return;
        }
    }
}

void CalculateBanding(SLeaderboardInfo& info, const CWeeklyAwardsDataList* list)
{
    for (SEntry& entry : info.entries)
        CalculateBanding(entry, list);
}
int ClearActiveRequests()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    BRModuleLeaderboard* leaderboard = modules ? modules->Leaderboard() : nullptr;
    return leaderboard ? leaderboard->DiscardActiveRequests() : 0;
}
} // namespace NLeaderboard
