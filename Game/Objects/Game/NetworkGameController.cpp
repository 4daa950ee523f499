#include "Game/Objects/Game/NetworkGameController.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Events/CardHandChangedEvent.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/LiveStatsChangedEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/OverclockTowerTask.h"

namespace
{
// Weapon types with events of their own: an ability event leaves them alone.
constexpr uint32_t kWeaponType_Redeploy = 205;
constexpr uint32_t kWeaponType_Overclock = 214;
// Target modes whose point the opponent moves.
constexpr uint32_t kTargetMode_ManualActive = 64;
constexpr uint32_t kTargetMode_ManualPassive = 128;
// Power categories whose trackers the boosts use.
constexpr uint64_t kPowerCategory_Tower = 3;
constexpr uint64_t kPowerCategory_Quib = 4;
// How far off its own map area a received point may lie: towers and aircraft points sit inside,
// and a little slack keeps rounding at the edge from refusing a real one.
constexpr float kMapSlack = 64.0f;

template <class TPayload, eNetworkEventType tKind> const TPayload* PayloadOf(const CGameNetworkEvent<tKind>* event)
{
    return event != nullptr ? dynamic_cast<const TPayload*>(event->m_pPayload) : nullptr;
}

bool IsFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}
} // namespace

CNetworkGameController::~CNetworkGameController()
{
    RegisterGlobalObservers(nullptr);
}

uint32_t CNetworkGameController::ReduceSeed(uint32_t seed)
{
    const uint32_t reduced = seed % 2147483647u;
    return reduced == 0 ? 1u : reduced;
}

void CNetworkGameController::Refuse(uint32_t kind, const char* why) const
{
    // A peer that keeps sending the same bad event is heard once a match.
    const size_t bit = kind <= kLastNetworkEventType ? kind : 0;
    if (m_RefusalLogged.test(bit))
        return;
    m_RefusalLogged.set(bit);
    LOG_ERROR("Refused the opponent's network event %u for side %d: %s (further ones of this kind are dropped "
              "without a word)",
              kind, m_Side, why);
}

CBaseTower* CNetworkGameController::FindTower(uint32_t kind, uint32_t id) const
{
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    CBaseTower* tower =
        side != nullptr && side->m_pTowerManager != nullptr ? side->m_pTowerManager->GetTowerByID(id) : nullptr;
    if (tower == nullptr)
        Refuse(kind, "no tower of the side has its id");
    return tower;
}

CAircraft* CNetworkGameController::FindAircraft(uint32_t kind, uint32_t id) const
{
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    CBaseTower* tower =
        side != nullptr && side->m_pAircraftManager != nullptr ? side->m_pAircraftManager->GetTowerByID(id) : nullptr;
    auto* aircraft = dynamic_cast<CAircraft*>(tower);
    if (aircraft == nullptr)
        Refuse(kind, "no aircraft of the side has its id");
    return aircraft;
}

CVec2 CNetworkGameController::GetMapCentre() const
{
    if (m_pGame == nullptr)
        return CVec2();
    const auto area = m_pGame->GetMapArea();
    return CVec2(MATHS::lerp(area.first.first, area.first.second, 0.5f),
                 MATHS::lerp(area.second.first, area.second.second, 0.5f));
}

void CNetworkGameController::UsePowerTrackerOfCategory(uint32_t category)
{
    CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    if (profile == nullptr)
        return;
    for (auto& [type, tracker] : profile->m_PowerTrackers)
    {
        if (tracker.Category() == category)
        {
            tracker.Use(true);
            return;
        }
    }
}

void CNetworkGameController::FixedProcess(const SGameTime& time)
{
    // The copy earns its income whatever its state: the opponent's own client pays it so.
    CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    const CGameRules* rules = m_pGame != nullptr ? m_pGame->GetGameRules() : nullptr;
    if (profile == nullptr || rules == nullptr)
        return;
    const double interval = rules->GetInfo().GiveCashTimer;
    if (!(interval >= 0.0))
        return;
    m_NetworkIncomeTimer += time.fDeltaTime;
    if (m_NetworkIncomeTimer < interval)
        return;
    m_NetworkIncomeTimer -= interval;
    profile->AddMoney(profile->CalculateIncome(), MS_IncomeTick);
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    CEventManager::SendEvent(side != nullptr ? side->m_pEventManager : nullptr, std::make_unique<CCashBonusGiven>());
}

