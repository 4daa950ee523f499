// The rounds of a match: the round timers and the host's announcements, the towers' shared
// re-seeding, the guest's and the host's round-complete reports, and the rounds' analytics.
#include "Game/Match/MatchRounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/SuddenDeathEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Events/PopupEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Data/BankData.h"
#include "Game/Settings/AnalyticsSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Match/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Game/MatchStartReport.h"

namespace
{
// The host's announcement delays (seconds).
constexpr float kRoundGapAfterDuration = 10.0f;
constexpr float kLocalFinishedDelay = 4.5f;
constexpr float kBothFinishedAfterLocalDelay = 2.0f;
constexpr float kOpponentReportDelay = 4.0f;
constexpr float kBothReportedDelay = 1.0f;
// The minimal standard generator.
constexpr uint64_t kTowerSeedMultiplier = 16807;
constexpr uint64_t kTowerSeedModulus = 2147483647;

bool HasFinished(const CGame* game)
{
    return game != nullptr && game->m_bGameEnded;
}
} // namespace

void CMatchRounds::AddTimer(std::vector<SRoundTimer>& timers, const SRoundTimer& timer)
{
    const float remaining = timer.delay - timer.elapsed;
    const bool sooner = std::any_of(timers.begin(), timers.end(),
                                    [&timer, remaining](const SRoundTimer& held)
                                    { return held.round == timer.round && held.delay - held.elapsed < remaining; });
    if (!sooner)
        timers.push_back(timer);
}

void CMatchRounds::UpdateRoundStartTimer(const SGameTime& step)
{
    // Nothing counts while paused or once a side has finished.
    if (m_Match.parts.clock->IsPaused() || HasFinished(m_Match.GetSideGame(0)) || HasFinished(m_Match.GetSideGame(1)))
        return;
    const CRoundManager* rounds =
        m_Match.GetSidePointers(0) != nullptr ? m_Match.GetSidePointers(0)->m_pRoundManager : nullptr;
    const int current = rounds != nullptr ? rounds->GetCurrentRound() : 0;

    // Timers of rounds already reached go; the first due starts a round.
    bool fire = false;
    for (auto timer = m_RoundTimers.begin(); timer != m_RoundTimers.end();)
    {
        timer->elapsed += step.fDeltaTime;
        if (timer->round <= current)
        {
            timer = m_RoundTimers.erase(timer);
            continue;
        }
        if (timer->elapsed >= timer->delay)
        {
            fire = true;
            timer = m_RoundTimers.erase(timer);
            continue;
        }
        ++timer;
    }

    // At most one round a step, however many timers were due.
    if (fire)
        StartRound();
}

