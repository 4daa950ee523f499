// The in-game screen and the opponent: the loading handshake, the match's details for
// matchmaking, disconnects, and the network-event delegate through which the controllers of a
// remote side report the opponent's actions.
#include "Game/Match/MatchNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Events/PlayerConnectionEvents.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Events/UpdateMatchEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Audio/GameMusicManager.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Factories/QuibFactory.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Settings/AnalyticsSettings.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Match/MatchRounds.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Match/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Match/MatchRewards.h"
#include "Game/Screens/Generic/Game/MatchSpectating.h"
#include "Game/Screens/Generic/Game/MatchStartReport.h"
#include "Game/Screens/Generic/Menu/BlankScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"

namespace
{
// The speed correction: none within this lead, never below a tenth of normal speed.
constexpr double kMinSpeed = 0.1;
constexpr double kMaxCorrectedExcess = 2.0;
// A tick's values beyond these are not a match's: money and income as the game counts them,
// a ping of a minute, a day of match time, a thousand rounds.
constexpr double kMaxTickMoney = 1.0e12;
constexpr uint32_t kMaxTickPing = 60000;
constexpr double kMaxTickTime = 86400.0;
constexpr uint32_t kMaxTickRound = 1000;
// Send sets are single flags up to this one.
constexpr uint32_t kLargestSendSet = 0x2000000;
// The round announced by the host in the past still starts, on the next step.
constexpr float kSmallestRoundDelay = 0.0001f;
// The destinations of the match's analytics events.
constexpr unsigned kInMatchAnalyticsMask = 2;
// The texts of the spectator's connection-lost alert.
constexpr uint32_t kSpectatorConnectionLostTitle = 348;
constexpr uint32_t kSpectatorConnectionLostMessage = 349;
// Farmer towers a player may bring into a match.
constexpr uint64_t kTowerType_RazeviFarmer = 0x200000000ull;
constexpr uint64_t kTowerType_DodaRerozo = 0x400000000ull;
} // namespace

// ---------------------------------------------------------------------------------------------
// Loading

// ---------------------------------------------------------------------------------------------
// Disconnects

// ---------------------------------------------------------------------------------------------
// The network-event delegate

void CMatchNetwork::StartLoading()
{
    CEventManager* events = m_Match.GetScreenEvents();
    m_Match.screen.CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(events);
    m_Match.screen.CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(events);
    m_Match.observing = true;
}

bool CMatchNetwork::HasCompletedLoading()
{
    // No match runs beside the tower factory's cache build.
    const CTowerFactory* towers = m_Match.pointers != nullptr ? m_Match.pointers->m_pTowerFactory : nullptr;
    return towers == nullptr || !towers->IsCacheThreadRunning();
}

bool CMatchNetwork::IsReady()
{
    // A spectator waits for no one.
    if (m_Match.IsSpectating())
    {
        UpdateMatchMetadata();
        return true;
    }

    // Tell the opponent, once.
    if (!m_bLoadedSent)
    {
        SendLoadedEvent();
        m_bLoadedSent = true;
    }

    // The loading screen says it waits for the opponent now.
    if (auto* loading = dynamic_cast<CTransitionScreen*>(m_Match.GetScreenRoot()->GetScreenRecursive("LoadingScreen")))
        loading->ChangeText(true);

    // Nothing to wait for without a live opponent, or once it has loaded.
    if (g_bSkipGameConnection || !m_Match.packet.networked || m_bOpponentLoaded)
        return true;

    // Connected: wait until the opponent loads or is known to be gone.
    CDisconnectHelper* helper = m_Match.GetDisconnectHelper();
    const CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue();
    if (queue != nullptr && queue->GetHasConnected())
        return helper != nullptr && !helper->IsConnected(1);

    // A queue that never connected: the match starts and counts as a forced loss.
    if (helper != nullptr)
        helper->m_bForceLoss = true;
    return true;
}

void CMatchNetwork::SendLoadedEvent()
{
    SOpponentLoaded loaded;
    loaded.loadedSeen = m_bOpponentLoaded;
    SendNetworkEvent(loaded, m_Match.GetNetworkQueue());
    UpdateMatchMetadata();
}

