#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

// What the decal shop is opened with.
struct SDecalShopScreenData : public IScreenData
{
    std::string m_sReturnScreen;
    // When the shop closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
};

// The decal shop. So far a screen that keeps the record it was opened with and, on the back key,
// hands the main menu its return sub-menu and unloads itself.
class CDecalShopScreen : public CQuibsBaseScreen
{
public:
    explicit CDecalShopScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    bool HandleBackButton() override;

    const SDecalShopScreenData& GetData() const { return m_Data; }

private:
    SDecalShopScreenData m_Data;
};
