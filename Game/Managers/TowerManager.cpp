#include "Game/Managers/TowerManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/BoundingCircle2D.h"
#include "Framework/NewFramework/Math/Collision/Collide.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/TowerModifierApplied.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/TowerUpgradedEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Masks/MapMaskModifier.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Game/Managers/WeaponTaskManager.h"

namespace
{
// The pointer counts as over a tower this far outside its footprint.
constexpr float kTowerTouchTolerance = 20.0f;
// The target mode whose towers follow the pointer.
constexpr uint32_t kTargetModeManualPassive = 128;
constexpr uint32_t kTargetModeManualActive = 64;
// The task type of the aura tasks whose priority-0 modifiers the manager combines.
constexpr uint32_t kTowerModifierTaskType = 15;

// Whether any side of the rectangle meets the circle's boundary.
bool TowerRectEdgeMeetsCircle(const SRect& rect, const CVec2& centre, float radius)
{
    const CVec2 topLeft(rect.x, rect.y);
    const CVec2 topRight(rect.x + rect.width, rect.y);
    const CVec2 bottomLeft(rect.x, rect.y + rect.height);
    const CVec2 bottomRight(rect.x + rect.width, rect.y + rect.height);
    tVectorCVec2 hits;
    return LineCircleIntersection(topLeft, topRight, true, centre, radius, hits) ||
           LineCircleIntersection(topLeft, bottomLeft, true, centre, radius, hits) ||
           LineCircleIntersection(topRight, bottomRight, true, centre, radius, hits) ||
           LineCircleIntersection(bottomLeft, bottomRight, true, centre, radius, hits);
}

// A stat changes a modifier when it moves a base of 100 by more than a hundredth.
bool TowerModifierChanges(const CTowerStatModifier::tFloatPair& pair)
{
    return std::fabs(100.0f * pair.first + pair.second - 100.0f) > 0.01f;
}
} // namespace

CTowerManager::CTowerManager() = default;

CTowerManager::~CTowerManager()
{
    Clear();
    // At the end the manager lets go of every tower it ever added, referenced or not.
    for (CBaseTower* tower : m_AllTowers)
        delete tower;
    m_AllTowers.clear();
    for (CBaseTower* tower : m_TowersBeingAutoPlaced)
        delete tower;
    m_TowersBeingAutoPlaced.clear();
}

void CTowerManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CTowerManager::SendEvent(std::unique_ptr<IEvent> event)
{
    CEventManager::SendEvent(m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr, std::move(event));
}

void CTowerManager::Add(CBaseTower* tower)
{
    if (tower == nullptr)
    {
        LOG_ERROR("CTowerManager::Add - Attempting to add a tower that is NULL");
        return;
    }
    AssignTowerIds(tower);
    m_Objects.push_back(tower);
    m_AllTowers.push_back(tower);
    m_SpotterOrder.reserve(m_Objects.size());
    tower->Init();
    if (!tower->m_bHidden)
        SendEvent(std::make_unique<CTowerSpawnedEvent>(tower));
}

uint32_t CTowerManager::IssueTowerId()
{
    CTowerManager* side = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (side != nullptr && side != this)
        return side->IssueTowerId();
    return m_NextTowerId++;
}

void CTowerManager::AssignTowerIds(CBaseTower* tower)
{
    if (tower->m_Id == 0)
        tower->m_Id = IssueTowerId();
    for (CBaseTower* child : tower->m_ChildTowers)
    {
        if (child != nullptr && child->m_Id == 0)
            child->m_Id = IssueTowerId();
    }
    for (CBaseTower* aircraft : tower->m_Aircraft)
    {
        if (aircraft != nullptr && aircraft->m_Id == 0)
            aircraft->m_Id = IssueTowerId();
    }
}

void CTowerManager::AddOnTerrain(CBaseTower* tower, CMapMaskModifier* modifier)
{
    if (tower != nullptr && modifier != nullptr)
        modifier->m_PlacedTowers.push_back(tower);
    Add(tower);
}

void CTowerManager::Remove(CBaseTower* tower)
{
    const auto found = std::find(m_Objects.begin(), m_Objects.end(), tower);
    if (found != m_Objects.end())
        m_Objects.erase(found);
}