void CMatchNetwork::UpdateMatchMetadata()
{
    // Once per match.
    if (m_bMetadataSent)
        return;
    m_bMetadataSent = true;

    // A spectator counts the farmers each side brought.
    if (m_Match.IsSpectating())
    {
        for (const auto& [type, count] : {std::pair{kTowerType_RazeviFarmer, 0}, std::pair{kTowerType_RazeviFarmer, 1},
                                          std::pair{kTowerType_DodaRerozo, 0}, std::pair{kTowerType_DodaRerozo, 1}})
        {
            CGameProfile* profile =
                m_Match.GetSideGame(count) != nullptr ? m_Match.GetSideGame(count)->GetGameProfile() : nullptr;
            const SPlayerPacket& player = m_Match.packet.players[static_cast<size_t>(count)];
            const uint32_t brought = type == kTowerType_RazeviFarmer ? player.razeviFarmers : player.dodaRerozos;
            if (profile != nullptr && brought > 0)
                profile->m_InventoryTowers[type] += brought;
        }
        return;
    }

    // 3. The match record's part of the local player: the map first.
    auto update = std::make_unique<MatchmakingEvents::CUpdateMatchEvent>();
    update->m_sMap = m_Match.packet.mapName;
    update->m_sRoomIcon = m_Match.packet.roomIcon;

    // 4. The rules of the room's rule set (the default set when the room names none known).
    CRoomDataList* rooms = m_Match.pointers->m_pRoomDataList;
    CRuleSetDataList* sets = m_Match.pointers->m_pRuleSetDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Match.packet.roomName.empty() ? rooms->GetRoomByName(m_Match.packet.roomName) : nullptr;
    const SRuleSetInfo* set = nullptr;
    if (room != nullptr && sets != nullptr)
    {
        set = sets->GetInfo(room->ruleSet);
        if (set == nullptr)
            set = sets->GetDefaultRules();
    }
    if (set != nullptr)
    {
        update->m_Rules = set->RuleNames;
        update->m_sRulesIcon = set->GetIconName();
    }

    // 5.-7. The player's name, ladder placing and powers.
    const CPlayerProfileV1* player = m_Match.pointers->m_pPlayerProfile;
    if (player != nullptr)
    {
        update->m_sPlayerName = player->GetName();
        update->m_iPrestige = CMatchRewards::LowestLadderPlacing(player->BadgesList);
    }
    const SPlayerPacket& local = m_Match.packet.players[static_cast<size_t>(m_Match.localSide)];
    update->m_Powers = local.powers;

    // 8. The loadout the opponent is told: the hand's cards in a card match, else the towers.
    SOpponentDeclaredLoadout loadout;
    const CGameRules* rules = m_Match.GetGameRules();
    const CGameProfile* localProfile = m_Match.GetLocalProfile();
    if (rules != nullptr && rules->GetInfo().UseCards)
    {
        if (localProfile != nullptr)
        {
            for (const SBattleCardInfo* card : localProfile->m_Hand)
            {
                if (card != nullptr)
                    update->m_Hand.push_back(card->m_sName);
            }
        }
        loadout.towers = update->m_Hand;
    }
    else
    {
        update->m_Loadout = local.towers;
        loadout.towers = local.towers;
    }
    loadout.powers = local.powers;
    SendNetworkEvent(loadout, m_Match.GetNetworkQueue());

    // 9. Matchmaking updates the record from it.
    CEventManager::SendEvent(m_Match.GetScreenEvents(), std::move(update));
    LOG_WARNING("GameScreen: match %s on %s declared to matchmaking", m_Match.packet.matchData.matchId.c_str(),
                m_Match.packet.mapName.c_str());

    // 10. The farmers the player owns: the last of the four declarations a spectator's copy of
    // the player waits for before it can show the match.
    SOpponentDeclaredRazeviFarmers farmers;
    if (player != nullptr)
    {
        farmers.razeviFarmers = player->GetInventoryTowerCount(kTowerType_RazeviFarmer);
        farmers.dodaRerozos = player->GetInventoryTowerCount(kTowerType_DodaRerozo);
    }
    SendNetworkEvent(farmers, m_Match.GetNetworkQueue());
}

