#include "Game/Screens/Generic/Game/GameHudScreen.h"

CGameHudScreen::CGameHudScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

void CGameHudScreen::ChangeBlockTowerSelectionCount(int delta)
{
    m_BlockTowerSelectionCount += delta;
    if (m_BlockTowerSelectionCount < 0)
        m_BlockTowerSelectionCount = 0;
}