void CTowerManager::AddTowerBeingPlaced(CBaseTower* tower)
{
    m_TowersBeingPlaced.push_back(tower);
}

void CTowerManager::AddTowerBeingAutoPlaced(CBaseTower* tower)
{
    m_TowersBeingAutoPlaced.push_back(tower);
}

void CTowerManager::Clear()
{
    for (CBaseTower* tower : m_Objects)
        tower->DecRef();
    m_Objects.clear();
    m_TowersBeingPlaced.clear();
    DeleteUnreferencedTowers();
    // A new match numbers its towers afresh.
    m_NextTowerId = 1;
}

void CTowerManager::DeleteUnreferencedTowers()
{
    for (auto it = m_AllTowers.begin(); it != m_AllTowers.end();)
    {
        CBaseTower* tower = *it;
        if (tower->GetRefCount() >= 1)
        {
            ++it;
            continue;
        }
        if (tower == m_pHoveredTower)
            m_pHoveredTower = nullptr;
        it = m_AllTowers.erase(it);
        delete tower;
    }
}

void CTowerManager::Process(const SGameTime& time)
{
    // Only one tower is dragged at a time.
    if (m_TowersBeingPlaced.size() >= 2)
        LOG_ERROR("more than 1 tower in the m_beginPlaced list");

    // Step the placed towers; take out those marked for removal.
    for (size_t i = 0; i < m_Objects.size();)
    {
        CBaseTower* tower = m_Objects[i];
        const bool dirty = tower->m_bModifiersDirty;
        if (dirty)
            RecombineTowerModifiers(tower);
        tower->Process(time);
        if (tower->m_bMarkedForRemoval)
        {
            SendEvent(std::make_unique<CTowerRemovedEvent>(tower, tower->m_bSendRemovalToOpponent));
            if (dirty)
                SendEvent(std::make_unique<CTowerModifierApplied>(tower));
            tower->DecRef();
            tower->OnRemove();
            m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (dirty)
            SendEvent(std::make_unique<CTowerModifierApplied>(tower));
        ++i;
    }

    // Towers nothing holds any more.
    DeleteUnreferencedTowers();

    // Towers that tasks created.
    const bool autoPlace = m_bAutoPlacementPending;
    m_bAutoPlacementPending = false;
    for (CBaseTower* tower : m_TowersBeingAutoPlaced)
    {
        if (autoPlace)
            Add(tower);
        if (tower->m_bModifiersDirty)
            RecombineTowerModifiers(tower);
    }
    if (autoPlace)
    {
        m_TowersBeingAutoPlaced.clear();
        DrawSortTowers();
    }

    // The tower being dragged.
    for (CBaseTower* tower : m_TowersBeingPlaced)
    {
        if (tower->m_bModifiersDirty)
            RecombineTowerModifiers(tower);
    }

    // The manual target pointer goes to the opponent at a fixed interval.
    if (m_bIsRemote)
        return;
    m_TargetSyncTimer -= time.fDeltaTime;
    if (m_TargetSyncTimer > 0.0f)
        return;
    m_TargetSyncTimer = m_TargetSyncInterval;
    if (m_PendingTargetChange.towerId == 0)
        return;
    if (m_SendTargetChange)
        m_SendTargetChange(m_PendingTargetChange);
    m_PendingTargetChange.towerId = 0;
}

void CTowerManager::DrawSortTowers()
{
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [](const CBaseTower* a, const CBaseTower* b)
                     {
                         if (a->m_bCanBeOverlapped != b->m_bCanBeOverlapped)
                             return a->m_bCanBeOverlapped;
                         return a->GetY() < b->GetY();
                     });
}

void CTowerManager::Draw()
{
    for (CBaseTower* tower : m_Objects)
    {
        if (tower->m_bSelected)
            tower->DrawRange();
    }
    for (CBaseTower* tower : m_Objects)
        tower->Draw(true);
    if (m_pHoveredTower != nullptr)
        m_pHoveredTower->Draw(true);
}

void CTowerManager::DrawPlacing()
{
    for (CBaseTower* tower : m_TowersBeingPlaced)
    {
        tower->DrawRange();
        tower->Draw(true);
    }
}

