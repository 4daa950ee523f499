#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Weapons/ITowerStatModifier.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"

class CBaseTower;
class CTowerRemovedEvent;
class CTowerSpawnedEvent;

// The stat modifiers acting on one tower, by priority and, within a priority, in the order they
// were added; every calculation folds the active ones over the caller's value in that order.
// Tasks get a copy of their tower's stack when they are launched. Copies share the stored
// modifiers until one of them changes (so launching a task copies no modifier), and a copy is
// never subscribed to events: its entries' activity stays as copied. Main thread only.
class CModifierStack : public ITowerStatModifier,
                       public CObserver<CTowerSpawnedEvent>,
                       public CObserver<CTowerRemovedEvent>
{
public:
    // One priority level: modifier id to the stack's own copy of the modifier.
    using tLevel = std::map<uint32_t, CTowerStatModifier>;

    CModifierStack();
    ~CModifierStack() override;
    // Copies the modifiers and the user tower, not the subscriptions.
    CModifierStack(const CModifierStack& other);
    // Copies the modifiers; the user tower and subscriptions stay this stack's own.
    CModifierStack& operator=(const CModifierStack& other);
    // Copies the modifiers and the user tower (a sub-task takes its parent's); self does nothing.
    void CopyFrom(const CModifierStack& other);

    // --- Set-up ---
    void SetUserTower(CBaseTower* tower) { m_pUserTower = tower; }
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    // Listens for towers spawned and removed on the user tower's event manager, so that entries
    // with a tower requirement follow the side's towers.
    void SubscribeToEvents();
    // Ids come from one counter shared by every stack; tests reset it.
    static void ResetIdCounter();

    // --- Modifiers ---
    // Stores a copy at the priority (levels grow to reach it), applies it to the user tower and
    // answers its id.
    uint32_t AddModifier(const CTowerStatModifier& modifier, uint32_t priority);
    // Nothing happens for a priority or id the stack does not hold.
    void RemoveModifier(uint32_t priority, uint32_t id);
    // Empties the level; the level stays.
    void RemoveModifiersAtPriority(uint32_t priority);
    void RemoveAllModifiers();
    bool IsPriorityLevelEmpty(uint32_t priority) const;
    // Kept empty on purpose: its callers rely on it having no effect.
    void Condense(CModifierStack& /*stack*/) {}
    size_t GetLevelCount() const { return m_pLevels ? m_pLevels->size() : 0; }
    // The stored modifier, or null.
    const CTowerStatModifier* GetModifier(uint32_t priority, uint32_t id) const;

    // --- Tower requirements ---
    // Towers spawned and removed on the side re-evaluate every entry's requirement.
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    // Re-evaluates the entries given the side's count of towers of each required type.
    template <class CountTowers> void UpdateActivity(CountTowers countTowersOfType);

    // Asks the cache for the link to the stored modifiers, which every calculation reads first.
    void PrefetchLevels() const { __builtin_prefetch(&m_pLevels); }

    // --- Calculations ---
    float CalculateCost(const float& value) const override;
    float CalculateTargetRange(const float& value) const override;
    float CalculateFireDelay(const float& value) const override;
    float CalculateCooldown(const float& value) const override;
    float CalculateProjectileLifetime(const float& value) const override;
    float CalculateProjectileCutOff(const float& value) const override;
    float CalculateAbilityCooldown(const float& value) const override;
    float CalculateStatusDuration(const float& value) const override;
    float CalculateStatusSpeedScale(const float& value) const override;
    float CalculateWeaponTargetingArc(const float& value) const override;
    float CalculateAircraftSpeed(const float& value) const override;
    // Asked by every flight at every step: a stack holding nothing answers without the fold.
    float CalculateProjectileSpeed(const float& value) const override
    {
        return m_pLevels ? FoldFloat(&CTowerStatModifier::m_ProjectileSpeed, value) : value;
    }
    float CalculateCashPerPop(const float& value) const override;
    // Truncated after each entry; popping power is never below 1.
    unsigned int CalculatePoppingPower(const float& value) const override;
    unsigned int CalculateDamage(const float& value) const override;
    unsigned int CalculateMotionCurveLoops(const float& value) const override;
    unsigned int CalculateFireCount(const unsigned int& value) const override;
    // The last active entry with a setting wins.
    unsigned int CalculateTargetMode(const unsigned int& mode) const override;
    bool CalculateCanTargetCamo(const bool& value) const override;
    bool CalculateCanPopAllQuibs(const bool& value) const override;
    CCompoundSprite* CalculateSprite(CCompoundSprite* sprite) const override;
    CCompoundSprite* CalculateBaseSprite(CCompoundSprite* sprite) const override;
    bool CalculateSkipAnimationFrameWhenFiring(const bool& value) const override;
    // Passed through each active entry's own rule in order.
    bool CalculateWeaponSlotEnabled(const bool& value, unsigned int slotIndex, CWeaponSlot* slot) const override;
    bool CalculateSubtaskEnabled(const bool& value, unsigned int slotIndex,
                                 const WeaponTaskHierarchy::SLocation& location) const override;
    float CalculatePlacementWidth(const float& value) const override;
    float CalculatePlacementHeight(const float& value) const override;
    unsigned int CalculateCollectableMoney(const unsigned int& value) const override;
    bool CalculateIsEnabled(const bool& value) const override;
    bool CalculateIsFunctionallyEnabled(const bool& value) const override;
    // Any entry, active or not.
    bool HasEnabledSubTasksModifiers() const override;
    bool HasDisabledSubTasksModifiers() const override;

    // The slot index of the last weapon-slot query.
    static int32_t g_ActiveWeaponSlotIndex;

private:
    using tLevels = std::vector<tLevel>;

    // Calls f on each active entry in fold order.
    template <class F> void ForEachActive(F&& f) const;
    float FoldFloat(CTowerStatModifier::tFloatPair CTowerStatModifier::*pair, float value) const;
    unsigned int FoldTruncating(CTowerStatModifier::tFloatPair CTowerStatModifier::*pair, float value) const;
    unsigned int FoldUnsigned(CTowerStatModifier::tFloatPair CTowerStatModifier::*pair, unsigned int value) const;
    bool FoldBool(CTowerStatModifier::tBoolPair CTowerStatModifier::*pair, bool value) const;
    // The levels, copied first when another stack shares them.
    tLevels& MutableLevels();
    // Re-evaluates every entry's requirement on the user tower's side.
    void UpdateActivityFromTowers();

    // Drawn by the background cache build too, so atomic; only the order of ids within one stack
    // matters to the simulation, and each stack's ids rise in the order it adds them.
    static std::atomic<uint32_t> s_NextId;

    std::shared_ptr<tLevels> m_pLevels; // shared with copies until one of them changes
    CBaseTower* m_pUserTower = nullptr;
};

