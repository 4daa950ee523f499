#include "Game/Objects/Maps/Masks/MapMaskModifier.h"

#include "Framework/NewFramework/Math/Collision/HitTests.h"

bool CMapMaskModifier::RectEdgeMeetsCircle(const RectStruct& rect, const CVec2& centre, float radius)
{
    const CVec2 topLeft(rect.minX, rect.minY);
    const CVec2 topRight(rect.maxX, rect.minY);
    const CVec2 bottomLeft(rect.minX, rect.maxY);
    const CVec2 bottomRight(rect.maxX, rect.maxY);
    tVectorCVec2 hits;
    return LineCircleIntersection(topLeft, topRight, true, centre, radius, hits) ||
           LineCircleIntersection(topLeft, bottomLeft, true, centre, radius, hits) ||
           LineCircleIntersection(topRight, bottomRight, true, centre, radius, hits) ||
           LineCircleIntersection(bottomLeft, bottomRight, true, centre, radius, hits);
}
