// The in-game screen and the opponent: the loading handshake, the match's details for
// matchmaking, disconnects, and the network-event delegate through which the controllers of a
// remote side report the opponent's actions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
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
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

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
constexpr float kOpponentReportDelay = 4.0f;
constexpr float kBothReportedDelay = 1.0f;
// Farmer towers a player may bring into a match.
constexpr uint64_t kTowerType_RazeviFarmer = 0x200000000ull;
constexpr uint64_t kTowerType_DodaRerozo = 0x400000000ull;
} // namespace

// ---------------------------------------------------------------------------------------------
// Loading

void CGameScreen::StartLoading()
{
    CEventManager* events = GetScreenEvents();
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(events);
    m_bObserving = true;
}

bool CGameScreen::HasCompletedLoading()
{
    // No match runs beside the tower factory's cache build.
    const CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    return towers == nullptr || !towers->IsCacheThreadRunning();
}

bool CGameScreen::IsReady()
{
    // A spectator waits for no one.
    if (IsSpectating())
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

    // Nothing to wait for without a live opponent, or once it has loaded.
    if (g_bSkipGameConnection || !m_Packet.networked || m_bOpponentLoaded)
        return true;

    // Connected: wait until the opponent loads or is known to be gone.
    CDisconnectHelper* helper = GetDisconnectHelper();
    const CLegacyNetworkQueue* queue = GetNetworkQueue();
    if (queue != nullptr && queue->GetHasConnected())
        return helper != nullptr && !helper->IsConnected(1);

    // A queue that never connected: the match starts and counts as a forced loss.
    if (helper != nullptr)
        helper->m_bForceLoss = true;
    return true;
}

void CGameScreen::SendLoadedEvent()
{
    SOpponentLoaded loaded;
    loaded.loadedSeen = m_bOpponentLoaded;
    SendNetworkEvent(loaded, GetNetworkQueue());
    UpdateMatchMetadata();
}

void CGameScreen::UpdateMatchMetadata()
{
    // Once per match.
    if (m_bMetadataSent)
        return;
    m_bMetadataSent = true;

    // A spectator counts the farmers each side brought.
    if (IsSpectating())
    {
        for (const auto& [type, count] : {std::pair{kTowerType_RazeviFarmer, 0}, std::pair{kTowerType_RazeviFarmer, 1},
                                          std::pair{kTowerType_DodaRerozo, 0}, std::pair{kTowerType_DodaRerozo, 1}})
        {
            CGameProfile* profile = m_SideGames[count] != nullptr ? m_SideGames[count]->GetGameProfile() : nullptr;
            const SPlayerPacket& player = m_Packet.players[static_cast<size_t>(count)];
            const uint32_t brought = type == kTowerType_RazeviFarmer ? player.razeviFarmers : player.dodaRerozos;
            if (profile != nullptr && brought > 0)
                profile->m_InventoryTowers[type] += brought;
        }
        return;
    }

    // 3. The match record's part of the local player: the map first.
    auto* update = new MatchmakingEvents::CUpdateMatchEvent();
    update->m_sMap = m_Packet.mapName;
    update->m_sRoomIcon = m_Packet.roomIcon;

    // 4. The rules of the room's rule set (the default set when the room names none known).
    CRoomDataList* rooms = m_pGamePointers->m_pRoomDataList;
    CRuleSetDataList* sets = m_pGamePointers->m_pRuleSetDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Packet.roomName.empty() ? rooms->GetRoomByName(m_Packet.roomName) : nullptr;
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
        update->m_sRulesIcon = set->DisplayIcon;
        if (update->m_sRulesIcon.empty() && !set->RuleNames.empty())
            update->m_sRulesIcon = "rulesIcon_" + set->RuleNames.front();
    }

    // 5.-7. The player's name, ladder placing and powers.
    const CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    if (player != nullptr)
    {
        update->m_sPlayerName = player->GetName();
        update->m_iPrestige = LowestLadderPlacing(player->BadgesList);
    }
    const SPlayerPacket& local = m_Packet.players[static_cast<size_t>(m_LocalSide)];
    update->m_Powers = local.powers;

    // 8. The loadout the opponent is told: the hand's cards in a card match, else the towers.
    SOpponentDeclaredLoadout loadout;
    const CGameRules* rules = GetGameRules();
    const CGameProfile* localProfile = GetLocalProfile();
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
    SendNetworkEvent(loadout, GetNetworkQueue());

    // 9. Matchmaking updates the record from it.
    CEventManager::SendEvent(GetScreenEvents(), update);
    LOG_WARNING("GameScreen: match %s on %s declared to matchmaking", m_Packet.matchData.matchId.c_str(),
                m_Packet.mapName.c_str());

    // 10. The farmers the player owns: the last of the four declarations a spectator's copy of
    // the player waits for before it can show the match.
    SOpponentDeclaredRazeviFarmers farmers;
    if (player != nullptr)
    {
        farmers.razeviFarmers = player->GetInventoryTowerCount(kTowerType_RazeviFarmer);
        farmers.dodaRerozos = player->GetInventoryTowerCount(kTowerType_DodaRerozo);
    }
    SendNetworkEvent(farmers, GetNetworkQueue());
}

