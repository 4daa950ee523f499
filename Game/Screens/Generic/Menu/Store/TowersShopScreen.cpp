#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"

#include "Game/Factories/TowerFactory.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

CTowersShopScreen::CTowersShopScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TowersShopScreen", pointers) {}

void CTowersShopScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* shop = dynamic_cast<const STowersShopScreenData*>(data))
        m_Data = *shop;
}

bool CTowersShopScreen::HandleBackButton()
{
    // Opened from the deck editor, which waits hidden for the shop to close.
    if (m_Data.m_sReturnScreen == "BattleCardDeckScreen" && GetParent() != nullptr)
    {
        if (auto* editor = GetParent()->GetScreenRecursive<CBattleCardDeckScreen>("BattleCardDeckScreen"))
        {
            editor->ReShow();
            Unload(this);
            return true;
        }
    }
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
        menu->ReturnToSubMenu(m_Data.m_sReturnSubMenu);
    Unload(this);
    return true;
}

uint32_t CTowersShopScreen::GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier)
{
    if (tower == nullptr)
        return 0;
    const auto& costs = tower->upgradeGateways[0];
    const size_t entry = tier >= 3 ? tier - 1 : 0;
    return entry < costs.size() ? costs[entry].first : 0;
}

uint32_t CTowersShopScreen::GetUpgradeMedallionCost(const STowerInfo* tower, unsigned int tier)
{
    if (tower == nullptr)
        return 0;
    const auto& costs = tower->upgradeGateways[0];
    const size_t entry = tier >= 3 ? tier - 1 : 0;
    return entry < costs.size() ? costs[entry].second : 0;
}
