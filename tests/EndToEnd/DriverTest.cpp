// The scenario driver's own parts: reading a log as it grows, telling errors, colours and pixel
// shares, positions from the content manifests, and ending programs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/Support/TempDir.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

using namespace e2e;
using namespace std::chrono_literals;

namespace
{
void AppendTo(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::app | std::ios::binary) << text;
}
} // namespace

TEST(E2ELogFile, ReadsLinesAsTheFileGrowsAndHoldsBackAnUnfinishedLine)
{
    CTempDir folder;
    const std::string path = folder / "game.log";
    CLogFile log(path);
    EXPECT_TRUE(log.Lines().empty()) << "a file not yet written has no lines";

    AppendTo(path, "15/12/26 09:19:58 > (TQSplashScreen)\nThe main me");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(log.Find("The main menu is ready").has_value()) << "half a line was taken as a whole one";
    EXPECT_EQ(log.LastLines(5).back(), "The main me") << "the unfinished line is shown in a report";

    AppendTo(path, "nu is ready\n>> AssetBag.cpp:61 Texture not found? \"InGame\"\n");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Find("The main menu is ready"), std::optional<size_t>(1));
    EXPECT_FALSE(log.Find("(TQSplashScreen)", 1).has_value()) << "a search from a later line saw an earlier one";
    EXPECT_TRUE(log.Errors(2).empty()) << "an error after the limit was counted";
    EXPECT_EQ(log.Errors(3).size(), 1u);
}

TEST(E2ELogFile, TellsTheProgramsErrorsAndSanitizerReportsFromOtherLines)
{
    const struct
    {
        const char* line;
        bool error;
    } cases[] = {
        {">> Screens.cpp:173 No screen by name X for paradigm Tablet", true},
        {"==123==ERROR: AddressSanitizer: heap-use-after-free on address 0x1", true},
        {"==123==ERROR: LeakSanitizer: detected memory leaks", true},
        {"Game.cpp:10:5: runtime error: signed integer overflow", true},
        {"15/12/26 09:19:58 > (MainMenuScreen)", false},
        {"15/12/26 09:19:58 > The error popup was closed >> twice", false},
        {"", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(IsErrorLine(entry.line), entry.error) << entry.line;
}

TEST(E2EPixels, ParsesManifestColoursAndMeasuresTheirShareOfARectangle)
{
    const std::optional<SRGB> blue = ParseColour("#2f6fd6");
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->r, 47);
    EXPECT_EQ(blue->g, 111);
    EXPECT_EQ(blue->b, 214);
    const std::optional<SRGB> translucent = ParseColour("#f2c23080");
    ASSERT_TRUE(translucent.has_value());
    EXPECT_EQ(translucent->r, 0xf2);
    EXPECT_EQ(translucent->b, 0x30) << "the alpha byte was read as the blue";
    for (const char* bad : {"", "2f6fd6", "#2f6fd", "#2f6fdz", "#2f6fd6a"})
        EXPECT_FALSE(ParseColour(bad).has_value()) << bad;

    // A 4 × 4 image whose left half is the blue and right half black.
    SImage image;
    image.width = 4;
    image.height = 4;
    image.rgba.assign(4 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 2; ++x)
        {
            unsigned char* at = &image.rgba[static_cast<size_t>((y * 4 + x) * 4)];
            at[0] = 50; // within the tolerance of 47
            at[1] = 111;
            at[2] = 214;
        }
    }
    EXPECT_DOUBLE_EQ(ShareNear(image, 0, 0, 2, 4, {*blue}), 1.0);
    EXPECT_DOUBLE_EQ(ShareNear(image, 2, 0, 4, 4, {*blue}), 0.0);
    // Every other pixel each way: columns 0 and 2, one of each half.
    EXPECT_DOUBLE_EQ(ShareNear(image, 0, 0, 4, 4, {*blue}), 0.5);
    EXPECT_DOUBLE_EQ(ShareNear(image, -10, -10, 100, 100, {*blue}), 0.5) << "a rectangle past the edges is clipped";
    EXPECT_DOUBLE_EQ(ShareNear(image, 0, 0, 4, 4, {*blue, SRGB{0, 0, 0}}), 1.0);

    // The blue's centre is in the middle of the left half; too few of its pixels is none.
    const std::optional<SPixel> centre = CentreOfColour(image, 0, 0, 4, 4, *blue, 8);
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(centre->x, 0) << "columns 0 and 1 average to 0.5, cut to 0";
    EXPECT_EQ(centre->y, 1);
    EXPECT_FALSE(CentreOfColour(image, 0, 0, 4, 4, *blue, 9).has_value());
    EXPECT_FALSE(CentreOfColour(image, 2, 0, 4, 4, *blue, 1).has_value()) << "the right half has no blue";
    EXPECT_TRUE(CentreOfColour(image, -5, -5, 50, 50, *blue, 8).has_value()) << "a rectangle past the edges is clipped";
}