// ---------------------------------------------------------------------------------------------
// Disconnects

void CGameScreen::OnDisconnect(int player)
{
    // The end of the match is never interrupted.
    if (m_SideGames[0] != nullptr && m_SideGames[0]->m_bGameEnded)
        return;

    // A spectator is paused.
    if (IsSpectating())
    {
        PauseGame(false);
        return;
    }

    // A player counted as gone once.
    CDisconnectHelper* helper = GetDisconnectHelper();
    if (helper != nullptr)
    {
        if (!helper->IsConnected(player))
            return;
        helper->OnDisconnect(player);
    }
    CConnectionInfoTracker* tracker = m_pGamePointers->m_pConnectionInfoTracker;
    const bool forceLoss = helper != nullptr && helper->m_bForceLoss;
    if (tracker != nullptr)
    {
        if (player == 1)
            tracker->OpponentDisconnected(forceLoss ? "Force Loss" : "Wait for Reconnect");
        else
            tracker->Disconnected(forceLoss ? "Force Loss" : "Reconnecting");
    }
    m_ResumeCountdown = -1.0f;
    if (player == 0)
    {
        if (CGameProfile* profile = GetLocalProfile())
            ++profile->m_DisconnectCount;
    }

    // A popup already open hears of the new drop; otherwise one is queued with the player who is
    // away, unless one waits already, and the match waits.
    if (CDisconnectScreen* open = FindOpenDisconnectPopup())
    {
        open->OnDisconnect(player);
        return;
    }
    if (m_Popups.Contains(CPopupEvent::ePopup_Disconnect))
        return;
    auto* event = new CDisconnectGameEvent;
    event->m_iPlayer = player;
    CEventManager::SendEvent(GetScreenEvents(), event);
    auto queued = std::make_unique<CDisconnectGameEvent>();
    queued->m_iPlayer = player;
    m_Popups.Push(std::move(queued));
    PauseGame(false);
}

CDisconnectScreen* CGameScreen::FindOpenDisconnectPopup()
{
    CBaseScreen* hud = GetScreenRoot()->GetScreenRecursive("GameHudScreen");
    auto* popup =
        hud != nullptr ? dynamic_cast<CDisconnectScreen*>(hud->GetScreenRecursive("DisconnectScreen")) : nullptr;
    if (popup == nullptr || popup->GetState() == SCREEN_HIDDEN || popup->GetState() == SCREEN_UNINITIALISED ||
        popup->GetSubState() == SUBSTATE_HIDING)
        return nullptr;
    return popup;
}

void CGameScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* /*event*/, bool& /*handled*/)
{
    if (!IsSpectating())
        OnDisconnect(1);
}

void CGameScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& /*handled*/)
{
    if (IsSpectating())
        return;
    const auto* payload = dynamic_cast<const SOpponentLoaded*>(event->m_pPayload);
    HandleLoaded(OtherSide(m_LocalSide), payload != nullptr ? *payload : SOpponentLoaded());
}

// ---------------------------------------------------------------------------------------------
// The network-event delegate

void CGameScreen::HandleActivatedTowerBoost(int side, const SOpponentActivatedTowerBoost& /*payload*/)
{
    ActivateTowerBoost(static_cast<uint32_t>(side), 0, false);
}

void CGameScreen::HandleActivatedTowerMegaBoost(int side, const SOpponentActivatedTowerMegaBoost& payload)
{
    ActivateTowerBoost(static_cast<uint32_t>(side), payload.seed, payload.confirmed);
}

