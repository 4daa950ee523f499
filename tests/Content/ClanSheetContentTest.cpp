// The shipped clan sheet holds the picture of every chest level the clan screens show, so the war
// chest and the hub log no missing art.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ClanSheetContentTest : public CSheetPackFixture
{
};

// The chest levels in order (none, then stone up to black diamond and ruby), and the picture of a
// level out of range.
const char* const kClanChestLevelCells[] = {"clans_chest_level_icon_no_chest",
                                            "clans_chest_level_icon_stone",
                                            "clans_chest_level_icon_wood",
                                            "clans_chest_level_icon_bronze",
                                            "clans_chest_level_icon_bronze_silver",
                                            "clans_chest_level_icon_silver",
                                            "clans_chest_level_icon_silver_gold",
                                            "clans_chest_level_icon_gold",
                                            "clans_chest_level_icon_diamond",
                                            "clans_chest_level_icon_ruby",
                                            "clans_chest_level_icon_black_diamond",
                                            "clans_chest_level_icon_black_diamond_ruby",
                                            "clans_chest_level_icon"};
} // namespace

TEST_F(ClanSheetContentTest, EveryChestLevelHasItsPicture)
{
    CCaptureLog log;
    for (const char* cell : kClanChestLevelCells)
        EXPECT_NE(textures->GetSpriteInfoPtr("clans_sheet", cell), nullptr) << cell;
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
