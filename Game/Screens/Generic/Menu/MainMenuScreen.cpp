#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

CMainMenuScreen::CMainMenuScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("MainMenuScreen", pointers) {}

void CMainMenuScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    m_bOpenedWithData = dynamic_cast<SMainMenuScreenData*>(data) != nullptr;
}
