#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Makes towers fire: when fired it picks every tower of its side that passes its own tower
// filter and has each of their weapons fire a burst of MaxShotsMult times the weapon's MaxShots
// shots at once, whatever the weapon has already fired this round. It ends in its first step.
class CWeaponBurstFireTask : public CWeaponTask
{
public:
    static constexpr uint32_t kTaskType = 49;

    CWeaponBurstFireTask() = default;
    CWeaponBurstFireTask(const CWeaponBurstFireTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // "MaxShotsMult" (required on a new definition; a patch without it keeps the value). The
    // weapon factory reads the "TargetingFilter" terms after it.
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    // Fires the burst; the arguments are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;

    float m_MaxShotsMult = 1.0f; // "MaxShotsMult": shots per weapon as a multiple of its MaxShots
    CTowerTargetingFilter m_TargetingFilter;
};
