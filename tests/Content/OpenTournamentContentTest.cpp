// The open tournament's screens find their art in the shipped pack: every season of the fallback
// settings has its theme sheet with each cell the open's pages (and the tournament pages of an
// open) look up, its theme's layouts, and a hall-of-fame row icon; the open's shared layouts load
// with nothing logged and draw only from sheets the screen that shows them holds; every prize tier
// of a shipped open names a badge the staging page draws and the award popup titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class OpenTournamentContentTest : public CSheetPackFixture
{
protected:
    // The seasons the fallback settings ship, with their theme names as the game reads them.
    static std::vector<TournamentSeason::CSeasonData> ShippedSeasons()
    {
        std::ifstream in(std::filesystem::path(KESH5_RESOURCE_DIR) / "Assets/JSON/ServerSettings/DefaultSettings.json");
        const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
        std::vector<TournamentSeason::CSeasonData> seasons;
        if (!settings.is_object())
            return seasons;
        for (const nlohmann::json& event : settings.value("events", nlohmann::json::array()))
        {
            if (event.value("type", std::string()) != "keshb_brseason")
                continue;
            TournamentSeason::CSeasonData season(event.value("id", std::string()));
            const nlohmann::json metadata = event.value("metadata", nlohmann::json::object());
            season.themeName =
                metadata.value("season_theme", nlohmann::json::object()).value("theme_name", std::string());
            seasons.push_back(season);
        }
        return seasons;
    }

    static nlohmann::json ShippedSettings()
    {
        std::ifstream in(std::filesystem::path(KESH5_RESOURCE_DIR) / "Assets/JSON/ServerSettings/DefaultSettings.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Loads a layout as the screens do, and checks it loaded cleanly from cells of held sheets.
    void ExpectLayout(const std::string& folder, const std::string& file, const std::vector<std::string>& held)
    {
        SCOPED_TRACE(folder + file);
        CCaptureLog log;
        SCompoundSprite* layout = textures->LoadCompound(folder, file, false);
        EXPECT_NE(layout, nullptr) << "the layout does not load";
        for (const std::string& line : log.lines)
            ADD_FAILURE() << "logged while loading: " << line;

        std::ifstream in(std::filesystem::path(KESH5_RESOURCE_DIR) / folder / file);
        const nlohmann::json source = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(source.is_object());
        const nlohmann::json cells = source.value("SpriteInfo", nlohmann::json::array());
        EXPECT_FALSE(cells.empty()) << "the layout draws nothing";
        for (const nlohmann::json& cell : cells)
        {
            const std::string sheet = cell.value("Texture", std::string());
            const std::string name = cell.value("SpriteInfo", std::string());
            EXPECT_NE(std::find(held.begin(), held.end(), sheet), held.end())
                << name << " is drawn from \"" << sheet << "\", which the screen does not hold";
            EXPECT_TRUE(textures->GetSpriteInfoExists(sheet, name)) << sheet << " lacks " << name;
        }
    }
};
} // namespace

TEST_F(OpenTournamentContentTest, EveryShippedSeasonHasItsThemeSheetWithEveryCellTheOpenPagesLookUp)
{
    const std::vector<TournamentSeason::CSeasonData> seasons = ShippedSeasons();
    ASSERT_FALSE(seasons.empty()) << "the fallback settings ship no open season";
    // The panel's nine-slice, the title, the staging page's arrows, the stage map's buttons, and
    // what the tournament pages of an open draw from the theme (recesses, insets, watch buttons).
    const char* const cells[] = {
        "panel_corner_01",
        "panel_corner_02",
        "panel_top",
        "panel_edge",
        "panel_mid",
        "panel_bottom",
        "br_open_icon",
        "br_open_icon_theme",
        "left_arrow",
        "right_arrow",
        "arrow_white",
        "button_rectangular",
        "button_rounded",
        "button_qualifier",
        "selected_tower_recess",
        "small_round_button",
        "watch_button",
        "small_recess_top_left",
        "small_recess_top_mid",
        "small_recess_top_right",
        "small_recess_mid_left",
        "small_recess_fill",
        "small_recess_mid_right",
        "small_recess_bottom_left",
        "small_recess_bottom_mid",
        "small_recess_bottom_right",
    };
    for (const TournamentSeason::CSeasonData& season : seasons)
    {
        ASSERT_FALSE(season.themeName.empty()) << season.id << " has no theme";
        const std::string sheet = season.GetThemeTexture();
        ASSERT_TRUE(SheetKnown(sheet)) << sheet;
        for (const char* cell : cells)
            EXPECT_TRUE(textures->GetSpriteInfoExists(sheet, cell)) << sheet << " lacks " << cell;
    }
}

TEST_F(OpenTournamentContentTest, EveryShippedSeasonsLayoutsLoadFromItsThemeSheet)
{
    const std::vector<TournamentSeason::CSeasonData> seasons = ShippedSeasons();
    ASSERT_FALSE(seasons.empty());
    for (const TournamentSeason::CSeasonData& season : seasons)
    {
        // The open screen holds the theme sheet for its pages; the stage map's lights and the
        // panel's lower strip come from the theme's own folder.
        const std::vector<std::string> held = {"shared_sheet", "lobby_screen", "br_open_badges",
                                               season.GetThemeTexture()};
        for (const char* file : {"br_open_panel_bg_01.json", "br_open_panel_bg_02.json", "button_light.json"})
            ExpectLayout(season.GetThemeAssetsPath() + "UI/", file, held);
        // The two panel pieces are scaled to meet in the middle: they need a width.
        for (const char* file : {"br_open_panel_bg_01.json", "br_open_panel_bg_02.json"})
        {
            CCompoundSprite piece(CVec2(0.0f, 0.0f),
                                  textures->LoadCompound(season.GetThemeAssetsPath() + "UI/", file, false), nullptr);
            EXPECT_GT(piece.GetWH().x, 0.0f) << file;
        }
        // The hall of fame's row of this season, on a screen holding the badges and the lobby.
        ExpectLayout("Assets/JSON/UILayout/BR Open/", "br_open_icon_" + season.themeName + ".json",
                     {"lobby_screen", "br_open_badges"});
    }
}

TEST_F(OpenTournamentContentTest, TheOpensSharedLayoutsAndCellsAreShipped)
{
    // The staging page's JOIN button, shown by the open screen.
    ExpectLayout("Assets/JSON/UILayout/BR Open/", "join_br_open_button.json",
                 {"shared_sheet", "lobby_screen", "br_open_badges"});
    // The hall of fame's header (on the leaderboards' own).
    ExpectLayout("Assets/JSON/UILayout/Hall of Fame/", "hall_of_fame_header.json", {"lobby_screen", "br_open_badges"});
    struct SOpenCell
    {
        const char* sheet;
        const char* cell;
    };
    const SOpenCell cells[] = {
        {"br_open_badges", "br_open_icon"},     // the hall of fame's title
        {"shared_sheet", "br_open_icon_small"}, // the open-token balance
        {"main_menu", "private_battle_icon"},   // the pending-match prompt
        {"lobby_screen", "loading_wheel"},      {"lobby_screen", "lobby_stopwatch"},
    };
    for (const SOpenCell& cell : cells)
        EXPECT_TRUE(textures->GetSpriteInfoExists(cell.sheet, cell.cell)) << cell.sheet << " " << cell.cell;
}

TEST_F(OpenTournamentContentTest, EveryPrizeTierOfAShippedOpenNamesABadgeTheStagingPageDrawsAndThePopupTitles)
{
    const nlohmann::json settings = ShippedSettings();
    ASSERT_TRUE(settings.is_object());
    // The prize list as the game fills it from the served tournament block.
    Tournament::Settings::ResetToDefaults();
    {
        CCaptureLog log;
        Tournament::Settings::ReadFromSKU(settings["settings"]["tournament_settings"], nullptr);
        for (const std::string& line : log.lines)
            ADD_FAILURE() << "logged while reading the tournament block: " << line;
    }
    CPrizeDataList& prizes = Tournament::Settings::OpenPrizeList();
    const CLoc loc(files.get());

    int opens = 0;
    for (const nlohmann::json& event : settings.value("events", nlohmann::json::array()))
    {
        if (event.value("type", std::string()) != "keshb_brseason")
            continue;
        const TournamentSeason::CSeasonData season = TournamentSeason::CTournamentSeasonData::ReadSeason(
            event.value("id", std::string()), event.value("start", uint64_t{0}), event.value("end", uint64_t{0}),
            event.value("metadata", nlohmann::json::object()));
        for (const TournamentSeason::COpenData& open : season.opens)
        {
            ++opens;
            ASSERT_FALSE(open.prizeTiers.empty()) << open.id << " has no prize tiers";
            for (size_t tier = 0; tier < open.prizeTiers.size(); ++tier)
            {
                const TournamentSeason::COpenPrizeTier& prizeTier = open.prizeTiers[tier];
                SCOPED_TRACE(open.id + " " + prizeTier.name);
                // The staging page shows a tier's badge prizes, the leaving page awards the first.
                const SPrizeInfo* badge = nullptr;
                for (const std::string& name : prizeTier.prizeNames)
                {
                    const SPrizeInfo* prize = prizes.HasInfo(name) ? prizes.GetInfo(name, false) : nullptr;
                    EXPECT_NE(prize, nullptr) << name << " is not in the open prize list";
                    if (prize != nullptr && prize->type == 4096 && badge == nullptr)
                        badge = prize;
                }
                ASSERT_NE(badge, nullptr) << "the tier names no badge prize";
                ExpectLayout("Assets/JSON/UILayout/BR Open/Badges/", badge->id + "-br_open.json", {"br_open_badges"});
                ExpectLayout("Assets/JSON/UILayout/BR Open/Badges/", badge->id + "-br_open_anim.json",
                             {"br_open_badges"});
                // On the staging page the badges stand 55 apart at 0.6 with their tier names 16
                // under their middles: a larger badge runs into its neighbour and its name.
                CCompoundSprite shown(
                    CVec2(0.0f, 0.0f),
                    textures->LoadCompound("Assets/JSON/UILayout/BR Open/Badges/", badge->id + "-br_open.json", false),
                    nullptr);
                EXPECT_GT(shown.GetW(), 0.0f);
                EXPECT_LE(shown.GetW() * 0.6f, 55.0f) << "two badges overlap side by side";
                EXPECT_LE(shown.GetH() * 0.6f / 2.0f, 16.0f) << "the badge covers its tier name";
                // The award popup's title for this season's theme and tier.
                const std::string key = "LOC_BADGE_AWARD_DESC_" + season.themeName + "_" + std::to_string(tier);
                EXPECT_FALSE(loc.GetText(key).empty()) << key << " has no text";
            }
        }
    }
    EXPECT_GT(opens, 0) << "the fallback settings ship no open";
    Tournament::Settings::ResetToDefaults();
}
