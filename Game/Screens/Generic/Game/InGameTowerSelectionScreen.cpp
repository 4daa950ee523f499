#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"

CInGameTowerSelectionScreen::CInGameTowerSelectionScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("InGameTowerSelectionScreen", pointers)
{
}

void CInGameTowerSelectionScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* selection = dynamic_cast<const SInGameTowerSelectionData*>(data))
        m_Data = *selection;
}

void CInGameTowerSelectionScreen::BackButtonPressed()
{
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}
