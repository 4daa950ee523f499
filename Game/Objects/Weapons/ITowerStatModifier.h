#pragma once

class CBaseTower;

// What a tower stat modifier does to the values a tower asks for. Each calculation takes the
// tower's value and answers the modified one.
class ITowerStatModifier
{
public:
    virtual ~ITowerStatModifier() = default;

    virtual void OnApply(CBaseTower* /*tower*/) {}
    virtual void OnRemove(CBaseTower* /*tower*/) {}
    virtual float CalculateCost(float value) const = 0;
    virtual float CalculateTargetRange(float value) const = 0;
    virtual float CalculateFireDelay(float value) const = 0;
    virtual float CalculateCooldown(float value) const = 0;
    virtual float CalculateAbilityCooldown(float value) const = 0;
    virtual float CalculateCashPerPop(float value) const = 0;
    virtual float CalculatePoppingPower(float value) const = 0;
    virtual float CalculateDamage(float value) const = 0;
    virtual unsigned int CalculateTargetMode(unsigned int mode) const = 0;
    virtual bool CalculateCanTargetCamo(bool value) const = 0;
    virtual bool CalculateCanPopAllQuibs(bool value) const = 0;
    virtual bool CalculateIsEnabled(bool value) const = 0;
    virtual bool CalculateIsFunctionallyEnabled(bool value) const = 0;
};
