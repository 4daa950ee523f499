#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"

// Angle helpers; every angle here is in degrees, single precision. Screen y grows downward, so
// +90 points down the screen.

// The direction of (x, y): 0 along +x, +90 along +y, in −180 … 180; (0, 0) gives 0.
float GetAngleFromVector2(float x, float y);
float GetAngleFromVector2(CVec2 v);
// The vector of the given length pointing at the angle.
CVec2 GetVector2FromAngle(float angle, float length);
// The angle brought into [0, 360); NaN comes back unchanged.
float GetNormalisedAngle(float angle);
// a − b folded once into −180 … 180; the inputs should be within one turn of each other.
float GetShortestAngleDif(float a, float b);
// The unsigned angle between two directions, 0 … 180; a zero vector on either side gives 90.
float GetAngleBetweenVectors(CVec2 a, CVec2 b);
float GetAngleBetweenVectors(CVec3 a, CVec3 b);
