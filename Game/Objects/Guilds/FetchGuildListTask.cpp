#include "Game/Objects/Guilds/FetchGuildListTask.h"

#include <algorithm>
#include <utility>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NGuild
{
namespace
{
eREACH_Availability GuildListReachability(CGameSystemPointers* pointers)
{
    return pointers && pointers->m_pApp ? pointers->m_pApp->GetGoogleReachable() : REACH_NOT_REACHABLE;
}

CEventManager* GuildListEvents(CGameSystemPointers* pointers)
{
    return pointers ? pointers->m_pEventManager : nullptr;
}

BRModuleLeaderboard* GuildListBoards()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    return modules ? modules->Leaderboard() : nullptr;
}

template <class T> void StopGuildListListening(CObserver<T>& observer)
{
    observer.Unsubscribe(observer.GetSubscribedManager());
}
} // namespace

CFetchGuildListTask::CFetchGuildListTask(CGameSystemPointers* pointers, int32_t statusMask,
                                         NLeaderboard::EType::Enum boardType, std::string query, bool leaderboardMode)
    : m_pPointers(pointers), m_bLeaderboardMode(leaderboardMode), m_iStatusMask(statusMask), m_sQuery(std::move(query)),
      m_eBoardType(boardType)
{
}

void CFetchGuildListTask::Start()
{
    m_iPageIndex = -1;
    m_iPageCount = 0;
    m_vGuilds.clear();
    m_bDone = false;
    FetchNextPage();
}

void CFetchGuildListTask::FetchNextPage()
{
    // 1. The compiled board of the type; the page's work begins.
    m_Board.type = m_eBoardType;
    m_Board.compiled = true;
    m_bDone = false;
    m_eError = EError::ERR_GUILD_NO_ERROR;
    // 2. Leaderboard mode: the board's public file of top entries.
    if (m_bLeaderboardMode)
    {
        BRModuleLeaderboard* boards = GuildListBoards();
        // The file is named by the week itself, not by the template the requests send.
        m_sTopFile =
            NLeaderboard::GetAbsoluteLookupID(m_pPointers, m_Board, NLeaderboard::GetLeaderboardInfo(m_pPointers));
        if (!boards || m_sTopFile.empty() || GuildListReachability(m_pPointers) == REACH_NOT_REACHABLE)
        {
            m_sTopFile.clear();
            m_eError = EError::ERR_GUILD_BAD_RESPONSE;
            EndPage();
            return;
        }
        if (boards->GetFetchStatus(m_sTopFile) != eLFS_FETCHING)
            boards->FetchLeaderboardFile(m_sTopFile);
        return;
    }
    // 3. Search mode: the next page of the search.
    CObserver<CFindGuildsResultEvent>::Subscribe(GuildListEvents(m_pPointers));
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    m_uiRequestID = 0;
    m_uiRequestID = FindGuilds(GuildListEvents(m_pPointers), GuildListReachability(m_pPointers), m_iPageIndex + 1,
                               false, m_iStatusMask, m_sQuery, profile ? profile->GetGuildID() : std::string());
}

bool CFetchGuildListTask::Update()
{
    if (m_bLeaderboardMode && !m_sTopFile.empty())
        PollTopScores();
    return m_bDone;
}