bool CTowerManager::_HitTestTower(const CVec2& point, const CBaseTower* tower, float& squaredDistance, float scale,
                                  float tolerance) const
{
    if (tower == nullptr)
        return false;
    bool hit = false;
    if (tower->m_bUseRadiusPlacement)
    {
        hit = PointWithinCircle(tower->GetXY(), scale * tower->m_PlacementRadius + tolerance, point);
    }
    else
    {
        const SRect rect = tower->GetPlacementRect();
        hit =
            (rect.x < point.x && point.x < rect.x + rect.width && rect.y < point.y && point.y < rect.y + rect.height) ||
            TowerRectEdgeMeetsCircle(rect, point, tolerance);
    }
    if (hit)
        squaredDistance = (point - tower->GetXY()).LengthSquared();
    return hit;
}

bool CTowerManager::HitTestTower(const CVec2& point, const CBaseTower* tower) const
{
    float squaredDistance = 0.0f;
    return _HitTestTower(point, tower, squaredDistance, 1.0f, kTowerTouchTolerance);
}

CBaseTower* CTowerManager::HitTestTouch(const CVec2& point, bool includeSelected) const
{
    CBaseTower* nearest = nullptr;
    float best = 0.0f;
    for (CBaseTower* tower : m_Objects)
    {
        if (tower->m_bSelected && !includeSelected)
            continue;
        float squaredDistance = 0.0f;
        if (!_HitTestTower(point, tower, squaredDistance, 1.0f, kTowerTouchTolerance))
            continue;
        if (nearest == nullptr || squaredDistance < best)
        {
            nearest = tower;
            best = squaredDistance;
        }
    }
    return nearest;
}

bool CTowerManager::DoesTowerOverlap(const CBaseTower* tower) const
{
    if (tower == nullptr)
        return false;
    for (const CBaseTower* other : m_Objects)
    {
        if (other == tower || other->m_bCanBeOverlapped)
            continue;
        bool collides = false;
        if (tower->m_bUseRadiusPlacement && other->m_bUseRadiusPlacement)
        {
            collides = CircleToCircleHitTest(tower->GetXY(), tower->m_PlacementRadius, other->GetXY(),
                                             other->m_PlacementRadius);
        }
        else if (tower->m_bUseRadiusPlacement)
        {
            const AABoundingBox2D box(other->GetPlacementRect());
            const BoundingCircle2D circle(tower->GetXY(), tower->m_PlacementRadius);
            collides = Collide(&box, &circle);
        }
        else if (other->m_bUseRadiusPlacement)
        {
            const AABoundingBox2D box(tower->GetPlacementRect());
            const BoundingCircle2D circle(other->GetXY(), other->m_PlacementRadius);
            collides = Collide(&box, &circle);
        }
        else
        {
            collides = AABoundingBox2D::Collision(AABoundingBox2D(tower->GetPlacementRect()),
                                                  AABoundingBox2D(other->GetPlacementRect()));
        }
        if (collides)
            return true;
    }
    return false;
}

void CTowerManager::ClearSelected()
{
    for (CBaseTower* tower : m_Objects)
        tower->SetSelected(false);
}

CBaseTower* CTowerManager::GetTowerByID(uint32_t id) const
{
    for (CBaseTower* tower : m_Objects)
    {
        if (tower->m_Id == id)
            return tower;
    }
    return nullptr;
}

void CTowerManager::GetTowersInRange(const CVec2& centre, const CVec2& size, std::vector<CBaseTower*>& out) const
{
    for (CBaseTower* tower : m_Objects)
    {
        const CVec2 offset = tower->GetXY() - centre;
        if (std::fabs(offset.x) <= size.x / 2.0f && std::fabs(offset.y) <= size.y / 2.0f && m_TowerFilter.Filter(tower))
            out.push_back(tower);
    }
}

void CTowerManager::GetTowersInRange(const CVec2& centre, float radius, std::vector<CBaseTower*>& out) const
{
    for (CBaseTower* tower : m_Objects)
    {
        if ((tower->GetXY() - centre).LengthSquared() < radius * radius && m_TowerFilter.Filter(tower))
            out.push_back(tower);
    }
}

