#pragma once

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Locks interface features of its side (firing abilities, firing powers, selling towers) for a
// number of rounds or seconds. It only sends events: the side's game counts the locks and the
// screens read the counts, so locks of several tasks add up.
class CDisableUIFeatureTask : public CWeaponTask, public SDisableUIFeatureTaskKeys
{
public:
    static constexpr uint32_t kTaskType = 52;

    CDisableUIFeatureTask() = default;
    CDisableUIFeatureTask(const CDisableUIFeatureTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Rounds count from the side's round at the time of reading.
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Lifts the lock, once.
    void Terminate() override;
    // Sends the enabling event.
    void RestoreUI();

    float m_TimeAlive = 0.0f;
    bool m_bLocked = false; // set by FireAt, so that ending lifts only what firing set
};
