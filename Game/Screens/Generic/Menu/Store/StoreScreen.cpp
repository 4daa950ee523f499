#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

CStoreScreen::CStoreScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("StoreScreen", pointers) {}

void CStoreScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* store = dynamic_cast<const SStoreScreenData*>(data))
        m_Data = *store;
}

bool CStoreScreen::HandleBackButton()
{
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
        menu->ReturnToSubMenu(m_Data.m_sReturnSubMenu);
    Unload(this);
    return true;
}
