// The in-game screen's frame: the fixed steps of both sides, the round timers and the host's
// round announcements, sudden death and the round limit, and the match statistics.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/SuddenDeathEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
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
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchPurseReport.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"

namespace
{
// The host's announcement delays (seconds).
constexpr float kRoundGapAfterDuration = 10.0f;
constexpr float kLocalFinishedDelay = 4.5f;
constexpr float kBothFinishedAfterLocalDelay = 2.0f;
// Sudden death counts down from this many seconds after its round starts.
constexpr double kSuddenDeathCountdown = 6.0;
// The round-limit reason of a lost match.
constexpr int kLostReasonRoundLimit = 5;
// The tower types the statistics count: from "RodoDiridi" to "CobraRazevi".
constexpr uint64_t kFirstCountedTowerType = 2;
constexpr uint64_t kLastCountedTowerType = 0x400000;
// The minimal standard generator.
constexpr uint64_t kTowerSeedMultiplier = 16807;
constexpr uint64_t kTowerSeedModulus = 2147483647;

bool HasFinished(const CGame* game)
{
    return game != nullptr && game->m_bGameEnded;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The frame

void CGameScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_pPurseReport)
        m_pPurseReport->Process(time.fDeltaTime);
    // A watched match follows its streams; a ghost match keeps its recording in time.
    if (IsSpectating())
    {
        ProcessSpectating(time);
        for (CGameSystemPointers* side : m_SidePointers)
        {
            if (side != nullptr && side->m_pPowerFactory != nullptr)
                side->m_pPowerFactory->CleanUpFiredPowers();
        }
        return;
    }
    if (m_bGhostMatch)
        ProcessGhost(time);
    const CGameRules* rules = GetGameRules();
    const bool sandbox = rules != nullptr && rules->GetInfo().SandboxGame == 1;

    if (m_bStarted || sandbox)
    {
        // The controllers' frame.
        const CMatchLoop::Sides sides = {
            {{m_SideGames[0], m_Controllers[0].get()}, {m_SideGames[1], m_Controllers[1].get()}}};
        CMatchLoop::ProcessControllers(sides, time);

        // The time since the first stepped frame.
        if (m_FirstStepTime == 0.0)
            m_FirstStepTime = time.dTotalTime;
        m_ElapsedSinceFirstStep = static_cast<float>(time.dTotalTime - m_FirstStepTime);

        // A resume countdown runs on the frame's own time.
        if (m_ResumeCountdown > 0.0f)
        {
            m_ResumeCountdown -= time.fDeltaTime;
            if (m_ResumeCountdown <= 0.0f)
            {
                m_ResumeCountdown = -1.0f;
                ResumeGame();
            }
        }

        // The fixed steps.
        m_Loop.RunFrame(time, m_SpectateSpeed * m_ProcessMultiplier,
                        [this, &sides](const SGameTime& step)
                        {
                            UpdateRoundStartTimer(step);
                            CMatchLoop::StepSides(sides, step);
                            ProcessSuddenDeath();
                            return true;
                        });

        // The match's length, reported to matchmaking at each threshold by the host.
        if (m_LocalSide == 0 && m_NextThreshold < m_Settings.durationThresholds.size())
        {
            m_DurationTimer += time.fDeltaTime;
            if (m_DurationTimer >= m_Settings.durationThresholds[m_NextThreshold])
            {
                UpdateMatchDuration();
                ++m_NextThreshold;
            }
        }
    }
    else if (g_bSkipGameConnection || m_bOpponentLoaded || (!m_Packet.networked && !sandbox))
    {
        StartGame();
    }

    // A live match whose connection never came counts as the local player's disconnect.
    const CLegacyNetworkQueue* queue = GetNetworkQueue();
    if (!g_bSkipGameConnection && m_Packet.networked && queue != nullptr && !queue->GetHasConnected() &&
        m_SideGames[0] != nullptr && !HasFinished(m_SideGames[0]))
        OnDisconnect(0);

    // Fired powers that finished are let go.
    for (CGameSystemPointers* side : m_SidePointers)
    {
        if (side != nullptr && side->m_pPowerFactory != nullptr)
            side->m_pPowerFactory->CleanUpFiredPowers();
    }

