#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;

// Places a new tower of a given type where it is fired (the aim is an offset from that point),
// optionally as the firing tower's child with its upgrade tiers, optionally for a lifetime after
// which the tower goes and the task fires its subtasks there.
class CCreateTowerTask : public CWeaponTask, public SCreateTowerTaskKeys, public CObserver<CTowerRemovedEvent>
{
public:
    // Created towers take ids of their own kind, above every id a side hands out.
    static constexpr uint32_t kCreatedTowerIdBit = 0x80000000u;

    CCreateTowerTask() = default;
    // A copy of the definition; the created tower is not carried over.
    CCreateTowerTask(const CCreateTowerTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    void Draw() override {}
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    // The id of the next tower the firing tower creates: from the firing tower's id and its count
    // of towers created so far, so both clients of a match give the same tower the same id.
    static uint32_t DeriveCreatedTowerId(CBaseTower& creator);

    CBaseTower* GetCreatedTower() const { return m_pCreatedTower; }

private:
    bool HaveRoundsStarted() const;

    CBaseTower* m_pCreatedTower = nullptr; // the tower manager owns it
};
