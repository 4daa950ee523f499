#pragma once

#include <cstdint>

#include "Game/Objects/StatusEffects/WeaponStatusEffect.h"

class CQuibManager;

// Frost that passes itself on, at most once per quib, to the rearmost quib within reach behind
// it; each step of the chain lasts as long as its source had left and may pass on once less.
class CViralFrostStatusEffect : public CWeaponStatusEffect
{
public:
    static constexpr float kSpreadRadius = 8.0f;

    CViralFrostStatusEffect(CWeaponFactory* factory, CWeapon* weapon, float duration, unsigned int viralDepth);

    CStatusEffect* GetCopy() override;
    void Process(const SGameTime& time) override;
    // Spreads, rather than firing at its own quib.
    void FireWeapon() override;

    // Accepts quibs that are not immune to viral frost; one for every effect, never changed.
    static const CQuibTargetingFilter& GetViralFilter();

    uint32_t m_ViralDepth; // 0: passed on, or may not

private:
    CQuibManager* GetQuibManager() const;
};
