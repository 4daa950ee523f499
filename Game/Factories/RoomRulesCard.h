#pragma once

struct RoomInfo;

// The barred towers a room's rules card shows: their count up to four, -1 for the single icon
// that stands for more, 0 with a tower team, in the in-game card or with none barred.
int GetBarredTowerIcons(const RoomInfo& room, bool inGame);
