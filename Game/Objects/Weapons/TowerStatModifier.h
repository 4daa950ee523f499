#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "Game/Objects/Weapons/ITowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTaskHierarchy.h"

class CCompoundSprite;

// A bundle of changes to a tower's numbers and switches, read from labs and tower-modifier tasks.
// A float pair (m, a) turns v into v × m + a (integer stats truncate the result); a bool pair
// (set, value) gives value when set; target mode 0 means no change.
class CTowerStatModifier : public ITowerStatModifier
{
public:
    using tFloatPair = std::pair<float, float>;
    using tBoolPair = std::pair<bool, bool>;

    // One weapon subtask: the weapon slot and the subtask's place in that weapon's task tree.
    // Two are equal when their slots and child indices are; the tree's root value is not compared.
    struct tSubtaskAttr
    {
        tSubtaskAttr() = default;
        tSubtaskAttr(uint32_t slotIndex, const WeaponTaskHierarchy::SLocation& place);
        // Child indices as a definition lists them.
        tSubtaskAttr(uint32_t slotIndex, const std::vector<int>& path);

        bool operator==(const tSubtaskAttr& other) const;

        uint32_t slot = 0;
        WeaponTaskHierarchy::SLocation location;
    };

    CTowerStatModifier();
    ~CTowerStatModifier() override;
    // Copies share the replacement sprites.
    CTowerStatModifier(const CTowerStatModifier& other);
    CTowerStatModifier& operator=(const CTowerStatModifier& other);

    // --- On a tower's stack ---
    // With a tower, the sprites become the modifier's own copies (the display's animations loop).
    void OnApply(CBaseTower* tower) override;
    // Lets go of the sprites.
    void OnRemove(CBaseTower* tower) override;
    // With a requirement, active while the side holds at least NumRequired towers of the type.
    // towersOfType: how many towers of m_RequiredTowerType the side holds.
    void UpdateActivity(uint32_t towersOfType);

    // Enabling lists the subtask once as enabled and no longer disabled; disabling the reverse.
    void SetSubtaskEnabled(const tSubtaskAttr& attribute, bool enabled);

    // --- Calculations ---
    float CalculateCost(const float& value) const override { return Apply(m_Cost, value); }
    float CalculateTargetRange(const float& value) const override { return Apply(m_TargetRange, value); }
    float CalculateFireDelay(const float& value) const override { return Apply(m_FireDelay, value); }
    float CalculateCooldown(const float& value) const override { return Apply(m_Cooldown, value); }
    float CalculateProjectileLifetime(const float& value) const override { return Apply(m_ProjectileLifetime, value); }
    float CalculateProjectileCutOff(const float& value) const override { return Apply(m_ProjectileCutOff, value); }
    float CalculateAbilityCooldown(const float& value) const override { return Apply(m_AbilityCooldown, value); }
    float CalculateStatusDuration(const float& value) const override { return Apply(m_StatusDuration, value); }
    float CalculateStatusSpeedScale(const float& value) const override { return Apply(m_StatusSpeedScale, value); }
    float CalculateWeaponTargetingArc(const float& value) const override { return Apply(m_WeaponTargetingArc, value); }
    float CalculateAircraftSpeed(const float& value) const override { return Apply(m_AircraftSpeed, value); }
    float CalculateProjectileSpeed(const float& value) const override { return Apply(m_ProjectileSpeed, value); }
    float CalculateCashPerPop(const float& value) const override { return Apply(m_CashPerPop, value); }
    unsigned int CalculatePoppingPower(const float& value) const override { return Truncate(m_PoppingPower, value); }
    unsigned int CalculateDamage(const float& value) const override { return Truncate(m_Damage, value); }
    unsigned int CalculateMotionCurveLoops(const float& value) const override
    {
        return Truncate(m_MotionCurveLoops, value);
    }
    unsigned int CalculateFireCount(const unsigned int& value) const override
    {
        return Truncate(m_FireCount, static_cast<float>(value));
    }
    unsigned int CalculateTargetMode(const unsigned int& mode) const override
    {
        return m_TargetMode != 0 ? m_TargetMode : mode;
    }
    bool CalculateCanTargetCamo(const bool& value) const override { return Apply(m_CanTargetCamo, value); }
    bool CalculateCanPopAllQuibs(const bool& value) const override { return Apply(m_CanPopAllQuibs, value); }
    CCompoundSprite* CalculateSprite(CCompoundSprite* sprite) const override;
    CCompoundSprite* CalculateBaseSprite(CCompoundSprite* sprite) const override;
    bool CalculateSkipAnimationFrameWhenFiring(const bool& value) const override;
    // A slot that is null or holds no weapon is disabled; otherwise its active-weapon entry, if any.
    bool CalculateWeaponSlotEnabled(const bool& value, unsigned int slotIndex, CWeaponSlot* slot) const override;
    // The active-weapon entry of the slot index when there is one, else the value.
    bool CalculateWeaponSlotEnabled(bool value, int slotIndex) const;
    // Disabled wins; else enabled when listed; else the value.
    bool CalculateSubtaskEnabled(const bool& value, unsigned int slotIndex,
                                 const WeaponTaskHierarchy::SLocation& location) const override;
    // The same for a subtask named by its child indices.
    bool CalculateSubtaskEnabled(bool value, uint32_t slotIndex, std::initializer_list<int> path) const;
    float CalculatePlacementWidth(const float& value) const override { return Apply(m_PlacementWidth, value); }
    float CalculatePlacementHeight(const float& value) const override { return Apply(m_PlacementHeight, value); }
    unsigned int CalculateCollectableMoney(const unsigned int& value) const override
    {
        return Truncate(m_CollectableMoney, static_cast<float>(value));
    }
    bool CalculateIsEnabled(const bool& value) const override { return Apply(m_IsEnabled, value); }
    bool CalculateIsFunctionallyEnabled(const bool& value) const override
    {
        return Apply(m_IsFunctionallyEnabled, value);
    }
    bool HasEnabledSubTasksModifiers() const override { return !m_EnabledSubtasks.empty(); }
    bool HasDisabledSubTasksModifiers() const override { return !m_DisabledSubtasks.empty(); }

