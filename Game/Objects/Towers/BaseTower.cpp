#include "Game/Objects/Towers/BaseTower.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DebugBox.h"
#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
constexpr float kTowerPi = 3.14159265358979323846f;
constexpr float kTowerTwoPi = 2.0f * kTowerPi;

// Target modes.
constexpr uint32_t kTowerModeFirst = 1;
constexpr uint32_t kTowerModeLast = 2;
constexpr uint32_t kTowerModeClose = 4;
constexpr uint32_t kTowerModeStrong = 8;
constexpr uint32_t kTowerModeAnyInRange = 16;
constexpr uint32_t kTowerModeAny = 32;
constexpr uint32_t kTowerModeManualActive = 64;
constexpr uint32_t kTowerModeManualPassive = 128;
constexpr uint32_t kTowerModeArc = 256;

// Tower types the step treats apart.
constexpr uint64_t kTowerTypeMortar = 32768;
constexpr uint64_t kTowerTypeRozoroduDor = 65536;
constexpr uint64_t kTowerTypeDazeZiraz = 262144;

// The term that keeps camouflaged quibs out of a search: status effects, the camo bit, exclude.
const CTargetingFilter::STerm kTowerCamoTerm{
    .attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = 1024, .mode = 1};

// Where a mortar aims before its first shot: the centre of the design screen (512 × 384). A
// fixed point, so both players' copies of the side agree whatever their windows.
const CVec2 kTowerScreenCentre(256.0f, 192.0f);

// Seconds between two network ticks.
constexpr float kTowerNetworkSyncPeriod = 0.5f;

float TowerAngleInTurn(float y, float x)
{
    float angle = std::atan2(y, x);
    if (angle < 0.0f)
        angle += kTowerTwoPi;
    return angle;
}

// The compound-sprite parts of a sprite that have an animation of their own.
template <class F> void ForEachTowerAnimatedChild(CCompoundSprite* sprite, F&& f)
{
    for (CSprite* part : sprite->GetParts())
    {
        if (part == nullptr || part->GetSpriteKind() != CSprite::kCompoundSprite)
            continue;
        if (CAnimationSystem* animation = static_cast<CCompoundSprite*>(part)->GetAnimationSystem())
            f(animation);
    }
}

// The range ring towers with a default range circle draw, made on first use.
CDebugCircle& SharedTowerRangeCircle()
{
    static CDebugCircle circle(CVec2(0.0f, 0.0f), 1.0f, CRGBA(255, 255, 255, 128).rgba, 360.0f);
    return circle;
}
} // namespace

void RunAnimationLooping_r(CCompoundSprite* sprite, bool restart)
{
    if (sprite == nullptr)
        return;
    if (CAnimationSystem* animation = sprite->GetAnimationSystem())
    {
        if (restart)
            animation->SetTime(0.0f, false);
        animation->PlayLooping(false);
    }
    for (CSprite* part : sprite->GetParts())
    {
        if (part != nullptr && part->GetSpriteKind() == CSprite::kCompoundSprite)
            RunAnimationLooping_r(static_cast<CCompoundSprite*>(part), restart);
    }
}

CBaseTower::CBaseTower() : m_Id(0)
{
    m_ModifierStack.SetUserTower(this);
}

// The aircraft are forgotten, not touched: their manager may have deleted them already (removal
// from the map, OnRemove, is what marks them).
CBaseTower::~CBaseTower()
{
    ClearWeapons();
    m_Aircraft.clear();
}

void CBaseTower::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGameSystemPointers = pointers;
    for (const auto& slot : m_WeaponSlots)
    {
        if (CWeapon* weapon = slot->GetWeapon())
            weapon->m_pGameSystemPointers = pointers;
    }
}

void CBaseTower::SetTargetMode(unsigned int mode, bool replay)
{
    m_TargetMode = mode;
    if (replay)
        FirePlacementSequence(true);
}

void CBaseTower::IncrementUpgradeLevel(unsigned int path)
{
    if (path > 1)
        return;
    ++m_UpgradeLevels[path];
    for (CAircraft* aircraft : m_Aircraft)
    {
        ++aircraft->m_UpgradeLevels[path];
        if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pTowerFactory != nullptr)
            m_pGameSystemPointers->m_pTowerFactory->UpdateSpriteGraphic(aircraft, nullptr);
    }
}