TEST(E2EPixels, TheBandWithTheMostOfAColourIsTheOneFound)
{
    // Three icons side by side, 10 pixels wide: the middle one is mostly orange, the two others show
    // a little of it. The centre of all orange pixels would fall between icons.
    SImage image;
    image.width = 30;
    image.height = 10;
    image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 0);
    const auto paint = [&](int x, int y)
    {
        unsigned char* at = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
        at[0] = 239;
        at[1] = 108;
        at[2] = 0;
    };
    for (int y = 0; y < 10; ++y)
        for (int x = 12; x < 18; ++x)
            paint(x, y);
    for (int y = 0; y < 5; ++y)
    {
        paint(1, y);
        paint(28, y);
    }
    const SRGB orange{239, 108, 0};
    const std::optional<SPixel> icon = CentreOfColourBand(image, 0, 0, 30, 10, orange, 10, 20);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->x, 14);
    EXPECT_EQ(icon->y, 4);
    EXPECT_FALSE(CentreOfColourBand(image, 0, 0, 30, 10, orange, 10, 61).has_value()) << "too few in the best band";
    EXPECT_FALSE(CentreOfColourBand(image, 20, 0, 30, 10, orange, 10, 6).has_value()) << "5 pixels are not 6";
}

TEST(E2EPixels, AScreenImageReadsTheSameColoursWhateverItsByteOrderAndRowPadding)
{
    // Colours a screen of 3 x 2 pixels shows; the rows are padded past their pixels, as X pads them.
    const unsigned long colours[2][3] = {{0xff0000, 0x00ff00, 0x0000ff}, {0x123456, 0xfedcba, 0x000000}};
    constexpr int kWidth = 3;
    constexpr int kHeight = 2;
    struct SLayout
    {
        const char* name;
        int byteOrder;
        int bitsPerPixel;
    };
    for (const SLayout& layout :
         {SLayout{"least significant byte first", LSBFirst, 32}, SLayout{"most significant byte first", MSBFirst, 32},
          SLayout{"three bytes a pixel", LSBFirst, 24}})
    {
        SCOPED_TRACE(layout.name);
        const int rowBytes = kWidth * layout.bitsPerPixel / 8 + 8;
        std::vector<char> bytes(static_cast<size_t>(rowBytes) * kHeight, '\x7f');
        XImage image{};
        image.width = kWidth;
        image.height = kHeight;
        image.format = ZPixmap;
        image.data = bytes.data();
        image.byte_order = layout.byteOrder;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = layout.byteOrder;
        image.bitmap_pad = 32;
        image.depth = 24;
        image.bytes_per_line = rowBytes;
        image.bits_per_pixel = layout.bitsPerPixel;
        image.red_mask = 0xff0000;
        image.green_mask = 0x00ff00;
        image.blue_mask = 0x0000ff;
        ASSERT_NE(XInitImage(&image), 0);
        // Written by the X library itself, in the image's own layout.
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
                XPutPixel(&image, x, y, colours[y][x]);
        }

        SImage read;
        CopyImagePixels(image, read);
        ASSERT_EQ(read.width, kWidth);
        ASSERT_EQ(read.height, kHeight);
        ASSERT_EQ(read.rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const unsigned char* at = &read.rgba[static_cast<size_t>(y * kWidth + x) * 4];
                EXPECT_EQ(at[0], (colours[y][x] >> 16) & 0xff) << "red at " << x << ", " << y;
                EXPECT_EQ(at[1], (colours[y][x] >> 8) & 0xff) << "green at " << x << ", " << y;
                EXPECT_EQ(at[2], colours[y][x] & 0xff) << "blue at " << x << ", " << y;
                EXPECT_EQ(at[3], 255) << "alpha at " << x << ", " << y;
            }
        }
    }
}