void CNetworkGameController::RegisterGlobalObservers(CEventManager* manager)
{
    m_pEventManager = manager;
    CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentBuiltATower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSoldATower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentUpgradedATower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentTowerTargetModeChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentTowerSwitchedHand>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentFlightPathChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentUsedAbility>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentTargetPositionChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentMovementPositionChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentPatrolPositionChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRedeploy>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentOverclock>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentCollectedCollectable>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSentQuibWave>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSentCardQuibWave>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRemovedQuibWave>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentCardsChanged>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_SpectatorStats>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDied>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentSurrendered>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_HostStartingARound>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRoundComplete>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerBoost>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentActivatedQuibBoost>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerMegaBoost>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_DisconnectHostResume>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDeclaredEmptyRegions>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentDeclaredLoadout>>::Subscribe(manager);
    CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>::Subscribe(manager);
}

// ---------------------------------------------------------------------------------------------
// Board actions

void FireOverclockTask(CGameSystemPointers* pointers, CBaseTower* tower, CWeapon* weapon, const CVec2& offset)
{
    if (pointers == nullptr || tower == nullptr || weapon == nullptr || pointers->m_pWeaponFactory == nullptr ||
        pointers->m_pWeaponTaskManager == nullptr)
        return;
    // The tower's stats as they stand now.
    const CModifierStack modifiers = tower->m_ModifierStack;
    tWeaponTaskList tasks;
    pointers->m_pWeaponFactory->ConstructTasksForWeapon(weapon, tasks, &pointers->m_pWeaponTaskManager->GetPool());
    for (tWeaponTaskPtr& owned : tasks)
    {
        CWeaponTask* task = owned.get();
        if (task == nullptr)
            continue;
        task->SetWeapon(weapon);
        task->SetUserTower(tower);
        task->m_ModifierStack = modifiers;
        task->m_bCanHitCamo = task->m_ModifierStack.CalculateCanTargetCamo(task->m_bCanHitCamo);
        pointers->m_pWeaponTaskManager->Add(std::move(owned));
        // The overclock aims where the sender's did.
        if (auto* overclock = dynamic_cast<COverclockTowerTask*>(task))
        {
            overclock->m_bTargetChosen = true;
            overclock->m_TargetPosition = tower->GetXY() + offset;
        }
        task->FireAt(nullptr, tower->GetLaunchPosition(), CVec2(1.0f, 0.0f));
    }
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentBuiltATower>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentBuiltATower>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr || side->m_pTowerFactory == nullptr || side->m_pTowerManager == nullptr)
        return;
    CTowerManager* towers = side->m_pTowerManager;
    CGameProfile* profile = side->m_pGameProfile;

    // The peer's numbers: a finite point, levels a tower can have, an id not yet used.
    if (!IsFinite(payload->x, payload->y) || std::fabs(payload->x) > 4096.0f || std::fabs(payload->y) > 4096.0f)
    {
        Refuse(eNET_OpponentBuiltATower, "its position is not a point of the map");
        return;
    }
    if (payload->path0Level > kMaxUpgradeLevel || payload->path1Level > kMaxUpgradeLevel)
    {
        Refuse(eNET_OpponentBuiltATower, "its upgrade levels are beyond any tower's");
        return;
    }
    if (payload->towerId == 0 || towers->GetTowerByID(payload->towerId) != nullptr)
    {
        Refuse(eNET_OpponentBuiltATower, "its tower id is 0 or taken");
        return;
    }

    // The tower from its definition; a type this client does not know builds nothing. The table
    // names a value by its highest bit, so the name must give the very value back.
    CTowerFactory* factory = side->m_pTowerFactory;
    const std::string name = factory->FlagToString(CTowerFactory::eCategory_TowerType, payload->towerType);
    const bool known = !name.empty() && name != "INVALID" &&
                       factory->StringToFlag(CTowerFactory::eCategory_TowerType, name) == payload->towerType;
    CBaseTower* tower = known ? factory->Construct(name + ".tower") : nullptr;
    if (tower == nullptr)
    {
        Refuse(eNET_OpponentBuiltATower, "its tower type names no definition");
        return;
    }
    tower->SetGameSystemPointers(side);

    // Where, who and what it cost.
    const CVec2 centre = GetMapCentre();
    tower->SetXY(payload->x + centre.x, payload->y + centre.y);
    tower->m_Id = payload->towerId;
    tower->m_TotalSpend = payload->spend;

    // Where this copy's map allows it, and paid from this copy's money, as the sender's was.
    CMapMaskModifier* terrain = nullptr;
    if (side->m_pMap != nullptr && !side->m_pMap->CanPlaceTower(tower, &terrain))
    {
        delete tower;
        Refuse(eNET_OpponentBuiltATower, "its position is off the side's placement mask");
        return;
    }
    if (profile != nullptr && profile->GetMoney() < static_cast<double>(payload->spend))
    {
        delete tower;
        Refuse(eNET_OpponentBuiltATower, "the side cannot have paid for it");
        return;
    }
    if (profile != nullptr)
        profile->RemoveMoney(static_cast<double>(payload->spend));
    if (terrain != nullptr)
        towers->AddOnTerrain(tower, terrain);
    else
        towers->Add(tower);

    // Its aircraft start at the tower, heading up.
    if (!tower->m_Aircraft.empty())
    {
        tower->SetAircraftPosition(tower->GetXY());
        tower->SetAircraftAngle(90.0f);
        if (side->m_pAircraftManager != nullptr)
            side->m_pAircraftManager->AddAllAircraftBeingPlaced();
    }

    // Limited and inventory towers are used up as on the sender's side.
    if (profile != nullptr)
    {
        if (profile->GetLimitedTowersRemaining(payload->towerType) != 0)
            profile->UseLimitedTower(payload->towerType);
        profile->TryUseInventoryTower(payload->towerType);
    }
    if (side->m_pPlayerProfile != nullptr)
        side->m_pPlayerProfile->TryUseInventoryTower(payload->towerType);

    // The seed, set once the tower is in as the sender's side sets it; the aircraft take the
    // sender's ids and the seed, as far as the list goes.
    const uint32_t seed = ReduceSeed(payload->seed);
    tower->m_RandomSeed = seed;
    for (size_t i = 0; i < tower->m_Aircraft.size() && i < payload->childTowerIds.size(); ++i)
    {
        if (tower->m_Aircraft[i] == nullptr)
            continue;
        tower->m_Aircraft[i]->m_RandomSeed = seed;
        tower->m_Aircraft[i]->m_Id = payload->childTowerIds[i];
    }
    for (CBaseTower* child : tower->m_ChildTowers)
    {
        if (child != nullptr)
            child->m_RandomSeed = seed;
    }

    // Nothing is being placed on this copy; the tower joins the draw order.
    towers->ClearTowersBeingPlaced();
    if (side->m_pAircraftManager != nullptr)
        side->m_pAircraftManager->ClearTowersBeingPlaced();
    towers->ClearSelected();
    towers->DrawSortTowers();
    tower->SetupAircraft();

    // A manual tower starts with a target beside it.
    if (tower->m_TargetMode == kTargetMode_ManualActive)
        tower->SetManualTargetPosition(CVec2(tower->GetX(), tower->GetY() - 1.0f), true);
    else if (tower->m_TargetMode == kTargetMode_ManualPassive)
        tower->SetManualTargetPosition(CVec2(tower->GetX() + 1.0f, tower->GetY()), true);

    // The levels it was bought at; the spend already holds their price.
    const uint32_t levels[2] = {payload->path0Level, payload->path1Level};
    for (unsigned int path = 0; path < 2; ++path)
    {
        while (tower->m_UpgradeLevels[path] < levels[path])
        {
            if (!towers->UpgradeTower(tower, path, false, true, true))
                break;
        }
    }

    towers->PlacedTower();
    m_pGame->AddTowerBuildSparkles(tower);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentSoldATower>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentSoldATower>(event);
    if (payload == nullptr || m_pGame == nullptr)
        return;
    // A placement cancelled before its drop is told too, with an id this copy never saw: quietly
    // nothing to remove.
    CGameSystemPointers* owner = m_pGame->GetGameSystemPointers();
    CBaseTower* tower = owner != nullptr && owner->m_pTowerManager != nullptr
                            ? owner->m_pTowerManager->GetTowerByID(payload->towerId)
                            : nullptr;
    if (tower == nullptr || tower->m_bMarkedForRemoval)
        return;
    m_pGame->AddTowerDeathSparkles(tower);

    // The copy is refunded as the sender was, so both clients' money agree between ticks.
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    CGameProfile* profile = m_pGame->GetGameProfile();
    const CGameRules* rules = m_pGame->GetGameRules();
    if (profile != nullptr && rules != nullptr && side != nullptr && side->m_pTowerFactory != nullptr)
    {
        STowerInfo* info = side->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
        profile->AddMoney(static_cast<double>(rules->CalculateTowerSellPrice(tower, info, profile->m_CurrentRound)),
                          MS_SellTower);
    }
    tower->m_bSendRemovalToOpponent = false;
    tower->m_bMarkedForRemoval = true;
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentUpgradedATower>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentUpgradedATower>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr || side->m_pTowerManager == nullptr)
        return;
    // A loop of 65535 levels is no upgrade.
    if (payload->path0Level > kMaxUpgradeLevel || payload->path1Level > kMaxUpgradeLevel)
    {
        Refuse(eNET_OpponentUpgradedATower, "its upgrade levels are beyond any tower's");
        return;
    }
    CBaseTower* tower = FindTower(eNET_OpponentUpgradedATower, payload->towerId);
    if (tower == nullptr)
        return;

    // Up to the sent levels, each upgrade's price added to the tower's spend and charged.
    const uint32_t spentBefore = tower->m_TotalSpend;
    const uint32_t levels[2] = {payload->path0Level, payload->path1Level};
    for (unsigned int path = 0; path < 2; ++path)
    {
        while (tower->m_UpgradeLevels[path] < levels[path])
        {
            if (!side->m_pTowerManager->UpgradeTower(tower, path, true, true, true))
                break;
        }
    }
    if (side->m_pGameProfile != nullptr && tower->m_TotalSpend > spentBefore)
        side->m_pGameProfile->RemoveMoney(static_cast<double>(tower->m_TotalSpend - spentBefore));

    // The new seed for the tower and its aircraft.
    const uint32_t seed = ReduceSeed(payload->seed);
    tower->m_RandomSeed = seed;
    for (CBaseTower* aircraft : tower->m_Aircraft)
    {
        if (aircraft != nullptr)
            aircraft->m_RandomSeed = seed;
    }
    for (CBaseTower* child : tower->m_ChildTowers)
    {
        if (child != nullptr)
            child->m_RandomSeed = seed;
    }
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentTowerTargetModeChanged>* event,
                                         bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentTowerTargetModeChanged>(event);
    if (payload == nullptr)
        return;
    CBaseTower* tower = FindTower(eNET_OpponentTowerTargetModeChanged, payload->towerId);
    if (tower == nullptr)
        return;
    // Only a mode the tower offers.
    const auto& modes = tower->m_AvailableTargetModes;
    if (!modes.empty() && std::find(modes.begin(), modes.end(), payload->targetMode) == modes.end())
    {
        Refuse(eNET_OpponentTowerTargetModeChanged, "the tower has no such target mode");
        return;
    }
    tower->SetTargetMode(payload->targetMode, true);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentTowerSwitchedHand>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentTowerSwitchedHand>(event);
    if (payload == nullptr)
        return;
    CBaseTower* tower = FindTower(eNET_OpponentTowerSwitchedHand, payload->towerId);
    if (tower != nullptr && tower->m_bCanSwitchHand && tower->m_bHandSwitched != payload->hand)
        tower->SwitchHand();
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentFlightPathChanged>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentFlightPathChanged>(event);
    if (payload == nullptr)
        return;
    CAircraft* aircraft = FindAircraft(eNET_OpponentFlightPathChanged, payload->towerId);
    if (aircraft == nullptr)
        return;
    // Following a path, the value is a path: one of the three shapes.
    if (aircraft->m_FlightMode == CAircraft::eFlightMode_FollowPath)
    {
        if (payload->flightMode > CAircraftManager::eFlightPath_Circle)
        {
            Refuse(eNET_OpponentFlightPathChanged, "no flight path has its number");
            return;
        }
        aircraft->SwitchToPath(static_cast<int>(payload->flightMode), false);
        return;
    }
    // Otherwise a flight mode: a single one of the six.
    const uint32_t mode = payload->flightMode;
    if (mode == 0 || mode > CAircraft::eFlightMode_Pursuit || (mode & (mode - 1)) != 0)
    {
        Refuse(eNET_OpponentFlightPathChanged, "no flight mode has its value");
        return;
    }
    aircraft->m_PatrolPointA = aircraft->GetXY();
    aircraft->m_PatrolPointB = aircraft->GetXY();
    aircraft->m_PatrolIndex = 0;
    aircraft->SetFlightMode(mode, true);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentSyncRetrieved>(event);
    CGameProfile* profile = m_pGame != nullptr ? m_pGame->GetGameProfile() : nullptr;
    if (payload == nullptr || profile == nullptr)
        return;
    if (payload->lives < 0 || payload->lives > kMaxLives)
    {
        Refuse(eNET_OpponentSyncRetrieved, "its lives are out of range");
        return;
    }
    // The lives alone: the side's loss is the opponent's own word ("PD").
    profile->m_Health = payload->lives;
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentUsedAbility>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentUsedAbility>(event);
    if (payload == nullptr)
        return;
    CBaseTower* tower = payload->aircraft ? FindAircraft(eNET_OpponentUsedAbility, payload->towerId)
                                          : FindTower(eNET_OpponentUsedAbility, payload->towerId);
    if (tower == nullptr || payload->slot >= tower->m_WeaponSlots.size() || !tower->m_WeaponSlots[payload->slot])
        return;
    CWeapon* weapon = tower->m_WeaponSlots[payload->slot]->GetWeapon();
    if (weapon == nullptr || weapon->m_Type == kWeaponType_Redeploy || weapon->m_Type == kWeaponType_Overclock)
        return;
    weapon->BeginFiring(nullptr);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentTargetPositionChanged>* event,
                                         bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentTargetPositionChanged>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr || side->m_pTowerManager == nullptr)
        return;
    if (!IsFinite(payload->position.x, payload->position.y))
    {
        Refuse(eNET_OpponentTargetPositionChanged, "its point is not finite");
        return;
    }
    if (FindTower(eNET_OpponentTargetPositionChanged, payload->towerId) == nullptr)
        return;
    side->m_pTowerManager->ApplyReceivedTargetChange(*payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentMovementPositionChanged>* event,
                                         bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentMovementPositionChanged>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr || side->m_pAircraftManager == nullptr)
        return;
    if (!IsFinite(payload->position.x, payload->position.y))
    {
        Refuse(eNET_OpponentMovementPositionChanged, "its point is not finite");
        return;
    }
    if (FindAircraft(eNET_OpponentMovementPositionChanged, payload->towerId) == nullptr)
        return;
    side->m_pAircraftManager->ApplyOpponentMovementTarget(*payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentPatrolPositionChanged>* event,
                                         bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentPatrolPositionChanged>(event);
    if (payload == nullptr)
        return;
    if (!IsFinite(payload->x1, payload->y1) || !IsFinite(payload->x2, payload->y2))
    {
        Refuse(eNET_OpponentPatrolPositionChanged, "its points are not finite");
        return;
    }
    CAircraft* aircraft = FindAircraft(eNET_OpponentPatrolPositionChanged, payload->towerId);
    if (aircraft == nullptr)
        return;
    const CVec2 base = aircraft->GetUserTower() != nullptr ? aircraft->GetUserTower()->GetXY() : CVec2();
    aircraft->m_PatrolPointA = CVec2(base.x + payload->x1, base.y + payload->y1);
    aircraft->m_PatrolPointB = CVec2(base.x + payload->x2, base.y + payload->y2);
    aircraft->m_PatrolIndex = 0;
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentRedeploy>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentRedeploy>(event);
    if (payload == nullptr)
        return;
    if (!IsFinite(payload->x, payload->y) || std::fabs(payload->x) > 4096.0f || std::fabs(payload->y) > 4096.0f)
    {
        Refuse(eNET_OpponentRedeploy, "its destination is not a point of the map");
        return;
    }
    CAircraft* aircraft = FindAircraft(eNET_OpponentRedeploy, payload->towerId);
    if (aircraft == nullptr || FindTower(eNET_OpponentRedeploy, payload->movedTowerId) == nullptr)
        return;

    // The first ready redeploy weapon cools down.
    for (const auto& slot : aircraft->m_WeaponSlots)
    {
        CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr || weapon->m_Type != kWeaponType_Redeploy || weapon->m_State == CWeapon::eState_Cooldown)
            continue;
        weapon->EnterCooldown();
        break;
    }

    // The order: carry the tower to the point relative to the aircraft's own tower.
    const CVec2 base = aircraft->GetUserTower() != nullptr ? aircraft->GetUserTower()->GetXY() : CVec2();
    aircraft->StartRedeploy(payload->movedTowerId, CVec2(base.x + payload->x, base.y + payload->y));
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentOverclock>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentOverclock>(event);
    if (payload == nullptr)
        return;
    if (!IsFinite(payload->x, payload->y))
    {
        Refuse(eNET_OpponentOverclock, "its point is not finite");
        return;
    }
    CBaseTower* tower = FindTower(eNET_OpponentOverclock, payload->towerId);
    if (tower == nullptr)
        return;
    // The tower's overclock weapon fires at the point as the sender's did.
    for (const auto& slot : tower->m_WeaponSlots)
    {
        CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr || weapon->m_Type != kWeaponType_Overclock)
            continue;
        FireOverclockTask(m_pGame->GetGameSystemPointers(), tower, weapon, CVec2(payload->x, payload->y));
        weapon->EnterCooldown();
        return;
    }
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentCollectedCollectable>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentCollectedCollectable>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr)
        return;
    // Ids that name no collectable of the side are refused there; the pending list is capped.
    CCollectableTask::CollectReceived(*side, payload->ids);
}

