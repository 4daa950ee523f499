#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Game/Objects/Weapons/ITowerStatModifier.h"

class CCompoundSprite;

// A bundle of changes to a tower's numbers and switches, read from labs and tower-modifier tasks.
// A float pair (m, a) turns v into v × m + a; a bool pair (override, value) gives value when
// override is set; target mode 0 means no change.
class CTowerStatModifier : public ITowerStatModifier
{
public:
    using tFloatPair = std::pair<float, float>;
    using tBoolPair = std::pair<bool, bool>;

    // One weapon subtask: the weapon slot and the child indices from its task tree's root.
    struct tSubtaskAttr
    {
        uint32_t slot = 0;
        std::vector<int> location;
        bool operator==(const tSubtaskAttr&) const = default;
    };

    CTowerStatModifier();
    ~CTowerStatModifier() override;
    CTowerStatModifier(const CTowerStatModifier& other);
    CTowerStatModifier& operator=(const CTowerStatModifier& other);

    // Enabling lists the subtask once as enabled and no longer disabled; disabling the reverse.
    void SetSubtaskEnabled(const tSubtaskAttr& attribute, bool enabled);
    // Disabled wins; else enabled when listed; else the tower's own flag.
    bool CalculateSubtaskEnabled(bool value, uint32_t slot, const std::vector<int>& location) const;
    // The active-weapon entry of the slot when there is one, else the tower's flag.
    bool CalculateWeaponSlotEnabled(bool value, int slot) const;

    float CalculateCost(float value) const override { return Apply(m_Cost, value); }
    float CalculateTargetRange(float value) const override { return Apply(m_TargetRange, value); }
    float CalculateFireDelay(float value) const override { return Apply(m_FireDelay, value); }
    float CalculateCooldown(float value) const override { return Apply(m_Cooldown, value); }
    float CalculateAbilityCooldown(float value) const override { return Apply(m_AbilityCooldown, value); }
    float CalculateCashPerPop(float value) const override { return Apply(m_CashPerPop, value); }
    float CalculatePoppingPower(float value) const override { return Apply(m_PoppingPower, value); }
    float CalculateDamage(float value) const override { return Apply(m_Damage, value); }
    unsigned int CalculateTargetMode(unsigned int mode) const override
    {
        return m_TargetMode != 0 ? m_TargetMode : mode;
    }
    bool CalculateCanTargetCamo(bool value) const override { return Apply(m_CanTargetCamo, value); }
    bool CalculateCanPopAllQuibs(bool value) const override { return Apply(m_CanPopAllQuibs, value); }
    bool CalculateIsEnabled(bool value) const override { return Apply(m_IsEnabled, value); }
    bool CalculateIsFunctionallyEnabled(bool value) const override { return Apply(m_IsFunctionallyEnabled, value); }

    uint64_t m_RequiredTowerType = 0;
    uint32_t m_NumRequired = 0;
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
    tFloatPair m_DoublePierceChance{0.0f, 0.0f};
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
    // Copies of a modifier (the stacks keep copies) share its graphics.
    std::shared_ptr<CCompoundSprite> m_pDisplay;
    std::shared_ptr<CCompoundSprite> m_pBaseDisplay;
    std::vector<std::pair<int, bool>> m_ActiveWeapons;
    std::vector<tSubtaskAttr> m_EnabledSubtasks;
    std::vector<tSubtaskAttr> m_DisabledSubtasks;

private:
    static float Apply(const tFloatPair& pair, float value) { return value * pair.first + pair.second; }
    static bool Apply(const tBoolPair& pair, bool value) { return pair.first ? pair.second : value; }
};