TEST(E2EDesignLayout, ComputesPositionsFromTheManifestsItIsGiven)
{
    CTempDir content;
    content.WriteFile("sheets/lobby_screen.json",
                      R"({"name": "lobby_screen", "cells": [
                           {"name": "main_menu_button_left", "w": 200, "h": 60, "colour": "#112233"},
                           {"name": "main_menu_button_right", "w": 200, "h": 40}]})");
    content.WriteFile("sheets/in_game_hud.json", R"({"cells": [{"name": "blue_hud_bg", "w": 200, "h": 90}]})");
    for (const char* side : {"left", "right"})
        content.WriteFile(std::string("Assets/JSON/UILayout/Main Menu/main_menu_button_") + side + ".json",
                          std::string(R"({"SpriteInfo": [{"SpriteInfo": "main_menu_button_)") + side +
                              R"(", "Texture": "lobby_screen"}], "actors": [{"sprite": "main_menu_button_)" + side +
                              R"("}]})");
    const CDesignLayout layout(content.Path());

    ASSERT_TRUE(layout.CellSize("lobby_screen", "main_menu_button_left").has_value());
    EXPECT_FLOAT_EQ(layout.CellSize("lobby_screen", "main_menu_button_left")->h, 60.0f);
    EXPECT_EQ(layout.CellColour("lobby_screen", "main_menu_button_left"), std::optional<std::string>("#112233"));
    EXPECT_FALSE(layout.CellColour("lobby_screen", "main_menu_button_right").has_value());
    EXPECT_FALSE(layout.CellSize("lobby_screen", "nothing").has_value());
    EXPECT_FALSE(layout.CellSize("no_sheet", "main_menu_button_left").has_value());
    ASSERT_TRUE(layout.CompoundSize("Main Menu/main_menu_button_right.json").has_value());
    EXPECT_FLOAT_EQ(layout.CompoundSize("Main Menu/main_menu_button_right.json")->h, 40.0f)
        << "the compound's size is its sprite's cell";

    // The first row left of the middle, 5 points above it; the second right of it, lower by
    // half the (unscaled) art of its side and the gap.
    const std::optional<SPoint> first = layout.MainMenuButton(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_FLOAT_EQ(first->x, 231.0f);
    EXPECT_FLOAT_EQ(first->y, 187.0f);
    const std::optional<SPoint> second = layout.MainMenuButton(1);
    ASSERT_TRUE(second.has_value());
    EXPECT_FLOAT_EQ(second->x, 281.0f);
    EXPECT_FLOAT_EQ(second->y, 187.0f + 20.0f + 3.0f);

    // The quit button: on the panel rising from the bottom edge by the panel art's height.
    const std::optional<SPoint> quit = layout.HudQuitButton();
    ASSERT_TRUE(quit.has_value());
    EXPECT_FLOAT_EQ(quit->x, 261.0f);
    EXPECT_FLOAT_EQ(quit->y, 384.0f + 68.0f - 90.0f);

    EXPECT_FALSE(CDesignLayout(content / "missing").MainMenuButton(0).has_value());

    // The cloud button: its art two points in from the left and bottom edges.
    EXPECT_FALSE(layout.CloudButton().has_value()) << "no link button art, no button";
    content.WriteFile("sheets/shared_sheet.json", R"({"cells": [{"name": "link_button", "w": 100, "h": 30}]})");
    const std::optional<SPoint> cloud = layout.CloudButton();
    ASSERT_TRUE(cloud.has_value());
    EXPECT_FLOAT_EQ(cloud->x, 52.0f);
    EXPECT_FLOAT_EQ(cloud->y, 384.0f - 17.0f);

    // A tutorial spot is an offset from the centre of the left map half, which ends in the
    // middle of the design area: maps of 200 × 300 centre on (156, 150).
    content.WriteFile("maps.json", R"({"size": [200, 300], "maps": {}})");
    const SPoint spot = layout.TutorialSpot(35.0f, 60.0f);
    EXPECT_FLOAT_EQ(spot.x, 156.0f + 35.0f);
    EXPECT_FLOAT_EQ(spot.y, 150.0f + 60.0f);
    content.WriteFile("Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json",
                      R"({"Items": {"RodoDiridi": "icon_rd", "Broken": 3}})");
    EXPECT_EQ(layout.TowerIcon("RodoDiridi"), std::optional<std::string>("icon_rd"));
    EXPECT_FALSE(layout.TowerIcon("Broken").has_value());
    EXPECT_FALSE(layout.TowerIcon("Nothing").has_value());

    // A tower's facts: its price and footprint from the definition, its board cell through the
    // sprite layout of upgrade level 0.
    content.WriteFile("Assets/JSON/TowerDefinitions/Dart.tower",
                      R"({"BaseCost": 170, "PlacementRadius": 8, "SpriteUpgradeDefinition": "Dart.json"})");
    content.WriteFile("Assets/JSON/TowerSpriteUpgradeDefinitions/Dart.json", R"({"Sprites": {"0": "dart_base"}})");
    content.WriteFile("Assets/JSON/TowerSprites/dart_base.json",
                      R"({"SpriteInfo": [{"SpriteInfo": "dart_cell", "Texture": "towers"}]})");
    content.WriteFile("Assets/JSON/TowerDefinitions/Bare.tower", R"({"BaseCost": 100})");
    const std::optional<STowerFacts> dart = layout.Tower("Dart");
    ASSERT_TRUE(dart.has_value());
    EXPECT_FLOAT_EQ(dart->cost, 170.0f);
    EXPECT_FLOAT_EQ(dart->radius, 8.0f);
    EXPECT_EQ(dart->sheet, "towers");
    EXPECT_EQ(dart->cell, "dart_cell");
    EXPECT_FALSE(layout.Tower("Bare").has_value());
    EXPECT_FALSE(layout.Tower("Nothing").has_value());

    // The send strip's buttons: a column per entry of its list, the first page's first column 1.5
    // columns left of the strip's middle (the strip 17 points left of the 216-point panel's
    // middle, four columns in 133 points), the upper row 15 points above the panel's middle.
    EXPECT_FALSE(layout.SendButton("RedGroup1").has_value()) << "no list of sets, no button";
    content.WriteFile("Assets/JSON/ScreenDefinitions/QuibSpawningScreen/QuibSets.json",
                      R"({"Top": ["RedGroup1", "BlueGroup1"], "Bottom": ["BlueSpaced1", 7, "PinkSpaced1"]})");
    const std::optional<SPoint> red = layout.SendButton("RedGroup1");
    ASSERT_TRUE(red.has_value());
    EXPECT_FLOAT_EQ(red->x, 387.0f - 1.5f * 33.25f);
    EXPECT_FLOAT_EQ(red->y, 354.0f - 15.0f);
    const std::optional<SPoint> pink = layout.SendButton("PinkSpaced1");
    ASSERT_TRUE(pink.has_value());
    EXPECT_FLOAT_EQ(pink->x, 387.0f + 0.5f * 33.25f) << "a slot that is not a name still takes its column";
    EXPECT_FLOAT_EQ(pink->y, 354.0f + 15.0f);
    EXPECT_FALSE(layout.SendButton("LeadSpaced1").has_value());

    // The camo toggle: 23 points in from the right edge, its art's lower edge on the panel's
    // middle; the powers under the top bar over the middle of the play area.
    EXPECT_FALSE(layout.CamoToggle().has_value()) << "no toggle art, no toggle";
    content.WriteFile("sheets/in_game_hud.json", R"({"cells": [{"name": "tower_thumbs_box", "w": 30, "h": 30}]})");
    const std::optional<SPoint> camo = layout.CamoToggle();
    ASSERT_TRUE(camo.has_value());
    EXPECT_FLOAT_EQ(camo->x, 489.0f);
    EXPECT_FLOAT_EQ(camo->y, 354.0f - 15.0f);
    EXPECT_FLOAT_EQ(layout.HudPowerButton(0).x, 224.0f);
    EXPECT_FLOAT_EQ(layout.HudPowerButton(1).y, 49.5f);
    EXPECT_FLOAT_EQ(layout.HudPowerButton(2).x, 288.0f);
}

