#pragma once

#include <string>

#include "Game/Screens/QuibsBaseScreen.h"

// The base of the in-match HUD that the phone and tablet layouts build on. So far only the count
// of what blocks touches from selecting towers (a steered shot, for one).
class CGameHudScreen : public CQuibsBaseScreen
{
public:
    CGameHudScreen(const std::string& name, CGameSystemPointers* pointers);

    // Adds delta to the count of blocks; the count never falls below 0.
    void ChangeBlockTowerSelectionCount(int delta);
    bool IsTowerSelectionBlocked() const { return m_BlockTowerSelectionCount > 0; }
    int GetBlockTowerSelectionCount() const { return m_BlockTowerSelectionCount; }

private:
    int m_BlockTowerSelectionCount = 0;
};
