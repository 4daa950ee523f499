#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Fired at a quib, takes it out of play at once with everything inside it, and credits the
// firing tower with every pop the quib was worth. Ends in the same call.
class CTrapQuibTask : public CWeaponTask
{
public:
    // The forced damage is the quib's RBE times this, so no layer survives it.
    static constexpr float kDamagePerRBE = 2000.0f;
    // The "Plasma" damage type.
    static constexpr uint32_t kDamageType = 8;

    CTrapQuibTask() = default;
    CTrapQuibTask(const CTrapQuibTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // position and direction are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;

    bool m_bRemovesQuib = false; // "RemovesQuib"
};