void CMatchNetwork::OnDisconnect(int player)
{
    // The end of the match is never interrupted.
    if (m_Match.GetSideGame(0) != nullptr && m_Match.GetSideGame(0)->m_bGameEnded)
        return;

    // A spectator of a live match is paused and told, once, with the way out.
    if (m_Match.IsSpectating())
    {
        const Replays::tSharedSpectateClients& clients = m_Match.packet.spectateClients;
        const bool live =
            clients == nullptr || (*clients)[0].GetSpectateMode() == Replays::CSpectateClient::eSpectateMode_Live;
        CBaseScreen* hud = m_Match.GetScreenRoot()->GetScreenRecursive("SpectatorHudScreen");
        if (m_Match.parts.spectating->IsGameEndKnown() || !live || hud == nullptr ||
            hud->GetScreenRecursive("AlertScreen") != nullptr)
            return;
        m_Match.parts.clock->Pause();
        CQuibsBaseScreen* alert =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_Match.pointers);
        if (alert == nullptr)
        {
            LOG_ERROR("GameScreen: no alert screen to tell the spectator the connection was lost");
            return;
        }
        const CLoc* loc = m_Match.pointers != nullptr ? m_Match.pointers->m_pLoc : nullptr;
        const std::string title = LocText(loc, kSpectatorConnectionLostTitle);
        const std::string message = LocText(loc, kSpectatorConnectionLostMessage);
        SAlertScreenData data(&m_Match.screen, title.empty() ? "CONNECTION LOST" : title,
                              message.empty() ? "The connection to the match was lost." : message);
        data.buttonNameSuffix = "_SpectatorConnectionLost";
        hud->LoadWithData(alert, data, -5.0f, {});
        return;
    }

    // A player counted as gone once.
    CDisconnectHelper* helper = m_Match.GetDisconnectHelper();
    if (helper != nullptr)
    {
        if (!helper->IsConnected(player))
            return;
        helper->OnDisconnect(player);
    }
    CConnectionInfoTracker* tracker = m_Match.pointers->m_pConnectionInfoTracker;
    const bool forceLoss = helper != nullptr && helper->m_bForceLoss;
    if (tracker != nullptr)
    {
        if (player == 1)
            tracker->OpponentDisconnected(forceLoss ? "Force Loss" : "Wait for Reconnect");
        else
            tracker->Disconnected(forceLoss ? "Force Loss" : "Reconnecting");
    }
    m_Match.parts.clock->ResumeCountdown() = -1.0f;
    if (player == 0)
    {
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("disconnectedGame"), true, AnalyticsEventGroups::Global,
                                               kInMatchAnalyticsMask);
        if (CGameProfile* profile = m_Match.GetLocalProfile())
            ++profile->m_DisconnectCount;
    }

    // A popup already open hears of the new drop; otherwise one is queued with the player who is
    // away, unless one waits already, and the match waits.
    if (CDisconnectScreen* open = FindOpenDisconnectPopup())
    {
        open->OnDisconnect(player);
        return;
    }
    if (m_Match.parts.popups->GetQueue().Contains(CPopupEvent::ePopup_Disconnect))
        return;
    auto event = std::make_unique<CDisconnectGameEvent>();
    event->m_iPlayer = player;
    CEventManager::SendEvent(m_Match.GetScreenEvents(), std::move(event));
    auto queued = std::make_unique<CDisconnectGameEvent>();
    queued->m_iPlayer = player;
    m_Match.parts.popups->GetQueue().Push(std::move(queued));
    m_Match.parts.clock->Pause();
}

void CMatchNetwork::ApplicationWillResignActive()
{
    CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue();

    // 1. A spectator's stream closes.
    if (m_Match.IsSpectating())
    {
        if (queue != nullptr)
            queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        return;
    }

    // 2. Leaving a live match counts as the local player going; while it still loads, as a loss.
    const bool finished = m_Match.GetSideGame(0) != nullptr && m_Match.GetSideGame(0)->m_bGameEnded;
    if (!m_Match.packet.networked || g_bSkipGameConnection || finished)
        return;
    CDisconnectHelper* helper = m_Match.GetDisconnectHelper();
    if (helper != nullptr && !helper->m_bForceLoss &&
        (m_Match.GetScreenRoot()->GetScreenRecursive("LoadingScreen") != nullptr || !m_bOpponentLoaded))
        helper->m_bForceLoss = true;
    if (queue != nullptr)
        queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    OnDisconnect(0);
}

void CMatchNetwork::ApplicationWillTerminate()
{
    if (m_Match.GetSideGame(0) != nullptr && m_Match.GetSideGame(0)->m_bGameEnded)
        return;
    // Closing the window in a match loses it as a disconnection.
    if (CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue())
        queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    CEventManager::SendEvent(m_Match.GetScreenEvents(), std::make_unique<CLostGameEvent>(CLostGameEvent::Disconnected));
}

