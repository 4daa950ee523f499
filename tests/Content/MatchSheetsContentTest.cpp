// The pack holds every sprite sheet the tutorial's match asks for when it opens (the map's, the
// match's own and the opponent's decal) and the sprites the sides look up in them, so the first
// match a new player sees logs no missing art; and the match holds every sheet the board's towers,
// quibs and weapons are drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/LocalGameStart.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"

#include <nlohmann/json.hpp>

namespace
{
class MatchSheetsContentTest : public CSheetPackFixture
{
};
} // namespace

TEST_F(MatchSheetsContentTest, TheTutorialMatchFindsEverySheetAndSpriteItOpensWith)
{
    IBasePointers base;
    CGameSystemPointers bag(base);
    RoomInfo room;
    room.name = "Tutorial";
    std::unique_ptr<SGameScreenPacket> packet;
    {
        CCaptureLog quiet; // no rule sets in this bag: the packet falls back to the default rules
        packet.reset(make_local_game_packet(bag, room));
    }
    ASSERT_NE(packet, nullptr);

    // The sheets the match screen starts using for this packet.
    const std::vector<std::string> sheets = CGameScreen::MatchSheets(*packet);
    std::vector<std::string> decals;
    for (const SPlayerPacket& player : packet->players)
    {
        if (!player.decal.empty())
            decals.push_back(player.decal);
    }
    ASSERT_FALSE(decals.empty()) << "the tutorial's opponent carries a decal";
    for (const std::string& sheet : sheets)
        EXPECT_TRUE(SheetKnown(sheet)) << "sheet " << sheet;

    // What the sides look up in them: the sparkle of the effects, and a decal's small and blimp
    // sprites (named after the decal).
    struct SSprite
    {
        std::string sheet;
        std::string sprite;
    };
    std::vector<SSprite> sprites = {{"InGame", "sparkle_shared"}};
    for (const std::string& decal : decals)
    {
        for (const char* size : {"_small", "_divu", "_zud", "_zezu"})
            sprites.push_back({"Decals/" + decal, decal + size});
    }
    for (const SSprite& sprite : sprites)
        EXPECT_TRUE(textures->GetSpriteInfoExists(sprite.sheet, sprite.sprite)) << sprite.sheet << " " << sprite.sprite;
}

TEST_F(MatchSheetsContentTest, EveryInGamePopupLayoutLoadsWithNothingLogged)
{
    // The tips popup, the quit confirmations and the rules popups draw from these; a layout that
    // logs while it loads is a layout the loader had to correct.
    const std::string folder = "Assets/JSON/UILayout/In Game Pop Ups/";
    const std::filesystem::path source = std::filesystem::path(KESH5_RESOURCE_DIR) / folder;
    std::vector<std::string> layouts;
    for (const auto& entry : std::filesystem::directory_iterator(source))
    {
        if (entry.path().extension() == ".json")
            layouts.push_back(entry.path().filename().string());
    }
    std::sort(layouts.begin(), layouts.end());
    ASSERT_FALSE(layouts.empty()) << source;
    for (const std::string& layout : layouts)
    {
        CCaptureLog log;
        EXPECT_NE(textures->LoadCompound(folder, layout, false), nullptr) << layout;
        std::vector<std::string> errors;
        for (const std::string& line : log.lines)
        {
            if (line.rfind(">> ", 0) == 0 || line.find("mismatch") != std::string::npos)
                errors.push_back(line);
        }
        EXPECT_TRUE(errors.empty()) << layout << ": " << errors.front();
    }
}

// A tower or quib drawn from a sheet nobody holds is drawn with no texture: invisible on the board.
TEST_F(MatchSheetsContentTest, EverySheetTheBoardsTowersQuibsAndWeaponsDrawFromIsHeldByTheMatch)
{
    SGameScreenPacket packet;
    packet.mapName = "park";
    const std::vector<std::string> held = CGameScreen::MatchSheets(packet);
    size_t layouts = 0;
    for (const char* folder : {"TowerSprites", "QuibSprites", "WeaponSprites"})
    {
        const std::filesystem::path source = std::filesystem::path(KESH5_RESOURCE_DIR) / "Assets/JSON" / folder;
        ASSERT_TRUE(std::filesystem::is_directory(source)) << source;
        for (const auto& entry : std::filesystem::directory_iterator(source))
        {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream in(entry.path());
            const nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
            ASSERT_TRUE(layout.is_object()) << entry.path();
            ++layouts;
            for (const nlohmann::json& info : layout.value("SpriteInfo", nlohmann::json::array()))
            {
                const std::string sheet = info.value("Texture", std::string());
                EXPECT_NE(std::find(held.begin(), held.end(), sheet), held.end())
                    << entry.path().filename() << " draws from \"" << sheet << "\", which the match does not hold";
            }
        }
    }
    EXPECT_GT(layouts, 0u) << "no tower, quib or weapon layouts in the pack";
}

