#include "Game/Objects/Weapons/ModifierStack.h"

#include <algorithm>

#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"

int32_t CModifierStack::g_ActiveWeaponSlotIndex = 0;
std::atomic<uint32_t> CModifierStack::s_NextId{0};

CModifierStack::CModifierStack() = default;

CModifierStack::~CModifierStack() = default;

CModifierStack::CModifierStack(const CModifierStack& other)
    : ITowerStatModifier(), CObserver<CTowerSpawnedEvent>(), CObserver<CTowerRemovedEvent>(),
      m_pLevels(other.m_pLevels), m_pUserTower(other.m_pUserTower)
{
}

CModifierStack& CModifierStack::operator=(const CModifierStack& other)
{
    m_pLevels = other.m_pLevels;
    return *this;
}

void CModifierStack::CopyFrom(const CModifierStack& other)
{
    if (&other == this)
        return;
    m_pLevels = other.m_pLevels;
    m_pUserTower = other.m_pUserTower;
}

void CModifierStack::ResetIdCounter()
{
    s_NextId.store(0);
}

void CModifierStack::SubscribeToEvents()
{
    CGameSystemPointers* pointers = m_pUserTower != nullptr ? m_pUserTower->GetGameSystemPointers() : nullptr;
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    if (events == nullptr)
        return;
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
}

CModifierStack::tLevels& CModifierStack::MutableLevels()
{
    if (!m_pLevels)
        m_pLevels = std::make_shared<tLevels>();
    else if (m_pLevels.use_count() > 1)
        m_pLevels = std::make_shared<tLevels>(*m_pLevels);
    return *m_pLevels;
}

uint32_t CModifierStack::AddModifier(const CTowerStatModifier& modifier, uint32_t priority)
{
    tLevels& levels = MutableLevels();
    if (levels.size() < static_cast<size_t>(priority) + 1)
        levels.resize(static_cast<size_t>(priority) + 1);
    const uint32_t id = s_NextId.fetch_add(1) + 1;
    CTowerStatModifier& stored = levels[priority][id];
    stored = modifier;
    stored.OnApply(m_pUserTower);
    return id;
}

void CModifierStack::RemoveModifier(uint32_t priority, uint32_t id)
{
    if (!m_pLevels || priority >= m_pLevels->size() || (*m_pLevels)[priority].count(id) == 0)
        return;
    tLevel& level = MutableLevels()[priority];
    const auto found = level.find(id);
    found->second.OnRemove(m_pUserTower);
    level.erase(found);
}

void CModifierStack::RemoveModifiersAtPriority(uint32_t priority)
{
    if (!m_pLevels || priority >= m_pLevels->size())
        return;
    tLevel& level = MutableLevels()[priority];
    for (auto& [id, modifier] : level)
        modifier.OnRemove(m_pUserTower);
    level.clear();
}

void CModifierStack::RemoveAllModifiers()
{
    if (!m_pLevels)
        return;
    for (tLevel& level : MutableLevels())
    {
        for (auto& [id, modifier] : level)
            modifier.OnRemove(m_pUserTower);
    }
    m_pLevels.reset();
}

bool CModifierStack::IsPriorityLevelEmpty(uint32_t priority) const
{
    return !m_pLevels || priority >= m_pLevels->size() || (*m_pLevels)[priority].empty();
}

const CTowerStatModifier* CModifierStack::GetModifier(uint32_t priority, uint32_t id) const
{
    if (!m_pLevels || priority >= m_pLevels->size())
        return nullptr;
    const auto found = (*m_pLevels)[priority].find(id);
    return found != (*m_pLevels)[priority].end() ? &found->second : nullptr;
}

void CModifierStack::HandleEvent(CTowerSpawnedEvent* /*event*/, bool& /*handled*/)
{
    UpdateActivityFromTowers();
}

void CModifierStack::HandleEvent(CTowerRemovedEvent* /*event*/, bool& /*handled*/)
{
    // The removed tower is still in the manager's list here, so it still counts.
    UpdateActivityFromTowers();
}