void CBaseTower::SetSprite(CCompoundSprite* sprite)
{
    // Owned from here; a sprite without animation keeps the fire offset as it was.
    m_pSprite.reset(sprite);
    CAnimationSystem* animation = sprite != nullptr ? sprite->GetAnimationSystem() : nullptr;
    if (animation == nullptr)
        return;
    // The layout's launch point.
    animation->SetTime(0.0f, false);
    if (const SCustomVariable* fire = animation->GetCustomVariable("FirePosition"))
    {
        m_FireOffset = fire->point;
        m_FireAngle = TowerAngleInTurn(m_FireOffset.y, m_FireOffset.x);
    }
    else
    {
        m_FireOffset = CVec2(0.0f, 0.0f);
        m_FireAngle = 0.0f;
    }
    // Children loop by themselves unless they play with the firing animation.
    if (!m_bPlayAllAnimationsOnFire)
    {
        for (CSprite* part : sprite->GetParts())
        {
            if (part != nullptr && part->GetSpriteKind() == CSprite::kCompoundSprite)
                RunAnimationLooping_r(static_cast<CCompoundSprite*>(part), true);
        }
    }
}

void CBaseTower::ClearAircraft()
{
    for (CAircraft* aircraft : m_Aircraft)
        aircraft->m_bMarkedForRemoval = true;
    m_Aircraft.clear();
}

void CBaseTower::Init()
{
    if (m_pGameSystemPointers == nullptr)
        return;
    if (!m_SlotsToFireOnQuibEscape.empty())
        CObserver<CQuibEscapedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
    CObserver<CTowerMovedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
    if (m_TowerType == kTowerTypeMortar)
        m_PreviousTargetPosition = kTowerScreenCentre;
    RefreshWeaponEnabledState();
    FirePlacementSequence(false);
    RegisterSpecialAbilities();
}

void CBaseTower::OnRemove()
{
    ClearAircraft();
}

void CBaseTower::FirePlacementSequence(bool /*replay*/)
{
    for (const int index : m_PlacementFiringSequence)
    {
        CWeapon* weapon = WeaponAt(index);
        if (weapon == nullptr || (weapon->m_DisabledOnTargetModes & m_TargetMode) != 0)
            continue;
        weapon->m_pTarget = nullptr;
        weapon->Fire();
    }
}

void CBaseTower::AttachChildSprite(std::unique_ptr<CCompoundSprite> sprite)
{
    if (!sprite)
        return;
    AddChild(sprite.get());
    m_ChildSprites.push_back(std::move(sprite));
}

void CBaseTower::SetManualTargetPosition(const CVec2& point, bool silent)
{
    if (!silent && !(point == m_ManualTargetPosition))
        m_bTargetPositionDirty = true;
    m_ManualTargetPosition = point;

    FaceDirection(point - GetXY());
}

SRect CBaseTower::GetPlacementRect() const
{
    // The stack has one placement-size operation, which serves both sides.
    SRect rect;
    rect.width = m_ModifierStack.CalculatePlacementWidth(m_PlacementW);
    rect.height = m_ModifierStack.CalculatePlacementWidth(m_PlacementH);
    rect.x = GetX() - rect.width / 2.0f;
    rect.y = GetY() - rect.height / 2.0f;
    return rect;
}

bool CBaseTower::HasWeaponSlot(const CWeaponSlot* slot, int index) const
{
    if (slot == nullptr)
        return false;
    if (index >= 0 && static_cast<size_t>(index) < m_WeaponSlots.size())
        return m_WeaponSlots[static_cast<size_t>(index)].get() == slot;
    const CWeapon* weapon = slot->GetWeapon();
    return weapon != nullptr && weapon->GetUserTower() == this;
}

unsigned int CBaseTower::GetIndexOfSlot(const CWeaponSlot* slot) const
{
    for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
    {
        if (m_WeaponSlots[i].get() == slot)
            return static_cast<unsigned int>(i);
    }
    return static_cast<unsigned int>(-1);
}

CWeaponSlot* CBaseTower::GetSlotByWeapon(const CWeapon* weapon) const
{
    if (weapon == nullptr)
        return nullptr;
    for (const auto& slot : m_WeaponSlots)
    {
        if (slot && slot->GetWeapon() == weapon)
            return slot.get();
    }
    return nullptr;
}

CVec2 CBaseTower::GetLaunchPosition() const
{
    const float angle = GetAngle() * kTowerPi / 180.0f + m_FireAngle;
    const float length = std::sqrt(m_FireOffset.x * m_FireOffset.x + m_FireOffset.y * m_FireOffset.y);
    return CVec2(GetX() + std::cos(angle) * length, GetY() + std::sin(angle) * length);
}

void CBaseTower::FaceDirection(const CVec2& direction)
{
    // The sprite's zero angle points up the screen.
    SetAngle(TowerAngleInTurn(direction.y, direction.x) * 180.0f / kTowerPi + 90.0f);
}

// --- Weapons ---

CWeapon* CBaseTower::WeaponAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_WeaponSlots.size() || !m_WeaponSlots[static_cast<size_t>(index)])
        return nullptr;
    return m_WeaponSlots[static_cast<size_t>(index)]->GetWeapon();
}

void CBaseTower::ClearWeapons()
{
    for (const auto& slot : m_WeaponSlots)
    {
        if (slot)
            slot->RemoveWeapon();
    }
    m_WeaponSlots.clear();
}

