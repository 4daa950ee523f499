#include "Game/Screens/Generic/Game/TowerPlacement.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/TowerMovedEvent.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Screens.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

namespace tower_placement
{
namespace
{
const CRGBA kAllowedColour(0, 0, 0, 64);
const CRGBA kRefusedColour(255, 0, 0, 64);

bool IsSandbox(const CGameRules* rules)
{
    return rules != nullptr && rules->GetInfo().SandboxGame == 1;
}

void SaveProfile(CPlayerProfileV1& player, CBaseFileIO* fileIO)
{
    // Upload level 1: the save itself decides when the cloud copy follows.
    player.SetUploadMethod(eUpload_None);
    player.Save(fileIO, nullptr);
}
} // namespace

bool is_ordinary_selectable_tower(const CBaseTower& tower)
{
    return !tower.m_bFireWeaponAndDestroy && !IsPowerType(tower.m_TowerType) && !tower.m_bMarkedForRemoval;
}

// --- Making and moving ---

CBaseTower* make_tower(STowerInfo& definition, CTowerFactory& factory, CTowerManager& towers, const CVec2& position,
                       const int* forcedLevels)
{
    CBaseTower* tower = factory.Instantiate(&definition);
    if (tower == nullptr)
        return nullptr;
    towers.AddTowerBeingPlaced(tower);
    tower->SetSelected(true);
    tower->SetAircraftAngle(90.0f);
    force_upgrade_tower_during_construction(*tower, towers, forcedLevels);
    set_tower_position(*tower, position);
    return tower;
}

SPlaceTest move_tower(CInput& input, CEventManager& events, CMap& map, const std::vector<RectStruct>& deadZones,
                      CBaseTower& tower, eControlScheme scheme, bool fine, CVec2& lastPointer)
{
    // 1. Where the pointer is; fine movement measures from the press.
    const CVec2 pointer = get_input_pos(input, scheme);
    if (fine && input.IsTouch(0, TOUCHSTATE_BEGAN))
        lastPointer = pointer;

    // 2. Follow it, and test the new spot.
    set_tower_position(tower, get_input_tower_pos(tower.GetXY(), pointer, lastPointer, fine));
    const SPlaceTest test = can_place(tower, map, deadZones);
    update_tower_can_place(tower, test.allowed);
    lastPointer = pointer;

    // 3. The tower's aircraft and the HUD hear of it at once.
    CEventManager::SendEvent(&events, std::make_unique<CTowerMovedEvent>(&tower, false));
    return test;
}

void set_tower_position(CBaseTower& tower, const CVec2& point)
{
    tower.SetXY(point);
    tower.SetAircraftPosition(point);
    // A manual aim starts just beside the tower, so it has a direction from the first frame.
    if (tower.m_TargetMode == kTargetManualActive)
        tower.SetManualTargetPosition(CVec2(point.x, point.y - 1.0f), false);
    else if (tower.m_TargetMode == kTargetManualPassive)
        tower.SetManualTargetPosition(CVec2(point.x + 1.0f, point.y), false);
}

CVec2 get_input_tower_pos(const CVec2& towerPosition, const CVec2& pointer, const CVec2& lastPointer, bool fine)
{
    if (!fine)
        return pointer;
    return CVec2(towerPosition.x + (pointer.x - lastPointer.x) * kFineMovementScale,
                 towerPosition.y + (pointer.y - lastPointer.y) * kFineMovementScale);
}

// --- Queries ---

bool is_in_dead_zone(const CVec2& point, const std::vector<RectStruct>& deadZones)
{
    return std::any_of(deadZones.begin(), deadZones.end(),
                       [&](const RectStruct& zone) { return PointWithinRect(point, zone); });
}

SPlaceTest can_place(CBaseTower& tower, CMap& map, const std::vector<RectStruct>& deadZones)
{
    if (is_in_dead_zone(tower.GetXY(), deadZones))
        return {};
    SPlaceTest test;
    test.allowed = map.CanPlaceTower(&tower, &test.modifier);
    return test;
}

void update_tower_can_place(CBaseTower& tower, bool allowed)
{
    tower.SetRangeIndicatorColour(allowed ? kAllowedColour : kRefusedColour);
}

CVec2 get_input_pos(const CInput& input, eControlScheme scheme)
{
    return input.GetPosition(0, scheme == eControlScheme_PointAndClick ? TOUCHTYPE_HOVER : TOUCHTYPE_CURRENT);
}

bool is_input_moving_tower(const CInput& input, eControlScheme scheme)
{
    const eTouchState moving = scheme == eControlScheme_PointAndClick
                                   ? static_cast<eTouchState>(TOUCHSTATE_HOVER | TOUCHSTATE_DOWN | TOUCHSTATE_BEGAN)
                                   : static_cast<eTouchState>(TOUCHSTATE_DOWN | TOUCHSTATE_BEGAN);
    // A release ends the movement, also when its press began in the same frame (a quick click).
    return input.IsTouch(0, moving) && !input.IsTouch(0, TOUCHSTATE_ENDED);
}

bool is_input_placing_multiple(const CInput& input)
{
    return input.IsKey(SPECIAL_KEY_SHIFT, KEYSTATE_HELD);
}

unsigned int calculate_tower_cost(CBaseTower& tower, const CGameRules& rules, int round, unsigned int cost, bool fixed)
{
    return fixed ? cost : rules.CalculateTowerBuyPrice(&tower, cost, round);
}

// --- Buying ---

SBuyOutcome buy_tower(CGameSystemPointers& pointers, CGameScreen& gameScreen, CBaseTower& tower, unsigned int cost,
                      bool withEnergy)
{
    CGameProfile* profile = pointers.m_pGameProfile;
    CPlayerProfileV1* player = pointers.m_pPlayerProfile;
    const CGameRules* rules = gameScreen.GetGameRules();
    if (rules == nullptr)
        rules = pointers.m_pGameRules;
    if (profile == nullptr || rules == nullptr)
    {
        LOG_ERROR("buy_tower: the side has no game profile or rules");
        return {};
    }

    // 1. The price under the round rule; an energy price stays as given.
    SBuyOutcome outcome;
    outcome.cost = withEnergy ? cost : rules->CalculateTowerBuyPrice(&tower, cost, profile->m_CurrentRound);

    // 2. A sandbox charges nothing but keeps the cost for the sell price.
    if (IsSandbox(rules))
    {
        tower.m_TotalSpend = outcome.cost;
        outcome.result = eBuyResult::Free;
        return outcome;
    }

    // 3. The match inventory comes before the player's own; only the latter is saved.
    if (profile->TryUseInventoryTower(tower.m_TowerType))
    {
        outcome.result = eBuyResult::Free;
        return outcome;
    }
    if (player != nullptr && player->TryUseInventoryTower(tower.m_TowerType))
    {
        SaveProfile(*player, pointers.m_pFileIO);
        outcome.result = eBuyResult::Free;
        return outcome;
    }

    // 4. Bought: a side that cannot pay gets nothing. The energy spend clamps at 0, so without
    // this check a short player would get the tower for what they had.
    const bool affordable = withEnergy ? player != nullptr && player->m_uEnergy >= outcome.cost
                                       : profile->GetMoney() >= static_cast<double>(outcome.cost);
    if (!affordable)
        return outcome;
    outcome.result = eBuyResult::Paid;
    tower.m_TotalSpend = outcome.cost;
    if (profile->IsLimitedTower(tower.m_TowerType))
        profile->UseLimitedTower(tower.m_TowerType);
    if (outcome.cost == 0)
        return outcome;

    // 5. The payment.
    if (withEnergy)
    {
        const CTowerFactory* factory = pointers.m_pTowerFactory;
        const std::string name =
            factory != nullptr ? factory->FlagToString(CTowerFactory::eCategory_TowerType, tower.m_TowerType) : "";
        player->SpendEnergy(outcome.cost, name + " Tower");
        CEventManager::SendEvent(pointers.m_pEventManager, std::make_unique<CEnergyUpdated>(player->m_uEnergy));
        SaveProfile(*player, pointers.m_pFileIO);
    }
    else
    {
        profile->RemoveMoney(static_cast<double>(outcome.cost));
    }
    return outcome;
}

void complete_placement(CGameSystemPointers& pointers, CGame* game, CBaseTower& tower, CMapMaskModifier* modifier,
                        bool free)
{
    CTowerManager* towers = pointers.m_pTowerManager;
    CAircraftManager* aircraft = pointers.m_pAircraftManager;
    if (towers == nullptr)
    {
        LOG_ERROR("complete_placement: the side has no tower manager");
        return;
    }

    // 1. Added to the side, listed first on the terrain that allowed it; the side's game tells
    // the opponent of the new tower.
    update_tower_can_place(tower, true);
    if (modifier != nullptr)
        towers->AddOnTerrain(&tower, modifier);
    else
        towers->Add(&tower);
    if (!tower.m_Aircraft.empty() && aircraft != nullptr)
        aircraft->AddAllAircraftBeingPlaced();

    // 2. Nothing is being placed any more.
    clear_manager_placement(*towers, aircraft != nullptr ? static_cast<CTowerManager&>(*aircraft) : *towers);

    // 3. Sound, draw order, modifiers and aircraft.
    towers->PlacedTower();
    towers->DrawSortTowers();
    tower.m_ModifierStack.SubscribeToEvents();
    tower.SetupAircraft();

    // 4. The sparkles, and an agent's experience when it was paid for.
    if (game != nullptr)
        game->AddTowerBuildSparkles(&tower);
    if (tower.m_bIsAgent && !free)
        towers->AddAgentXp(tower.m_TowerType, 1);
}

SBuyOutcome buy_and_complete_placement(CGameSystemPointers& pointers, CGameScreen& gameScreen, CBaseTower& tower,
                                       CMapMaskModifier* modifier, unsigned int cost, bool withEnergy)
{
    const SBuyOutcome outcome = buy_tower(pointers, gameScreen, tower, cost, withEnergy);
    if (outcome.IsBought())
        complete_placement(pointers, gameScreen.GetSideGame(gameScreen.GetLocalSideIndex()), tower, modifier,
                           outcome.IsFree());
    return outcome;
}

bool can_place_another_tower(CGameSystemPointers& pointers, const CInput& input, CBaseTower& placed, unsigned int cost,
                             bool withEnergy)
{
    const CGameRules* rules = pointers.m_pGameRules;
    const CGameProfile* profile = pointers.m_pGameProfile;
    const CPlayerProfileV1* player = pointers.m_pPlayerProfile;
    if (rules == nullptr || profile == nullptr)
        return false;
    const uint64_t type = placed.m_TowerType;

    // 1. Cards and the "DodaRerozo" never repeat; others need Shift unless they always may.
    if (rules->GetInfo().UseCards || type == kDodaRerozo)
        return false;
    if (!placed.m_bCanBePlacedMultipleTimes && !is_input_placing_multiple(input))
        return false;

    // 2. What the next one would take.
    const bool inInventory =
        (player != nullptr && player->GetInventoryTowerCount(type) > 0) || profile->GetInventoryTowerCount(type) > 0;
    const bool affordable =
        withEnergy ? player != nullptr && player->m_uEnergy >= cost : profile->GetMoney() >= static_cast<double>(cost);
    const bool capped = profile->IsLimitedTower(type);
    const int remaining = profile->GetLimitedTowersRemaining(type);

    // 3. A free price with nothing to take it from ends the run.
    if (cost == 0 && !inInventory && !capped)
        return false;
    return (affordable && (!capped || remaining != 0)) || IsSandbox(rules);
}

void force_upgrade_tower_during_construction(CBaseTower& tower, CTowerManager& towers, const int* levels)
{
    if (levels == nullptr)
        return;
    for (unsigned int path = 0; path < 2; ++path)
    {
        if (levels[path] <= 0)
            continue;
        while (tower.m_UpgradeLevels[path] < static_cast<uint32_t>(levels[path]))
        {
            const uint32_t before[2] = {tower.m_UpgradeLevels[0], tower.m_UpgradeLevels[1]};
            towers.UpgradeTower(&tower, path, false, false, false);
            if (tower.m_UpgradeLevels[0] == before[0] && tower.m_UpgradeLevels[1] == before[1])
            {
                LOG_ERROR("Invalid force upgrade level (%d-%d) for tower specified", levels[0], levels[1]);
                break;
            }
        }
    }
}

// --- Ending ---

void clear_manager_placement(CTowerManager& towers, CTowerManager& aircraft)
{
    towers.ClearTowersBeingPlaced();
    towers.ClearSelected();
    aircraft.ClearTowersBeingPlaced();
}

void cancel_placement(CTowerManager& towers, CTowerManager& aircraft, CEventManager* events, CBaseTower* tower)
{
    clear_manager_placement(towers, aircraft);
    if (tower == nullptr)
        return;

    // The side's game tells the opponent of the flagged removal.
    CEventManager::SendEvent(events, std::make_unique<CTowerRemovedEvent>(tower, true));
    CEventManager::SendEvent(events, std::make_unique<CTowerPlacementDone>(tower, false, false));

    // The aircraft outlive their link to the tower only until they are deleted with it.
    const std::vector<CAircraft*> craft = tower->m_Aircraft;
    for (CAircraft* plane : craft)
        plane->SetUserTower(nullptr);
    delete tower;
    for (CAircraft* plane : craft)
        delete plane;
}

CVec2 find_nearest_path_pos(CPathManager& paths, CBaseTower& tower)
{
    CPath* path = nullptr;
    float distance = 0.0f;
    if (paths.FindNearestPath(tower.GetXY(), path, distance, std::numeric_limits<float>::max(), true) &&
        path != nullptr)
        return path->Move(distance).position;
    LOG_ERROR("Path not found for placing road spikes");
    return tower.GetXY();
}

void load_manual_target_screen(CGameSystemPointers& pointers, CBaseScreen& parent, CBaseTower& tower, bool coverBelow)
{
    CQuibsBaseScreen* screen =
        GetScreenForParadigm("ManualTargetScreen", CGlobalVariables::Instance()->uiParadigm, &pointers);
    if (screen == nullptr)
    {
        // The manual target screen is not built yet; the tower keeps its default aim.
        LOG_WARNING("No manual target screen for tower %u", tower.m_Id);
        return;
    }
    SManualTargetData data;
    data.tower = &tower;
    data.coverBelow = coverBelow;
    parent.LoadWithData(screen, data, -2.0f, {});
}

// --- Analytics ---

std::vector<std::pair<std::string, std::string>> tower_placed_pairs(const STowerPlacedReport& report)
{
    // The low 32 bits of the flag as a signed number, so every power type reports 0.
    const auto towerId = static_cast<int32_t>(static_cast<uint32_t>(report.type & 0xffffffffULL));
    return {
        {"start_game_timestamp", report.startTime},
        {"towerID", std::to_string(towerId)},
        {"free", report.free ? "1" : "0"},
        {"cost", std::to_string(report.cost)},
        {"round", std::to_string(report.round)},
        {"moneyBefore", std::to_string(static_cast<long long>(report.moneyBefore))},
        {"moneyAfter", std::to_string(static_cast<long long>(report.moneyAfter))},
        {"playerProfileInventoryCount", std::to_string(report.playerInventory)},
        {"gameProfileInventoryCount", std::to_string(report.matchInventory)},
    };
}
} // namespace tower_placement
