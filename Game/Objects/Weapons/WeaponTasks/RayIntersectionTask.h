#pragma once

#include <array>
#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Quibs/QuibHit.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CLineCircleSolver;

// Hits everything along a straight line: a segment from the firing point along the firing
// direction, as long as the weapon's range, tested against every quib in that range as a circle;
// each child is cloned for every quib the segment touches. Ends at once.
class CRayIntersectionTask : public CWeaponTask
{
public:
    // The circle of a quib is its sprite's height less this; airship-class quibs less the second.
    static constexpr float kQuibRadiusInset = 3.0f;
    static constexpr float kBlimpRadiusInset = 20.0f;

    CRayIntersectionTask() = default;
    CRayIntersectionTask(const CRayIntersectionTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Casts from position along direction (not normalised: the segment is range × its length)
    // and ends; target is not used. Without a weapon on a tower there is no range: nothing is hit.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    using CWeaponTask::Draw;
    void Draw() override {}

    // Whether the segment from start to end touches the circle. A segment that starts inside the
    // circle touches it; a zero-length segment touches nothing.
    static bool Intersects(CVec2 start, CVec2 end, CVec2 centre, float radius);
    // Four circles, tested together as the firing tests the quibs in range.
    struct SFourCircles
    {
        std::array<float, 4> x{};
        std::array<float, 4> y{};
        std::array<float, 4> radius{};
    };
    // Bit i set where the segment touches circle i, as Intersects answers it for that circle; the
    // firing builds its segment once for all the quibs in range.
    static uint32_t IntersectsFour(const CLineCircleSolver& segment, const SFourCircles& circles);
    // The radius the ray tests a quib with; inline for the firing's loop over the quibs in range.
    static float GetQuibRadius(const CQuib& quib);
};

[[gnu::always_inline]] inline float CRayIntersectionTask::GetQuibRadius(const CQuib& quib)
{
    // The bounds' y alone, as the compound sprite's GetMinY and GetMaxY work them out (a quib
    // overrides neither), read here in place: a late game's rays test thousands of quibs a step,
    // and the two calls were most of each test.
    const float y = quib.GetXYInline().y;
    const float scale = quib.GetScale().y;
    const float localMin = quib.GetLocalMinXY().y;
    const float localMax = quib.GetLocalMaxXY().y;
    const float maxY = y + scale * (scale > 0.0f ? localMax : localMin);
    const float minY = y + scale * (scale > 0.0f ? localMin : localMax);
    const float height = maxY - minY;
    return height - (QuibTypeOf(quib) >= QT_DIVU ? kBlimpRadiusInset : kQuibRadiusInset);
}
