#include "Game/Screens/Generic/Menu/MainMenuWeeklyRewards.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Ladder/LadderSeasonData.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardRewardCollect.h"
#include "Game/Objects/Leaderboards/LeaderboardUpdate.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kFetchingRewards = "Fetching Leaderboard Rewards...";
constexpr const char* kFetchingPrestige = "Fetching Prestige Rewards...";
constexpr int64_t kBoardRefreshWindowMs = 3600000;
constexpr float kServerTimeRetrySeconds = 20.0f;

void QueueRewardPopup(CEventManager* events, NLeaderboard::EType::Enum type, const NLeaderboard::SEntry& entry,
                      std::unique_ptr<SWeeklyAwardInfo> award)
{
    if (!events)
        return;
    auto* data = new SLeaderboardRewardScreenData();
    data->type = type;
    data->entry = entry;
    data->award = std::move(award);
    CEventManager::SendEvent(events,
                             std::make_unique<COpenMenuPopupEvent>("LeaderboardRewardScreen", -10, data, false, true));
}
} // namespace

void CMainMenuWeeklyRewards::ShowRewardWaiter(const std::string& text)
{
    if (m_pRewardWaiter)
        return;
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    auto* waiter = dynamic_cast<CInputBlockScreen*>(
        GetScreenForParadigm("InputBlockScreen", CGlobalVariables::Instance()->uiParadigm, m_Context.m_pGamePointers));
    if (!waiter)
        return;
    auto data = std::make_shared<SInputBlockScreenData>();
    data->message = text;
    data->showLoadingWheel = true;
    m_pRewardWaiterData = data;
    m_pRewardWaiter = waiter;
    root->Load(waiter, data.get(), -10.0f, 0);
}

void CMainMenuWeeklyRewards::HideRewardWaiter()
{
    // Only a waiter still in the screen tree is closed.
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    std::list<CBaseScreen*> screens;
    root->GetScreenListRecursive(screens);
    if (m_pRewardWaiter && std::find(screens.begin(), screens.end(), m_pRewardWaiter) != screens.end())
        m_pRewardWaiter->Close();
    m_pRewardWaiter = nullptr;
}

void CMainMenuWeeklyRewards::ProcessLeaderboards(float deltaSeconds)
{
    CGameSystemPointers* bag = m_Context.m_pGamePointers;
    CPlayerProfileV1* profile = bag ? bag->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    m_fServerTimeRetry += deltaSeconds;

    // 1. The countdown of the current board.
    const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetLeaderboardInfo(bag);
    if (m_Context.m_Screen.GetLeaderboardsTimeText())
    {
        std::string text = " ";
        if (info.m_bSuccess && m_Context.Systems().m_pLoc)
        {
            // The format holds one "%s" for the time left.
            text = info.m_sDisplayFormat;
            const std::string left = m_Context.Systems().m_pLoc->GetDurationDisplayFull(
                static_cast<int>(std::min<uint64_t>(info.m_uCountdownMS / 1000, INT32_MAX)), false, 2);
            const size_t at = text.find("%s");
            text = at == std::string::npos ? left : text.replace(at, 2, left);
        }
        m_Context.m_Screen.SetLeaderboardsTime(text);
    }

    // 2. A board that is not known or has run out is asked for again, with a fresh server time
    // when the last one is over an hour old (at most one ask in 20 s).
    BRManager* manager = BRManager::GetManager();
    if ((!info.m_bSuccess || info.m_bExpired) && !NLeaderboard::IsUpdateInProgress(bag) && !m_pRewardTask && manager &&
        BRManager::IsServerTimeAvailable())
    {
        if (manager->GetLocalTimeSinceLastServerTimeFetch() <= kBoardRefreshWindowMs)
            NLeaderboard::UpdateCurrentID(bag);
        else if (m_fServerTimeRetry >= kServerTimeRetrySeconds)
        {
            manager->FetchNewServerTime(false);
            m_fServerTimeRetry = 0.0f;
        }
    }

    // 3. Nothing more until the weekly award lists are there.
    for (const NLeaderboard::EType::Enum type :
         {NLeaderboard::EType::FRIENDS, NLeaderboard::EType::REGION, NLeaderboard::EType::WORLD})
    {
        if (!bag->m_pWeeklyAwards[type] || bag->m_pWeeklyAwards[type]->GetCount() == 0)
            return;
    }

    // 4./5. No fetch running: one starts for a week awaiting its reward, from a quiet idle menu.
    const std::string awaiting = profile->LeaderboardAwaitingReward;
    if (!m_pRewardTask && !m_pWarChestTask)
    {
        BRSession* session = manager ? manager->GetSessionModule() : nullptr;
        if (!CMainMenuScreen::s_bProfileLoaded || !session || session->GetState() != BRSessionStateOpen ||
            awaiting.empty() || awaiting == m_sLastRewardedBoardID || m_Context.m_Screen.GetPopupsOpen() ||
            m_Context.m_Screen.GetPopupsQueued() || m_Context.m_eState != CMainMenuScreen::eMM_Idle)
            return;
        m_sLastRewardedBoardID = awaiting;
        m_pRewardTask = std::make_shared<NLeaderboard::CLeaderboardFetchRewardsTask>(bag, awaiting);
        m_pRewardTask->Start();
        m_fRewardTimeSpent = 0.0f;
        ShowRewardWaiter(kFetchingRewards);
        return;
    }

    // 6. A fetch runs: after 10 s the waiter says so.
    m_fRewardTimeSpent += deltaSeconds;
    const bool rewardsRunning = m_pRewardTask && !m_pRewardTask->Update();
    const bool warChestRunning = !rewardsRunning && m_pWarChestTask && !m_pWarChestTask->Update();
    if ((rewardsRunning || warChestRunning) && m_fRewardTimeSpent > CMainMenuScreen::kRewardFetchSlowSeconds &&
        m_Context.Systems().m_pEventManager)
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager,
                                 std::make_unique<CInputBlockScreenTextEvent>(std::string(kFetchingRewards) +
                                                                              "\n\nTaking longer than expected\n"
                                                                              "Please check your connection"));
    if (rewardsRunning)
        return;

    // 7. The rewards are in: the clan's war chest next, when there is one to fetch.
    if (m_pRewardTask && !m_pWarChestTask)
    {
        const std::optional<SGuildJoinInfo> latest =
            profile->Guilds.empty() ? std::nullopt : std::optional<SGuildJoinInfo>(profile->Guilds.front());
        if (!latest || latest->pending || latest->leaveMS != 0 || profile->ProcessedWarChest)
            profile->ProcessWarChest();
        else
        {
            m_WarChestGuild = NGuild::SGuildInfo();
            m_eWarChestError = NGuild::EError::ERR_GUILD_NO_ERROR;
            const std::string playerID = SignedInUserID();
            // The war chest of the week whose rewards are being collected.
            m_pWarChestTask = std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(
                bag, profile->GetActiveGuildID(), playerID, &m_WarChestGuild, &m_eWarChestError,
                NLeaderboard::SPECIFIED, awaiting);
            m_pWarChestTask->Start();
            if (!m_pWarChestTask->Update())
                return;
        }
    }
    if (m_pWarChestTask && !m_pWarChestTask->Update())
        return;

    // 8. Both are done.
    HideRewardWaiter();
    ProcessRewardResults();
}