bool CNetworkGameController::IsPlayablePower(const SOpponentPlayedAPower& payload)
{
    return payload.powerType < kPowerTypeCount && payload.powerType != kPowerType_Blank &&
           (payload.targetSide == 0 || payload.targetSide == 1) && IsFinite(payload.x, payload.y);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentPlayedAPower>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentPlayedAPower>(event);
    if (payload == nullptr || m_pGame == nullptr)
        return;
    // The peer's numbers index our tables: check them before anything fires.
    if (!IsPlayablePower(*payload))
    {
        LOG_ERROR("Refused the opponent's power %llu at side %d: no such power or side",
                  static_cast<unsigned long long>(payload->powerType), payload->targetSide);
        return;
    }
    CGameSystemPointers* side = m_pGame->GetGameSystemPointers();
    CGameProfile* profile = m_pGame->GetGameProfile();
    if (side == nullptr || side->m_pPowerFactory == nullptr || profile == nullptr)
    {
        LOG_ERROR("The opponent's power %llu has no power factory to fire it",
                  static_cast<unsigned long long>(payload->powerType));
        return;
    }

    // The sender's position is relative to its map area's centre; ours is added back.
    const CVec2 centre = GetMapCentre();
    const CVec2 position(payload->x + centre.x, payload->y + centre.y);
    side->m_pPowerFactory->FirePowerTasks(payload->powerType, position, profile->m_PlayerIndex, payload->targetSide,
                                          payload->seed, false);

    // The opponent's hand is empty again, and the use counts against the power.
    if (CTowerManager* towers = side->m_pTowerManager)
    {
        towers->ClearTowersBeingPlaced();
        towers->ClearSelected();
    }
    const auto tracker = profile->m_PowerTrackers.find(payload->powerType);
    if (tracker != profile->m_PowerTrackers.end())
        tracker->second.Use(true);
}