unsigned int CTowerManager::GetNumTowersOfType(uint64_t type) const
{
    return static_cast<unsigned int>(std::count_if(
        m_Objects.begin(), m_Objects.end(), [type](const CBaseTower* tower) { return tower->m_TowerType == type; }));
}

int CTowerManager::GetNumberOfUpgradedTowers(uint64_t type, const CVec2i& levels) const
{
    int count = 0;
    for (const CBaseTower* tower : m_Objects)
    {
        if (tower->m_TowerType == type && static_cast<int64_t>(tower->m_UpgradeLevels[0]) >= levels.x &&
            static_cast<int64_t>(tower->m_UpgradeLevels[1]) >= levels.y)
            ++count;
    }
    return count;
}

void CTowerManager::Input(const SGameTime& /*time*/, IBasePointers* pointers)
{
    if (pointers == nullptr || pointers->m_pInput == nullptr)
        return;
    const CInput& input = *pointers->m_pInput;

    // The pointer, and no tower hovered for now.
    CVec2 point = input.GetPosition(0, TOUCHTYPE_CURRENT);
    for (CBaseTower* tower : m_Objects)
        tower->SetHovered(false);

    // A hovering mouse finds the tower under it; otherwise the hovered tower stays.
    if (input.IsTouch(0, TOUCHSTATE_HOVER))
    {
        point = input.GetPosition(0, TOUCHTYPE_HOVER);
        m_pHoveredTower = HitTestTouch(point, true);
        if (m_pHoveredTower != nullptr)
            m_pHoveredTower->SetHovered(true);
    }

    // Off the map, nothing follows. A side steps and takes input only with its map.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pMap->IsOutOfBounds(point, 1.0f))
        return;

    ApplyManualTarget(point, true);
}

void CTowerManager::ApplyReceivedTargetChange(const SOpponentTargetPositionChanged& change)
{
    CBaseTower* tower = GetTowerByID(change.towerId);
    if (tower == nullptr)
        return;
    const CVec2 point = tower->GetXY() + change.position;
    if (tower->m_TargetMode == kTargetModeManualActive)
        tower->SetManualTargetPosition(point, true);
    else if (tower->m_TargetMode == kTargetModeManualPassive)
        SetManualTargetPositions(point);
    m_StepPointer = {true, point};
}

void CTowerManager::SetManualTargetPositions(const CVec2& point)
{
    ApplyManualTarget(point, false);
}

void CTowerManager::ApplyManualTarget(const CVec2& point, bool record)
{
    // Towers following the pointer take it, unless it lies on their own footprint.
    CBaseTower* reference = nullptr;
    for (CBaseTower* tower : m_Objects)
    {
        if (tower->m_TargetMode != kTargetModeManualPassive || HitTestTower(point, tower))
            continue;
        tower->SetManualTargetPosition(point, false);
        reference = tower;
    }

    // A moved pointer is recorded for the opponent, relative to the last such tower.
    if (!record || reference == nullptr || m_bIsRemote)
        return;
    const CVec2 relative = point - reference->GetXY();
    if (relative.x != m_LastRelativeTarget.x || relative.y != m_LastRelativeTarget.y)
    {
        m_LastRelativeTarget = relative;
        m_PendingTargetChange.towerId = reference->m_Id;
        m_PendingTargetChange.position = relative;
    }
}

CTowerStatModifier CTowerManager::CombineModifiers(const CTowerStatModifier& first, const CTowerStatModifier& second)
{
    CTowerStatModifier result;
    using tStat = CTowerStatModifier::tFloatPair CTowerStatModifier::*;
    for (tStat stat :
         {&CTowerStatModifier::m_Cost, &CTowerStatModifier::m_TargetRange, &CTowerStatModifier::m_FireDelay,
          &CTowerStatModifier::m_Cooldown, &CTowerStatModifier::m_AbilityCooldown, &CTowerStatModifier::m_CashPerPop,
          &CTowerStatModifier::m_PoppingPower})
    {
        if (TowerModifierChanges(first.*stat))
            result.*stat = first.*stat;
        else if (TowerModifierChanges(second.*stat))
            result.*stat = second.*stat;
    }
    result.m_CanTargetCamo = first.m_CanTargetCamo.first ? first.m_CanTargetCamo : second.m_CanTargetCamo;
    result.m_CanPopAllQuibs = first.m_CanPopAllQuibs.first ? first.m_CanPopAllQuibs : second.m_CanPopAllQuibs;
    return result;
}

