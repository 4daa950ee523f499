// Every asset name that the code or the content asks for exists in the built pack: cells the code
// looks up by literal sheet and cell, sheets and fonts the screens load, "Assets/…" files the code
// names whole, and the pictures the tower and quib definitions name. A failure names the asker
// (source file and line, or definition file) and what it asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "tests/Content/SheetPackFixture.h"

namespace
{
namespace fs = std::filesystem;

// Names asked for that nobody draws yet, each with why; the check skips exactly these.
struct SKnownGap
{
    const char* sheet;
    const char* cell;
    const char* reason;
};
const std::vector<SKnownGap> kKnownGaps = {};

bool IsKnownGap(const std::string& sheet, const std::string& cell)
{
    for (const SKnownGap& gap : kKnownGaps)
    {
        if (sheet == gap.sheet && cell == gap.cell)
            return true;
    }
    return false;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's own sources: the engine, the game and the platform layer.
std::vector<fs::path> ProgramSources()
{
    std::vector<fs::path> files;
    for (const char* folder : {"Framework", "Game", "platform"})
    {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(KESH5_SOURCE_DIR) / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct SAsk
{
    std::string asker; // "Game/…/File.cpp:12" or a definition file
    std::string sheet;
    std::string name;
};

// What one source file asks for: cells by literal (or same-file constant) sheet and literal cell
// (or a choice of two),
// sheets and fonts handed to the asset bag, and whole "Assets/…" file paths.
struct SCodeAsks
{
    std::vector<SAsk> cells;
    std::vector<SAsk> sheets;
    std::vector<SAsk> fonts;
    std::vector<SAsk> files;
};

void CollectCodeAsks(const fs::path& path, SCodeAsks& asks)
{
    static const std::regex constant(R"re(\b(k\w+)\s*=\s*"([^"]+)")re");
    // The cell may be a choice between two literals ("cond ? "a" : "b""): both are asked for.
    static const std::regex cell(
        R"re(GetSpriteInfoPtr\(\s*("([^"]+)"|k\w+)\s*,\s*(?:[\w.>!-]+\s*\?\s*"([^"]+)"\s*:\s*)?"([^"]+)"\s*\))re");
    static const std::regex bagged(R"re(ASSET_(TEXTURE|FONT)\s*,\s*"([^"]+)")re");
    static const std::regex file(R"re("(Assets/[^"<>%{}*]+\.(json|xml|png|vert|frag|fnt|wav|mp3|ogg))")re");

    const std::string text = ReadText(path);
    const std::string relative = fs::relative(path, KESH5_SOURCE_DIR).generic_string();

    std::map<std::string, std::string> constants;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (line.find("= \"") != std::string::npos && std::regex_search(line, match, constant))
            constants.emplace(match[1], match[2]);
    }

    // Sheets a screen starts using from a list: "for (const char* sheet : {"a", "b", …})".
    static const std::regex sheetList(R"re(for\s*\(\s*const char\s*\*\s*sheet\s*:\s*\{([^}]*)\})re");
    static const std::regex literal(R"re("([^"]+)")re");
    for (std::sregex_iterator it = text.find("const char* sheet") != std::string::npos
                                       ? std::sregex_iterator(text.begin(), text.end(), sheetList)
                                       : std::sregex_iterator(),
                              end;
         it != end; ++it)
    {
        const std::string list = (*it)[1];
        const auto at = static_cast<size_t>(it->position(0));
        const std::string asker =
            relative + ":" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
        for (std::sregex_iterator name(list.begin(), list.end(), literal), last; name != last; ++name)
            asks.sheets.push_back({asker, "", (*name)[1]});
    }

    lines = std::istringstream(text);
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string asker = relative + ":" + std::to_string(number);
        // The regular expressions are slow under the sanitizers: only lines that can match meet them.
        const bool cells = line.find("GetSpriteInfoPtr") != std::string::npos;
        const bool bag = line.find("ASSET_") != std::string::npos;
        const bool files = line.find("\"Assets/") != std::string::npos;
        if (!cells && !bag && !files)
            continue;
        for (std::sregex_iterator it(line.begin(), line.end(), cell), end; it != end; ++it)
        {
            const std::smatch& match = *it;
            std::string sheet = match[2].matched ? match[2].str() : std::string();
            if (!match[2].matched)
            {
                const auto found = constants.find(match[1]);
                if (found == constants.end())
                    continue;
                sheet = found->second;
            }
            if (match[3].matched)
                asks.cells.push_back({asker, sheet, match[3]});
            asks.cells.push_back({asker, sheet, match[4]});
        }
        for (std::sregex_iterator it(line.begin(), line.end(), bagged), end; it != end; ++it)
            ((*it)[1] == "TEXTURE" ? asks.sheets : asks.fonts).push_back({asker, "", (*it)[2]});
        for (std::sregex_iterator it(line.begin(), line.end(), file), end; it != end; ++it)
            asks.files.push_back({asker, "", (*it)[1]});
    }
}

// Every font name the languages define.
std::set<std::string> DefinedFonts()
{
    std::set<std::string> fonts;
    static const std::regex name(R"re(<font\b[^>]*\bid="([^"]+)")re");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KESH5_RESOURCE_DIR) / "Assets/Loc"))
    {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
            fonts.insert((*it)[1]);
    }
    return fonts;
}

nlohmann::json ReadJson(const fs::path& path)
{
    return nlohmann::json::parse(ReadText(path), nullptr, false);
}

class AssetNamesContentTest : public CSheetPackFixture
{
protected:
    bool CellKnown(const std::string& sheet, const std::string& cell)
    {
        CTextureManager::tMapStringSpriteInfo* sprites = nullptr;
        return textures->HasTextureSprites(sheet, sprites) && sprites != nullptr && sprites->count(cell) != 0;
    }

    void ExpectCell(const SAsk& ask)
    {
        if (IsKnownGap(ask.sheet, ask.name))
            return;
        EXPECT_TRUE(CellKnown(ask.sheet, ask.name))
            << ask.asker << " asks for the cell " << ask.sheet << "/" << ask.name;
    }
};
} // namespace

TEST_F(AssetNamesContentTest, EveryNameTheCodeAsksForIsInThePack)
{
    SCodeAsks asks;
    for (const fs::path& source : ProgramSources())
        CollectCodeAsks(source, asks);
    // The scan itself must find the program's asks, or the test would pass on nothing.
    ASSERT_GT(asks.cells.size(), 50u);
    ASSERT_GT(asks.sheets.size(), 20u);
    ASSERT_GT(asks.fonts.size(), 5u);
    ASSERT_GT(asks.files.size(), 5u);

    for (const SAsk& ask : asks.cells)
        ExpectCell(ask);
    for (const SAsk& ask : asks.sheets)
        EXPECT_TRUE(SheetKnown(ask.name)) << ask.asker << " loads the sheet " << ask.name;
    const std::set<std::string> fonts = DefinedFonts();
    for (const SAsk& ask : asks.fonts)
        EXPECT_EQ(fonts.count(ask.name), 1u) << ask.asker << " loads the font " << ask.name;
    for (const SAsk& ask : asks.files)
    {
        EXPECT_TRUE(fs::is_regular_file(fs::path(KESH5_RESOURCE_DIR) / ask.name))
            << ask.asker << " reads the file " << ask.name;
    }
}

TEST_F(AssetNamesContentTest, EveryPictureTheDefinitionsNameIsInThePack)
{
    const fs::path json = fs::path(KESH5_RESOURCE_DIR) / "Assets/JSON";
    size_t asked = 0;

    // A tower's icon shows on the tower panel (in_game_hud) and in the shops (shop_towers); its
    // graphics per upgrade level are cells of the towers sheet.
    for (const fs::directory_entry& entry : fs::directory_iterator(json / "TowerDefinitions"))
    {
        if (entry.path().extension() != ".tower")
            continue;
        const nlohmann::json tower = ReadJson(entry.path());
        ASSERT_TRUE(tower.is_object()) << entry.path();
        const std::string asker = "TowerDefinitions/" + entry.path().filename().string();
        if (tower.contains("Icon") && tower["Icon"].is_string())
        {
            for (const char* sheet : {"in_game_hud", "shop_towers"})
                ExpectCell({asker, sheet, tower["Icon"].get<std::string>()});
            ++asked;
        }
        if (tower.contains("DefaultSprite") && tower["DefaultSprite"].is_string())
            ExpectCell({asker, "towers", tower["DefaultSprite"].get<std::string>()});
        if (tower.contains("UpgradeIcons") && tower["UpgradeIcons"].is_array())
        {
            for (const nlohmann::json& path : tower["UpgradeIcons"])
            {
                for (const nlohmann::json& icon : path)
                {
                    if (icon.is_string())
                        ExpectCell({asker, "upgrade_icons", icon.get<std::string>()});
                }
            }
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(json / "TowerSpriteUpgradeDefinitions"))
    {
        const nlohmann::json sprites = ReadJson(entry.path());
        if (!sprites.is_object() || !sprites.contains("Sprites") || !sprites["Sprites"].is_object())
            continue;
        for (const auto& [level, cell] : sprites["Sprites"].items())
        {
            if (cell.is_string())
            {
                ExpectCell({"TowerSpriteUpgradeDefinitions/" + entry.path().filename().string() + " level " + level,
                            "towers", cell.get<std::string>()});
                ++asked;
            }
        }
    }
    // A quib's picture is the layout its "SpriteFile" names.
    for (const fs::directory_entry& entry : fs::directory_iterator(json / "QuibDefinitions"))
    {
        if (entry.path().extension() != ".quib")
            continue;
        const nlohmann::json quib = ReadJson(entry.path());
        if (!quib.is_object() || !quib.contains("SpriteFile") || !quib["SpriteFile"].is_string())
            continue;
        const std::string layout = quib["SpriteFile"].get<std::string>() + ".json";
        EXPECT_TRUE(fs::is_regular_file(json / "QuibSprites" / layout))
            << "QuibDefinitions/" << entry.path().filename().string() << " draws with the layout " << layout;
        ++asked;
    }
    EXPECT_GT(asked, 20u);
}

// Names are pictures, not letters: a tower's graphics and icons, the quibs, upgrades and power
// icons carry no letters standing in for art (a manifest cell with a "label").
TEST_F(AssetNamesContentTest, TowersQuibsAndPowersAreDrawnAsPictures)
{
    const fs::path sheets = fs::path(KESH5_SOURCE_DIR) / "content/sheets";
    const std::regex drawn(R"re(^(tower_|upgrade_|hud_power_|quib_)|_icon$|_avatar$)re");
    for (const char* sheet : {"towers", "quibs", "upgrade_icons", "towers_almanac_upgrades", "powers_icons",
                              "basic_avatars", "shop_towers"})
    {
        const nlohmann::json manifest = ReadJson(sheets / (std::string(sheet) + ".json"));
        ASSERT_TRUE(manifest.is_object()) << sheet;
        for (const nlohmann::json& cell : manifest["cells"])
        {
            const std::string name = cell.value("name", "");
            if (!std::regex_search(name, drawn))
                continue;
            EXPECT_FALSE(cell.contains("label"))
                << "content/sheets/" << sheet << ".json: " << name << " is a placeholder, not a picture";
        }
    }
}

// Every item the store shows has its picture: the catalogue's "Icon" and each skin's "DisplayIcon"
// name a layout of the store's folder, and each sprite that layout draws is a cell of the sheet it
// names.
TEST_F(AssetNamesContentTest, EveryStoreItemIconIsALayoutOfCellsInThePack)
{
    const fs::path assets = fs::path(KESH5_RESOURCE_DIR) / "Assets/JSON";
    const nlohmann::json catalogue = ReadJson(assets / "premium_items.json");
    ASSERT_TRUE(catalogue.is_object() && catalogue.contains("Items") && catalogue["Items"].is_array());
    // What shows a picture on a card: the catalogue's items by "Icon", the skins by "DisplayIcon".
    std::vector<std::pair<std::string, std::string>> asks; // asker, icon
    for (const nlohmann::json& item : catalogue["Items"])
    {
        if (item.is_object() && item.contains("Icon") && item["Icon"].is_string())
            asks.emplace_back("premium_items.json item " + item.value("ProductID", std::string("?")),
                              item["Icon"].get<std::string>());
    }
    for (const char* folder : {"TowerSkinDefinitions", "ProjectileSkinDefinitions"})
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(assets / folder))
        {
            const nlohmann::json skin = ReadJson(entry.path());
            if (entry.path().filename() == "CacheList.json" || !skin.is_object())
                continue;
            const std::string asker = std::string(folder) + "/" + entry.path().filename().string();
            if (!skin.contains("DisplayIcon") || !skin["DisplayIcon"].is_string())
                ADD_FAILURE() << asker << " gives the store no \"DisplayIcon\": its card shows an empty glow";
            else
                asks.emplace_back(asker, skin["DisplayIcon"].get<std::string>());
        }
    }
    size_t icons = 0;
    for (const auto& [asker, icon] : asks)
    {
        const nlohmann::json layout = ReadJson(assets / "UILayout/Store" / icon);
        ++icons;
        if (!layout.is_object() || !layout.contains("SpriteInfo") || !layout.contains("actors"))
        {
            ADD_FAILURE() << asker << " shows the layout UILayout/Store/" << icon << ", which the pack lacks";
            continue;
        }
        std::map<std::string, std::string> sheetOf;
        for (const nlohmann::json& info : layout["SpriteInfo"])
            sheetOf[info.value("SpriteInfo", std::string())] = info.value("Texture", std::string());
        size_t drawn = 0;
        for (const nlohmann::json& actor : layout["actors"])
        {
            const std::string sprite = actor.value("sprite", std::string());
            if (sprite.empty())
                continue;
            ASSERT_EQ(sheetOf.count(sprite), 1u) << "UILayout/Store/" << icon << " names no sheet for " << sprite;
            ExpectCell({asker + " (UILayout/Store/" + icon + ")", sheetOf[sprite], sprite});
            ++drawn;
        }
        EXPECT_GT(drawn, 0u) << "UILayout/Store/" << icon << " draws nothing";
    }
    EXPECT_GT(icons, 100u);
}

// The store button's badges: each layout it loads for a sale, a club member's medallions, a
// medallion boost and an energy boost is in the pack and draws cells of the pack.
TEST_F(AssetNamesContentTest, EveryStoreButtonBadgeIsALayoutOfCellsInThePack)
{
    const fs::path folder = fs::path(KESH5_RESOURCE_DIR) / "Assets/JSON/UILayout/Promotional Boosts";
    for (const char* badge : {"frontend_boost_sale.json", "frontend_boost_club_medallions.json",
                              "frontend_boost_medallions.json", "frontend_boost_energy.json"})
    {
        const nlohmann::json layout = ReadJson(folder / badge);
        if (!layout.is_object() || !layout.contains("SpriteInfo") || !layout.contains("actors"))
        {
            ADD_FAILURE() << "the store button loads Promotional Boosts/" << badge << ", which the pack lacks";
            continue;
        }
        std::map<std::string, std::string> sheetOf;
        for (const nlohmann::json& info : layout["SpriteInfo"])
            sheetOf[info.value("SpriteInfo", std::string())] = info.value("Texture", std::string());
        size_t drawn = 0;
        for (const nlohmann::json& actor : layout["actors"])
        {
            const std::string sprite = actor.value("sprite", std::string());
            if (sprite.empty())
                continue;
            ASSERT_EQ(sheetOf.count(sprite), 1u) << badge << " names no sheet for " << sprite;
            ExpectCell({std::string("store button (") + badge + ")", sheetOf[sprite], sprite});
            ++drawn;
        }
        EXPECT_GT(drawn, 0u) << badge << " draws nothing";
    }
}