CDisconnectScreen* CMatchNetwork::FindOpenDisconnectPopup()
{
    // The HUD's pause overlay goes, so the popup that follows takes the presses.
    CBaseScreen* root = m_Match.GetScreenRoot();
    if (root == nullptr)
    {
        LOG_ERROR("Screen manager is not available - screen is not initialised yet");
        return nullptr;
    }
    CBaseScreen* hud = root->GetScreenRecursive("GameHudScreen");
    if (!BR_ASSERT(hud != nullptr, "Can't find hud screen"))
        return nullptr;
    if (auto* blank = dynamic_cast<CBlankScreen*>(hud->GetScreenRecursive("BlankScreen")))
        hud->Unload(blank);
    auto* popup = dynamic_cast<CDisconnectScreen*>(hud->GetScreenRecursive("DisconnectScreen"));
    if (popup == nullptr || popup->GetState() == SCREEN_HIDDEN || popup->GetState() == SCREEN_UNINITIALISED ||
        popup->GetSubState() == SUBSTATE_HIDING)
        return nullptr;
    return popup;
}

void CMatchNetwork::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* /*event*/, bool& /*handled*/)
{
    if (!m_Match.IsSpectating())
        OnDisconnect(1);
}

void CMatchNetwork::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& /*handled*/)
{
    if (m_Match.IsSpectating())
        return;
    const auto* payload = dynamic_cast<const SOpponentLoaded*>(event->m_pPayload);
    HandleLoaded(IMatchSides::OtherSide(m_Match.localSide), payload != nullptr ? *payload : SOpponentLoaded());
}

void CMatchNetwork::HandleActivatedTowerBoost(int side, const SOpponentActivatedTowerBoost& /*payload*/)
{
    m_Match.screen.ActivateTowerBoost(static_cast<uint32_t>(side), 0, false);
}

void CMatchNetwork::HandleActivatedTowerMegaBoost(int side, const SOpponentActivatedTowerMegaBoost& payload)
{
    m_Match.screen.ActivateTowerBoost(static_cast<uint32_t>(side), payload.seed, payload.confirmed);
}

void CMatchNetwork::HandleActivatedQuibBoost(int side, const SOpponentActivatedQuibBoost& /*payload*/)
{
    m_Match.screen.ActivateQuibBoost(static_cast<uint32_t>(side));
}

void CMatchNetwork::HandleDied(int side)
{
    if (m_Match.IsSpectating())
    {
        CEventManager::SendEvent(m_Match.GetScreenEvents(),
                                 std::make_unique<CStopSpectatingEvent>(
                                     IMatchSides::OtherSide(side), m_Match.parts.suddenDeath->GetRoundLimitLives(0),
                                     m_Match.parts.suddenDeath->GetRoundLimitLives(1),
                                     CStopSpectatingEvent::eEnd_SideDied));
        return;
    }
    auto won = std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost);
    won->m_bFromRelay = m_Match.packet.networked;
    CEventManager::SendEvent(m_Match.GetScreenEvents(), std::move(won));
}

void CMatchNetwork::HandleDisconnected(int side)
{
    if (m_Match.IsSpectating())
    {
        m_Match.parts.clock->Pause();
        if (side == 0 || side == 1)
            m_PlayerConnected[static_cast<size_t>(side)] = false;
        CEventManager::SendEvent(m_Match.GetScreenEvents(), std::make_unique<CPlayerDisconnectedEvent>(side));
        return;
    }
    OnDisconnect(1);
}

void CMatchNetwork::HandleDisconnectGone(int side)
{
    if (m_Match.IsSpectating())
    {
        if (side == 0 || side == 1)
            m_PlayerConnected[static_cast<size_t>(side)] = false;
        m_Match.parts.clock->Resume();
        CEventManager::SendEvent(m_Match.GetScreenEvents(),
                                 std::make_unique<CStopSpectatingEvent>(IMatchSides::OtherSide(side), 0, 0,
                                                                        CStopSpectatingEvent::eEnd_SideGone));
        return;
    }
    if (m_Match.GetSideGame(0) == nullptr || m_Match.GetSideGame(0)->m_bGameEnded)
        return;
    m_Match.parts.clock->Resume();
    CEventManager::SendEvent(m_Match.GetScreenEvents(),
                             std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentDisconnected));
    if (CConnectionInfoTracker* tracker = m_Match.pointers->m_pConnectionInfoTracker)
        tracker->OpponentDisconnected("Win");
}

