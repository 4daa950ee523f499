#pragma once

#include <cstddef>
#include <vector>

class CQuib;

// Puts quibs strongest first, at equal strength the furthest along (QuibCompare_StrengthThenDistance):
// the same order std::sort gives with that comparison, equal quibs included, but each quib's keys
// are read once rather than in every comparison. Main thread only: it sorts through a kept buffer,
// so a steady game does not allocate.
void SortByStrengthThenDistance(std::vector<CQuib*>& quibs);
// The first count places of that order without sorting the rest: afterwards the list's first
// count quibs (all of them when it holds fewer) are those SortByStrengthThenDistance would put
// there, in its order, ties included; the others follow in no given order. Cheaper when count is
// well below the list's length.
void SelectStrongestThenFurthest(std::vector<CQuib*>& quibs, size_t count);