bool CBaseTower::HasAbilityWeapons() const
{
    for (const auto& slot : m_WeaponSlots)
    {
        if (slot && slot->GetWeapon() != nullptr && slot->GetWeapon()->m_bManuallyFired)
            return true;
    }
    return false;
}

void CBaseTower::RegisterSpecialAbilities()
{
    if (m_bCreatedByTask)
        return;
    for (const auto& slot : m_WeaponSlots)
    {
        if (slot && slot->GetWeapon() != nullptr)
            slot->GetWeapon()->RegisterSpecialAbility();
    }
}

void CBaseTower::RefreshWeaponEnabledState()
{
    auto refresh = [this](size_t index)
    {
        CWeaponSlot* slot = m_WeaponSlots[index].get();
        if (slot == nullptr || slot->GetWeapon() == nullptr)
            return;
        slot->GetWeapon()->m_bSlotEnabled =
            m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, static_cast<unsigned int>(index), slot);
    };
    if (!m_bFiresWeaponsInSequence)
    {
        for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
            refresh(i);
        return;
    }
    for (size_t group = 0; group < m_FiringSequences.size(); ++group)
    {
        const std::vector<int>& entries = m_FiringSequences[group];
        if (entries.empty())
            continue;
        const size_t position =
            group < m_FiringSequenceCounters.size() ? static_cast<size_t>(m_FiringSequenceCounters[group]) : 0;
        const int index = entries[position % entries.size()];
        if (index >= 0 && static_cast<size_t>(index) < m_WeaponSlots.size())
            refresh(static_cast<size_t>(index));
    }
}

void CBaseTower::WeaponStartedFiring(CWeaponSlot* slot)
{
    if (!HasWeaponSlot(slot, m_AnimationWeaponSlotIndex))
        return;
    const CWeapon* weapon = slot->GetWeapon();
    if (weapon != nullptr && !weapon->m_bManuallyFired)
        BeginAnimation();
}

void CBaseTower::WeaponBecameIdle(CWeaponSlot* slot)
{
    if (!HasWeaponSlot(slot, m_AnimationWeaponSlotIndex))
        return;
    if (!m_pSprite || m_pSprite->GetAnimationSystem() == nullptr)
        return;
    m_pSprite->GetAnimationSystem()->Reset();
    if (m_bPlayAllAnimationsOnFire)
        ForEachTowerAnimatedChild(m_pSprite.get(), [](CAnimationSystem* child) { child->Reset(); });
    m_bAnimating = false;
}

// --- The step ---

void CBaseTower::Process(const SGameTime& time)
{
    // A disabled tower does nothing at all.
    if (!m_ModifierStack.CalculateIsEnabled(m_bIsEnabled))
        return;
    // Its graphic.
    if (m_pSprite)
        UpdateAnimation(time);
    // After the game ends towers only animate.
    if (IsGameOver())
        return;
    // A timed tower's time runs only while it is played.
    if (m_bTimed && (IsRoundInProgress() || IsSandboxGame()))
    {
        m_RemainingTime -= time.fDeltaTime;
        if (m_RemainingTime <= 0.0f)
        {
            m_bMarkedForRemoval = true;
            // The opponent's copy runs out by itself.
            m_bSendRemovalToOpponent = false;
        }
    }
    // The weapons.
    bool anyIndependent = false;
    if (m_bFiresWeaponsInSequence)
        ProcessFiringGroups(time, anyIndependent);
    else
        ProcessWeapons(time, anyIndependent);
    // Turn to the weapons' mean aim.
    if (anyIndependent && m_bRotatesToTarget && !m_WeaponSlots.empty())
        RotateToWeaponsAim();
    // A tower that fires once and goes.
    if (m_bFireWeaponAndDestroy)
        m_bMarkedForRemoval = true;
    // Lifetime.
    if (m_Duration > 0.0f)
    {
        m_TimeAlive += time.fDeltaTime;
        if (m_TimeAlive >= m_Duration)
            m_bMarkedForRemoval = true;
    }
    // Every N shots.
    if (!m_SlotsToFireEveryNShots.empty() && m_ShotCounter >= m_NumberOfShotsToFire)
    {
        FireCounterReached();
        m_ShotCounter = 0;
    }
    // Network tick.
    m_NetworkSyncTimer -= time.fDeltaTime;
    if (m_NetworkSyncTimer <= 0.0f)
    {
        m_NetworkSyncTimer = kTowerNetworkSyncPeriod;
        NetworkTick();
    }
}

bool CBaseTower::StepSlot(const SGameTime& time, size_t index)
{
    CWeaponSlot* slot = m_WeaponSlots[index].get();
    CWeapon* weapon = slot->GetWeapon();
    weapon->m_bSlotEnabled =
        m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, static_cast<unsigned int>(index), slot);
    return ProcessWeapon(time, weapon);
}