void CMainMenuWeeklyRewards::ProcessRewardResults()
{
    using namespace NLeaderboard;
    CGameSystemPointers* bag = m_Context.m_pGamePointers;
    CPlayerProfileV1* profile = bag->m_pPlayerProfile;
    const std::string awaiting = m_sLastRewardedBoardID;
    const std::string current = GetLeaderboardInfo(bag).GetBoardID();

    if (m_pRewardTask)
    {
        CLeaderboardFetchRewardsTask& task = *m_pRewardTask;
        const bool mainSuccess = task.GetSuccessForType(EType::WORLD);
        const bool worldEligible = task.Eligible(EType::WORLD);
        const bool anyAward = task.HasAnyAward();
        bool worldHasScore = false;
        for (int32_t value = 0; value < EType::kCount; ++value)
        {
            const auto type = static_cast<EType::Enum>(value);
            if (type == EType::LADDER_RATING || type == EType::GUILD_WARCHEST_IAP_SPEND)
            {
                profile->ProcessLeaderboardReward(type);
                continue;
            }
            const SEntry entry = task.GetPersonalEntryForType(type);
            if (type == EType::WORLD)
                worldHasScore = entry.score != -1;
            if (profile->IsLeaderboardRewardProcessed(type))
                continue;
            if (task.GetAwardForType(type) && task.GetSuccessForType(type) && mainSuccess && worldEligible)
            {
                QueueRewardPopup(m_Context.Systems().m_pEventManager, type, entry, task.TakeAwardForType(type));
                continue;
            }
            if (task.GetSuccessForType(type) && mainSuccess)
                profile->ProcessLeaderboardReward(type);
            SendAwardAnalytics(bag, awaiting, type, entry, 0, false);
        }
        if (!(anyAward && mainSuccess && worldEligible))
        {
            if (worldHasScore && task.GetOverallSuccess())
                QueueRewardPopup(m_Context.Systems().m_pEventManager, EType::WORLD, SEntry(), nullptr);
            else if (!task.GetOverallSuccess())
                m_Context.OpenAlert("Still Waiting For Rewards", "We weren't able to get your leaderboard rewards at "
                                                                 "&m_Context.m_Screen time - please try again later!");
        }
        m_pRewardTask.reset();
    }

    if (m_pWarChestTask)
    {
        const NGuild::SWarChestInfo& chest = m_WarChestGuild.sWarChestInfo;
        const int32_t level = chest.sTier.iLevel;
        if (m_eWarChestError == NGuild::EError::ERR_GUILD_NO_ERROR && level >= 0)
        {
            // The popup grants the chest and marks it processed when collected.
            CEventManager::SendEvent(m_Context.Systems().m_pEventManager,
                                     std::make_unique<COpenMenuPopupEvent>("GuildWarChestRewardScreen", -10,
                                                                           new SGuildWarChestRewardScreenData(chest),
                                                                           false, true));
        }
        else
        {
            if (level < 0)
                profile->ProcessWarChest();
            REZodedudadData data("warchestAward");
            data.AddPair("level", level);
            data.AddPair("keys", static_cast<int>(chest.iClanKeys));
            data.AddPair("key_contrib", static_cast<int>(chest.iPlayerKeys));
            data.AddPair("hero", static_cast<int>(chest.iHeroBonus));
            data.AddPair("hero_contrib", static_cast<int>(chest.iSpend));
            data.AddPair("medallions_won", static_cast<int>(chest.iMedallions));
            data.AddPair("leaderboard", awaiting);
            data.AddPair("thisWeek", static_cast<int>(GetRewardWeekNumber(current)));
            data.AddPair("thisWeekID", current);
            data.AddPair("errorType", NGuild::EError::Serialise(m_eWarChestError));
            data.AddPair("hasReward", 0);
            REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
        }
        m_pWarChestTask.reset();
    }
    profile->Save(bag->m_pFileIO, nullptr);
}

