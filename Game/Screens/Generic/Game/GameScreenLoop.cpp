// The in-game screen's frame: the fixed steps of both sides with the round timers and sudden
// death, the start and the pauses through the match's clock, the drawing, and the statistics.
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchBackdrop.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchEnding.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Match/MatchPurse.h"
#include "Game/Match/MatchRounds.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Match/MatchSuddenDeath.h"

namespace
{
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
    m_pPurse->Process(time.fDeltaTime);
    // A watched match follows its streams; a ghost match keeps its recording in time.
    if (IsSpectating())
    {
        ProcessSpectating(time);
        m_pSides->CleanUpFiredPowers();
        return;
    }
    if (m_Match.ghostMatch)
        ProcessGhost(time);
    const CGameRules* rules = GetGameRules();
    const bool sandbox = rules != nullptr && rules->GetInfo().SandboxGame == 1;

    if (m_pClock->HasStarted() || sandbox)
    {
        // The controllers' frame.
        const CMatchLoop::Sides sides = {{{GetSideGame(0), GetController(0)}, {GetSideGame(1), GetController(1)}}};
        CMatchLoop::ProcessControllers(sides, time);

        m_pClock->MarkFrame(time);
        // A resume countdown runs on the frame's own time.
        m_pClock->ProcessResumeCountdown(time.fDeltaTime);

        // The fixed steps.
        m_Loop.RunFrame(time, m_pSpectating->GetSpectateSpeed() * m_pClock->GetProcessMultiplier(),
                        [this, &sides](const SGameTime& step)
                        {
                            m_pRounds->UpdateRoundStartTimer(step);
                            CMatchLoop::StepSides(sides, step);
                            ProcessSuddenDeath();
                            return true;
                        });

        // The match's length, reported to matchmaking at each threshold by the host.
        m_pClock->ProcessDurationReports(time.fDeltaTime);
    }
    else if (g_bSkipGameConnection || HasOpponentLoaded() || (!m_Match.packet.networked && !sandbox))
    {
        StartGame();
    }

    // A live match whose connection never came counts as the local player's disconnect.
    const CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue();
    if (!g_bSkipGameConnection && m_Match.packet.networked && queue != nullptr && !queue->GetHasConnected() &&
        GetSideGame(0) != nullptr && !HasFinished(GetSideGame(0)))
        OnDisconnect(0);

    m_pSides->CleanUpFiredPowers();

    // A defeat the relay leaves unanswered ends anyway, an opponent out of lives that does not
    // concede has the win claimed; then the next popup, when the HUD is free.
    m_pEnding->ProcessDefeatDeadline(time.fDeltaTime);
    m_pEnding->ProcessWinClaim(time.fDeltaTime);
    ProcessPopUps();
}

void CGameScreen::StartGame()
{
    m_pClock->Start();
}

void CGameScreen::PauseGame(bool /*unused*/)
{
    m_pClock->Pause();
}

void CGameScreen::ResumeGame()
{
    m_pClock->Resume();
}

bool CGameScreen::IsGamePaused() const
{
    return m_pClock->IsPaused();
}

void CGameScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->m_fBaseLevel = 1.0f;
    if (IsSpectating() || m_pGamePointers == nullptr)
        return;
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    CRoomDataList* rooms = m_pGamePointers->m_pRoomDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Match.packet.roomName.empty() ? rooms->GetRoomByName(m_Match.packet.roomName) : nullptr;

    // 1. A club room without a membership takes one of the free entries.
    if (room != nullptr && profile != nullptr && room->IsClubRoom() && !m_Match.packet.tournament.HasId() &&
        !m_Match.ghostMatch && !profile->HasCurrentClubRoomMembership())
        profile->UseFreeClubEntry();

    // 2. The room's rules are shown until the player has seen this version of them.
    CRuleSetDataList* sets = m_pGamePointers->m_pRuleSetDataList;
    const SRuleSetInfo* set = room != nullptr && sets != nullptr ? sets->GetInfo(room->ruleSet) : nullptr;
    const CGameRules* rules = GetGameRules();
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    if (set != nullptr && !tutorial && !set->RuleNames.empty() && profile != nullptr &&
        !profile->HasSeenRuleSet(set->GetNameAndVersionStr()))
        m_pPopups->GetQueue().Push(std::make_unique<CRuleInfoDisplayEvent>(room->name, true));

    // 3. The profile keeps what the match's start changed.
    if (profile != nullptr && profile->CanSave)
        profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

void CGameScreen::Draw()
{
    m_pBackdrop->DrawBehind();
    m_pSides->DrawGames();
    m_pBackdrop->DrawOver();
}

// ---------------------------------------------------------------------------------------------
// Sudden death and the round limit

int CGameScreen::GetRoundLimitLives(int side) const
{
    return m_pSuddenDeath->GetRoundLimitLives(side);
}

void CGameScreen::ProcessSuddenDeath()
{
    m_pSuddenDeath->Process();
}

// ---------------------------------------------------------------------------------------------
// Statistics

void CGameScreen::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (event->m_pQuib != nullptr)
        m_pStatistics->CountLeak(event->m_pQuib->GetRBE());
}

void CGameScreen::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    if (event->m_pQuib != nullptr)
        m_pStatistics->CountPop(event->m_pQuib->GetType());
}

void CGameScreen::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    if (event->m_pTower != nullptr)
        m_pStatistics->CountTower(event->m_pTower->m_TowerType);
}

void CGameScreen::HandleEvent(CTowerBoostFiredEvent* /*event*/, bool& /*handled*/)
{
    m_pStatistics->CountTowerBoost();
}

void CGameScreen::HandleEvent(CQuibBoostFiredEvent* /*event*/, bool& /*handled*/)
{
    m_pStatistics->CountQuibBoost();
}

bool CGameScreen::SettleOutcome(bool won)
{
    return m_pOutcome->Settle(won);
}
