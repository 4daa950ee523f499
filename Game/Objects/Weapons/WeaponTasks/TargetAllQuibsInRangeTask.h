#pragma once

#include <vector>

#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

// Fires a full set of its children at every quib within a radius of the firing point that passes
// its own filter, with no limit on the count, and ends at once. Without a radius of its own it
// takes its weapon's range. Only its filter chooses: the camo ability is not added to it.
class CTargetAllQuibsInRangeTask : public CWeaponTask
{
public:
    CTargetAllQuibsInRangeTask() = default;
    CTargetAllQuibsInRangeTask(const CTargetAllQuibsInRangeTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // target is not used; the children get each quib, position and direction.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // A full set of the children at each quib in turn.
    void FireSubTasksAtEach(const std::vector<CQuib*>& quibs, CVec2 position, CVec2 direction);
    // The radius of a firing: Range when above 0, else the weapon's range through its tower's
    // modifiers; 0 when there is neither (nothing is hit).
    float GetRadius() const;

    float m_Range = 0.0f;                   // "Range", not scaled
    CQuibTargetingFilter m_TargetingFilter; // "TargetingFilter"

private:
    // Deals children that are all hits at every quib, in the order FireSubTasksAtEach gives; false
    // (nothing dealt) when they are not all plain hits.
    bool DealHits(const tWeaponTaskViews& children, const std::vector<CQuib*>& quibs) const;
};
