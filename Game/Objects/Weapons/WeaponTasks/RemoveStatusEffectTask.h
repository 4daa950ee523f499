#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Takes every effect whose type is in its mask off the quib it is fired at, and ends.
class CRemoveStatusEffectTask : public CWeaponTask
{
public:
    CRemoveStatusEffectTask() = default;
    CRemoveStatusEffectTask(const CRemoveStatusEffectTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;

    // "Status", kept in 32 bits as definitions have always been read: the glue kinds above bit 31
    // cannot be named here.
    uint32_t m_Status = 0;
};
