#pragma once

#include <cstdint>
#include <memory>

#include "Game/Objects/StatusEffects/StatusEffect.h"

class CWeapon;
class CWeaponFactory;

// Carries its own copy of one of a tower's weapons and fires it from the quib: when applied, on
// every step, when the quib pops or when the effect goes, as its fire mode says. The carried
// weapon keeps its tower alive (one reference) while the effect lives.
class CWeaponStatusEffect : public CStatusEffect
{
public:
    // Fire-mode flags, as weapon definitions name them.
    enum eFireMode : uint32_t
    {
        eFireMode_OnApply = 1,
        eFireMode_OnPop = 2,
        eFireMode_OnRemove = 4,
        eFireMode_Normal = 8,
        eFireMode_OnCommand = 16, // not used by the effect
        eFireMode_OnLastPop = 32,
        eFireMode_RemoveOnLastApply = 64,
    };

    // Takes the weapon.
    CWeaponStatusEffect(unsigned int type, CWeaponFactory* factory, unsigned int fireMode, CWeapon* weapon,
                        const int& depth, const unsigned int& applyDelay);
    ~CWeaponStatusEffect() override;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override;
    // Fires on pop, on last pop and on removal, each test on its own.
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override {}
    // Aims the carried weapon at the quib and fires it.
    virtual void FireWeapon();

    CWeapon* GetWeapon() const { return m_pWeapon.get(); }

    uint32_t m_Type;
    CWeaponFactory* m_pWeaponFactory; // kept for copies
    uint32_t m_FireMode;
    uint32_t m_ApplyDelay; // applications still to pass before firing on apply
    bool m_bPoppedAtApply = false;

protected:
    std::unique_ptr<CWeapon> m_pWeapon;
};