// The card faces of a card match's hand and placement screen draw from the card layouts, and
// every sheet those name is held by the match: a face drawn from a sheet nobody holds is blank.
TEST_F(MatchSheetsContentTest, EveryCardLayoutLoadsAndDrawsFromASheetTheMatchHolds)
{
    SGameScreenPacket packet;
    packet.mapName = "park";
    const std::vector<std::string> held = CGameScreen::MatchSheets(packet);
    for (const char* sheet : {"battle_cards", "power_cards", "card_vornix_quibs"})
    {
        EXPECT_NE(std::find(held.begin(), held.end(), sheet), held.end()) << sheet;
        EXPECT_TRUE(SheetKnown(sheet)) << sheet;
    }

    size_t layouts = 0;
    for (const char* folder : {"Assets/JSON/UILayout/Battle Cards/", "Assets/JSON/UILayout/Battle Cards/Quibs/"})
    {
        const std::filesystem::path source = std::filesystem::path(KESH5_RESOURCE_DIR) / folder;
        ASSERT_TRUE(std::filesystem::is_directory(source)) << source;
        for (const auto& entry : std::filesystem::directory_iterator(source))
        {
            if (entry.path().extension() != ".json")
                continue;
            ++layouts;
            const std::string name = entry.path().filename().string();
            {
                CCaptureLog log;
                SCompoundSprite* definition = textures->LoadCompound(folder, name, false);
                EXPECT_NE(definition, nullptr) << name;
                EXPECT_TRUE(log.lines.empty()) << name << ": " << (log.lines.empty() ? "" : log.lines.front());
            }
            std::ifstream in(entry.path());
            const nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
            ASSERT_TRUE(layout.is_object()) << name;
            for (const nlohmann::json& info : layout.value("SpriteInfo", nlohmann::json::array()))
            {
                const std::string sheet = info.value("Texture", std::string());
                EXPECT_NE(std::find(held.begin(), held.end(), sheet), held.end())
                    << name << " draws from \"" << sheet << "\", which the match does not hold";
                EXPECT_TRUE(textures->GetSpriteInfoExists(sheet, info.value("SpriteInfo", std::string())))
                    << name << " names a cell its sheet lacks";
            }
        }
    }
    EXPECT_GT(layouts, 0u) << "no card layouts in the pack";
}

// The end-of-match screen spells its title, names the players and notes the lives left with cells
// of the popup and lobby sheets it holds; a missing one is drawn as the checkered fallback.
TEST_F(MatchSheetsContentTest, TheEndOfMatchScreenFindsEveryCellItDraws)
{
    struct SCell
    {
        const char* sheet;
        const char* cell;
    };
    const SCell cells[] = {
        {"in_game_pop_ups", "victory_text_v"},       {"in_game_pop_ups", "victory_text_i"},
        {"in_game_pop_ups", "victory_text_c"},       {"in_game_pop_ups", "victory_text_t"},
        {"in_game_pop_ups", "victory_text_o"},       {"in_game_pop_ups", "victory_text_r"},
        {"in_game_pop_ups", "victory_text_y"},       {"in_game_pop_ups", "victory_text_w"},
        {"in_game_pop_ups", "victory_text_n"},       {"in_game_pop_ups", "victory_text_e"},
        {"in_game_pop_ups", "defeat_text_d"},        {"in_game_pop_ups", "defeat_text_e"},
        {"in_game_pop_ups", "defeat_text_f"},        {"in_game_pop_ups", "defeat_text_a"},
        {"in_game_pop_ups", "defeat_text_t"},        {"in_game_pop_ups", "victory_avatar_glue"},
        {"in_game_pop_ups", "victory_avatar_super"}, {"in_game_pop_ups", "lives_icon"},
        {"in_game_pop_ups", "notification_circle"},  {"lobby_screen", "points_icon"},
        {"lobby_screen", "medallion_icon_small"},    {"lobby_screen", "energy_icon"},
    };
    for (const SCell& cell : cells)
        EXPECT_TRUE(textures->GetSpriteInfoExists(cell.sheet, cell.cell)) << cell.sheet << " " << cell.cell;
}