void CTowerManager::RecombineTowerModifiers(CBaseTower* tower)
{
    if (tower == nullptr)
        return;
    tower->m_ModifierStack.RemoveModifiersAtPriority(0);
    CWeaponTaskManager* tasks = m_pGamePointers != nullptr ? m_pGamePointers->m_pWeaponTaskManager : nullptr;
    if (tasks != nullptr)
    {
        // Every live priority-0 aura of another tower that reaches this one, in the task list's
        // order: where two change the same stat, the first one wins.
        std::vector<CWeaponTask*> live;
        tasks->FindTasksOfType(kTowerModifierTaskType, live);
        CTowerStatModifier combined;
        bool any = false;
        for (CWeaponTask* task : live)
        {
            const auto* aura = dynamic_cast<const CApplyTowerModifierTask*>(task);
            if (aura == nullptr || aura->IsTerminated() || aura->m_PriorityLevel != 0)
                continue;
            const CBaseTower* owner = aura->GetUserTower();
            if (owner == tower)
                continue;
            if (owner != nullptr &&
                !owner->m_ModifierStack.CalculateIsFunctionallyEnabled(owner->m_bIsFunctionallyEnabled))
                continue;
            if (!aura->IsInRange(tower))
                continue;
            combined = CombineModifiers(combined, aura->m_Modifier);
            any = true;
        }
        if (any)
            tower->m_ModifierStack.AddModifier(combined, 0);
    }
    tower->m_bModifiersDirty = false;
}

bool CTowerManager::BuyTower(CBaseTower* tower)
{
    if (tower == nullptr || m_pGamePointers == nullptr)
        return false;
    const CMap* map = m_pGamePointers->m_pMap;
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    if (rules == nullptr || profile == nullptr || factory == nullptr)
    {
        LOG_ERROR("BuyTower: the side has no rules, profile or tower factory");
        return false;
    }

    // Where it stands.
    CMapMaskModifier* terrain = nullptr;
    if (!map->CanPlaceTower(tower, &terrain))
        return false;

    // Room under the rules' limits.
    const auto placed = [](const CBaseTower* other) { return !other->m_bMarkedForRemoval && !other->m_bIsAircraft; };
    const auto sameType = [&](const CBaseTower* other)
    { return placed(other) && other->m_TowerType == tower->m_TowerType; };
    const auto total = static_cast<int>(std::count_if(m_Objects.begin(), m_Objects.end(), placed));
    const auto ofType = static_cast<int>(std::count_if(m_Objects.begin(), m_Objects.end(), sameType));
    if (!rules->HasSpaceForTower(ofType, total))
        return false;

    // The price.
    const STowerInfo* info = factory->GetTowerInfo(tower->m_TowerType);
    const uint32_t baseCost = info != nullptr ? info->baseCost : 0;
    const uint32_t price = rules->CalculateTowerBuyPrice(tower, baseCost, profile->m_CurrentRound);
    if (profile->GetMoney() < static_cast<double>(price))
        return false;
    profile->RemoveMoney(static_cast<double>(price));
    tower->m_TotalSpend = price;

    // Placed, on the terrain that allowed it.
    if (terrain != nullptr)
        AddOnTerrain(tower, terrain);
    else
        Add(tower);
    PlacedTower();
    return true;
}

bool CTowerManager::SellTower(CBaseTower* tower)
{
    if (tower == nullptr || !tower->m_bSellable || tower->m_bMarkedForRemoval || m_pGamePointers == nullptr)
        return false;
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    if (rules == nullptr || profile == nullptr)
    {
        LOG_ERROR("SellTower: the side has no rules or profile");
        return false;
    }
    STowerInfo* info = factory != nullptr ? factory->GetTowerInfo(tower->m_TowerType) : nullptr;
    const uint32_t refund = rules->CalculateTowerSellPrice(tower, info, profile->m_CurrentRound);
    profile->AddMoney(static_cast<double>(refund), MS_SellTower);
    // The manager's next step removes it and reports the sale.
    tower->m_bSendRemovalToOpponent = true;
    tower->m_bMarkedForRemoval = true;
    SoldTower();
    return true;
}