void CModifierStack::UpdateActivityFromTowers()
{
    CGameSystemPointers* pointers = m_pUserTower != nullptr ? m_pUserTower->GetGameSystemPointers() : nullptr;
    const CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return;
    UpdateActivity([towers](uint64_t type) { return towers->GetNumTowersOfType(type); });
}

// --- Folds ---

float CModifierStack::FoldFloat(CTowerStatModifier::tFloatPair CTowerStatModifier::*pair, float value) const
{
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { value = CTowerStatModifier::Apply(modifier.*pair, value); });
    return value;
}

unsigned int CModifierStack::FoldTruncating(CTowerStatModifier::tFloatPair CTowerStatModifier::*pair, float value) const
{
    // Each entry's result is truncated before the next: two entries of ×1.5 keep a 1 at 1.
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { value = static_cast<float>(CTowerStatModifier::Truncate(modifier.*pair, value)); });
    return value > 0.0f ? static_cast<unsigned int>(value) : 0u;
}

unsigned int CModifierStack::FoldUnsigned(CTowerStatModifier::tFloatPair CTowerStatModifier::*pair,
                                          unsigned int value) const
{
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { value = CTowerStatModifier::Truncate(modifier.*pair, static_cast<float>(value)); });
    return value;
}

bool CModifierStack::FoldBool(CTowerStatModifier::tBoolPair CTowerStatModifier::*pair, bool value) const
{
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { value = CTowerStatModifier::Apply(modifier.*pair, value); });
    return value;
}

float CModifierStack::CalculateCost(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_Cost, value);
}
float CModifierStack::CalculateTargetRange(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_TargetRange, value);
}
float CModifierStack::CalculateFireDelay(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_FireDelay, value);
}
float CModifierStack::CalculateCooldown(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_Cooldown, value);
}
float CModifierStack::CalculateProjectileLifetime(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_ProjectileLifetime, value);
}
float CModifierStack::CalculateProjectileCutOff(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_ProjectileCutOff, value);
}
float CModifierStack::CalculateAbilityCooldown(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_AbilityCooldown, value);
}
float CModifierStack::CalculateStatusDuration(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_StatusDuration, value);
}
float CModifierStack::CalculateStatusSpeedScale(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_StatusSpeedScale, value);
}
float CModifierStack::CalculateWeaponTargetingArc(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_WeaponTargetingArc, value);
}
float CModifierStack::CalculateAircraftSpeed(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_AircraftSpeed, value);
}
float CModifierStack::CalculateCashPerPop(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_CashPerPop, value);
}
float CModifierStack::CalculatePlacementWidth(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_PlacementWidth, value);
}
float CModifierStack::CalculatePlacementHeight(const float& value) const
{
    return FoldFloat(&CTowerStatModifier::m_PlacementHeight, value);
}

unsigned int CModifierStack::CalculatePoppingPower(const float& value) const
{
    float power = value;
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { power = static_cast<float>(CTowerStatModifier::Truncate(modifier.m_PoppingPower, power)); });
    // A projectile always passes through at least one quib, whatever the modifiers say.
    return static_cast<unsigned int>(std::max(power, 1.0f));
}
unsigned int CModifierStack::CalculateDamage(const float& value) const
{
    return FoldTruncating(&CTowerStatModifier::m_Damage, value);
}
unsigned int CModifierStack::CalculateMotionCurveLoops(const float& value) const
{
    return FoldTruncating(&CTowerStatModifier::m_MotionCurveLoops, value);
}
unsigned int CModifierStack::CalculateFireCount(const unsigned int& value) const
{
    return FoldUnsigned(&CTowerStatModifier::m_FireCount, value);
}
unsigned int CModifierStack::CalculateCollectableMoney(const unsigned int& value) const
{
    return FoldUnsigned(&CTowerStatModifier::m_CollectableMoney, value);
}