    // A defeat the relay leaves unanswered ends anyway; then the next popup, when the HUD is free.
    ProcessDefeatDeadline(time.fDeltaTime);
    ProcessPopUps();
}

void CGameScreen::StartGame()
{
    m_bStarted = true;
    const CGameRules* rules = GetGameRules();
    const CRoundManager* rounds = m_SidePointers[0] != nullptr ? m_SidePointers[0]->m_pRoundManager : nullptr;
    SRoundTimer first;
    first.delay = rules != nullptr ? static_cast<float>(rules->GetInfo().InitialRoundDelay) : 0.0f;
    first.round = (rounds != nullptr ? rounds->GetCurrentRound() : 0) + 1;
    m_RoundTimers.push_back(first);
    LOG_WARNING("GameScreen: match started, first round in %g s", static_cast<double>(first.delay));
}

void CGameScreen::PauseGame(bool /*unused*/)
{
    if (IsGamePaused())
        return;
    for (size_t side = 0; side < m_Paused.size(); ++side)
    {
        m_Paused[side] = true;
        if (m_SideGames[side] != nullptr)
            m_SideGames[side]->m_bPaused = true;
    }
}

void CGameScreen::ResumeGame()
{
    for (size_t side = 0; side < m_Paused.size(); ++side)
    {
        m_Paused[side] = false;
        if (m_SideGames[side] != nullptr)
            m_SideGames[side]->m_bPaused = false;
    }
}

bool CGameScreen::IsGamePaused() const
{
    return m_Paused[0] || m_Paused[1];
}

void CGameScreen::Draw()
{
    // Both sides interleaved by layer, so one side's effects never hide under the other's map.
    for (int layer = 0; layer <= 8; ++layer)
    {
        for (CGame* game : m_SideGames)
        {
            if (game != nullptr)
                game->Draw(layer);
        }
    }
    // Clear until a placement colours one.
    for (const std::unique_ptr<CColouredQuad>& quad : m_SideQuads)
    {
        if (quad != nullptr)
            quad->Draw(false);
    }
}

void CGameScreen::UpdateMatchDuration()
{
    // The match record keeps the length in whole milliseconds of game time.
    CEventManager* events = GetScreenEvents();
    if (events == nullptr)
        return;
    const double ms = std::max(0.0, static_cast<double>(static_cast<float>(GetLocalGameTime()) * 1000.0f));
    events->SendEvent(new MatchmakingEvents::CSetMatchDurationEvent(static_cast<uint64_t>(ms)));
}

// ---------------------------------------------------------------------------------------------
// Rounds

void CGameScreen::AddTimer(std::vector<SRoundTimer>& timers, const SRoundTimer& timer)
{
    const float remaining = timer.delay - timer.elapsed;
    const bool sooner = std::any_of(timers.begin(), timers.end(),
                                    [&timer, remaining](const SRoundTimer& held)
                                    { return held.round == timer.round && held.delay - held.elapsed < remaining; });
    if (!sooner)
        timers.push_back(timer);
}

