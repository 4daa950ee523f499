// The shipped HUD sheet under the tablet HUD's bottom panel: the clock, the cash display and the quit
// button it carries sit inside the screen, where a player can see and press them.
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

#include <gtest/gtest.h>

#include <memory>

#include "BuildInfo.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Objects/UI/CashDisplay.h"
#include "tests/Game/Screens/Generic/Game/GameHudWorld.h"
#include "tests/Support/ScopedEnv.h"

namespace
{
class HudPanelOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->deviceScale = DeviceScale_Tablet;
        display->screenWidth = 512;
        display->screenHeight = 384;
        {
            CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
            files = std::make_unique<OSXFileIO>();
        }
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        for (auto& bag : world.bags)
            bag->m_pTextureManager = textures.get();
        world.screen->CopyFrom(*world.bags[0]);
    }
    void TearDown() override
    {
        world.screens.reset();
        textures.reset();
        loader.reset();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
    }

    CGameHudWorld world;
    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
};
} // namespace

TEST_F(HudPanelOnScreenTest, TheBottomPanelsClockCashAndQuitButtonAreInsideTheScreen)
{
    auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    const float height = 384.0f;

    // The quit button whole, its centre and both edges.
    const CColouredButton* quit = hud->GetQuitButton();
    ASSERT_NE(quit, nullptr);
    const float quitY = quit->GetXYConcat().y;
    EXPECT_GE(quitY - quit->GetH() * 0.5f, 0.0f);
    EXPECT_LE(quitY + quit->GetH() * 0.5f, height) << "the quit button hangs below the screen";

    // The clock and the cash display, by their anchors.
    ASSERT_NE(hud->GetTimerText(), nullptr);
    EXPECT_LT(hud->GetTimerText()->GetXYConcat().y, height) << "the clock is below the screen";
    ASSERT_NE(hud->GetCashDisplay(), nullptr);
    EXPECT_LT(hud->GetCashDisplay()->GetXYConcat().y, height) << "the cash display is below the screen";
}
