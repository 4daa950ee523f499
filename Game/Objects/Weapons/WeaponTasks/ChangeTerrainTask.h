#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Objects/Maps/Masks/MapMaskModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CMap;

// Lays a circle or rectangle of other terrain ("BlockTower", "PathTower", "Water") over the map
// where it is fired, for as long as the firing tower stands. Towers placed on that terrain are
// listed by the modifier; they get the task's children when they spawn, keep the firing tower
// from being consumed while they stand, and go when the firing tower goes.
//
// Order with the spawn announcement: the placement lists a tower on the modifier that allowed it
// before the tower manager adds (and so announces) it, so the spawned event already finds it
// listed (CTowerManager::AddOnTerrain).
class CChangeTerrainTask : public CWeaponTask,
                           public CObserver<CTowerRemovedEvent>,
                           public CObserver<CTowerSpawnedEvent>
{
public:
    CChangeTerrainTask() = default;
    ~CChangeTerrainTask() override;

    // What a clone copies of its prototype.
    CChangeTerrainTask(const CChangeTerrainTask& other);
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Lays the terrain at position; the target and aim are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Guards the firing tower's availability while towers stand on the terrain.
    void Process(const SGameTime& time) override;
    // Marks the task and takes the terrain off the map.
    void Terminate() override;

    using CWeaponTask::HandleEvent;
    using CObserver<CTowerRemovedEvent>::HandleEvent;
    using CObserver<CTowerSpawnedEvent>::HandleEvent;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;

    void ApplyModifier(const CVec2& position);
    // Takes the modifier off the map; the task keeps it.
    void RemoveModifier();

    CMapMaskModifier* GetModifier() const { return m_pModifier.get(); }

    float m_Radius = 0.0f; // "Radius"
    uint32_t m_Mask = 0;   // "Mask": terrain flags
    CVec2 m_Area;          // "Area": width and height
    bool m_bIsArea = false;

private:
    CMap* m_pMap = nullptr;
    std::unique_ptr<CMapMaskModifier> m_pModifier;
    bool m_bOnMap = false;
    bool m_bSavedIsAvailable = false;
};
