// The main menu's cross-promotion banner, headless over the shipped pack: built from the promotion
// tagged "small" once one has loaded, placed at its anchor, and opening its link when pressed; no
// banner without such a promotion.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

constexpr const char* kLink = "https://promo.example.invalid/another-game";

class MainMenuCrossPromoTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        CMainMenuScreen::ResetRunFlags();
        StartedGameTest::TearDown();
    }

    // A promotion of another application with one image carrying the tags, loaded: its image's
    // address is this machine's, so that nothing leaves it, and the load is reported as done.
    static void LoadPromotion(const std::vector<std::string>& extraTags)
    {
        BRManager* manager = BRManager::GetManager();
        BRCrossPromo* promos = manager->GetCrossPromo();
        ASSERT_NE(promos, nullptr);
        json tags = json::array({"osx", "appid-" + std::to_string(manager->GetAppID())});
        for (const std::string& tag : extraTags)
            tags.push_back(tag);
        const json description = {
            {"links", {{"osx", kLink}}},
            {"assets", json::array({{{"tags", tags}, {"url", "https://127.0.0.1:1/promo.png"}}})}};
        ASSERT_EQ(promos->ParseAppPromoDownload(description.get<JSONObject>(), 77), 1);
        promos->OnImageDownload(true, "promotions", "promo.png", nullptr, 0);
        ASSERT_EQ(promos->GetPromotions().size(), 1u);
    }

    CMainMenuScreen* Open()
    {
        auto* menu = new CMainMenuScreen(game->GetGamePointers());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        return menu;
    }

    static CSpriteButtonFromTexture* Banner(CMainMenuScreen& menu)
    {
        for (int layer = 0; layer < 6; ++layer)
        {
            CBasePositionableObject* side = menu.GetSideLayer(layer);
            if (!side)
                continue;
            for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(side->GetChildren()))
            {
                if (auto* banner = dynamic_cast<CSpriteButtonFromTexture*>(&child);
                    banner && banner->GetName() == "CrossPromo")
                    return banner;
            }
        }
        return nullptr;
    }
};
} // namespace

TEST_F(MainMenuCrossPromoTest, ASmallPromotionBecomesTheBannerThatOpensItsLink)
{
    ASSERT_NO_FATAL_FAILURE(LoadPromotion({"small"}));
    CMainMenuScreen* menu = Open();
    CSpriteButtonFromTexture* banner = Banner(*menu);
    ASSERT_NE(banner, nullptr) << "no banner";
    EXPECT_EQ(banner->GetParent(), menu->GetSideLayer(4));
    EXPECT_FLOAT_EQ(banner->GetX(), MATHS::roundf(ScreenAnchors::CrossPromo.m_x));
    EXPECT_FLOAT_EQ(banner->GetY(), MATHS::roundf(ScreenAnchors::CrossPromo.m_y));
    // Its press reports the click and hands the promotion's link to the browser.
    CCaptureLog log;
    menu->HandleButton("CrossPromo", "");
    EXPECT_TRUE(log.HasLineContaining(std::string("No desktop to open '") + kLink));
}

TEST_F(MainMenuCrossPromoTest, WithoutASmallPromotionThereIsNoBanner)
{
    ASSERT_NO_FATAL_FAILURE(LoadPromotion({"large"}));
    CMainMenuScreen* menu = Open();
    EXPECT_EQ(Banner(*menu), nullptr);
}