bool CTowerManager::BuyUpgrade(CBaseTower* tower, unsigned int path)
{
    if (tower == nullptr || path > 1 || m_pGamePointers == nullptr || m_pGamePointers->m_pTowerFactory == nullptr)
        return false;
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    const STowerInfo* info = m_pGamePointers->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
    const uint32_t level = tower->m_UpgradeLevels[path];
    if (rules == nullptr || profile == nullptr || info == nullptr || level >= info->upgradePrices[path].size())
        return false;
    const auto basePrice = static_cast<uint32_t>(std::max(0, info->upgradePrices[path][level]));
    const uint32_t price = rules->CalculateUpgradePrice(tower, basePrice, profile->m_CurrentRound);
    if (profile->GetMoney() < static_cast<double>(price))
        return false;
    if (!UpgradeTower(tower, path, true, true, true))
        return false;
    profile->RemoveMoney(static_cast<double>(price));
    return true;
}

bool CTowerManager::UpgradeTower(CBaseTower* tower, unsigned int path, bool addPriceToSpend, bool sendToOpponent,
                                 bool notify)
{
    if (tower == nullptr || path > 1 || m_pGamePointers == nullptr || m_pGamePointers->m_pTowerFactory == nullptr)
        return false;
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;

    // The definition and the level on the path.
    STowerInfo* info = factory->GetTowerInfo(tower->m_TowerType);
    const uint32_t level = tower->m_UpgradeLevels[path];

    // The factory applies it, or refuses.
    SUpgradeLocation location;
    location.path = path;
    location.tier = level;
    if (!factory->ApplyUpgrade(info, tower, location, path, notify))
        return false;

    // One level more, and the graphic for it.
    tower->IncrementUpgradeLevel(path);
    factory->UpdateSpriteGraphic(tower, info);

    // What the upgrade cost under the match's rules is added to what the tower cost in all.
    if (addPriceToSpend && info != nullptr && level < info->upgradePrices[path].size())
    {
        const auto basePrice = static_cast<uint32_t>(std::max(0, info->upgradePrices[path][level]));
        const CGameRules* rules = m_pGamePointers->m_pGameRules;
        const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
        const int round = profile != nullptr ? profile->m_CurrentRound : 0;
        tower->m_TotalSpend += rules != nullptr ? rules->CalculateUpgradePrice(tower, basePrice, round) : basePrice;
    }

    // Announce it.
    if (notify)
    {
        SendEvent(std::make_unique<CTowerUpgradedEvent>(tower, path, sendToOpponent));
        tower->RegisterSpecialAbilities();
        tower->FirePlacementSequence(true);
        for (CAircraft* aircraft : tower->m_Aircraft)
        {
            aircraft->RegisterSpecialAbilities();
            aircraft->FirePlacementSequence(true);
        }
        PlaySound(m_UpgradeSoundId);
    }
    return true;
}

void CTowerManager::InitAudio()
{
    m_PlaceSoundId = C_GameSFXManager::GetSFXID("TOWER_PLACE");
    m_SellSoundId = C_GameSFXManager::GetSFXID("TOWER_SELL");
    m_UpgradeSoundId = C_GameSFXManager::GetSFXID("TOWER_UPGRADE");
    m_LevelUpSoundId = C_GameSFXManager::GetSFXID("TOWER_LEVEL_UP");
}

void CTowerManager::PlaySound(int id)
{
    if (id >= 0)
        C_GameSFXManager::Instance()->Play(id);
}

void CTowerManager::PlacedTower()
{
    PlaySound(m_PlaceSoundId);
}

void CTowerManager::SoldTower()
{
    PlaySound(m_SellSoundId);
}

void CTowerManager::LevelUpAvailable()
{
    PlaySound(m_LevelUpSoundId);
}