void CMatchNetwork::HandleSurrendered(int side, const SOpponentSurrendered& payload)
{
    if (m_Match.IsSpectating())
    {
        CEventManager::SendEvent(m_Match.GetScreenEvents(),
                                 std::make_unique<CStopSpectatingEvent>(IMatchSides::OtherSide(side), 0, 0,
                                                                        CStopSpectatingEvent::eEnd_SideSurrendered));
        return;
    }
    // The player hears why before the result shows.
    m_Match.parts.popups->QueuePopup(std::make_unique<COpponentSurrenderedEvent>(payload.reason));
    auto won = std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentSurrendered);
    won->m_bFromRelay = m_Match.packet.networked;
    CEventManager::SendEvent(m_Match.GetScreenEvents(), std::move(won));
}

void CMatchNetwork::HandleHostStartingARound(int /*side*/, const SHostStartingARound& payload)
{
    if (!std::isfinite(payload.startTime))
    {
        LOG_ERROR("GameScreen: a round announcement with no start time is dropped");
        return;
    }

    // The time left on the local clock; one already past starts on the next step.
    const double remaining =
        std::max(payload.startTime - m_Match.GetLocalGameTime(), static_cast<double>(kSmallestRoundDelay));

    // The first rounds seed both freeplay generators from the host's.
    const CRoundManager* rounds =
        m_Match.GetSidePointers(0) != nullptr ? m_Match.GetSidePointers(0)->m_pRoundManager : nullptr;
    const int current = rounds != nullptr ? rounds->GetCurrentRound() : 0;
    if ((current == 0 || current == 1) && m_Match.localSide != 0)
    {
        for (CGameSystemPointers* side : m_Match.parts.sides->Bags())
        {
            if (side != nullptr && side->m_pRoundFactory != nullptr)
                side->m_pRoundFactory->Seed(payload.seed);
        }
    }

    // A guest re-seeds its towers as the host does.
    if (m_Match.localSide != 0)
        m_Match.parts.rounds->ReSeedTowers(0);

    // The round's timer.
    CMatchRounds::SRoundTimer timer;
    timer.delay = static_cast<float>(remaining);
    timer.round = payload.round;
    m_Match.parts.rounds->AddTimer(timer);
}

void CMatchNetwork::HandleRoundComplete(int /*side*/, const SOpponentRoundComplete& payload)
{
    m_Match.parts.rounds->HandleOpponentRoundComplete(payload.round);
}

float CMatchNetwork::SpeedForExcess(double excess)
{
    if (!(excess > CGameScreen::kTickExcessTolerance))
        return 1.0f;
    const double capped = std::min(excess, kMaxCorrectedExcess);
    return static_cast<float>(std::max(kMinSpeed, 1.0 - 0.25 * capped * capped));
}

bool CMatchNetwork::IsTickSane(const LegacyNet::CGameNetTickMessage& tick)
{
    return std::isfinite(tick.m_dTime) && tick.m_dTime >= 0.0 && tick.m_dTime <= kMaxTickTime &&
           std::isfinite(tick.m_dMoney) && std::fabs(tick.m_dMoney) <= kMaxTickMoney && std::isfinite(tick.m_dIncome) &&
           std::fabs(tick.m_dIncome) <= kMaxTickMoney && tick.m_uPing <= kMaxTickPing && tick.m_uRound <= kMaxTickRound;
}