void CMainMenuWeeklyRewards::ProcessLadders(float /*deltaSeconds*/)
{
    using namespace NLeaderboard;
    CGameSystemPointers* bag = m_Context.m_pGamePointers;
    CPlayerProfileV1* profile = bag ? bag->m_pPlayerProfile : nullptr;
    if (!profile)
        return;

    // 1. A finished season whose reward is still due.
    const NLadder::SSeasonData season = profile->PendingSeason;
    if (season.sID.empty() || season.sBanding.empty() || profile->IsLadderSeasonProcessed(season.sID))
        return;

    // 2. No fetch running: one starts from a quiet idle menu, never beside the weekly ones.
    if (!m_pLadderTask)
    {
        BRManager* manager = BRManager::GetManager();
        BRSession* session = manager ? manager->GetSessionModule() : nullptr;
        if (m_pRewardTask || m_pWarChestTask || !CMainMenuScreen::s_bProfileLoaded || !session ||
            session->GetState() != BRSessionStateOpen || season.sID == m_sLastRewardedSeasonID ||
            m_Context.m_Screen.GetPopupsOpen() || m_Context.m_Screen.GetPopupsQueued() ||
            m_Context.m_eState != CMainMenuScreen::eMM_Idle)
            return;
        m_sLastRewardedSeasonID = season.sID;
        m_pLadderTask = std::make_shared<CLeaderboardFetchRewardsTask>(bag, season.sID);
        m_pLadderTask->Start();
        ShowRewardWaiter(kFetchingPrestige);
        return;
    }
    if (!m_pLadderTask->Update())
        return;

    // 3. The season's standing is in.
    HideRewardWaiter();
    CLeaderboardFetchRewardsTask& task = *m_pLadderTask;
    const EType::Enum type = EType::LADDER_RATING;
    const SEntry entry = task.GetPersonalEntryForType(type);
    const bool success = task.GetSuccessForType(type);
    const bool eligible = task.Eligible(type);
    const bool anyAward = task.HasAnyAward();
    if (entry.score != -1 && task.GetAwardForType(type) && success && eligible)
        QueueRewardPopup(m_Context.Systems().m_pEventManager, type, entry, task.TakeAwardForType(type));
    else
    {
        if (success)
            profile->ProcessLadderSeason(season.sID);
        REZodedudadData data("leaderboardAward");
        data.AddPair("score", static_cast<int>(entry.score));
        data.AddPair("rank", static_cast<int>(entry.rank));
        data.AddPair("banding", static_cast<int>(entry.banding));
        data.AddPair("medallions", 0);
        data.AddPair("leaderboard", season.sID);
        data.AddPair("leaderboardType", EType::FlagToString(type));
        data.AddPair("errorType", std::string("eNone"));
        data.AddPair("hasReward", 0);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    }

    // 4. Nothing to collect: say whether the player placed, or that the results did not come.
    if (!anyAward || !eligible)
    {
        if (entry.score != -1 && task.GetOverallSuccess())
            QueueRewardPopup(m_Context.Systems().m_pEventManager, type, SEntry(), nullptr);
        else if (!task.GetOverallSuccess())
            m_Context.OpenAlert(
                "Still Waiting For Rewards",
                "We weren't able to get your Prestige rewards at &m_Context.m_Screen time - please try again later!");
    }
    m_pLadderTask.reset();
    profile->Save(bag->m_pFileIO, nullptr);
}

void CMainMenuWeeklyRewards::Reset()
{
    m_pRewardTask.reset();
    m_pWarChestTask.reset();
    m_pRewardWaiter = nullptr;
    m_pRewardWaiterData.reset();
}
