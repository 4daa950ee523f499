#pragma once

#include "Game/Objects/Weapons/WeaponTaskHierarchy.h"

class CBaseTower;
class CCompoundSprite;
class CWeaponSlot;

// What a tower stat modifier does to the numbers and switches a tower and its tasks work by. Each
// calculation takes the value the caller would use without modifiers and answers the one to use,
// so a single modifier and a whole stack are asked the same way.
class ITowerStatModifier
{
public:
    virtual ~ITowerStatModifier() = default;

    // The modifier is stored on, or taken off, a tower's stack.
    virtual void OnApply(CBaseTower* /*tower*/) {}
    virtual void OnRemove(CBaseTower* /*tower*/) {}

    virtual float CalculateCost(const float& value) const = 0;
    virtual float CalculateTargetRange(const float& value) const = 0;
    virtual float CalculateFireDelay(const float& value) const = 0;
    virtual float CalculateCooldown(const float& value) const = 0;
    virtual float CalculateProjectileLifetime(const float& value) const = 0;
    virtual float CalculateProjectileCutOff(const float& value) const = 0;
    virtual float CalculateAbilityCooldown(const float& value) const = 0;
    virtual float CalculateStatusDuration(const float& value) const = 0;
    virtual float CalculateStatusSpeedScale(const float& value) const = 0;
    virtual float CalculateWeaponTargetingArc(const float& value) const = 0;
    virtual float CalculateAircraftSpeed(const float& value) const = 0;
    virtual float CalculateProjectileSpeed(const float& value) const = 0;
    virtual float CalculateCashPerPop(const float& value) const = 0;

    virtual unsigned int CalculatePoppingPower(const float& value) const = 0;
    virtual unsigned int CalculateDamage(const float& value) const = 0;
    virtual unsigned int CalculateMotionCurveLoops(const float& value) const = 0;
    virtual unsigned int CalculateFireCount(const unsigned int& value) const = 0;
    virtual unsigned int CalculateTargetMode(const unsigned int& mode) const = 0;

    virtual bool CalculateCanTargetCamo(const bool& value) const = 0;
    virtual bool CalculateCanPopAllQuibs(const bool& value) const = 0;

    virtual CCompoundSprite* CalculateSprite(CCompoundSprite* sprite) const = 0;
    virtual CCompoundSprite* CalculateBaseSprite(CCompoundSprite* sprite) const = 0;
    virtual bool CalculateSkipAnimationFrameWhenFiring(const bool& value) const = 0;

    // The slot's index in its tower, and the slot itself.
    virtual bool CalculateWeaponSlotEnabled(const bool& value, unsigned int slotIndex, CWeaponSlot* slot) const = 0;
    // The weapon slot's index and the subtask's place in the weapon's task tree.
    virtual bool CalculateSubtaskEnabled(const bool& value, unsigned int slotIndex,
                                         const WeaponTaskHierarchy::SLocation& location) const = 0;

    virtual float CalculatePlacementWidth(const float& value) const = 0;
    virtual float CalculatePlacementHeight(const float& value) const = 0;
    virtual unsigned int CalculateCollectableMoney(const unsigned int& value) const = 0;
    virtual bool CalculateIsEnabled(const bool& value) const = 0;
    virtual bool CalculateIsFunctionallyEnabled(const bool& value) const = 0;

    virtual bool HasEnabledSubTasksModifiers() const = 0;
    virtual bool HasDisabledSubTasksModifiers() const = 0;
};