void CGameScreen::UpdateRoundStartTimer(const SGameTime& step)
{
    // Nothing counts while paused or once a side has finished.
    if (IsGamePaused() || HasFinished(m_SideGames[0]) || HasFinished(m_SideGames[1]))
        return;
    const CRoundManager* rounds = m_SidePointers[0] != nullptr ? m_SidePointers[0]->m_pRoundManager : nullptr;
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

void CGameScreen::StartRound()
{
    // The next round on side 0, and on side 1 when it has a round flow of its own.
    if (m_SidePointers[0] != nullptr && m_SidePointers[0]->m_pRoundManager != nullptr)
        m_SidePointers[0]->m_pRoundManager->StartNextRound();
    if (m_Packet.synchronisedRounds && m_SidePointers[1] != nullptr && m_SidePointers[1]->m_pRoundManager != nullptr)
        m_SidePointers[1]->m_pRoundManager->StartNextRound();

    // The host schedules the round after it and re-seeds the towers.
    if (m_LocalSide == 0 || (m_bGhostMatch && !IsSpectating()))
    {
        const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
        const CRoundManager* rounds = local != nullptr ? local->m_pRoundManager : nullptr;
        const float duration =
            rounds != nullptr && rounds->GetRound() != nullptr ? rounds->GetRound()->GetDuration() : 0.0f;
        const int round = rounds != nullptr ? rounds->GetCurrentRound() : 0;
        AnnounceNextRound(duration + static_cast<float>(round) + kRoundGapAfterDuration, true);
    }

    // Neither side has finished the new round; without an opponent flow it never will.
    m_bOpponentRoundComplete = !m_Packet.synchronisedRounds;
    m_bLocalRoundComplete = false;
}

void CGameScreen::AnnounceNextRound(float delay)
{
    AnnounceNextRound(delay, false);
}

void CGameScreen::AnnounceNextRound(float delay, bool reseed)
{
    // The round after the local side's current one.
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    const int round =
        (local != nullptr && local->m_pRoundManager != nullptr ? local->m_pRoundManager->GetCurrentRound() : 0) + 1;

    // The host's own timer.
    SRoundTimer timer;
    timer.delay = delay;
    timer.round = round;
    AddTimer(m_RoundTimers, timer);

    // The opponent's copy draws its freeplay rounds from the host's seed.
    const uint32_t seed = m_pGamePointers != nullptr && m_pGamePointers->m_pRoundFactory != nullptr
                              ? m_pGamePointers->m_pRoundFactory->m_Seed
                              : 0;
    if (m_SidePointers[1] != nullptr && m_SidePointers[1]->m_pRoundFactory != nullptr &&
        m_SidePointers[1]->m_pRoundFactory != m_pGamePointers->m_pRoundFactory)
        m_SidePointers[1]->m_pRoundFactory->Seed(seed);
    if (reseed)
        ReSeedTowers(0);

    // The opponent's client.
    SHostStartingARound announcement;
    announcement.startTime = GetLocalGameTime() + static_cast<double>(delay);
    announcement.round = round;
    announcement.seed = seed;
    SendNetworkEvent(announcement, GetNetworkQueue());
}

uint32_t CGameScreen::NextTowerSeed(uint32_t& state)
{
    state = static_cast<uint32_t>(static_cast<uint64_t>(state) * kTowerSeedMultiplier % kTowerSeedModulus);
    return state != 0 ? state : 1;
}

void CGameScreen::ReSeedTowers(unsigned /*unused*/)
{
    // One sequence over both sides, in list order, so both clients hand out the same seeds.
    uint32_t state = 1;
    for (CGameSystemPointers* side : m_SidePointers)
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

void CGameScreen::StartSandboxRound(int round)
{
    const CGameRules* rules = GetGameRules();
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;
    if (m_SidePointers[1] != nullptr && m_SidePointers[1]->m_pRoundManager != nullptr)
        m_SidePointers[1]->m_pRoundManager->StartRound(round);
}

void CGameScreen::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/)
{
    // The guest tells the host.
    if (m_LocalSide == 1 && m_SidePointers[1] != nullptr && m_SidePointers[1]->m_pRoundManager != nullptr)
    {
        SOpponentRoundComplete complete;
        complete.round = m_SidePointers[1]->m_pRoundManager->GetCurrentRound();
        SendNetworkEvent(complete, GetNetworkQueue());
    }
    m_bLocalRoundComplete = true;

    // The host brings the next round forward.
    const bool host = m_bGhostMatch ? m_pGamePointers->m_pGameRules != nullptr &&
                                          m_pGamePointers->m_pGameRules->GetInfo().GhostModeScheduleNextRound
                                    : m_LocalSide == 0;
    if (!host)
        return;
    AnnounceNextRound(kLocalFinishedDelay);
    if (m_bOpponentRoundComplete)
        AnnounceNextRound(kBothFinishedAfterLocalDelay);
}

void CGameScreen::HandleEvent(CRoundStartedEvent* event, bool& /*handled*/)
{
    const int round = event->m_Round;
    // A ghost match is won by outliving its target round.
    if (m_bGhostMatch && static_cast<int>(m_ChallengeTargetRound) < round)
        CEventManager::SendEvent(GetScreenEvents(), new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));

    // Sudden death is armed by the round after the rules' sudden-death round.
    const CGameRules* rules = GetGameRules();
    const int suddenDeathRound = rules != nullptr ? rules->GetInfo().SuddenDeathRound : -1;
    if (suddenDeathRound >= 0 && round == suddenDeathRound + 1)
    {
        m_SuddenDeathLast = kSuddenDeathCountdown;
        m_SuddenDeathStart = GetLocalGameTime() + kSuddenDeathCountdown;
    }
}

