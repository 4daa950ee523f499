#pragma once

#include <string>

class CGameSystemPointers;
class IScreenData;

// The match's HUD as a weapon task sees it: it opens the screens in which the player picks for a
// task, and counts the blocks a steered weapon holds on the tower selection.
class IPlayerPickHost
{
public:
    virtual ~IPlayerPickHost() = default;
    // Opens the named screen of the current layout, made with the asking side's pointers, as the
    // HUD's child; false, logged, when it cannot be made.
    virtual bool OpenPlayerPickScreen(CGameSystemPointers* pointers, const std::string& name, IScreenData* data) = 0;
    // Adds delta to the block count; a count never falls below 0.
    virtual void ChangeBlockTowerSelectionCount(int delta) = 0;
};