TEST(E2EDesignLayout, TheShippedContentHoldsWhatTheScenariosClick)
{
    const CDesignLayout layout(std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR);
    EXPECT_TRUE(layout.MainMenuButton(0).has_value());
    EXPECT_TRUE(layout.CellColour("lobby_screen", "main_menu_button_left").has_value());
    EXPECT_TRUE(layout.HudQuitButton().has_value());
    EXPECT_TRUE(layout.CloudButton().has_value());
    EXPECT_TRUE(layout.CellColour("shared_sheet", "link_button").has_value());
    EXPECT_TRUE(layout.MapSize().has_value());
    const std::optional<std::string> icon = layout.TowerIcon("RodoDiridi");
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(layout.CellColour("in_game_hud", *icon).has_value());
    for (const char* cell : {"tutorial_panel", "tutorial_placer"})
        EXPECT_TRUE(layout.CellColour("in_game_pop_ups", cell).has_value()) << cell;
    // Every tower a new profile may be dealt in the lobby can be built by the live match's player.
    for (const char* tower : {"RodoDiridi", "TackTower", "SniperRazevi", "ZizivRazevi", "BombTower"})
    {
        const std::optional<STowerFacts> facts = layout.Tower(tower);
        ASSERT_TRUE(facts.has_value()) << tower;
        EXPECT_GT(facts->cost, 0.0f) << tower;
        EXPECT_GT(facts->radius, 0.0f) << tower;
        EXPECT_TRUE(layout.CellColour(facts->sheet, facts->cell).has_value()) << tower;
        const std::optional<std::string> panelIcon = layout.TowerIcon(tower);
        ASSERT_TRUE(panelIcon.has_value()) << tower;
        EXPECT_TRUE(layout.CellColour("in_game_hud", *panelIcon).has_value()) << tower;
    }
    // The scenarios tell the panel's towers apart by their icons' colours, found on screen within 12
    // of each channel: no two of a new player's towers may share one.
    const char* loadout[] = {"RodoDiridi", "TackTower", "SniperRazevi", "ZizivRazevi", "BombTower"};
    for (const char* first : loadout)
        for (const char* second : loadout)
        {
            if (std::string(first) >= second)
                continue;
            const std::optional<SRGB> a =
                ParseColour(layout.CellColour("in_game_hud", *layout.TowerIcon(first)).value());
            const std::optional<SRGB> b =
                ParseColour(layout.CellColour("in_game_hud", *layout.TowerIcon(second)).value());
            ASSERT_TRUE(a && b) << first << " " << second;
            EXPECT_GT(std::max({std::abs(a->r - b->r), std::abs(a->g - b->g), std::abs(a->b - b->b)}), 24)
                << first << " and " << second
                << " have one colour on the panel: " << *layout.CellColour("in_game_hud", *layout.TowerIcon(first))
                << " and " << *layout.CellColour("in_game_hud", *layout.TowerIcon(second));
        }
    for (const char* set : {"RedGroup1", "BlackSpaced1", "PinkSpaced1"})
        EXPECT_TRUE(layout.SendButton(set).has_value()) << set;
    EXPECT_TRUE(layout.CamoToggle().has_value());
    const std::optional<std::string> tack = layout.TowerIcon("TackTower");
    ASSERT_TRUE(tack.has_value());
    EXPECT_TRUE(layout.CellColour("in_game_hud", *tack).has_value());
}

