#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Tasks/TaskBase.h"

class CGameSystemPointers;

namespace NGuild
{
// Pages of clans, each clan with its score on a clan board: in search mode the service's search
// results, page by page; in leaderboard mode the top of the compiled board's public file, then
// those clans' public records. The owner calls Start for the first page and FetchNextPage for the
// next ones, polls Update, and takes a page when m_bPageReady is set (and clears it).
class CFetchGuildListTask : public TaskBase,
                            public CObserver<CFindGuildsResultEvent>,
                            public CObserver<CFetchGuildsResultEvent>,
                            public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchGuildListTask(CGameSystemPointers* pointers, int32_t statusMask, NLeaderboard::EType::Enum boardType,
                        std::string query, bool leaderboardMode);

    // From the first page again.
    void Start() override;
    // The next page; only while m_iPageIndex + 1 is below m_iPageCount.
    void FetchNextPage();
    bool Update() override;

    using CObserver<CFindGuildsResultEvent>::HandleEvent;
    using CObserver<CFetchGuildsResultEvent>::HandleEvent;
    using CObserver<NLeaderboard::CRanksReceivedEvent>::HandleEvent;
    void HandleEvent(CFindGuildsResultEvent* event) override;
    void HandleEvent(CFetchGuildsResultEvent* event) override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent* event) override;

    CGameSystemPointers* m_pPointers;
    std::vector<SGuildInfo> m_vGuilds;
    EError::Enum m_eError = EError::ERR_GUILD_NO_ERROR;
    int32_t m_iPageIndex = -1;
    int32_t m_iPageCount = 0;
    bool m_bPageReady = true;
    bool m_bDone = false;
    bool m_bLeaderboardMode;
    NLeaderboard::SLeaderboardInfo m_Board{NLeaderboard::EType::WORLD, NLeaderboard::CURRENT, "", "", false};
    int32_t m_iStatusMask;
    std::string m_sQuery;
    NLeaderboard::EType::Enum m_eBoardType;

private:
    void EndPage();
    void PollTopScores();

    std::string m_sTopFile;  // the board's public file while its download runs
    std::string m_sBoardKey; // the lookup id of the rank request
    uint32_t m_uiRequestID = 0;
};
} // namespace NGuild
