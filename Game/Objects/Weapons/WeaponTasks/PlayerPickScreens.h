#pragma once

#include <string>

class CGameSystemPointers;
class IPlayerPickHost;
class IScreenData;

// The HUD of the side's screens, or null when the side has none here (the opponent's copy of a
// side, a match played headless).
IPlayerPickHost* FindPlayerPickHost(const CGameSystemPointers* pointers);

// Opens a screen of the current layout in which the player picks something for a task, as a
// child of the HUD. False, logged, when the side has no HUD here or the screen cannot be made.
bool LoadPlayerPickScreen(CGameSystemPointers* pointers, const std::string& name, IScreenData* data);