void CMatchNetwork::HandleGameNetTick(int side, const LegacyNet::CGameNetTickMessage& tick)
{
    // The opponent's word is checked before it touches the side.
    if (!IsTickSane(tick))
    {
        LOG_ERROR("GameScreen: an opponent's tick out of range is dropped (time %g, money %g, income %g, ping %u, "
                  "round %u)",
                  tick.m_dTime, tick.m_dMoney, tick.m_dIncome, tick.m_uPing, tick.m_uRound);
        return;
    }
    CGameSystemPointers* bag = m_Match.GetSidePointers(side);
    CGameProfile* profile = bag != nullptr ? bag->m_pGameProfile : nullptr;
    if (profile == nullptr)
    {
        LOG_ERROR("GameScreen: a tick for side %d, which has no game, is dropped", side);
        return;
    }

    // A changed income is shown on the side's cash display.
    if (tick.m_dIncome != profile->GetBaseIncome())
        CEventManager::SendEvent(
            bag->m_pEventManager,
            std::make_unique<CIncomeChangedEvent>(static_cast<float>(tick.m_dIncome - profile->GetBaseIncome()),
                                                  CIncomeChangedEvent::eKind_OpponentTickCorrection));

    // The side takes the opponent's figures.
    profile->SetMoney(tick.m_dMoney);
    profile->SetIncome(tick.m_dIncome);
    const double ping = static_cast<double>(tick.m_uPing) / 1000.0;

    // Watching: a side that runs ahead of its stream slows.
    if (m_Match.IsSpectating())
    {
        const double lag = profile->m_TimePlayed - (ping + m_OpponentPing + tick.m_dTime);
        const double capped = std::min(lag, kMaxCorrectedExcess);
        profile->m_SimulationSpeedFactor =
            lag > 0.0 ? static_cast<float>(std::max(kMinSpeed, 1.0 - 0.25 * capped * capped)) : 1.0f;
        return;
    }

    // Playing: the local game slows while it runs ahead of the opponent's reported time.
    m_OpponentPing = ping;
    const double excess = m_Match.GetLocalGameTime() - (m_PlayerPing + m_OpponentPing) - tick.m_dTime;
    const float speed = SpeedForExcess(excess);
    m_Match.parts.clock->SetProcessMultiplier(speed);
    CGameProfile* local = m_Match.GetLocalProfile();
    if (local == nullptr)
        return;
    local->m_SimulationSpeedFactor = speed;

    // The timing check at the rounds the analytics settings name, each once.
    if (!Analytics::Settings::TakeTimeCheckRound(m_TimeCheckRounds, local->m_CurrentRound))
        return;
    REZodedudadData check("roundTimeCheck");
    check.AddPair("start_game_timestamp", local->m_GameStartTime);
    check.AddPair("start_game_server", std::to_string(m_Match.parts.clock->GetStartServerTimeMs()));
    check.AddPair("game_duration",
                  std::to_string(BRManager::GetLocalTimeMS() - m_Match.parts.clock->GetStartLocalTimeMs()));
    check.AddPair("myRound", local->m_CurrentRound);
    check.AddPair("myGameTime", static_cast<long long>(m_Match.GetLocalGameTime()));
    check.AddPair("opponentRound", static_cast<unsigned long long>(tick.m_uRound));
    check.AddPair("opponentGameTime", static_cast<long long>(tick.m_dTime));
    REZodedudad::Instance()->SendDataEvent(check, true, AnalyticsEventGroups::Gameplay, kInMatchAnalyticsMask);
}

void CMatchNetwork::HandleDisconnectHostResume(int side, const SDisconnectHostResume& payload)
{
    const double time = std::isfinite(payload.time) ? payload.time : 0.0;
    if (m_Match.IsSpectating())
    {
        if (side == 0 || side == 1)
            m_PlayerConnected[static_cast<size_t>(side)] = true;
        CEventManager::SendEvent(m_Match.GetScreenEvents(), std::make_unique<CPlayerReconnectedEvent>(side));
        if (m_PlayerConnected[0] && m_PlayerConnected[1])
        {
            m_Match.parts.clock->ResumeCountdown() = static_cast<float>(std::max(1.0, time));
            CEventManager::SendEvent(m_Match.GetScreenEvents(),
                                     std::make_unique<CShowCountdownEvent>(&m_Match.parts.clock->ResumeCountdown()));
        }
        return;
    }
    CDisconnectHelper* helper = m_Match.GetDisconnectHelper();
    if (helper == nullptr || !helper->IsConnected(0))
        return;
    CConnectionInfoTracker* tracker = m_Match.pointers->m_pConnectionInfoTracker;
    if (helper->IsConnected(1))
    {
        if (tracker != nullptr)
            tracker->Connected("Game Running");
    }
    else
    {
        helper->OnReconnect(1);
        if (tracker != nullptr)
            tracker->OpponentConnected("Game Running");
    }
    // The popup goes, open or still queued; other popups keep their places.
    if (CDisconnectScreen* open = FindOpenDisconnectPopup())
        open->Close();
    m_Match.parts.popups->GetQueue().RemoveType(CPopupEvent::ePopup_Disconnect);
    // 5. The helper counts the seconds too; the music is back.
    helper->m_ResumeSeconds = static_cast<int>(std::clamp(time, 0.0, 3600.0));
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->m_fBaseLevel = 1.0f;

    // 6. The HUD shows the countdown to the resume.
    m_Match.parts.clock->ResumeCountdown() = static_cast<float>(std::clamp(time, 1.0, 3600.0));
    auto* hud = dynamic_cast<CGameHudScreen*>(m_Match.GetScreenRoot()->GetScreenRecursive("GameHudScreen"));
    if (hud != nullptr)
    {
        hud->ShowCountdown(&m_Match.parts.clock->ResumeCountdown());
        // 7. Nothing on the HUD answers until the countdown ends and the match resumes.
        if (dynamic_cast<CBlankScreen*>(hud->GetScreenRecursive("BlankScreen")) == nullptr)
            hud->Load(new CBlankScreen(m_Match.pointers), nullptr, -5.0f, {});
    }

    // 8. The opponent hears this side's state at once.
    if (auto* local = dynamic_cast<CPlayerGameController*>(m_Match.GetController(m_Match.localSide)))
        local->NetworkTick();
}

