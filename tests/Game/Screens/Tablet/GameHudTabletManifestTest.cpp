// The tablet HUD laid out with the shipped sheets: the lives bars, the top bar and the bottom
// panel stand where the sheet manifest's cell sizes put them.
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/PowerButton.h"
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

    // The bottom panel rises from the bottom edge; the clock, cash and quit sit by the panel's
    // height, in rows spread so that our font's lines do not overlap.
    const CVec2 panel = HudCellSize("blue_hud_bg");
    ASSERT_GT(panel.y, 0.0f) << "no blue_hud_bg in the manifest";
    EXPECT_EQ(hud->GetBottomPanel()->GetXY(), CVec2(hud->GetTopNode()->GetX(), height));
    EXPECT_EQ(hud->GetTimerText()->GetXY(), CVec2(-8.0f, 23.0f - panel.y));
    ASSERT_NE(hud->GetCashDisplay(), nullptr);
    EXPECT_EQ(hud->GetCashDisplay()->GetXY(), CVec2(5.0f, 38.0f - panel.y));
    ASSERT_NE(hud->GetQuitButton(), nullptr);
    EXPECT_EQ(hud->GetQuitButton()->GetXY(), CVec2(5.0f, 74.0f - panel.y));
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

TEST_F(GameHudTabletManifestTest, ARoomWithItsOwnArtUsesItsChampionshipSheet)
{
    CRoomDataList rooms;
    rooms.RebuildCache(
        nlohmann::json::parse(R"([{"name": "Championship", "ImageIndex": 0}, {"name": "NoArt", "ImageIndex": 6}])"),
        true);
    for (auto& bag : world.bags)
        bag->m_pRoomDataList = &rooms;
    world.rules[0].GetInfo().UseCustomInGameHUD = true;
    struct SCase
    {
        const char* room;
        bool custom;
    };
    // Image index 0 is the sheet "championship_hud_01"; index 6 names a sheet that is not shipped.
    for (const SCase& row : {SCase{"Championship", true}, SCase{"NoArt", false}})
    {
        world.packet.roomName = row.room;
        auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
        EXPECT_EQ(hud->IsCustomHud(), row.custom) << row.room;
    }
    for (auto& bag : world.bags)
        bag->m_pRoomDataList = nullptr;
}