void CBaseTower::ProcessWeapons(const SGameTime& time, bool& anyIndependent)
{
    for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
    {
        if (!m_WeaponSlots[i] || m_WeaponSlots[i]->GetWeapon() == nullptr)
            continue;
        anyIndependent = anyIndependent || m_WeaponSlots[i]->GetWeapon()->m_bTargetsIndependently;
        if (StepSlot(time, i))
            ++m_ShotCounter;
    }
}

void CBaseTower::ProcessFiringGroups(const SGameTime& time, bool& anyIndependent)
{
    // Slots processed in this step, by index (so at most 32 slots with firing groups).
    uint32_t processed = 0;
    auto mark = [&processed](size_t index)
    {
        if (index < 32)
            processed |= uint32_t{1} << index;
    };
    if (m_FiringSequenceCounters.size() < m_FiringSequences.size())
        m_FiringSequenceCounters.resize(m_FiringSequences.size(), 0.0f);

    // The current slot of each group.
    for (size_t group = 0; group < m_FiringSequences.size(); ++group)
    {
        const std::vector<int>& entries = m_FiringSequences[group];
        if (entries.empty())
            continue;
        const size_t position = static_cast<size_t>(m_FiringSequenceCounters[group]) % entries.size();
        const int index = entries[position];
        CWeapon* weapon = WeaponAt(index);
        if (weapon == nullptr)
            continue;
        const size_t slotIndex = static_cast<size_t>(index);
        if (!weapon->m_bManuallyFired)
            anyIndependent = anyIndependent || weapon->m_bTargetsIndependently;
        const bool fired = StepSlot(time, slotIndex);
        const bool spent = weapon->m_TotalAmmo > 0 && weapon->m_RemainingAmmo == 0;
        if (fired)
            ++m_ShotCounter;
        if (fired || !weapon->m_bSlotEnabled || spent)
            m_FiringSequenceCounters[group] = static_cast<float>((position + 1) % entries.size());
        mark(slotIndex);
    }

    // Abilities step outside the groups; their shots are not counted.
    for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
    {
        CWeapon* weapon = m_WeaponSlots[i] ? m_WeaponSlots[i]->GetWeapon() : nullptr;
        if (weapon == nullptr || !weapon->m_bManuallyFired)
            continue;
        StepSlot(time, i);
        mark(i);
    }

    // The other slots only animate.
    for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
    {
        CWeapon* weapon = m_WeaponSlots[i] ? m_WeaponSlots[i]->GetWeapon() : nullptr;
        if (weapon == nullptr || (i < 32 && (processed & (uint32_t{1} << i)) != 0))
            continue;
        weapon->UpdateAnimation(time);
    }
}

void CBaseTower::RotateToWeaponsAim()
{
    CVec2 sum(0.0f, 0.0f);
    int count = 0;
    for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
    {
        CWeaponSlot* slot = m_WeaponSlots[i].get();
        const CWeapon* weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr || weapon->m_bManuallyFired || !weapon->m_bRotatesToTarget ||
            !weapon->m_bTargetsIndependently || !weapon->m_bShowRange || weapon->m_pTarget == nullptr)
            continue;
        if (!m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, static_cast<unsigned int>(i), slot))
            continue;
        CVec2 direction = weapon->m_Direction;
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        if (length > 0.0f)
            direction = CVec2(direction.x / length, direction.y / length);
        sum = CVec2(sum.x + direction.x, sum.y + direction.y);
        ++count;
    }
    if (count == 0)
        return;
    FaceDirection(CVec2(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)));
}