void CMatchNetwork::HandleLoaded(int /*side*/, const SOpponentLoaded& payload)
{
    if (m_Match.IsSpectating())
        return;
    m_bOpponentLoaded = true;
    // Each side announces itself until the other has confirmed it. The first word of a side that
    // loaded faster can reach the other while it is still in its lobby and be lost there, so the
    // answer goes back whenever this side has announced itself, loading or running; before that,
    // its own announcement carries the confirmation.
    const eScreenState state = m_Match.screen.GetState();
    if (!payload.loadedSeen && m_bLoadedSent && state != SCREEN_UNLOAD_REQUESTED && state != SCREEN_UNINITIALISED)
        SendLoadedEvent();
}

void CMatchNetwork::HandleSentQuibWave(int side, const SOpponentSentQuibWave& payload)
{
    // Single send-set flags only.
    if (payload.setType - 1u >= kLargestSendSet)
    {
        char message[64];
        std::snprintf(message, sizeof(message),
                      m_Match.IsSpectating() ? "Invalid quib wave (%u) when spectating"
                                             : "Invalid quib wave (%u) when playing",
                      payload.setType);
        BR_ASSERT(false, message);
        return;
    }
    CGameSystemPointers* acting = m_Match.GetSidePointers(side);
    CGameSystemPointers* target = m_Match.GetSidePointers(IMatchSides::OtherSide(side));
    if (acting == nullptr || target == nullptr)
    {
        LOG_ERROR("GameScreen: a wave sent by side %d, which is not in the match, is dropped", side);
        return;
    }

    // The send set by its flag; a set this client does not know is dropped.
    CQuibSetFactory* sets = acting->m_pQuibSetFactory;
    const bool named = sets != nullptr && !sets->FlagToString(0, payload.setType).empty();
    SQuibSetInfo* set = named ? sets->GetQuibSetInfo(payload.setType) : nullptr;
    if (set == nullptr || set->Type != payload.setType)
    {
        LOG_ERROR("GameScreen: the opponent sent a wave of unknown send set %u; dropped", payload.setType);
        return;
    }

    // Early waves are reported once each.
    const CQuibFactory* quibs = m_Match.pointers != nullptr ? m_Match.pointers->m_pQuibFactory : nullptr;
    const std::string typeName = quibs != nullptr ? quibs->FlagToString(CQuibFactory::eCategory_QuibType, set->QuibType)
                                                  : std::to_string(set->QuibType);
    const CGameProfile* actingProfile = acting->m_pGameProfile;
    const int reducers = actingProfile != nullptr ? static_cast<int>(actingProfile->m_QuibRoundReducers.size()) : 0;
    SendSentWaveAnalytic(typeName, static_cast<int>(set->Quantity), static_cast<int>(set->UnlockRound), payload.camo,
                         payload.regrow, reducers);

    // The other side queues it under the sender's id, so a removal finds it.
    if (target->m_pRoundManager != nullptr)
        target->m_pRoundManager->SendQuibWave(payload.waveId, set, payload.regrow, payload.camo, false, false);

    // Some rules send every wave to the sender as well.
    if (acting->m_pGameRules != nullptr && acting->m_pGameRules->GetInfo().QuibSpawnSendToSelf &&
        acting->m_pRoundManager != nullptr)
        acting->m_pRoundManager->SendQuibWave(payload.waveId, set, payload.regrow, payload.camo, false, true);
}