// A mask as the content build writes one: the size, then (count, byte) runs of two cells a byte.
void WriteMask(const std::string& path, int width, int height, const std::vector<uint8_t>& cells)
{
    std::string bytes;
    for (const uint32_t word : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((word >> shift) & 0xff);
    }
    for (size_t at = 0; at + 1 < cells.size(); at += 2)
    {
        bytes += static_cast<char>(1);
        bytes += static_cast<char>(cells[at] | cells[at + 1] << 4);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(E2EDesignLayout, TowerSpotsAreClearOfBlockedGroundRoadAndWaterAndWithinReachOfTheRoad)
{
    // A 120 × 200 half: blocked ground left of x 20, water below y 150, a road across at y 100 to
    // 103; every cell carries the alpha bit, as the drawn masks do.
    const int width = 120;
    const int height = 200;
    std::vector<uint8_t> cells(static_cast<size_t>(width * height), 8);
    auto cell = [&](int x, int y) -> uint8_t& { return cells[static_cast<size_t>(y * width + x)]; };
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (x < 20)
                cell(x, y) |= 1;
            if (y >= 150)
                cell(x, y) |= 4;
            if (y >= 100 && y <= 103)
                cell(x, y) |= 2;
        }
    }
    CTempDir folder;
    const std::string mask = folder / "half.mask";
    WriteMask(mask, width, height, cells);

    // The road leaves the half at its right edge; the middle column there is under the buttons.
    const float radius = 8.0f;
    const float reach = 16.0f;
    const SPoint exit{120.0f, 101.0f};
    const std::vector<SPoint> spots = CDesignLayout::TowerSpots(mask, 100.0f, radius, reach, exit, 3);
    ASSERT_EQ(spots.size(), 3u);
    for (size_t i = 0; i < spots.size(); ++i)
    {
        const float x = spots[i].x - 100.0f;
        const float y = spots[i].y;
        EXPECT_GE(x - radius, 20.0f) << "spot " << i << " reaches the blocked ground";
        EXPECT_LE(x, 80.0f) << "spot " << i << " stands under the middle column's buttons";
        EXPECT_GE(x, 50.0f) << "spot " << i << " is not among those nearest the road's exit";
        if (i > 0)
        {
            EXPECT_GE(std::hypot(x - exit.x, y - exit.y) + 0.01f,
                      std::hypot(spots[i - 1].x - 100.0f - exit.x, spots[i - 1].y - exit.y))
                << "spot " << i << " is nearer the exit than the one before it";
        }
        EXPECT_TRUE(y + radius < 100.0f || y - radius > 103.0f) << "spot " << i << " stands on the road";
        EXPECT_LT(y + radius, 150.0f) << "spot " << i << " reaches the water";
        EXPECT_TRUE(std::abs(y - 100.0f) <= reach || std::abs(y - 103.0f) <= reach)
            << "spot " << i << " is far from the road";
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(std::hypot(spots[i].x - spots[j].x, spots[i].y - spots[j].y), 2.0f * radius)
                << "spots " << j << " and " << i << " overlap";
    }

    EXPECT_TRUE(CDesignLayout::TowerSpots(folder / "none.mask", 0.0f, radius, reach, exit, 3).empty());
    std::ofstream(folder / "short.mask", std::ios::binary) << "abc";
    EXPECT_TRUE(CDesignLayout::TowerSpots(folder / "short.mask", 0.0f, radius, reach, exit, 3).empty());
}

