#pragma once

#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseTower;
class CGameSystemPointers;

// What the economy tasks share: the draw from a money range, the side's round, and the two sides
// of the match as the side's own bag links them.
namespace EconomyTasks
{
// One step of the tower's own sequence, then the range's minimum plus its width times the draw.
// Every firing advances the sequence, also for an empty range, so both clients stay in step.
float DrawFromRange(CBaseTower* tower, const CVec2& range);
// The side's current round (its round manager's); 0 without one.
int32_t CurrentRound(const CGameSystemPointers* side);
// The side's index, 0 or 1, from its game profile; 0 without one.
int SideIndex(const CGameSystemPointers* side);

// A side and its opponent as the match holds them, and the local player's side.
struct SMatchView
{
    CGameSystemPointers* own = nullptr;
    CGameSystemPointers* other = nullptr;
    int side = 0;
    int localSide = -1;
};
// False, with a logged warning naming the task, when the side plays alone or the match holds no
// opponent: cross-side tasks then do nothing.
bool FindSides(CGameSystemPointers* side, const char* taskName, SMatchView& out);
} // namespace EconomyTasks
