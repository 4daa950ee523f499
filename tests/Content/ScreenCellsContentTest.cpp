// The shipped sheets hold the cells that screens name in their code rather than in content: the
// picture of every chest level the clan screens show and the icon the tower menu's upgrade paths
// show until their first refresh, and the club offer's CANCEL frames, so those screens log no
// missing art.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ScreenCellsContentTest : public CSheetPackFixture
{
};

struct SScreenCell
{
    const char* sheet;
    const char* cell;
};

const SScreenCell kScreenCells[] = {
    // The chest levels in order (none, then stone up to black diamond and ruby), and the picture
    // of a level out of range.
    {"clans_sheet", "clans_chest_level_icon_no_chest"},
    {"clans_sheet", "clans_chest_level_icon_stone"},
    {"clans_sheet", "clans_chest_level_icon_wood"},
    {"clans_sheet", "clans_chest_level_icon_bronze"},
    {"clans_sheet", "clans_chest_level_icon_bronze_silver"},
    {"clans_sheet", "clans_chest_level_icon_silver"},
    {"clans_sheet", "clans_chest_level_icon_silver_gold"},
    {"clans_sheet", "clans_chest_level_icon_gold"},
    {"clans_sheet", "clans_chest_level_icon_diamond"},
    {"clans_sheet", "clans_chest_level_icon_ruby"},
    {"clans_sheet", "clans_chest_level_icon_black_diamond"},
    {"clans_sheet", "clans_chest_level_icon_black_diamond_ruby"},
    {"clans_sheet", "clans_chest_level_icon"},
    // The upgrade paths' tier icon before the menu knows its tower.
    {"upgrade_icons", "dart_razevi_longer_range_icon"},
    // The club offer's CANCEL button.
    {"lobby_screen", "unlock_button_square"},
    {"lobby_screen", "unlock_button_square_pressed"},
};
} // namespace

TEST_F(ScreenCellsContentTest, EveryCellAScreenNamesIsOnItsSheet)
{
    CCaptureLog log;
    for (const SScreenCell& row : kScreenCells)
        EXPECT_NE(textures->GetSpriteInfoPtr(row.sheet, row.cell), nullptr) << row.sheet << ": " << row.cell;
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
