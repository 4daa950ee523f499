#pragma once

class CBoundingGeometryBase;
class AABoundingBox2D;
class BoundingCircle2D;
class OBoundingBox2D;

// Whether two shapes overlap, for every pairing of kinds. Touching boxes or touching circles do
// not overlap; touching oriented boxes, and a circle tangent to a box's edge, do.
bool Collide(const AABoundingBox2D* a, const AABoundingBox2D* b);
// A quick band test, then the box's edges against the circle: a circle wholly inside a long,
// narrow box away from its centre, or only in a corner region beyond the band, is reported as
// no collision.
bool Collide(const AABoundingBox2D* box, const BoundingCircle2D* circle);
bool Collide(const AABoundingBox2D* box, const OBoundingBox2D* oriented);
bool Collide(const BoundingCircle2D* a, const BoundingCircle2D* b);
// The circle is taken into the box's own frame, then tested as against an axis-aligned box.
bool Collide(const OBoundingBox2D* oriented, const BoundingCircle2D* circle);
bool Collide(const OBoundingBox2D* a, const OBoundingBox2D* b);
// Dispatches on the kinds; false when either is null.
bool Collide(const CBoundingGeometryBase* a, const CBoundingGeometryBase* b);
