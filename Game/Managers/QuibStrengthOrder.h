#pragma once

#include <vector>

class CQuib;

// Puts quibs strongest first, at equal strength the furthest along (QuibCompare_StrengthThenDistance):
// the same order std::sort gives with that comparison, equal quibs included, but each quib's keys
// are read once rather than in every comparison. Main thread only: it sorts through a kept buffer,
// so a steady game does not allocate.
void SortByStrengthThenDistance(std::vector<CQuib*>& quibs);