void CMatchNetwork::HandleRemovedQuibWave(int side, const SOpponentRemovedQuibWave& payload)
{
    // The wave was queued on the other side under the sender's id.
    if (side != 0 && side != 1)
        return;
    CGameSystemPointers* target = m_Match.GetSidePointers(IMatchSides::OtherSide(side));
    if (target != nullptr && target->m_pRoundManager != nullptr)
        target->m_pRoundManager->RemoveQuibWave(payload.waveId, false);
}

void CMatchNetwork::SendSentWaveAnalytic(const std::string& typeName, int count, int unlockRound, bool camo, bool regen,
                                         int reducers)
{
    if (m_Match.IsSpectating() || m_Match.packet.gameMode == GM_CardBattle)
        return;
    // 1. The local round and the rules' unlock rounds.
    const CGameProfile* local = m_Match.GetLocalProfile();
    const CGameRules* rules = m_Match.GetGameRules();
    const int round = local != nullptr ? local->m_CurrentRound : 0;
    const int camoRound = rules != nullptr ? rules->GetInfo().CamoUnlockRound : 0;
    const int regenRound = rules != nullptr ? rules->GetInfo().RegenUnlockRound : 0;

    // 2.-3. Each kind of early wave once a match.
    bool early = false;
    if (round < camoRound && camo && m_Match.parts.statistics->MarkSentWave("Camo"))
        early = true;
    if (round < regenRound && regen && m_Match.parts.statistics->MarkSentWave("Regen"))
        early = true;
    if (round < unlockRound - reducers && m_Match.parts.statistics->MarkSentWave(typeName))
        early = true;
    if (!early)
        return;

    // 4. The report.
    LOG_WARNING("GameScreen: receivedQuibWave %s at round %d", typeName.c_str(), round);
    REZodedudadData data("receivedQuibWave");
    data.AddPair("start_game_timestamp", local != nullptr ? local->m_GameStartTime : std::string());
    data.AddPair("type", typeName);
    data.AddPair("count", count);
    data.AddPair("camo", camo ? 1 : 0);
    data.AddPair("regen", regen ? 1 : 0);
    data.AddPair("current_round", round);
    data.AddPair("wave_unlock_round", unlockRound);
    data.AddPair("quib_round_reducers", reducers);
    data.AddPair("camo_unlock_round", camoRound);
    data.AddPair("regen_unlock_round", regenRound);
    data.AddPair("game_mode", CMatchStartReport::GetGameModeString(
                                  local != nullptr ? static_cast<int>(local->m_GameMode) : m_Match.packet.gameMode,
                                  m_Match.ghostMatch));
    data.AddPair("ruleset", local != nullptr ? local->m_RuleSetName : std::string());
    data.AddPair("send_offset", rules != nullptr ? rules->GetInfo().QuibUnlockRoundOffset : 0);
    data.AddPair("opponent_id",
                 m_Match.packet.players[static_cast<size_t>(IMatchSides::OtherSide(m_Match.localSide))].analyticsId);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, kInMatchAnalyticsMask);
}

void CMatchNetwork::HandleDeclaredEmptyRegions(int side, const SOpponentDeclaredEmptyRegions& payload)
{
    if (CGame* game = m_Match.GetSideGame(side))
        game->HandleDeclaredEmptyRegions(payload);
}

void CMatchNetwork::HandleDeclaredLoadout(int side, const SOpponentDeclaredLoadout& payload)
{
    if (side != 0 && side != 1)
        return;
    // Only towers this client knows join the side's loadout.
    CTowerFactory* towers = m_Match.pointers != nullptr ? m_Match.pointers->m_pTowerFactory : nullptr;
    std::vector<std::string> known;
    for (const std::string& name : payload.towers)
    {
        if (towers != nullptr && towers->StringToFlag(CTowerFactory::eCategory_TowerType, name) != 0)
            known.push_back(name);
        else
            LOG_ERROR("GameScreen: the opponent declared unknown tower \"%s\"; dropped", name.c_str());
    }
    m_Match.packet.players[static_cast<size_t>(side)].towers = known;
}

void CMatchNetwork::HandleRoundLimitHit(int side, const SOpponentRoundLimitHit& payload)
{
    if (side == 0 || side == 1)
        m_Match.parts.suddenDeath->SetRoundLimitLives(side, payload.lives);
}

void CMatchNetwork::ArmTimeChecks()
{
    m_TimeCheckRounds = Analytics::Settings::vTimeCheckRounds;
}