TEST(E2EDesignLayout, TheRoadLeavesAHalfAtTheLastPointOfTheNodeNoLinkLeadsOnFrom)
{
    struct SCase
    {
        const char* what;
        const char* graph;
        std::optional<SPoint> exit;
    };
    const SCase cases[] = {
        {"two spawn roads meeting before the exit",
         R"({"Nodes": [{"Points": [[0, 270], [70, 270], [150, 60]]}, {"Points": [[160, 60], [240, 170]]},
                       {"Points": [[0, 15], [158, 50]]}],
             "Links": [{"Start": 0, "End": 1}, {"Start": 2, "End": 1}]})",
         SPoint{240.0f, 170.0f}},
        {"one node and no links", R"({"Nodes": [{"Points": [[0, 10], [200, 30]]}]})", SPoint{200.0f, 30.0f}},
        {"a link from a node that is not there",
         R"({"Nodes": [{"Points": [[0, 10], [5, 6]]}], "Links": [{"Start": 4, "End": 0}]})", SPoint{5.0f, 6.0f}},
        {"every node leads on", R"({"Nodes": [{"Points": [[0, 10]]}], "Links": [{"Start": 0, "End": 0}]})",
         std::nullopt},
        {"a point that is no pair", R"({"Nodes": [{"Points": [[0, 10], [7]]}]})", std::nullopt},
        {"no nodes", R"({"Links": []})", std::nullopt},
        {"no JSON", "{", std::nullopt},
    };
    CTempDir folder;
    for (const SCase& row : cases)
    {
        const std::filesystem::path graph = folder / "half.path";
        std::ofstream(graph) << row.graph;
        const std::optional<SPoint> exit = CDesignLayout::RoadExit(graph);
        ASSERT_EQ(exit.has_value(), row.exit.has_value()) << row.what;
        if (exit)
        {
            EXPECT_FLOAT_EQ(exit->x, row.exit->x) << row.what;
            EXPECT_FLOAT_EQ(exit->y, row.exit->y) << row.what;
        }
    }
    EXPECT_FALSE(CDesignLayout::RoadExit(folder / "none.path").has_value());
}

