#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerModifierApplied.h"
#include "Game/Events/TowerMovedEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/TowerUpgradedEvent.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;

// An aura: puts a stat modifier on the towers of its own side within a circle or a rectangle, and
// keeps that set up to date while it lives (towers placed, moved or removed, its own tower's range,
// upgrades, target mode and enabled state, a duration in seconds or rounds). At priority 0 the
// towers' stacks get no entry of their own: the tower manager combines every live priority-0 aura
// that reaches a tower into one modifier.
class CApplyTowerModifierTask : public CWeaponTask,
                                public STowerModifierTaskKeys,
                                public CObserver<CTowerUpgradedEvent>,
                                public CObserver<CTowerSpawnedEvent>,
                                public CObserver<CTowerRemovedEvent>,
                                public CObserver<CTowerMovedEvent>,
                                public CObserver<CTowerModifierApplied>
{
public:
    // One stack entry this task put on a tower: (priority, id); (0, 0) at priority 0.
    using tEntry = std::pair<uint32_t, uint32_t>;
    // Every tower holding this task's modifier, in the order the task reached them, with the
    // stack entries to remove later.
    using tAffected = std::vector<std::pair<CBaseTower*, std::vector<tEntry>>>;

    CApplyTowerModifierTask() = default;
    // A firing copy: the copy's observers are not subscribed.
    CApplyTowerModifierTask(const CApplyTowerModifierTask& other);
    ~CApplyTowerModifierTask() override = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // The keys, then the modifier and tower filter through the tower factory. "Replace" starts
    // from an empty modifier.
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Ends the task and, when it is not stackable, the subtasks it fired; removes no modifier.
    void Terminate() override;
    void Draw() override {}

    // Whether the tower lies in the task's area (the boundary counts).
    bool IsInRange(const CBaseTower* tower) const;
    void AddModifier(CBaseTower* tower, bool notify);
    void RemoveModifiers(CBaseTower* tower);
    void RemoveAllModifiers();
    // Marks the tower and its aircraft for the tower manager's recombination.
    static void Recombine(CBaseTower* tower);

    void HandleEvent(CWeaponTasksTerminatedEvent* event, bool& handled) override;
    void HandleEvent(CTowerUpgradedEvent* event, bool& handled) override;
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerMovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerModifierApplied* event, bool& handled) override;

    const tAffected& GetAffectedTowers() const { return m_AffectedTowers; }
    bool IsAffected(const CBaseTower* tower) const;
    float GetCurrentRadius() const { return m_CurrentRadius; }

    float m_Elapsed = 0.0f;
    uint32_t m_RecordedTargetMode = 0;
    CTowerStatModifier m_Modifier;
    CTowerTargetingFilter m_TowerFilter;
    float m_CurrentRadius = 0.0f;
    CVec2 m_FirePosition;
    bool m_bWasFunctionallyEnabled = true;
    std::vector<CWeaponTask*> m_FiredSubtasks; // the weapon-task manager owns them

private:
    // Whether the own tower, when there is one, is switched on for what it does.
    bool IsUserTowerFunctional() const;
    bool PassesFilter(CBaseTower* tower) const;
    void SendModifierApplied(CBaseTower* tower);
    int32_t GetCurrentRound() const;
    // Removes every modifier and ends the task.
    void End();

    // Kept in the order towers were reached, never by address, so both clients walk it alike.
    tAffected m_AffectedTowers;
};
