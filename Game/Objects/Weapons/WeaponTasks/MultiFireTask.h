#pragma once

#include <cstdint>

#include <boost/container/small_vector.hpp>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

class CQuib;

// The fan and the volley: one firing makes FireCount shots, each firing a clone of every enabled
// child in a direction that turns by AngleIncrement degrees from one clone to the next, from the
// firing point or from offset points around it; all at once, or one every ShotDelay seconds.
// A shot may pick its own nearest new quib, and the projectiles of one firing may share one
// projectile id so that each quib is struck by at most one of them.
class CMultiFireTask : public CWeaponTask
{
public:
    static constexpr uint32_t kTaskType = 1;

    CMultiFireTask() = default;
    // Copies the settings, offsets and chosen quibs; the movement is cloned, the built children
    // are not shared.
    CMultiFireTask(const CMultiFireTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Starts the volley.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Fires the delayed shots and ends the task when none is left.
    void Process(const SGameTime& time) override;
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    // The shot loop of a firing and of each delayed shot.
    void FireShots(CQuib* target, CVec2 position, CVec2 direction, uint32_t shots);
    // The nearest quib in the weapon's range not yet chosen by this task, or null.
    CQuib* FindTarget() const;

    float m_InitialOffset = 0.0f;         // "InitialOffset": degrees; while firing, the running angle
    float m_AngleIncrement = 0.0f;        // "AngleIncrement": degrees added after each clone
    uint32_t m_FireCount = 0;             // "FireCount": shots still to fire
    float m_ShotDelay = -1.0f;            // "ShotDelay": 0 or less fires every shot at once
    bool m_bAimAtTarget = true;           // "AimAtTarget": the aim's angle is added to the running angle
    bool m_bAcquireTarget = false;        // "AcquireTarget"
    bool m_bMarkIDForProjectiles = false; // "MarkIDForProjectiles"
    uint32_t m_ProjectileId = 0;
    float m_ShotTimer = 0.0f;
    CQuib* m_pTarget = nullptr; // cleared when it pops
    CVec2 m_FireDirection;
    boost::container::small_vector<CVec2, 4> m_Offsets;      // "Offsets", used in turn
    boost::container::small_vector<float, 4> m_OffsetAngles; // radians in [0, 2π), beside Offsets
    bool m_bAimOffsetsAtTarget = false;                      // "AimOffsetsAtTarget"
    // Ids of the quibs already chosen: an id cannot be reused by a later quib at the same address.
    boost::container::small_vector<uint32_t, 8> m_AcquiredTargets;
    tWeaponTaskList m_SubTasks; // templates cloned for every shot; owned

private:
    // The running angle, in degrees, of the vector from one point to another.
    static float AngleTowards(CVec2 from, CVec2 to);
};