// ---------------------------------------------------------------------------------------------
// Sudden death and the round limit

int CGameScreen::GetRoundLimitLives(int side) const
{
    return side >= 0 && side < kSideCount ? m_RoundLimitLives[side] : -1;
}

void CGameScreen::ProcessSuddenDeath()
{
    // Armed only.
    if (!(m_SuddenDeathStart > 0.0))
        return;
    CEventManager* events = GetScreenEvents();

    // Whole seconds left.
    const double remaining = std::floor(m_SuddenDeathStart - GetLocalGameTime());

    // The countdown, and the local lives at the limit.
    if (m_SuddenDeathLast > remaining)
    {
        m_SuddenDeathLast = remaining;
        if (m_SuddenDeathLast > 0.0)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%d", static_cast<int>(m_SuddenDeathLast));
            CEventManager::SendEvent(events, new CSuddenDeathEvent(text));
        }
        else if (m_SuddenDeathLast == 0.0 && !m_bRoundLimitSent && !IsSpectating())
        {
            const CGameProfile* local = GetLocalProfile();
            m_RoundLimitLives[m_LocalSide] = local != nullptr ? local->m_Health : 0;
            SOpponentRoundLimitHit hit;
            hit.lives = m_RoundLimitLives[m_LocalSide];
            SendNetworkEvent(hit, GetNetworkQueue());
            m_bRoundLimitSent = true;
        }
    }

    // Both sides' lives are needed.
    if (m_RoundLimitLives[0] == -1 || m_RoundLimitLives[1] == -1)
        return;
    const CGameRules* rules = GetGameRules();
    const int startingHealth = rules != nullptr ? rules->GetInfo().StartingHealth : 0;

    // The side with fewer lives (below the starting health) loses.
    if (!IsSpectating() && !m_bSuddenDeathLossSent)
    {
        const int local = m_RoundLimitLives[m_LocalSide];
        const int opponent = m_RoundLimitLives[OtherSide(m_LocalSide)];
        if (local < opponent && local < startingHealth)
        {
            CEventManager::SendEvent(events, new CLostGameEvent(kLostReasonRoundLimit));
            m_bSuddenDeathLossSent = true;
            return;
        }
    }

    // Equal lives, capped at the starting health: one life each, no more gained.
    const int first = std::min(m_RoundLimitLives[0], startingHealth);
    const int second = std::min(m_RoundLimitLives[1], startingHealth);
    if (first == second && first > 0)
    {
        for (CGame* game : m_SideGames)
        {
            if (game != nullptr)
                game->DisableHealthGain();
        }
        if (!IsSpectating())
        {
            CGame* local = GetSideGame(m_LocalSide);
            const CGameProfile* profile = GetLocalProfile();
            if (local != nullptr && profile != nullptr)
                local->ApplyPlayerDamage(profile->m_Health - 1, "suddenDeath");
        }
        CEventManager::SendEvent(events, new CSuddenDeathEvent("TIE!\nSUDDEN DEATH"));
        m_RoundLimitLives = {-1, -1};
    }
}

// ---------------------------------------------------------------------------------------------
// Statistics

void CGameScreen::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (event->m_pQuib != nullptr)
        m_LeakedRBE += event->m_pQuib->GetRBE();
}

void CGameScreen::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    if (event->m_pQuib != nullptr)
        ++m_PopsByQuibType[event->m_pQuib->GetType()];
}

void CGameScreen::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    if (event->m_pTower == nullptr)
        return;
    const uint64_t type = event->m_pTower->m_TowerType;
    if (type >= kFirstCountedTowerType && type <= kLastCountedTowerType)
        ++m_TowersByType[type];
}

bool CGameScreen::SettleOutcome(bool won)
{
    // The first outcome holds: a side that later reaches the other (or the same) is ignored.
    if (m_bOutcomeSettled)
    {
        LOG_WARNING("GameScreen: the match was already %s; a later %s is ignored", m_bWon ? "won" : "lost",
                    won ? "win" : "loss");
        return false;
    }
    m_bOutcomeSettled = true;
    m_bWon = won;
    return true;
}