    // v × m + a in 32-bit floats, multiplied first.
    static float Apply(const tFloatPair& pair, float value) { return value * pair.first + pair.second; }
    static bool Apply(const tBoolPair& pair, bool value) { return pair.first ? pair.second : value; }
    // Apply, truncated toward zero; a result below zero (definitions keep them at 0 or above) is 0.
    static unsigned int Truncate(const tFloatPair& pair, float value);
    // The slot rule of one active-weapon list.
    bool IsSubtaskListed(const std::vector<tSubtaskAttr>& list, const tSubtaskAttr& attribute) const;

    bool m_bIsActive = true;          // takes part in a stack's fold only while set
    uint64_t m_RequiredTowerType = 0; // "ActiveTowerRequirement"
    uint32_t m_NumRequired = 0;       // 0: no requirement
    tFloatPair m_Cost{1.0f, 0.0f};
    tFloatPair m_TargetRange{1.0f, 0.0f};
    tFloatPair m_FireDelay{1.0f, 0.0f};
    tFloatPair m_Cooldown{1.0f, 0.0f};
    tFloatPair m_CashPerPop{1.0f, 0.0f};
    tFloatPair m_AbilityCooldown{1.0f, 0.0f};
    tFloatPair m_ProjectileLifetime{1.0f, 0.0f};
    tFloatPair m_ProjectileCutOff{1.0f, 0.0f};
    tFloatPair m_StatusDuration{1.0f, 0.0f};
    tFloatPair m_StatusSpeedScale{1.0f, 0.0f};
    tFloatPair m_PoppingPower{1.0f, 0.0f};
    tFloatPair m_DoublePierceChance{0.0f, 0.0f}; // kept and copied; nothing reads it
    tFloatPair m_Damage{1.0f, 0.0f};
    tFloatPair m_MotionCurveLoops{1.0f, 0.0f};
    tFloatPair m_FireCount{1.0f, 0.0f};
    tFloatPair m_WeaponTargetingArc{1.0f, 0.0f};
    tFloatPair m_AircraftSpeed{1.0f, 0.0f};
    tFloatPair m_ProjectileSpeed{1.0f, 0.0f};
    uint32_t m_TargetMode = 0;
    tBoolPair m_CanTargetCamo{false, false};
    tBoolPair m_CanPopAllQuibs{false, false};
    tFloatPair m_PlacementWidth{1.0f, 0.0f};
    tFloatPair m_PlacementHeight{1.0f, 0.0f};
    tFloatPair m_CollectableMoney{1.0f, 0.0f};
    tBoolPair m_IsEnabled{false, true};
    tBoolPair m_IsFunctionallyEnabled{false, false};
    // Shared by copies: a task's copy of a stack keeps the sprites alive after the tower lets go.
    std::shared_ptr<CCompoundSprite> m_pDisplay;
    std::shared_ptr<CCompoundSprite> m_pBaseDisplay;
    std::vector<std::pair<int, bool>> m_ActiveWeapons; // (slot index, enabled)
    std::vector<tSubtaskAttr> m_EnabledSubtasks;
    std::vector<tSubtaskAttr> m_DisabledSubtasks;
};