void CGameScreen::HandleActivatedQuibBoost(int side, const SOpponentActivatedQuibBoost& /*payload*/)
{
    ActivateQuibBoost(static_cast<uint32_t>(side));
}

void CGameScreen::HandleDied(int side)
{
    if (IsSpectating())
    {
        CEventManager::SendEvent(GetScreenEvents(),
                                 new CStopSpectatingEvent(OtherSide(side), GetRoundLimitLives(0), GetRoundLimitLives(1),
                                                          CStopSpectatingEvent::eEnd_SideDied));
        return;
    }
    CEventManager::SendEvent(GetScreenEvents(), new CWonGameEvent(0, 0, CWonGameEvent::OpponentLost));
}

void CGameScreen::HandleDisconnected(int side)
{
    if (IsSpectating())
    {
        PauseGame(false);
        if (side == 0 || side == 1)
            m_PlayerConnected[static_cast<size_t>(side)] = false;
        CEventManager::SendEvent(GetScreenEvents(), new CPlayerDisconnectedEvent(side));
        return;
    }
    OnDisconnect(1);
}

void CGameScreen::HandleDisconnectGone(int side)
{
    if (IsSpectating())
    {
        if (side == 0 || side == 1)
            m_PlayerConnected[static_cast<size_t>(side)] = false;
        ResumeGame();
        CEventManager::SendEvent(GetScreenEvents(),
                                 new CStopSpectatingEvent(OtherSide(side), 0, 0, CStopSpectatingEvent::eEnd_SideGone));
        return;
    }
    if (m_SideGames[0] == nullptr || m_SideGames[0]->m_bGameEnded)
        return;
    ResumeGame();
    CEventManager::SendEvent(GetScreenEvents(), new CWonGameEvent(0, 0, CWonGameEvent::OpponentDisconnected));
    if (CConnectionInfoTracker* tracker = m_pGamePointers->m_pConnectionInfoTracker)
        tracker->OpponentDisconnected("Win");
}

void CGameScreen::HandleSurrendered(int side, const SOpponentSurrendered& payload)
{
    if (IsSpectating())
    {
        CEventManager::SendEvent(
            GetScreenEvents(),
            new CStopSpectatingEvent(OtherSide(side), 0, 0, CStopSpectatingEvent::eEnd_SideSurrendered));
        return;
    }
    // The player hears why before the result shows.
    QueuePopup(new COpponentSurrenderedEvent(payload.reason));
    CEventManager::SendEvent(GetScreenEvents(), new CWonGameEvent(0, 0, CWonGameEvent::OpponentSurrendered));
}

void CGameScreen::HandleHostStartingARound(int /*side*/, const SHostStartingARound& payload)
{
    if (!std::isfinite(payload.startTime))
    {
        LOG_ERROR("GameScreen: a round announcement with no start time is dropped");
        return;
    }

    // The time left on the local clock; one already past starts on the next step.
    const double remaining = std::max(payload.startTime - GetLocalGameTime(), static_cast<double>(kSmallestRoundDelay));

    // The first rounds seed both freeplay generators from the host's.
    const CRoundManager* rounds = m_SidePointers[0] != nullptr ? m_SidePointers[0]->m_pRoundManager : nullptr;
    const int current = rounds != nullptr ? rounds->GetCurrentRound() : 0;
    if ((current == 0 || current == 1) && m_LocalSide != 0)
    {
        for (CGameSystemPointers* side : m_SidePointers)
        {
            if (side != nullptr && side->m_pRoundFactory != nullptr)
                side->m_pRoundFactory->Seed(payload.seed);
        }
    }

    // A guest re-seeds its towers as the host does.
    if (m_LocalSide != 0)
        ReSeedTowers(0);

    // The round's timer.
    SRoundTimer timer;
    timer.delay = static_cast<float>(remaining);
    timer.round = payload.round;
    AddTimer(m_RoundTimers, timer);
}

void CGameScreen::HandleRoundComplete(int /*side*/, const SOpponentRoundComplete& payload)
{
    // The opponent finished the round its side is on.
    const int opponent = IsSpectating() ? 0 : OtherSide(m_LocalSide);
    const CGameSystemPointers* bag = GetSidePointers(opponent);
    if (bag != nullptr && bag->m_pRoundManager != nullptr && payload.round == bag->m_pRoundManager->GetCurrentRound())
        m_bOpponentRoundComplete = true;

    // The host brings the next round forward.
    if (m_LocalSide != 0)
        return;
    if (m_bOpponentRoundComplete)
        AnnounceNextRound(kOpponentReportDelay);
    if (m_bOpponentRoundComplete && m_bLocalRoundComplete)
        AnnounceNextRound(kBothReportedDelay);
}