template <class F> void CModifierStack::ForEachActive(F&& f) const
{
    if (!m_pLevels)
        return;
    for (const tLevel& level : *m_pLevels)
    {
        for (const auto& [id, modifier] : level)
        {
            if (modifier.m_bIsActive)
                f(modifier);
        }
    }
}

template <class CountTowers> void CModifierStack::UpdateActivity(CountTowers countTowersOfType)
{
    if (!m_pLevels)
        return;
    // Level order, then id order. Copies that share the levels keep the activity they had, so
    // the levels are made this stack's own only when an entry has a requirement.
    bool anyRequirement = false;
    for (const tLevel& level : *m_pLevels)
    {
        for (const auto& [id, modifier] : level)
            anyRequirement = anyRequirement || modifier.m_NumRequired > 0;
    }
    if (!anyRequirement)
        return;
    for (tLevel& level : MutableLevels())
    {
        for (auto& [id, modifier] : level)
        {
            if (modifier.m_NumRequired > 0)
                modifier.UpdateActivity(countTowersOfType(modifier.m_RequiredTowerType));
        }
    }
}

// Upgrade-level masks: one bit for each of the 25 combinations of levels 0 to 4 on two paths,
// bit 5·a + b for level a on the first path and b on the second.
uint32_t CreateUpgradeLevelMask(unsigned char first, unsigned char second);
// Every combination at least (first, second); 0 when either is above 4.
uint32_t CreateUpgradeLevelMaskForMinUpgrades(unsigned char first, unsigned char second);
bool CheckUpgradeLevelMask(uint32_t mask, unsigned char first, unsigned char second);