void CMatchRounds::StartRound()
{
    // The next round on side 0, and on side 1 when it has a round flow of its own.
    if (m_Match.GetSidePointers(0) != nullptr && m_Match.GetSidePointers(0)->m_pRoundManager != nullptr)
        m_Match.GetSidePointers(0)->m_pRoundManager->StartNextRound();
    if (m_Match.packet.synchronisedRounds && m_Match.GetSidePointers(1) != nullptr &&
        m_Match.GetSidePointers(1)->m_pRoundManager != nullptr)
        m_Match.GetSidePointers(1)->m_pRoundManager->StartNextRound();

    // The host schedules the round after it and re-seeds the towers.
    if (m_Match.localSide == 0 || (m_Match.ghostMatch && !m_Match.IsSpectating()))
    {
        const CGameSystemPointers* local = m_Match.GetSidePointers(m_Match.localSide);
        const CRoundManager* rounds = local != nullptr ? local->m_pRoundManager : nullptr;
        const float duration =
            rounds != nullptr && rounds->GetRound() != nullptr ? rounds->GetRound()->GetDuration() : 0.0f;
        const int round = rounds != nullptr ? rounds->GetCurrentRound() : 0;
        AnnounceNextRound(duration + static_cast<float>(round) + kRoundGapAfterDuration, true);
    }

    // 3. Neither side has finished the new round; without an opponent flow it never will.
    m_bOpponentRoundComplete = !m_Match.packet.synchronisedRounds;
    m_bLocalRoundComplete = false;

    // 4. A spectator reports nothing.
    if (m_Match.IsSpectating())
        return;
    const CGameProfile* local = m_Match.GetLocalProfile();
    if (local == nullptr)
        return;

    // 5. The bank's online data at the rounds that fetch it.
    const int round = local->m_CurrentRound;
    if ((round == 2 || round == 4 || round == 9 || round == 11) && m_Match.pointers->m_pBankData != nullptr)
        m_Match.pointers->m_pBankData->GrabOnlineData(m_Match.pointers->m_pEventManager);

    // 6. The round's analytics.
    if (!Analytics::Settings::SendsRoundStarted(round))
        return;
    const CGameSystemPointers* localBag = m_Match.GetSidePointers(m_Match.localSide);
    const CTowerManager* towers = localBag != nullptr ? localBag->m_pTowerManager : nullptr;
    CRoomDataList* rooms = m_Match.pointers->m_pRoomDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Match.packet.roomName.empty() ? rooms->GetRoomByName(m_Match.packet.roomName) : nullptr;
    REZodedudadData data("roundStarted");
    data.AddPair("start_game_timestamp", local->m_GameStartTime);
    data.AddPair("game_mode",
                 CMatchStartReport::GetGameModeString(static_cast<int>(local->m_GameMode), m_Match.ghostMatch));
    data.AddPair("private_match", m_Match.packet.privateMatch ? 1 : 0);
    data.AddPair("round", round);
    data.AddPair("lives", local->m_Health);
    data.AddPair("money", static_cast<long long>(local->m_Money));
    data.AddPair("towerCount", static_cast<long long>(towers != nullptr ? towers->GetTowers().size() : 0));
    data.AddPair("ruleset", room != nullptr ? room->ruleSet : std::string());
    data.AddPair("income", static_cast<long long>(local->m_Income));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, 2);
}

void CMatchRounds::AnnounceNextRound(float delay)
{
    AnnounceNextRound(delay, false);
}

void CMatchRounds::AnnounceNextRound(float delay, bool reseed)
{
    // The round after the local side's current one.
    const CGameSystemPointers* local = m_Match.GetSidePointers(m_Match.localSide);
    const int round =
        (local != nullptr && local->m_pRoundManager != nullptr ? local->m_pRoundManager->GetCurrentRound() : 0) + 1;

    // The host's own timer.
    SRoundTimer timer;
    timer.delay = delay;
    timer.round = round;
    AddTimer(m_RoundTimers, timer);

    // The opponent's copy draws its freeplay rounds from the host's seed.
    const uint32_t seed = m_Match.pointers != nullptr && m_Match.pointers->m_pRoundFactory != nullptr
                              ? m_Match.pointers->m_pRoundFactory->m_Seed
                              : 0;
    if (m_Match.GetSidePointers(1) != nullptr && m_Match.GetSidePointers(1)->m_pRoundFactory != nullptr &&
        m_Match.GetSidePointers(1)->m_pRoundFactory != m_Match.pointers->m_pRoundFactory)
        m_Match.GetSidePointers(1)->m_pRoundFactory->Seed(seed);
    if (reseed)
        ReSeedTowers(0);

    // The opponent's client.
    SHostStartingARound announcement;
    announcement.startTime = m_Match.GetLocalGameTime() + static_cast<double>(delay);
    announcement.round = round;
    announcement.seed = seed;
    SendNetworkEvent(announcement, m_Match.GetNetworkQueue());
}

uint32_t CMatchRounds::NextTowerSeed(uint32_t& state)
{
    state = static_cast<uint32_t>(static_cast<uint64_t>(state) * kTowerSeedMultiplier % kTowerSeedModulus);
    return state != 0 ? state : 1;
}