bool CBaseTower::ProcessWeapon(const SGameTime& time, CWeapon* weapon)
{
    // Nothing from a tower that is switched off.
    if (!m_ModifierStack.CalculateIsEnabled(m_bIsEnabled) ||
        !m_ModifierStack.CalculateIsFunctionallyEnabled(m_bIsFunctionallyEnabled) || weapon == nullptr)
        return false;
    // A tower that fires once and goes fires now.
    if (m_bFireWeaponAndDestroy)
        weapon->Fire();

    // The target.
    const bool savedCanTargetCamo = m_bCanTargetCamo;
    bool camoLiftedBySpotter = false;
    CQuibManager* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    // A target nothing reads before the next search is not searched for; the weapon keeps none
    // rather than one that may be gone by then. A tower that fires once fires at the last one.
    if (quibs != nullptr && !m_bFireWeaponAndDestroy && !weapon->MayReadTarget(time))
        weapon->m_pTarget = nullptr;
    else if (quibs != nullptr)
    {
        // The weapon's own filter.
        CQuibTargetingFilter filter;
        if (weapon->m_pWeaponInfo != nullptr)
            filter = weapon->m_pWeaponInfo->targetingFilter;
        // Camouflage.
        const bool canSeeCamo = weapon->m_bHasCamoOverride ? weapon->m_bCanSelfTargetCamo
                                                           : m_ModifierStack.CalculateCanTargetCamo(m_bCanTargetCamo);
        if (!canSeeCamo)
            filter.AddFilterTerm(CTargetingFilter::eList_Terms, kTowerCamoTerm);
        // The filter of this search.
        const CQuibTargetingFilter* previousFilter = quibs->m_pCurrentFilter;
        quibs->m_pCurrentFilter = &filter;
        // The search point.
        CVec2 point = GetXY();
        if (weapon->m_bTargetsIndependently)
        {
            const CVec2 launch = weapon->GetLaunchPosition();
            point = CVec2(point.x + (launch.x - point.x) * 0.1f, point.y + (launch.y - point.y) * 0.1f);
        }
        // The range, through the weapon's own tower.
        CBaseTower* owner = weapon->GetUserTower() != nullptr ? weapon->GetUserTower() : this;
        const float range = owner->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange);
        // Search.
        CQuib* target = FindTarget(weapon, point, range);
        // Spotting from other towers.
        CTowerManager* towers = m_pGameSystemPointers->m_pTowerManager;
        if (target == nullptr && weapon->m_bCanSpotFromOtherTowers && !quibs->GetQuibs().empty() && towers != nullptr)
        {
            const std::vector<CBaseTower*>& list = towers->GetTowers();
            std::vector<std::pair<float, uint32_t>>& order = towers->GetSpotterOrder();
            order.clear();
            for (size_t i = 0; i < list.size(); ++i)
            {
                if (list[i] == nullptr)
                    continue;
                const float dx = list[i]->GetX() - GetX();
                const float dy = list[i]->GetY() - GetY();
                order.emplace_back(dx * dx + dy * dy, static_cast<uint32_t>(i));
            }
            // Nearest first; equal distances keep the manager's order.
            std::sort(order.begin(), order.end());
            for (const auto& [distance, index] : order)
            {
                CBaseTower* spotter = list[index];
                if (spotter == this || !spotter->m_ModifierStack.CalculateIsEnabled(spotter->m_bIsEnabled) ||
                    !spotter->m_ModifierStack.CalculateIsFunctionallyEnabled(spotter->m_bIsFunctionallyEnabled) ||
                    spotter->m_bMarkedForRemoval || !spotter->m_bCanSpotForTowers)
                    continue;
                if (spotter->m_TowerType == kTowerTypeDazeZiraz)
                {
                    // It spots through its first aircraft, and not at all without one.
                    if (spotter->m_Aircraft.empty() || spotter->m_Aircraft.front() == nullptr)
                        continue;
                    spotter = spotter->m_Aircraft.front();
                }
                const bool lift =
                    !canSeeCamo && spotter->m_ModifierStack.CalculateCanTargetCamo(spotter->m_bCanTargetCamo);
                if (lift)
                    filter.RemoveFilterTerm(CTargetingFilter::eList_Terms, kTowerCamoTerm);
                target = FindTarget(weapon, spotter->GetXY(), spotter->GetDrawTargetRange());
                if (target != nullptr)
                {
                    m_pSpottingTower = spotter;
                    camoLiftedBySpotter = lift;
                    break;
                }
                if (lift)
                    filter.AddFilterTerm(CTargetingFilter::eList_Terms, kTowerCamoTerm);
            }
        }
        // Back to the manager's own filter.
        quibs->m_pCurrentFilter = previousFilter;
        weapon->m_pTarget = target;
        // The spotter's sight lends the tower camo detection for this weapon's step.
        if (camoLiftedBySpotter)
            m_bCanTargetCamo = true;
    }

    // Step the weapon.
    const bool fired = weapon->Process(time);
    // The tower's own camo setting comes back as it was before the loan.
    if (camoLiftedBySpotter)
        m_bCanTargetCamo = savedCanTargetCamo;
    // The spotter's part is over.
    m_pSpottingTower = nullptr;
    return fired;
}

CQuib* CBaseTower::FindTarget(CWeapon* weapon, const CVec2& from, const float& range)
{
    CQuibManager* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    if (quibs == nullptr || weapon == nullptr)
        return nullptr;
    const uint32_t mode = weapon->m_bHasSelfTargetMode ? weapon->m_SelfTargetMode : m_TargetMode;
    switch (mode)
    {
    case kTowerModeFirst:
        return quibs->GetFirstQuib(from, range);
    case kTowerModeLast:
        return quibs->GetLastQuib(from, range);
    case kTowerModeClose:
    case kTowerModeAnyInRange:
        return quibs->GetClosestQuib(from, range);
    case kTowerModeStrong:
        return quibs->GetStrongestQuib(from, range);
    case kTowerModeAny:
    case kTowerModeManualActive:
    case kTowerModeManualPassive:
        return quibs->GetFirstQuib();
    case kTowerModeArc:
        return FindArcTarget(weapon, from, range);
    default:
        return nullptr;
    }
}

