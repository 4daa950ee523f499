#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"

#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

CDecalShopScreen::CDecalShopScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("DecalShopScreen", pointers) {}

void CDecalShopScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* shop = dynamic_cast<const SDecalShopScreenData*>(data))
        m_Data = *shop;
}

bool CDecalShopScreen::HandleBackButton()
{
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
        menu->ReturnToSubMenu(m_Data.m_sReturnSubMenu);
    Unload(this);
    return true;
}