// ---------------------------------------------------------------------------------------------
// Match flow

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SGameNetTick>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleGameNetTick(m_Side, payload->tick);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentSentQuibWave>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentSentQuibWave>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleSentQuibWave(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentSentCardQuibWave>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentSentCardQuibWave>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleSentCardQuibWave(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentRemovedQuibWave>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentRemovedQuibWave>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleRemovedQuibWave(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentDied>* /*event*/, bool& /*handled*/)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleDied(m_Side);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* /*event*/, bool& /*handled*/)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleDisconnected(m_Side);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone>* /*event*/, bool& /*handled*/)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleDisconnectGone(m_Side);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentSurrendered>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentSurrendered>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleSurrendered(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_HostStartingARound>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SHostStartingARound>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleHostStartingARound(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentRoundComplete>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentRoundComplete>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleRoundComplete(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentActivatedTowerBoost>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentActivatedTowerBoost>(event);
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleActivatedTowerBoost(m_Side, payload != nullptr ? *payload : SOpponentActivatedTowerBoost());
    UsePowerTrackerOfCategory(kPowerCategory_Tower);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentActivatedQuibBoost>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentActivatedQuibBoost>(event);
    if (m_pDelegate != nullptr)
        m_pDelegate->HandleActivatedQuibBoost(m_Side, payload != nullptr ? *payload : SOpponentActivatedQuibBoost());
    UsePowerTrackerOfCategory(kPowerCategory_Quib);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentActivatedTowerMegaBoost>* event,
                                         bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentActivatedTowerMegaBoost>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleActivatedTowerMegaBoost(m_Side, *payload);
    UsePowerTrackerOfCategory(kPowerCategory_Tower);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_DisconnectHostResume>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SDisconnectHostResume>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleDisconnectHostResume(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentLoaded>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleLoaded(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredEmptyRegions>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentDeclaredEmptyRegions>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleDeclaredEmptyRegions(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredLoadout>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentDeclaredLoadout>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleDeclaredLoadout(m_Side, *payload);
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentRoundLimitHit>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentRoundLimitHit>(event);
    if (m_pDelegate != nullptr && payload != nullptr)
        m_pDelegate->HandleRoundLimitHit(m_Side, *payload);
}

// ---------------------------------------------------------------------------------------------
// Re-raised

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_OpponentCardsChanged>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SOpponentCardsChanged>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr)
        return;
    // The names are the peer's word: one this client's card list lacks goes on as an empty slot,
    // so nothing that mirrors the hand ever looks it up. An empty name is the sender's empty slot.
    CBattleCardDataList* list = side->m_pBattleCardDataList;
    std::vector<std::string> cards = payload->cards;
    for (std::string& name : cards)
    {
        if (name.empty())
            continue;
        if (list == nullptr || !list->IsCacheBuilt() || list->GetInfo(name, false) == nullptr)
        {
            Refuse(eNET_OpponentCardsChanged, "a card of the hand is not in the card list; its slot shows none");
            name.clear();
        }
    }
    // Every card has a lock flag (none listed reads as none locked).
    std::vector<bool> locked(payload->locked.begin(), payload->locked.end());
    if (!locked.empty())
        locked.resize(cards.size(), false);
    if (m_Side == 0)
        CEventManager::SendEvent(side->m_pEventManager,
                                 std::make_unique<CCardHandChangedEvent0>(std::move(cards), locked));
    else if (m_Side == 1)
        CEventManager::SendEvent(side->m_pEventManager,
                                 std::make_unique<CCardHandChangedEvent1>(std::move(cards), locked));
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SCannedChatMessage>(event);
    CGameSystemPointers* side = m_pGame != nullptr ? m_pGame->GetGameSystemPointers() : nullptr;
    if (payload == nullptr || side == nullptr)
        return;
    CEventManager::SendEvent(side->m_pEventManager,
                             std::make_unique<CCannedChatMessageEvent>(payload->pack, payload->message));
}

void CNetworkGameController::HandleEvent(CGameNetworkEvent<eNET_SpectatorStats>* event, bool& /*handled*/)
{
    const auto* payload = PayloadOf<SSpectatorStats>(event);
    if (payload == nullptr)
        return;
    CEventManager::SendEvent(m_pEventManager,
                             std::make_unique<CLiveStatsChangedEvent>(static_cast<int32_t>(payload->views),
                                                                      static_cast<int32_t>(payload->likes)));
}