CQuib* CBaseTower::FindArcTarget(CWeapon* weapon, const CVec2& from, float range)
{
    CQuibManager* quibs = m_pGameSystemPointers->m_pQuibManager;
    m_QuibsInRange.clear();
    quibs->GetQuibsInRange(m_QuibsInRange, from, range);
    // All radians: the weapon's arc is taken as radians as it stands.
    const float facing = (GetAngle() - 90.0f) * kTowerPi / 180.0f;
    CBaseTower* owner = weapon->GetUserTower() != nullptr ? weapon->GetUserTower() : this;
    const float halfAngle = owner->m_ModifierStack.CalculateWeaponTargetingArc(2.0f * weapon->m_TargetingArc) * 0.5f;
    CQuib* best = nullptr;
    float bestOffset = 0.0f;
    for (CQuib* quib : m_QuibsInRange)
    {
        const float bearing = TowerAngleInTurn(quib->GetY() - from.y, quib->GetX() - from.x);
        float offset = bearing - facing;
        while (offset > kTowerPi)
            offset -= kTowerTwoPi;
        while (offset < -kTowerPi)
            offset += kTowerTwoPi;
        offset = std::fabs(offset);
        // Strictly inside the half-angle; the earlier quib wins a tie.
        if (offset < halfAngle && (best == nullptr || offset < bestOffset))
        {
            best = quib;
            bestOffset = offset;
        }
    }
    return best;
}

float CBaseTower::GetDrawTargetRange() const
{
    if (m_bUseDefaultRangeCircle)
        return m_ModifierStack.CalculateTargetRange(m_DefaultRangeSize);
    float largest = 0.0f;
    for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
    {
        CWeaponSlot* slot = m_WeaponSlots[i].get();
        const CWeapon* weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr || weapon->m_bManuallyFired || !weapon->m_bShowRange)
            continue;
        if (!m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, static_cast<unsigned int>(i), slot))
            continue;
        const CBaseTower* owner = weapon->GetUserTower() != nullptr ? weapon->GetUserTower() : this;
        largest = std::max(largest, owner->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange));
    }
    return largest;
}

void CBaseTower::FireIdleSlots(const std::vector<int>& slots)
{
    for (const int index : slots)
    {
        CWeapon* weapon = WeaponAt(index);
        if (weapon == nullptr || weapon->m_State != CWeapon::eState_Idle)
            continue;
        weapon->Fire();
        weapon->EnterCooldown();
    }
}

void CBaseTower::FireCounterReached()
{
    FireIdleSlots(m_SlotsToFireEveryNShots);
}

void CBaseTower::QuibLeftScreenEvent()
{
    FireIdleSlots(m_SlotsToFireOnQuibEscape);
}

void CBaseTower::NetworkTick()
{
    if (!m_bTargetPositionDirty || m_TargetMode != kTowerModeManualActive)
        return;
    CTowerManager* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerManager : nullptr;
    if (towers != nullptr && towers->m_SendTargetChange)
    {
        SOpponentTargetPositionChanged change;
        change.towerId = m_Id;
        change.position = m_ManualTargetPosition - GetXY();
        towers->m_SendTargetChange(change);
    }
    m_bTargetPositionDirty = false;
}

// --- Pops ---

void CBaseTower::IncPopCount(unsigned int count)
{
    // Pops climb the chain of parents.
    if (m_pParentTower != nullptr)
        m_pParentTower->IncPopCount(count);
    // This tower's own count.
    m_PopCount += count;
    // The farewell.
    if (!AwaitsFarewell() || m_PopCount < static_cast<uint32_t>(m_DestroyAfterPops))
        return;
    for (const int index : m_SlotsToFireOnDestroyAfterPops)
    {
        if (CWeapon* weapon = WeaponAt(index))
        {
            weapon->m_pTarget = nullptr;
            weapon->Fire();
        }
    }
    m_bMarkedForRemoval = true;
}

bool CBaseTower::AwaitsFarewell() const
{
    return !m_bMarkedForRemoval && m_DestroyAfterPops > 0;
}

bool CBaseTower::MayFireOnPop() const
{
    for (const CBaseTower* tower = this; tower != nullptr; tower = tower->m_pParentTower)
    {
        if (tower->m_bIsAircraft || tower->AwaitsFarewell())
            return true;
    }
    return false;
}

// --- Parent, aircraft and events ---

void CBaseTower::SetParentTower(CBaseTower* parent)
{
    m_pParentTower = parent;
    if (m_pGameSystemPointers != nullptr)
        CObserver<CTowerRemovedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);
}

void CBaseTower::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event->m_pTower == nullptr || event->m_pTower != m_pParentTower)
        return;
    m_pParentTower = nullptr;
    m_bMarkedForRemoval = true;
}

void CBaseTower::HandleEvent(CQuibEscapedEvent* /*event*/, bool& /*handled*/)
{
    QuibLeftScreenEvent();
}