float CGameScreen::SpeedForExcess(double excess)
{
    if (!(excess > kTickExcessTolerance))
        return 1.0f;
    const double capped = std::min(excess, kMaxCorrectedExcess);
    return static_cast<float>(std::max(kMinSpeed, 1.0 - 0.25 * capped * capped));
}

bool CGameScreen::IsTickSane(const LegacyNet::CGameNetTickMessage& tick)
{
    return std::isfinite(tick.m_dTime) && tick.m_dTime >= 0.0 && tick.m_dTime <= kMaxTickTime &&
           std::isfinite(tick.m_dMoney) && std::fabs(tick.m_dMoney) <= kMaxTickMoney && std::isfinite(tick.m_dIncome) &&
           std::fabs(tick.m_dIncome) <= kMaxTickMoney && tick.m_uPing <= kMaxTickPing && tick.m_uRound <= kMaxTickRound;
}

void CGameScreen::HandleGameNetTick(int side, const LegacyNet::CGameNetTickMessage& tick)
{
    // The opponent's word is checked before it touches the side.
    if (!IsTickSane(tick))
    {
        LOG_ERROR("GameScreen: an opponent's tick out of range is dropped (time %g, money %g, income %g, ping %u, "
                  "round %u)",
                  tick.m_dTime, tick.m_dMoney, tick.m_dIncome, tick.m_uPing, tick.m_uRound);
        return;
    }
    CGameSystemPointers* bag = GetSidePointers(side);
    CGameProfile* profile = bag != nullptr ? bag->m_pGameProfile : nullptr;
    if (profile == nullptr)
    {
        LOG_ERROR("GameScreen: a tick for side %d, which has no game, is dropped", side);
        return;
    }

    // A changed income is shown on the side's cash display.
    if (tick.m_dIncome != profile->GetBaseIncome())
        CEventManager::SendEvent(bag->m_pEventManager,
                                 new CIncomeChangedEvent(static_cast<float>(tick.m_dIncome - profile->GetBaseIncome()),
                                                         CIncomeChangedEvent::eKind_OpponentTickCorrection));

    // The side takes the opponent's figures.
    profile->SetMoney(tick.m_dMoney);
    profile->SetIncome(tick.m_dIncome);
    const double ping = static_cast<double>(tick.m_uPing) / 1000.0;

    // Watching: a side that runs ahead of its stream slows.
    if (IsSpectating())
    {
        const double lag = profile->m_TimePlayed - (ping + m_OpponentPing + tick.m_dTime);
        const double capped = std::min(lag, kMaxCorrectedExcess);
        profile->m_SimulationSpeedFactor =
            lag > 0.0 ? static_cast<float>(std::max(kMinSpeed, 1.0 - 0.25 * capped * capped)) : 1.0f;
        return;
    }

    // Playing: the local game slows while it runs ahead of the opponent's reported time.
    m_OpponentPing = ping;
    const double excess = GetLocalGameTime() - (m_PlayerPing + m_OpponentPing) - tick.m_dTime;
    const float speed = SpeedForExcess(excess);
    m_ProcessMultiplier = speed;
    if (CGameProfile* local = GetLocalProfile())
        local->m_SimulationSpeedFactor = speed;
}

void CGameScreen::HandleDisconnectHostResume(int side, const SDisconnectHostResume& payload)
{
    const double time = std::isfinite(payload.time) ? payload.time : 0.0;
    if (IsSpectating())
    {
        if (side == 0 || side == 1)
            m_PlayerConnected[static_cast<size_t>(side)] = true;
        CEventManager::SendEvent(GetScreenEvents(), new CPlayerReconnectedEvent(side));
        if (m_PlayerConnected[0] && m_PlayerConnected[1])
        {
            m_ResumeCountdown = static_cast<float>(std::max(1.0, time));
            CEventManager::SendEvent(GetScreenEvents(), new CShowCountdownEvent(&m_ResumeCountdown));
        }
        return;
    }
    CDisconnectHelper* helper = GetDisconnectHelper();
    if (helper == nullptr || !helper->IsConnected(0))
        return;
    CConnectionInfoTracker* tracker = m_pGamePointers->m_pConnectionInfoTracker;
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
    m_Popups.RemoveType(CPopupEvent::ePopup_Disconnect);
    helper->m_ResumeSeconds = static_cast<int>(std::clamp(time, 0.0, 3600.0));
    m_ResumeCountdown = static_cast<float>(std::clamp(time, 1.0, 3600.0));
}