void CFetchGuildListTask::PollTopScores()
{
    BRModuleLeaderboard* boards = GuildListBoards();
    const eLeaderboardFileStatus status = boards ? boards->GetFetchStatus(m_sTopFile) : eLFS_ERROR;
    if (status == eLFS_FETCHING)
        return;
    const std::string file = std::move(m_sTopFile);
    m_sTopFile.clear();
    // 1. No board file: the page ends empty.
    if (status != eLFS_FETCHED)
    {
        m_eError = EError::ERR_GUILD_BAD_RESPONSE;
        EndPage();
        return;
    }
    // The board's rows, best first.
    const BRResponseLeaderboardTop* top = boards->GetFetchedData(file);
    m_Board.entries.clear();
    for (const auto* group : {&top->scores.above, &top->scores.equal, &top->scores.below})
    {
        for (const BRResponseLeaderboardScore& row : *group)
        {
            NLeaderboard::SEntry entry(row.userID);
            entry.score = static_cast<int64_t>(std::min<uint64_t>(row.score, INT64_MAX));
            m_Board.entries.push_back(entry);
        }
    }
    std::stable_sort(m_Board.entries.begin(), m_Board.entries.end(),
                     [](const NLeaderboard::SEntry& a, const NLeaderboard::SEntry& b) { return a.score > b.score; });
    for (size_t rank = 0; rank < m_Board.entries.size(); ++rank)
        m_Board.entries[rank].rank = static_cast<int64_t>(rank + 1);
    // 2. Those clans' public records.
    std::vector<std::string> ids;
    for (const NLeaderboard::SEntry& entry : m_Board.entries)
        ids.push_back(entry.userID);
    if (ids.empty())
    {
        m_vGuilds.clear();
        EndPage();
        return;
    }
    CObserver<CFetchGuildsResultEvent>::Subscribe(GuildListEvents(m_pPointers));
    m_uiRequestID = 0;
    m_uiRequestID = FetchGuilds(GuildListEvents(m_pPointers), GuildListReachability(m_pPointers),
                                m_pPointers ? m_pPointers->m_pFileIO : nullptr, ids, false);
}

void CFetchGuildListTask::EndPage()
{
    m_bPageReady = true;
    m_bDone = true;
}

void CFetchGuildListTask::HandleEvent(CFindGuildsResultEvent* event)
{
    if (m_uiRequestID != 0 && event->uiRequestID != m_uiRequestID)
        return;
    // 1. The page as the search gave it.
    m_iPageIndex = event->iPage;
    m_iPageCount = static_cast<int32_t>(std::min<uint64_t>(event->uiNumPages, INT32_MAX));
    m_vGuilds = event->vGuilds;
    m_eError = event->eError;
    StopGuildListListening<CFindGuildsResultEvent>(*this);
    // 2. A failed search ends the page; else the found clans' scores.
    if (m_eError != EError::ERR_GUILD_NO_ERROR || !event->bSuccess || m_vGuilds.empty())
    {
        EndPage();
        return;
    }
    NLeaderboard::SLeaderboardInfo board(m_eBoardType, NLeaderboard::CURRENT, "", "", true);
    for (const SGuildInfo& guild : m_vGuilds)
        board.AddEntryLookup(guild.sGuildID);
    m_sBoardKey = NLeaderboard::GetLookupID(m_pPointers, board);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(GuildListEvents(m_pPointers));
    NLeaderboard::GetRanks(m_pPointers, board);
}

void CFetchGuildListTask::HandleEvent(NLeaderboard::CRanksReceivedEvent* event)
{
    const auto found = event->boards.find(m_sBoardKey);
    if (found == event->boards.end())
        return;
    // 1. The page's work ends here.
    StopGuildListListening<NLeaderboard::CRanksReceivedEvent>(*this);
    EndPage();
    // 2. Each clan with a row takes its score.
    if (!event->m_bSuccess || event->m_iError != NLeaderboard::EError::NONE)
    {
        m_eError = EError::ERR_GUILD_BAD_RESPONSE;
        return;
    }
    for (const NLeaderboard::SEntry& entry : found->second.entries)
    {
        if (entry.score < 0)
            continue;
        for (SGuildInfo& guild : m_vGuilds)
        {
            if (guild.sGuildID == entry.userID)
                guild.iScore = entry.score;
        }
    }
}

void CFetchGuildListTask::HandleEvent(CFetchGuildsResultEvent* event)
{
    if (m_uiRequestID != 0 && event->uiRequestID != m_uiRequestID)
        return;
    // 1. The page ends with the fetch.
    m_eError = event->eError;
    EndPage();
    // 2. The clans in the fetch's order, with the board's scores.
    if (m_eError == EError::ERR_GUILD_NO_ERROR)
    {
        m_vGuilds = event->vGuilds;
        for (const NLeaderboard::SEntry& entry : m_Board.entries)
        {
            for (SGuildInfo& guild : m_vGuilds)
            {
                if (guild.sGuildID == entry.userID)
                    guild.iScore = entry.score;
            }
        }
    }
    // 3. Nothing more to hear.
    StopGuildListListening<CFetchGuildsResultEvent>(*this);
}
} // namespace NGuild