void CBaseTower::HandleEvent(CTowerMovedEvent* event, bool& /*handled*/)
{
    if (event->m_pTower != this || !event->m_bMovePaths)
        return;
    for (CAircraft* aircraft : m_Aircraft)
        aircraft->GeneratePath(GetXY());
}

void CBaseTower::SetupAircraft()
{
    for (CAircraft* aircraft : m_Aircraft)
    {
        aircraft->Init();
        aircraft->GeneratePath(GetXY());
    }
}

void CBaseTower::AddAircraft(CAircraft* aircraft)
{
    if (aircraft != nullptr)
        m_Aircraft.push_back(aircraft);
}

void CBaseTower::RemoveAircraft(CAircraft* aircraft)
{
    const auto found = std::find(m_Aircraft.begin(), m_Aircraft.end(), aircraft);
    if (found != m_Aircraft.end())
        m_Aircraft.erase(found);
}

void CBaseTower::SetAircraftPosition(const CVec2& position)
{
    for (CAircraft* aircraft : m_Aircraft)
        aircraft->SetXY(position);
}

void CBaseTower::SetAircraftAngle(float angle)
{
    for (CAircraft* aircraft : m_Aircraft)
        aircraft->SetAngle(angle);
}

float CBaseTower::NextRandom()
{
    m_RandomSeed = LehmerRandom::Next(m_RandomSeed);
    return LehmerRandom::ToUnit(m_RandomSeed);
}

// --- Presentation ---

void CBaseTower::SetHovered(bool hovered)
{
    if (!m_pSprite)
        return;
    if (hovered != m_bHovered)
    {
        // The tower's scale, keeping the sprite's mirroring on each axis.
        const CVec2& spriteScale = m_pSprite->GetScale();
        const CVec2& towerScale = GetScale();
        const CVec2 base(spriteScale.x < 0.0f ? -std::fabs(towerScale.x) : std::fabs(towerScale.x),
                         spriteScale.y < 0.0f ? -std::fabs(towerScale.y) : std::fabs(towerScale.y));
        m_pSprite->SetScale(hovered ? CVec2(base.x * m_HoverScale, base.y * m_HoverScale) : base);
    }
    m_bHovered = hovered;
}

void CBaseTower::SwitchHand()
{
    if (!m_bCanSwitchHand)
        return;
    if (m_pSprite)
        m_pSprite->SetScaleX(-m_pSprite->GetScale().x);
    m_FireOffset.x = -m_FireOffset.x;
    m_FireAngle = TowerAngleInTurn(m_FireOffset.y, m_FireOffset.x);
    m_bHandSwitched = !m_bHandSwitched;
}

void CBaseTower::UpdateAnimation(const SGameTime& time)
{
    CCompoundSprite* sprite = m_ModifierStack.CalculateSprite(m_pSprite.get());
    if (sprite == nullptr)
        return;
    sprite->Process(time);
    const CAnimationSystem* animation = sprite->GetAnimationSystem();
    if (animation == nullptr || animation->GetPlayMode() != CAnimationSystem::PLAY_STOPPED || !m_bAnimating)
        return;
    const bool resetAnyway = m_TowerType == kTowerTypeRozoroduDor && m_UpgradeLevels[0] == 4;
    if (!m_bDontResetAnimation || resetAnyway)
        ResetAnimation();
    m_bAnimating = false;
}

void CBaseTower::BeginAnimation()
{
    CCompoundSprite* sprite = m_ModifierStack.CalculateSprite(m_pSprite.get());
    CAnimationSystem* animation = sprite != nullptr ? sprite->GetAnimationSystem() : nullptr;
    if (animation == nullptr)
        return;
    if (!m_bDontResetAnimation)
        ResetAnimation();
    if (animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED)
        animation->SetTime(0.0f, false);
    animation->Play(false);
    if (m_bPlayAllAnimationsOnFire)
        ForEachTowerAnimatedChild(sprite, [](CAnimationSystem* child) { child->Play(false); });
    m_bAnimating = true;
}

void CBaseTower::ResetAnimation()
{
    CCompoundSprite* sprite = m_ModifierStack.CalculateSprite(m_pSprite.get());
    CAnimationSystem* animation = sprite != nullptr ? sprite->GetAnimationSystem() : nullptr;
    if (animation == nullptr)
        return;
    if (m_ModifierStack.CalculateSkipAnimationFrameWhenFiring(m_bSkipFirstFrameWhenFiring))
    {
        const SKeyframe* first = animation->GetFirstKeyframe();
        animation->SetTime(first != nullptr ? first->time : 0.0f, false);
        return;
    }
    animation->SetTime(0.0f, false);
    if (m_bPlayAllAnimationsOnFire)
        ForEachTowerAnimatedChild(sprite, [](CAnimationSystem* child) { child->SetTime(0.0f, false); });
}

