#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;

// Watches the firing tower's newest aircraft and puts the weapon into its cooldown when that
// aircraft goes away; a tower without aircraft has nothing to watch and the task ends at once.
class CResetCooldownWeaponTask : public CWeaponTask, public CObserver<CTowerRemovedEvent>
{
public:
    CResetCooldownWeaponTask() = default;
    CResetCooldownWeaponTask(const CResetCooldownWeaponTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    CBaseTower* m_pWatchedAircraft = nullptr; // only compared
};