void CGameScreen::HandleLoaded(int /*side*/, const SOpponentLoaded& payload)
{
    if (IsSpectating())
        return;
    m_bOpponentLoaded = true;
    // Each side announces itself until the other has confirmed it.
    if (GetState() == SCREEN_RUNNING && !payload.loadedSeen)
        SendLoadedEvent();
}

void CGameScreen::HandleSentQuibWave(int side, const SOpponentSentQuibWave& payload)
{
    // Single send-set flags only.
    if (payload.setType - 1u >= kLargestSendSet)
    {
        char message[64];
        std::snprintf(message, sizeof(message),
                      IsSpectating() ? "Invalid quib wave (%u) when spectating" : "Invalid quib wave (%u) when playing",
                      payload.setType);
        BR_ASSERT(false, message);
        return;
    }
    CGameSystemPointers* acting = GetSidePointers(side);
    CGameSystemPointers* target = GetSidePointers(OtherSide(side));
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
    SendSentWaveAnalytic(std::to_string(set->QuibType), static_cast<int>(set->UnlockRound), payload.camo,
                         payload.regrow, 0);

    // The other side queues it under the sender's id, so a removal finds it.
    if (target->m_pRoundManager != nullptr)
        target->m_pRoundManager->SendQuibWave(payload.waveId, set, payload.regrow, payload.camo, false, false);

    // Some rules send every wave to the sender as well.
    if (acting->m_pGameRules != nullptr && acting->m_pGameRules->GetInfo().QuibSpawnSendToSelf &&
        acting->m_pRoundManager != nullptr)
        acting->m_pRoundManager->SendQuibWave(payload.waveId, set, payload.regrow, payload.camo, false, true);
}

void CGameScreen::SendSentWaveAnalytic(const std::string& typeName, int unlockRound, bool camo, bool regen,
                                       int reducers)
{
    if (IsSpectating() || m_Packet.gameMode == GM_CardBattle)
        return;
    const CGameProfile* local = GetLocalProfile();
    const CGameRules* rules = GetGameRules();
    const int round = local != nullptr ? local->m_CurrentRound : 0;
    const int camoRound = rules != nullptr ? rules->GetInfo().CamoUnlockRound : 0;
    const int regenRound = rules != nullptr ? rules->GetInfo().RegenUnlockRound : 0;

    bool early = false;
    if (round < camoRound && camo && m_SentWaves.insert("Camo").second)
        early = true;
    if (round < regenRound && regen && m_SentWaves.insert("Regen").second)
        early = true;
    if (round < unlockRound - reducers && m_SentWaves.insert(typeName).second)
        early = true;
    if (early)
        LOG_WARNING("GameScreen: receivedQuibWave %s at round %d", typeName.c_str(), round);
}

void CGameScreen::HandleDeclaredEmptyRegions(int side, const SOpponentDeclaredEmptyRegions& payload)
{
    if (CGame* game = GetSideGame(side))
        game->HandleDeclaredEmptyRegions(payload);
}

void CGameScreen::HandleDeclaredLoadout(int side, const SOpponentDeclaredLoadout& payload)
{
    if (side != 0 && side != 1)
        return;
    // Only towers this client knows join the side's loadout.
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    std::vector<std::string> known;
    for (const std::string& name : payload.towers)
    {
        if (towers != nullptr && towers->StringToFlag(CTowerFactory::eCategory_TowerType, name) != 0)
            known.push_back(name);
        else
            LOG_ERROR("GameScreen: the opponent declared unknown tower \"%s\"; dropped", name.c_str());
    }
    m_Packet.players[static_cast<size_t>(side)].towers = known;
}

void CGameScreen::HandleRoundLimitHit(int side, const SOpponentRoundLimitHit& payload)
{
    if (side == 0 || side == 1)
        m_RoundLimitLives[side] = payload.lives;
}
