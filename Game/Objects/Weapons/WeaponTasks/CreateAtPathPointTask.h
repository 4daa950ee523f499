#pragma once

#include <span>

#include <boost/container/small_vector.hpp>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CPath;

// Places its children on the quib paths of its side, a fixed distance before each path's end (the
// track's level file sets it), aimed along the path. Paths that end together get one set: a point
// within 4 map units of one already used in the same firing is skipped. Ends at once.
class CCreateAtPathPointTask : public CWeaponTask
{
public:
    // The distance from the end that a level file gives neither value for.
    static constexpr float kDefaultDistanceFromEnd = 80.0f;
    // Points closer than this (squared: 16) to a used point share its children.
    static constexpr float kMinimumSpacing = 4.0f;

    // The points used in one firing: a few paths' ends, kept off the heap.
    using tUsedPoints = boost::container::small_vector<CVec2, 8>;

    CCreateAtPathPointTask() = default;
    CCreateAtPathPointTask(const CCreateAtPathPointTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Places the children on every path and ends; target is passed on, position and direction
    // are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // One path: the children at the point distanceFromEnd before its end, unless a used point is
    // too near; the point is then recorded as used.
    void CreateOnPath(CQuib* target, CPath* path, tUsedPoints& usedPoints, float distanceFromEnd);
    // False when a point of `points` lies less than 4 map units from `point`.
    static bool CanPlaceAt(CVec2 point, std::span<const CVec2> points);
    void Apply() {}
};