void CBaseTower::SetChildAnimations(void (*apply)(CAnimationSystem*))
{
    CCompoundSprite* sprite = m_ModifierStack.CalculateSprite(m_pSprite.get());
    if (sprite != nullptr && apply != nullptr)
        ForEachTowerAnimatedChild(sprite, apply);
}

void CBaseTower::Draw(bool /*drawChildren*/)
{
    // Not drawn when off or a power's host.
    if (!m_bIsEnabled || m_bHidden)
        return;
    // Transform.
    UpdateTransform(false);
    // Weapons under the tower.
    auto drawWeapons = [this]
    {
        for (const auto& slot : m_WeaponSlots)
        {
            if (slot && slot->GetWeapon() != nullptr)
                slot->GetWeapon()->Draw();
        }
    };
    if (!m_bDrawWeaponsOnTop)
        drawWeapons();
    // The base, never turned.
    const float angle = GetAngle();
    if (CCompoundSprite* base = m_ModifierStack.CalculateBaseSprite(nullptr))
    {
        base->SetAngle(0.0f);
        base->SetXY(GetXY());
        base->Draw(true);
    }
    else
    {
        SetAngle(0.0f);
        CBasePositionableObject::Draw(true);
        SetAngle(angle);
    }
    // The tower's graphic.
    if (CCompoundSprite* sprite = m_ModifierStack.CalculateSprite(m_pSprite.get()))
    {
        if (!m_bPlayAllAnimationsOnFire)
        {
            for (CSprite* part : sprite->GetParts())
            {
                if (part != nullptr && part->GetSpriteKind() == CSprite::kCompoundSprite)
                    RunAnimationLooping_r(static_cast<CCompoundSprite*>(part), false);
            }
        }
        sprite->SetXY(GetXY());
        sprite->SetAngle(angle);
        sprite->SetColour(m_Colour.R(), m_Colour.G(), m_Colour.B(), SPRITE_CORNER_ALL);
        sprite->Draw(true);
    }
    // Weapons over the tower.
    if (m_bDrawWeaponsOnTop)
        drawWeapons();
}

void CBaseTower::DrawRange()
{
    // The weapon with the largest shown range draws its own.
    CWeapon* widest = nullptr;
    float widestRange = -1.0f;
    if (!m_bUseDefaultRangeCircle)
    {
        for (size_t i = 0; i < m_WeaponSlots.size(); ++i)
        {
            CWeaponSlot* slot = m_WeaponSlots[i].get();
            CWeapon* weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
            if (weapon == nullptr || weapon->m_bManuallyFired || !weapon->m_bShowRange)
                continue;
            if (!m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, static_cast<unsigned int>(i), slot))
                continue;
            const CBaseTower* owner = weapon->GetUserTower() != nullptr ? weapon->GetUserTower() : this;
            const float range = owner->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange);
            if (range > widestRange)
            {
                widest = weapon;
                widestRange = range;
            }
        }
    }
    if (widest != nullptr)
    {
        widest->DrawRange();
        return;
    }
    if (!m_bSelected || !m_bUseDefaultRangeCircle)
        return;
    CDebugCircle& circle = SharedTowerRangeCircle();
    circle.m_uEdgeColour = m_RangeIndicatorColour.rgba;
    circle.m_uCentreColour = m_RangeIndicatorColour.rgba;
    circle.SetXY(GetXY());
    const float radius = m_ModifierStack.CalculateTargetRange(m_DefaultRangeSize);
    for (const float r : {radius, radius - 0.85f})
    {
        circle.m_fRadius = r;
        circle.GenerateVertices(circle.m_fSweep);
        circle.Draw(true);
    }
}

void CBaseTower::DrawPlacementRegion()
{
    if (!m_bIsEnabled)
        return;
    const unsigned colour = CRGBA(255, 255, 255, 128).rgba;
    if (m_bUseRadiusPlacement)
    {
        CDebugCircle circle(GetXY(), m_PlacementRadius, colour, 360.0f);
        circle.GenerateVertices(360.0f);
        circle.Draw(true);
        return;
    }
    const SRect rect = GetPlacementRect();
    RectStruct area;
    area.minX = rect.x;
    area.maxX = rect.x + rect.width;
    area.minY = rect.y;
    area.maxY = rect.y + rect.height;
    CDebugBox box(CVec2(0.0f, 0.0f), area, colour);
    box.Draw(true);
}

// --- Side state ---

bool CBaseTower::IsGameOver() const
{
    return m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pGameProfile != nullptr &&
           m_pGameSystemPointers->m_pGameProfile->m_bGameOver;
}

bool CBaseTower::IsRoundInProgress() const
{
    return m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pRoundManager != nullptr &&
           m_pGameSystemPointers->m_pRoundManager->IsRoundActive();
}

bool CBaseTower::IsSandboxGame() const
{
    return m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pGameRules != nullptr &&
           m_pGameSystemPointers->m_pGameRules->GetInfo().SandboxGame == 1;
}
