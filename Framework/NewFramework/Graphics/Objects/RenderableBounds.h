#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

// The box a drawable covers in its parent's frame, rotation ignored: its position moved by the
// alignment offset (scaled), spanning the scaled half size each way. A mirrored node keeps min
// below max.
struct SRenderableBounds
{
    CVec2 min;
    CVec2 max;

    static SRenderableBounds Of(CVec2 position, CVec2 alignmentOffset, CVec2 scale, CVec2 halfSize)
    {
        SRenderableBounds bounds;
        Axis(position.x, alignmentOffset.x, scale.x, halfSize.x, bounds.min.x, bounds.max.x);
        Axis(position.y, alignmentOffset.y, scale.y, halfSize.y, bounds.min.y, bounds.max.y);
        return bounds;
    }

private:
    static void Axis(float position, float offset, float scale, float halfSize, float& min, float& max)
    {
        const float centre = position + offset * scale;
        const float extent = scale > 0.0f ? halfSize * scale : -(halfSize * scale);
        min = centre - extent;
        max = centre + extent;
    }
};
