#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Opens the in-game tower selection screen so that the player can move one of their towers, and
// ends at its first step; the screen does the move and tells the opponent.
class CRedeployTowerTask : public CWeaponTask
{
public:
    CRedeployTowerTask() = default;
    CRedeployTowerTask(const CRedeployTowerTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
};
