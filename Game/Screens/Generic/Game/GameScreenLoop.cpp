// The in-game screen's frame: the fixed steps of both sides, the round timers and the host's
// round announcements, sudden death and the round limit, and the match statistics.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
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
#include "Game/Audio/GameMusicManager.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Screens/Generic/Menu/BlankScreen.h"
#include "Game/Screens/Generic/Game/MatchOutcome.h"
#include "Game/Screens/Generic/Game/MatchPurse.h"
#include "Game/Screens/Generic/Game/MatchRounds.h"
#include "Game/Screens/Generic/Game/MatchStatistics.h"
#include "Game/Screens/Generic/Game/MatchSuddenDeath.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"

namespace
{
// The tips a practice and a defence match open with.
constexpr uint32_t kPracticeTip = 0x20000000;
constexpr uint32_t kDefenseTip = 0x10000000;
// The music's level while the match is paused.
constexpr float kPausedMusicLevel = 0.25f;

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
        m_Loop.RunFrame(time, m_pSpectating->GetSpectateSpeed() * m_ProcessMultiplier,
                        [this, &sides](const SGameTime& step)
                        {
                            m_pRounds->UpdateRoundStartTimer(step);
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
    else if (g_bSkipGameConnection || HasOpponentLoaded() || (!m_Packet.networked && !sandbox))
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
    CMatchRounds::SRoundTimer first;
    first.delay = rules != nullptr ? static_cast<float>(rules->GetInfo().InitialRoundDelay) : 0.0f;
    first.round = (rounds != nullptr ? rounds->GetCurrentRound() : 0) + 1;
    m_pRounds->AddFirstTimer(first);

    // 3. Practice and defence matches open with their tip, once for a player; the match's start
    // times and the advertising scheduler.
    if (!IsSpectating() && rules != nullptr)
    {
        const std::string& tips = rules->GetInfo().TipsScreen;
        const uint32_t tip = tips == "Practice" ? kPracticeTip : (tips == "Defense" ? kDefenseTip : 0u);
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (tip != 0 && (profile == nullptr || (static_cast<uint32_t>(profile->TipsSeen) & tip) == 0))
            m_pPopups->GetQueue().Push(std::make_unique<CTipPopupEvent>(tip, std::vector<float>(), nullptr));
        if (BRManager::IsServerTimeAvailable())
        {
            m_StartServerTimeMs = BRManager::GetTimeMS();
            m_StartLocalTimeMs = BRManager::GetLocalTimeMS();
        }
        if (C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr)
            ads->GameStarted();
    }
    LOG_WARNING("GameScreen: match started, first round in %g s", static_cast<double>(first.delay));
}

void CGameScreen::PauseGame(bool /*unused*/)
{
    if (IsGamePaused())
        return;
    // The music goes quiet while the match waits.
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->m_fBaseLevel = kPausedMusicLevel;
    for (size_t side = 0; side < m_Paused.size(); ++side)
    {
        m_Paused[side] = true;
        if (m_SideGames[side] != nullptr)
            m_SideGames[side]->m_bPaused = true;
    }
}

void CGameScreen::ResumeGame()
{
    // The overlay that blocked the HUD while paused goes.
    CBaseScreen* hud = GetScreenRoot()->GetScreenRecursive("GameHudScreen");
    if (auto* blank = hud != nullptr ? dynamic_cast<CBlankScreen*>(hud->GetScreenRecursive("BlankScreen")) : nullptr)
        hud->Unload(blank);
    for (size_t side = 0; side < m_Paused.size(); ++side)
    {
        m_Paused[side] = false;
        if (m_SideGames[side] != nullptr)
            m_SideGames[side]->m_bPaused = false;
    }
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->m_fBaseLevel = 1.0f;
}

bool CGameScreen::IsGamePaused() const
{
    return m_Paused[0] || m_Paused[1];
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
        rooms != nullptr && !m_Packet.roomName.empty() ? rooms->GetRoomByName(m_Packet.roomName) : nullptr;

    // 1. A club room without a membership takes one of the free entries.
    if (room != nullptr && profile != nullptr && room->IsClubRoom() && !m_Packet.tournament.HasId() && !m_bGhostMatch &&
        !profile->HasCurrentClubRoomMembership())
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
    if (CColouredQuad* background = GetBackground())
        background->Draw(false);
    // Both sides interleaved by layer, so one side's effects never hide under the other's map.
    for (int layer = 0; layer <= 8; ++layer)
    {
        for (CGame* game : m_SideGames)
        {
            if (game != nullptr)
                game->Draw(layer);
        }
    }
    // The hatching stays on side 1's half, whatever its layout's size.
    if (CCompoundSprite* overlay = GetForbiddenAreaOverlay())
    {
        const RectStruct& area = m_SidePackets[1].playArea;
        CRenderSystem::BeginScissor(area.minX, 0.0f, area.maxX - area.minX,
                                    static_cast<float>(CGlobalVariables::Instance()->screenHeight));
        overlay->Draw(true);
        CRenderSystem::EndScissor();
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