TEST(E2EDesignLayout, MapsDesignPointsToTheWindowsPixels)
{
    const std::optional<SWindowMapping> mapping = SWindowMapping::ForWindow(10, 20, 1024, 768);
    ASSERT_TRUE(mapping.has_value());
    EXPECT_FLOAT_EQ(mapping->scale, 2.0f);
    EXPECT_EQ(mapping->X(231.0f), 472);
    EXPECT_EQ(mapping->Y(187.0f), 394);
    EXPECT_EQ(mapping->X(0.25f), 11) << "half pixels round to the nearest";
    EXPECT_EQ(mapping->Pixels(10.0f), 40) << "an area covers the square of the scale in pixels";
    const std::optional<SWindowMapping> own = SWindowMapping::ForWindow(0, 0, 512, 384);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->Pixels(10.0f), 10);
    EXPECT_EQ(own->Pixels(0.0f), 1) << "a patch is at least one pixel";
    // A window of another aspect would be letterboxed or widened.
    EXPECT_FALSE(SWindowMapping::ForWindow(0, 0, 1366, 768).has_value());
    EXPECT_FALSE(SWindowMapping::ForWindow(0, 0, 1024, 1024).has_value());
    EXPECT_FALSE(SWindowMapping::ForWindow(0, 0, 0, 768).has_value());
}

TEST(E2EProcess, TerminateGivesTheExitStatusOrKillsAProgramThatIgnoresIt)
{
    CTempDir folder;
    const std::map<std::string, std::string> environment = CurrentEnvironment();

    // Each shell says "ready" once its trap is set, so the signal meets the trap.
    const auto waitReady = [](CLogFile& out)
    {
        for (int i = 0; i < 200 && !out.Find("ready"); ++i)
            std::this_thread::sleep_for(50ms);
        return out.Find("ready").has_value();
    };
    CProcess polite;
    ASSERT_TRUE(polite.Start({"sh", "-c", "trap 'exit 7' TERM; echo ready; while :; do sleep 0.05; done"}, environment,
                             folder / "out", folder / "err"));
    CLogFile politeOut(folder / "out");
    ASSERT_TRUE(waitReady(politeOut)) << "the shell never started";
    ASSERT_TRUE(polite.Running());
    EXPECT_EQ(polite.Terminate(10s), std::optional<int>(7));
    EXPECT_FALSE(polite.Running());

    CProcess stubborn;
    ASSERT_TRUE(stubborn.Start({"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"}, environment,
                               folder / "out2", folder / "err2"));
    CLogFile stubbornOut(folder / "out2");
    ASSERT_TRUE(waitReady(stubbornOut)) << "the shell never started";
    EXPECT_EQ(stubborn.Terminate(1s), std::nullopt) << "a program that ignores SIGTERM must be killed";
    EXPECT_FALSE(stubborn.Running());

    CProcess neverStarted;
    EXPECT_FALSE(neverStarted.Running());
    EXPECT_EQ(neverStarted.Terminate(1s), std::nullopt);
}

TEST(E2ESessionToken, FindsEveryTokenFileBelowAPlayersRootAndNothingElse)
{
    CTempDir root;
    EXPECT_TRUE(SessionTokenFiles(root.Path()).empty()) << "a player who never signed in has no token";
    EXPECT_TRUE(SessionTokenFiles(root.Path() / "missing").empty());
    root.WriteFile("data/kesh5/services/Live/current.session.tmp", "partial");
    root.WriteFile("data/kesh5/services/Live/other.session", "other");
    root.WriteFile("data/kesh5/current.session/inside", "a folder of that name is no token");
    EXPECT_TRUE(SessionTokenFiles(root.Path()).empty());
    root.WriteFile("data/kesh5/services/Live/current.session", "token");
    root.WriteFile("cache/Dev/current.session", "token");
    EXPECT_EQ(SessionTokenFiles(root.Path()),
              (std::vector<std::filesystem::path>{root.Path() / "cache/Dev/current.session",
                                                  root.Path() / "data/kesh5/services/Live/current.session"}));
}

