#include "Game/Objects/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"

#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr unsigned int kSubtaskBits = 64;
} // namespace

tWeaponTaskPtr CChangeSubtaskEnabledTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CChangeSubtaskEnabledTask>(pool, *this);
}

void CChangeSubtaskEnabledTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // The subtask bits are 64: an index names the bit of its value modulo 64 (a negative one
    // as its unsigned value does).
    if (CWeapon* weapon = GetWeapon())
    {
        for (int index : m_ToEnable)
            weapon->EnableTaskAtIndex(static_cast<unsigned int>(index) % kSubtaskBits);
        for (int index : m_ToDisable)
            weapon->DisableTaskAtIndex(static_cast<unsigned int>(index) % kSubtaskBits);
    }
    Terminate();
}