void CMatchRounds::ReSeedTowers(unsigned /*unused*/)
{
    // One sequence over both sides, in list order, so both clients hand out the same seeds.
    uint32_t state = 1;
    for (CGameSystemPointers* side : m_Match.parts.sides->Bags())
    {
        if (side == nullptr || side->m_pTowerManager == nullptr)
            continue;
        for (CBaseTower* tower : side->m_pTowerManager->GetTowers())
        {
            tower->m_RandomSeed = NextTowerSeed(state);
            for (CAircraft* aircraft : tower->m_Aircraft)
                aircraft->m_RandomSeed = NextTowerSeed(state);
        }
    }
}

void CMatchRounds::StartSandboxRound(int round)
{
    const CGameRules* rules = m_Match.GetGameRules();
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;
    if (m_Match.GetSidePointers(1) != nullptr && m_Match.GetSidePointers(1)->m_pRoundManager != nullptr)
        m_Match.GetSidePointers(1)->m_pRoundManager->StartRound(round);
}

void CMatchRounds::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/)
{
    // The guest tells the host.
    if (m_Match.localSide == 1 && m_Match.GetSidePointers(1) != nullptr &&
        m_Match.GetSidePointers(1)->m_pRoundManager != nullptr)
    {
        SOpponentRoundComplete complete;
        complete.round = m_Match.GetSidePointers(1)->m_pRoundManager->GetCurrentRound();
        SendNetworkEvent(complete, m_Match.GetNetworkQueue());
    }
    m_bLocalRoundComplete = true;

    // The host brings the next round forward.
    const bool host = m_Match.ghostMatch ? m_Match.pointers->m_pGameRules != nullptr &&
                                               m_Match.pointers->m_pGameRules->GetInfo().GhostModeScheduleNextRound
                                         : m_Match.localSide == 0;
    if (!host)
        return;
    AnnounceNextRound(kLocalFinishedDelay);
    if (m_bOpponentRoundComplete)
        AnnounceNextRound(kBothFinishedAfterLocalDelay);
}

void CMatchRounds::HandleEvent(CRoundStartedEvent* event, bool& /*handled*/)
{
    const int round = event->m_Round;
    // A ghost match is won by outliving its target round.
    if (m_Match.ghostMatch && static_cast<int>(m_Match.challengeTargetRound) < round)
        CEventManager::SendEvent(m_Match.GetScreenEvents(),
                                 std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
    C_GameSFXManager::Instance()->Play(C_GameSFXManager::GetSFXID("NEW_ROUND"));

    // Sudden death is armed by the round after the rules' sudden-death round.
    const CGameRules* rules = m_Match.GetGameRules();
    const int suddenDeathRound = rules != nullptr ? rules->GetInfo().SuddenDeathRound : -1;
    if (suddenDeathRound >= 0 && round == suddenDeathRound + 1)
    {
        m_Match.parts.suddenDeath->Arm(m_Match.GetLocalGameTime());
    }
}

void CMatchRounds::HandleOpponentRoundComplete(int round)
{
    // The opponent finished the round its side is on.
    const int opponent = m_Match.IsSpectating() ? 0 : IMatchSides::OtherSide(m_Match.localSide);
    const CGameSystemPointers* bag = m_Match.GetSidePointers(opponent);
    if (bag != nullptr && bag->m_pRoundManager != nullptr && round == bag->m_pRoundManager->GetCurrentRound())
        m_bOpponentRoundComplete = true;

    // The host brings the next round forward.
    if (m_Match.localSide != 0)
        return;
    if (m_bOpponentRoundComplete)
        AnnounceNextRound(kOpponentReportDelay);
    if (m_bOpponentRoundComplete && m_bLocalRoundComplete)
        AnnounceNextRound(kBothReportedDelay);
}