unsigned int CModifierStack::CalculateTargetMode(const unsigned int& mode) const
{
    unsigned int result = mode;
    ForEachActive([&](const CTowerStatModifier& modifier) { result = modifier.CalculateTargetMode(result); });
    return result;
}

bool CModifierStack::CalculateCanTargetCamo(const bool& value) const
{
    return FoldBool(&CTowerStatModifier::m_CanTargetCamo, value);
}
bool CModifierStack::CalculateCanPopAllQuibs(const bool& value) const
{
    return FoldBool(&CTowerStatModifier::m_CanPopAllQuibs, value);
}
bool CModifierStack::CalculateIsEnabled(const bool& value) const
{
    return FoldBool(&CTowerStatModifier::m_IsEnabled, value);
}
bool CModifierStack::CalculateIsFunctionallyEnabled(const bool& value) const
{
    return FoldBool(&CTowerStatModifier::m_IsFunctionallyEnabled, value);
}

CCompoundSprite* CModifierStack::CalculateSprite(CCompoundSprite* sprite) const
{
    ForEachActive([&](const CTowerStatModifier& modifier) { sprite = modifier.CalculateSprite(sprite); });
    return sprite;
}

CCompoundSprite* CModifierStack::CalculateBaseSprite(CCompoundSprite* sprite) const
{
    ForEachActive([&](const CTowerStatModifier& modifier) { sprite = modifier.CalculateBaseSprite(sprite); });
    return sprite;
}

bool CModifierStack::CalculateSkipAnimationFrameWhenFiring(const bool& value) const
{
    bool result = value;
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { result = modifier.CalculateSkipAnimationFrameWhenFiring(result); });
    return result;
}

bool CModifierStack::CalculateWeaponSlotEnabled(const bool& value, unsigned int slotIndex, CWeaponSlot* slot) const
{
    bool result = value;
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { result = modifier.CalculateWeaponSlotEnabled(result, slotIndex, slot); });
    return result;
}

bool CModifierStack::CalculateSubtaskEnabled(const bool& value, unsigned int slotIndex,
                                             const WeaponTaskHierarchy::SLocation& location) const
{
    bool result = value;
    ForEachActive([&](const CTowerStatModifier& modifier)
                  { result = modifier.CalculateSubtaskEnabled(result, slotIndex, location); });
    return result;
}

bool CModifierStack::HasEnabledSubTasksModifiers() const
{
    if (!m_pLevels)
        return false;
    for (const tLevel& level : *m_pLevels)
    {
        for (const auto& [id, modifier] : level)
        {
            if (modifier.HasEnabledSubTasksModifiers())
                return true;
        }
    }
    return false;
}

bool CModifierStack::HasDisabledSubTasksModifiers() const
{
    if (!m_pLevels)
        return false;
    for (const tLevel& level : *m_pLevels)
    {
        for (const auto& [id, modifier] : level)
        {
            if (modifier.HasDisabledSubTasksModifiers())
                return true;
        }
    }
    return false;
}

// --- Upgrade-level masks ---

uint32_t CreateUpgradeLevelMask(unsigned char first, unsigned char second)
{
    const unsigned int bit = 5u * first + second;
    // Levels beyond 4 have no combination; a shift past the word would be undefined.
    return bit < 32 ? 1u << bit : 0u;
}

uint32_t CreateUpgradeLevelMaskForMinUpgrades(unsigned char first, unsigned char second)
{
    if (first > 4 || second > 4)
        return 0;
    uint32_t mask = 0;
    for (unsigned int i = first; i <= 4; ++i)
    {
        for (unsigned int j = second; j <= 4; ++j)
            mask |= 1u << (5 * i + j);
    }
    return mask;
}

bool CheckUpgradeLevelMask(uint32_t mask, unsigned char first, unsigned char second)
{
    return (mask & CreateUpgradeLevelMask(first, second)) != 0;
}