TEST(E2EKeyboard, TypesOnlyLettersDigitsAndSpacesAndNeverHandsTheShellAnythingElse)
{
    // Each of these is refused before any command runs: the display named does not exist, so a
    // text that got through would fail with xdotool's message instead.
    for (const char* text : {"a'b", "a;b", "$(touch x)", "a`b`", "line\nbreak", "name\"", "back\\slash", "a|b"})
    {
        std::string error;
        EXPECT_FALSE(TypeText(":9999", text, &error)) << text;
        EXPECT_NE(error.find("not typed"), std::string::npos) << text << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(TypeText(":9999", "Keepers 2", &error));
    EXPECT_EQ(error.find("not typed"), std::string::npos) << error;
}

TEST(E2EDesignLayout, TheShippedContentHoldsTheClanScreensArt)
{
    const CDesignLayout layout(std::filesystem::path(KESH5_SOURCE_DIR) / "content");
    EXPECT_TRUE(layout.CompoundSize("Clans/clans_popup.json").has_value());
    EXPECT_TRUE(layout.CompoundSize("Lobby Screen/ready_button_active.json").has_value());
    EXPECT_TRUE(layout.CellSize("lobby_screen", "side_button").has_value());
    for (const char* cell : {"clans_tick_box_off", "clans_tick_box_on", "clans_bottom_button", "clans_side_button"})
        EXPECT_TRUE(layout.CellColour("clans_sheet", cell).has_value()) << cell;
    // The tick box changes colour when ticked: that is how a scenario sees it ticked.
    EXPECT_NE(layout.CellColour("clans_sheet", "clans_tick_box_off"),
              layout.CellColour("clans_sheet", "clans_tick_box_on"));
}

TEST(E2ECpuShares, ThreadsAreReportedByNameLargestFirstWithAPoolAsOneFigure)
{
    // Two samples a second apart at 100 ticks a second: 100 ticks between them is one core.
    const std::map<pid_t, SThreadTicks> before = {{10, {"kesh5", 1000}},      {11, {"RenderThread", 50}},
                                                  {12, {"llvmpipe-0", 10}},   {13, {"llvmpipe-1", 20}},
                                                  {14, {"NetworkThread", 7}}, {15, {"ending", 99}}};
    const std::map<pid_t, SThreadTicks> after = {{10, {"kesh5", 1002}},      {11, {"RenderThread", 62}},
                                                 {12, {"llvmpipe-0", 40}},   {13, {"llvmpipe-1", 40}},
                                                 {14, {"NetworkThread", 7}}, {16, {"born", 30}}};
    struct SCase
    {
        double seconds;
        const char* expected;
    };
    const SCase cases[] = {
        // The pool's 30 + 20 ticks are one figure; a thread born in the window counts from zero;
        // an idle thread is only counted; one that ended in the window is gone.
        {1.0, "llvmpipe x 2 0.50, born 0.30, RenderThread 0.12, kesh5 0.02, 1 under 0.005"},
        // Over ten seconds the main thread's two ticks fall under the threshold too.
        {10.0, "llvmpipe x 2 0.05, born 0.03, RenderThread 0.01, 2 under 0.005"},
        {0.0, "no window measured"},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(ThreadSharesText(before, after, test.seconds, 100.0), test.expected) << test.seconds;
}

TEST(E2ECpuShares, TheTestsOwnThreadsAreSampledByName)
{
    const std::map<pid_t, SThreadTicks> threads = ThreadTicks(getpid());
    ASSERT_FALSE(threads.empty());
    const auto self = threads.find(getpid());
    ASSERT_NE(self, threads.end()) << "the main thread's id is the process's";
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    EXPECT_EQ(self->second.name, name);
}

TEST(E2EDisplay, TheScreenStartedForAScenarioRefreshesAtItsRateForEveryProgramThatConnects)
{
    CDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(kScreenWidth, kScreenHeight, &error)) << error;
    // A connection of its own, as a game's: the mode must outlive the one that set it.
    Display* connection = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(connection, nullptr);
    XRRScreenResources* resources = XRRGetScreenResources(connection, DefaultRootWindow(connection));
    ASSERT_NE(resources, nullptr);
    ASSERT_GT(resources->ncrtc, 0);
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(connection, resources, resources->crtcs[0]);
    ASSERT_NE(crtc, nullptr);
    double refresh = 0.0;
    for (int i = 0; i < resources->nmode; ++i)
    {
        const XRRModeInfo& mode = resources->modes[i];
        if (mode.id == crtc->mode && mode.hTotal > 0 && mode.vTotal > 0)
            refresh = static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
    }
    EXPECT_EQ(crtc->width, static_cast<unsigned>(kScreenWidth));
    EXPECT_EQ(crtc->height, static_cast<unsigned>(kScreenHeight));
    XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(resources);
    XCloseDisplay(connection);
    EXPECT_NEAR(refresh, kScreenRefreshRate, 0.01);
}
