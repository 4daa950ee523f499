// The HUD frame helpers: a room's own art when it has it, the standard frame otherwise, and the
// side bars widened over a wide window's margins.
#include "Game/Objects/UserInterface/HudSprites.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"
#include "tests/Support/CaptureLog.h"

TEST(HudSprites, ImageIndexesNameTheirFramesFromOne)
{
    EXPECT_EQ(NHud::FormatSpriteNameWithImageIndex("side_hud_bg", 0), "side_hud_bg_01");
    EXPECT_EQ(NHud::FormatSpriteNameWithImageIndex("championship_hud", 11), "championship_hud_12");
}

TEST(HudSprites, TheRoomsOwnArtReplacesTheStandardFrameWhenItHasIt)
{
    CHudWidgetWorld world;
    using Getter = const SSpriteInfo* (*)(CTextureManager*, int, bool);
    struct SCase
    {
        Getter getter;
        const char* frame;
    };
    const SCase cases[] = {{&NHud::GetHUDCenterStrip, "centre_strip_bg"},
                           {&NHud::GetHUDLowerBG, "lower_hud_bg"},
                           {&NHud::GetHUDSideBG, "side_hud_bg"}};
    for (const SCase& row : cases)
    {
        const SSpriteInfo* standard = &world.Cell("in_game_hud", row.frame);
        {
            CCaptureLog log;
            EXPECT_EQ(row.getter(world.textures.get(), -1, true), standard) << row.frame;
            EXPECT_EQ(row.getter(world.textures.get(), 0, false), standard) << row.frame;
            EXPECT_FALSE(log.HasLineContaining("HUD custom sprite not found")) << row.frame;
        }
        const std::string custom = std::string(row.frame) + "_01";
        EXPECT_EQ(row.getter(world.textures.get(), 0, true), &world.Cell("championship_hud_01", custom)) << row.frame;

        // A room whose sheet lacks the frame: the standard frame and one assertion.
        CCaptureLog log;
        EXPECT_EQ(row.getter(world.textures.get(), 1, true), standard) << row.frame;
        const std::string message =
            "HUD custom sprite not found: championship_hud_02 - " + std::string(row.frame) + "_02";
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& line) { return line.find(message) != std::string::npos; }),
                  1)
            << row.frame;
    }
}

TEST(HudSprites, TheOpenLozengeExistsOnlyInARoomsOwnArt)
{
    CHudWidgetWorld world;
    EXPECT_EQ(NHud::GetOpenLozenge(world.textures.get(), -1, true), nullptr);
    EXPECT_EQ(NHud::GetOpenLozenge(world.textures.get(), 0, false), nullptr);
    EXPECT_EQ(NHud::GetOpenLozenge(world.textures.get(), 0, true),
              &world.Cell("championship_hud_01", "br_open_ingame_info_panel_01"));
}

TEST(HudSprites, SideBarsCoverTheMarginsOfAWiderWindowOnly)
{
    struct SCase
    {
        const char* name;
        bool centred;
        int windowWidth;
        float scale;
    };
    // Layout 512 wide, centre 100 ... 412: 100 free on each side inside, a bar 100 wide.
    const SCase cases[] = {
        {"not centred", false, 732, 1.0f},
        {"gap exactly the bar", true, 512, 1.0f},
        {"gap 1.1 bars", true, 532, 1.2f},
    };
    for (const SCase& row : cases)
    {
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->screenWidth = 512;
        globals->fullWidth = row.windowWidth;
        globals->preferScreenSize = row.centred;
        CSprite left(CVec2(0.0f, 0.0f), nullptr, false);
        CSprite right(CVec2(0.0f, 0.0f), nullptr, false);
        left.SetWH(CVec2(100.0f, 300.0f));
        right.SetWH(CVec2(100.0f, 300.0f));
        NHud::AdjustSideBarLayout(&left, &right, RectStruct{100.0f, 412.0f, 0.0f, 384.0f});
        EXPECT_FLOAT_EQ(left.GetScale().x, row.scale) << row.name;
        EXPECT_FLOAT_EQ(right.GetScale().y, row.scale) << row.name;
        CGlobalVariables::DestroyInstance();
    }
}
