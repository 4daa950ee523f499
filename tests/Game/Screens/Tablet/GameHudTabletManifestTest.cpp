// The tablet HUD laid out with the shipped sheets: the lives bars, the top bar and the bottom
// panel stand where the sheet manifest's cell sizes put them.
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Game/Screens/Generic/Game/GameHudWorld.h"
#include "tests/Support/ScopedEnv.h"

namespace
{
// A cell's size in design points, from the sheet's manifest.
CVec2 HudCellSize(const std::string& cell)
{
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/sheets/in_game_hud.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded())
        return CVec2();
    for (const nlohmann::json& entry : manifest["cells"])
    {
        if (entry["name"] == cell)
            return CVec2(entry["w"].get<float>(), entry["h"].get<float>());
    }
    return CVec2();
}

class GameHudTabletManifestTest : public ::testing::Test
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

TEST_F(GameHudTabletManifestTest, TheBarsStandWhereTheManifestPutsThem)
{
    auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    const RectStruct& play = hud->GetPlayRect();
    const float height = 384.0f;

    // The lives bar backgrounds hang from the top corners of the play rectangle.
    const CVec2 bar = HudCellSize("energy_bar_bg");
    ASSERT_GT(bar.x, 0.0f) << "no energy_bar_bg in the manifest";
    for (int side = 0; side < 2; ++side)
    {
        const CBasePositionableObject* background = hud->GetLivesBarBackground(side);
        ASSERT_NE(background, nullptr) << side;
        EXPECT_EQ(background->GetWH(), bar) << side;
        EXPECT_EQ(background->GetXY(), CVec2(side == 0 ? play.minX : play.maxX, 0.0f)) << side;
    }

    // The top bar over the middle, with the powers' piece.
    const CVec2 top = HudCellSize("blue_tablet_hud");
    ASSERT_GT(top.x, 0.0f) << "no blue_tablet_hud in the manifest";
    ASSERT_NE(hud->GetTopBar(), nullptr);
    EXPECT_EQ(hud->GetTopBar()->GetWH(), top);
    EXPECT_EQ(hud->GetTopNode()->GetXY(), CVec2(std::floor((play.minX + play.maxX) * 0.5f + 0.5f), 0.0f));

    // The bottom panel rises from the bottom edge; the clock and quit sit by the panel's height.
    const CVec2 panel = HudCellSize("blue_hud_bg");
    ASSERT_GT(panel.y, 0.0f) << "no blue_hud_bg in the manifest";
    EXPECT_EQ(hud->GetBottomPanel()->GetXY(), CVec2(hud->GetTopNode()->GetX(), height));
    EXPECT_EQ(hud->GetTimerText()->GetXY(), CVec2(-8.0f, 28.0f - panel.y));
    ASSERT_NE(hud->GetQuitButton(), nullptr);
    EXPECT_EQ(hud->GetQuitButton()->GetXY(), CVec2(5.0f, 68.0f - panel.y));
    EXPECT_FLOAT_EQ(hud->GetQuitButton()->GetW(), panel.x);
}

TEST_F(GameHudTabletManifestTest, WithPowersDisabledTheTopBarIsThePlainPiece)
{
    world.rules[0].GetInfo().DisablePowers = true;
    auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    ASSERT_NE(hud->GetTopBar(), nullptr);
    ASSERT_NE(hud->GetTopBar()->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(hud->GetTopBar()->GetSpriteInfoStruct()->name, "blue_hud_bg");
    EXPECT_EQ(hud->GetTopBar()->GetWH(), HudCellSize("blue_hud_bg"));
    EXPECT_TRUE(hud->GetPowerButtons().empty());

    world.rules[0].GetInfo().DisablePowers = false;
    auto* powered = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    ASSERT_NE(powered->GetTopBar()->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(powered->GetTopBar()->GetSpriteInfoStruct()->name, "blue_tablet_hud");
}
