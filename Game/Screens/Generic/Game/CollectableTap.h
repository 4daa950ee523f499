#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CGameSystemPointers;

// A tap on the map picks up the side's collectables near where it began.
namespace NCollectableTap
{
// How far from the tap's start a collectable is picked up.
constexpr float kRadius = 50.0f;

// Collects every collectable of the side within the radius of the point that can still be
// collected, and tells the side which in one event; true when any was.
bool CollectNear(CGameSystemPointers& side, const CVec2& point);
} // namespace NCollectableTap
