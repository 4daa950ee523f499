#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"

class CMainMenuContext;
class CInputBlockScreen;
class IScreenData;
namespace NLeaderboard
{
class CLeaderboardFetchRewardsTask;
}

// The main menu's rewards: the current board's countdown, last week's results, the clan's war
// chest and a finished ladder season's prestige reward, collected from the idle menu behind an
// input block. Main thread only.
class CMainMenuWeeklyRewards
{
public:
    explicit CMainMenuWeeklyRewards(CMainMenuContext& context) : m_Context(context) {}

    // On idle frames: the current board's countdown and id, then last week's results: the fetch
    // behind an input block, the clan's war chest after it, and a reward popup per award.
    void ProcessLeaderboards(float deltaSeconds);
    // On idle frames after the weekly ones: the pending ladder season's results, fetched behind
    // an input block once no other reward fetch runs, and its prestige reward popup.
    void ProcessLadders(float deltaSeconds);
    // The menu goes: the weekly fetches and their waiter are dropped.
    void Reset();

    const NLeaderboard::CLeaderboardFetchRewardsTask* GetRewardTask() const { return m_pRewardTask.get(); }
    const NGuild::CFetchDetailedGuildInfoTask* GetWarChestTask() const { return m_pWarChestTask.get(); }
    const NGuild::SGuildInfo& GetWarChestGuild() const { return m_WarChestGuild; }
    NGuild::EError::Enum GetWarChestError() const { return m_eWarChestError; }
    const std::string& GetLastRewardedBoardID() const { return m_sLastRewardedBoardID; }
    const NLeaderboard::CLeaderboardFetchRewardsTask* GetLadderTask() const { return m_pLadderTask.get(); }
    const std::string& GetLastRewardedSeasonID() const { return m_sLastRewardedSeasonID; }

private:
    void ShowRewardWaiter(const std::string& text);
    void HideRewardWaiter();
    void ProcessRewardResults();

    CMainMenuContext& m_Context;
    // The weekly reward fetch, the war chest's after it, and what they were started for.
    std::shared_ptr<NLeaderboard::CLeaderboardFetchRewardsTask> m_pRewardTask;
    std::shared_ptr<NGuild::CFetchDetailedGuildInfoTask> m_pWarChestTask;
    NGuild::SGuildInfo m_WarChestGuild;
    NGuild::EError::Enum m_eWarChestError = NGuild::EError::ERR_GUILD_NO_ERROR;
    std::string m_sLastRewardedBoardID;
    // The pending ladder season's fetch, and the season it was last started for.
    std::shared_ptr<NLeaderboard::CLeaderboardFetchRewardsTask> m_pLadderTask;
    std::string m_sLastRewardedSeasonID;
    float m_fRewardTimeSpent = 0.0f;
    // Seconds since the menu last asked for a fresh server time; at most one ask in 20 s.
    float m_fServerTimeRetry = 20.0f;
    CInputBlockScreen* m_pRewardWaiter = nullptr; // owned by the screen tree
    std::shared_ptr<IScreenData> m_pRewardWaiterData;
};