TEST_F(GameHudTabletManifestTest, NothingOfTheBottomPanelOrTheTopPieceIsCutOrCovered)
{
    world.Define(38, ePowerCategory_Tower, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self);
    world.Define(24, ePowerCategory_Quib, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
    world.Define(51, ePowerCategory_Sabotage, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
    world.packet.players[0].powers = {"TowerPower_Boost", "QuibPower_Boost", "SabotagePower_Slow"};
    auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    const float height = 384.0f;

    // The clock, the cash and the quit button stand inside the window, below the maps.
    const float mapBottom = 320.0f;
    const CVec2 panel = HudCellSize("blue_hud_bg");
    for (const CBasePositionableObject* part : {static_cast<const CBasePositionableObject*>(hud->GetTimerText()),
                                                static_cast<const CBasePositionableObject*>(hud->GetCashDisplay()),
                                                static_cast<const CBasePositionableObject*>(hud->GetQuitButton())})
    {
        ASSERT_NE(part, nullptr);
        const float y = part->GetXYConcat().y;
        EXPECT_GT(y, mapBottom) << "the panel part at " << y << " covers the maps";
        EXPECT_LT(y, height - 8.0f) << "the panel part at " << y << " is cut by the window's edge";
        EXPECT_GE(y, height - panel.y) << "the panel part at " << y << " lies outside its panel";
    }
    const CColouredButton* quit = hud->GetQuitButton();
    EXPECT_LE(quit->GetXYConcat().y + quit->GetH() * 0.5f, height);

    // The power buttons sit on the top piece, and the round banner below them.
    const CVec2 top = HudCellSize("blue_tablet_hud");
    ASSERT_EQ(hud->GetPowerButtons().size(), 3u);
    float lowest = 0.0f;
    for (const CPowerButton* button : hud->GetPowerButtons())
    {
        const float bottom = button->GetXYConcat().y + button->GetH() * 0.5f;
        EXPECT_LE(bottom, top.y) << button->GetName() << " hangs below the top piece";
        lowest = std::max(lowest, bottom);
    }
    ASSERT_NE(hud->GetRoundBanner(), nullptr);
    // The banner's letters are 44 points high at most.
    EXPECT_GT(hud->GetRoundBanner()->GetXYConcat().y - 22.0f, lowest) << "the round banner covers the power buttons";
}

TEST_F(GameHudTabletManifestTest, TheCentreStripAlsoEdgesThePlayAreaWhenTheWindowLeavesNoRoomBeside)
{
    auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    const RectStruct& play = hud->GetPlayRect();
    CSprite* left = hud->GetSideArt(0);
    CSprite* right = hud->GetSideArt(1);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(left->GetSpriteInfoStruct()->name, "centre_strip_bg");
    EXPECT_EQ(left->GetXY(), CVec2(play.minX + 1.0f, 160.0f));
    EXPECT_EQ(left->GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(right->GetXY(), CVec2(play.maxX - 1.0f, 160.0f));
    EXPECT_EQ(right->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
}

TEST_F(GameHudTabletManifestTest, WhileAPanelBlocksTheButtonsATapOnThePhonesSendButtonDoesNothing)
{
    auto* hud = world.LoadQuiet<CRecordingPhoneHud>(UIParadigm_Phone);
    CSpriteButton* send = hud->GetSendButton();
    ASSERT_NE(send, nullptr);
    ASSERT_GT(send->GetH(), 0.0f);
    // The button stands on the bottom edge; a point a quarter of its height above the edge is on it.
    const CVec2 at = send->GetXYConcat() - CVec2(0.0f, send->GetH() * 0.25f);
    auto tap = [&]
    {
        world.input.SetFirstTouch(0, at.x, at.y, &world, POINTER_MOUSE, 0.0f);
        for (int frame = 0; frame < 2; ++frame)
        {
            hud->Input(SGameTime());
            world.input.EndOfFrame();
        }
        world.input.SetReleasedTouch(0, at.x, at.y, &world, POINTER_MOUSE);
        hud->Input(SGameTime());
        world.input.EndOfFrame();
    };

    // A panel opened over the HUD holds the buttons.
    hud->ChangeBlockButtonSelectionCount(1);
    tap();
    EXPECT_FALSE(hud->Opened("QuibSpawningScreen"));
    EXPECT_FALSE(hud->WasInputHandled());

    // Once it closes, the same tap opens the send screen.
    hud->ChangeBlockButtonSelectionCount(-1);
    tap();
    EXPECT_TRUE(hud->Opened("QuibSpawningScreen"));
}

TEST_F(GameHudTabletManifestTest, APhoneButtonLockedOrBlockedIsDrawnFaint)
{
    struct SCase
    {
        const char* name;
        const char* allowed;
        int blocks;
        float towersAlpha;
        float sendAlpha;
    };
    const SCase cases[] = {{"free", "", 0, 1.0f, 1.0f},
                           {"a tutorial lock on Towers", "Towers", 0, 1.0f, 0.25f},
                           {"a tutorial lock on Quibs", "Quibs", 0, 0.25f, 1.0f},
                           {"the buttons blocked", "", 1, 0.25f, 0.25f}};
    for (const SCase& row : cases)
    {
        auto* hud = world.LoadQuiet<CRecordingPhoneHud>(UIParadigm_Phone);
        ASSERT_NE(hud->GetTowersButton(), nullptr) << row.name;
        ASSERT_NE(hud->GetSendButton(), nullptr) << row.name;
        hud->m_sAllowedButton = row.allowed;
        hud->ChangeBlockButtonSelectionCount(row.blocks);
        hud->Process(SGameTime());
        EXPECT_NEAR(hud->GetTowersButton()->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), row.towersAlpha, 0.01f) << row.name;
        EXPECT_NEAR(hud->GetSendButton()->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), row.sendAlpha, 0.01f) << row.name;
    }
}

TEST_F(GameHudTabletManifestTest, TheQuitFlagStandsJustLeftOfItsLabelInsideThePanel)
{
    auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    ASSERT_NE(hud->GetQuitFlag(), nullptr);
    CTextObject* label = hud->GetQuitLabel();
    ASSERT_NE(label, nullptr);
    label->RefreshVertices();

    // Eighteen points left of the label's first letter, on the label's line.
    const float labelLeft = label->GetXYConcat().x - label->GetW() * 0.5f;
    const CVec2 flag = hud->GetQuitFlag()->GetXYConcat();
    EXPECT_NEAR(flag.x, labelLeft - 18.0f, 0.5f);
    EXPECT_FLOAT_EQ(flag.y, label->GetXYConcat().y);
    // So it stays on the bottom panel rather than under the tower row beside it.
    const CVec2 panel = HudCellSize("blue_hud_bg");
    const float panelLeft = hud->GetBottomPanel()->GetXYConcat().x - panel.x * 0.5f;
    EXPECT_GT(flag.x - HudCellSize("quit_flag").x * 0.5f, panelLeft);
}
