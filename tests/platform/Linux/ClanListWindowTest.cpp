// In the real window: the clan list, opened over the main menu with a fresh top-clans cache,
// shows the cached clans with their places and buttons, drawn from the shipped sheets and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class ClanListWindowTest : public match_window::CMenuWindowFixture
{
};

NGuild::SGuildInfo ShownClan(const std::string& id, const std::string& name, int32_t status, int64_t keys)
{
    NGuild::SGuildInfo guild;
    guild.sGuildID = id;
    guild.sGuildName = name;
    guild.eStatus = status;
    guild.iScore = keys;
    guild.uiNumMembers = 12;
    guild.uiMaxMembers = 40;
    guild.sMetadata.Symbol.Layers = {"colour_teal", "shape_ring", "", ""};
    return guild;
}
} // namespace

TEST_F(ClanListWindowTest, TheCachedTopClansAreShownWithTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    NGuild::SStorage::UpdateTopGuilds({ShownClan("c1", "Keepers", NGuild::EStatus::OPEN, 1200),
                                       ShownClan("c2", "Wardens", NGuild::EStatus::FILTERED, 900),
                                       ShownClan("c3", "Night Watch", NGuild::EStatus::CLOSED, 640),
                                       ShownClan("c4", "Stonewall", NGuild::EStatus::OPEN, 75)},
                                      static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())));
    CQuibsBaseScreen* created = GetScreenForParadigm("GuildListScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    // At the depth the menu opens it, in front of the title.
    Menu()->Load(created, nullptr, -4.0f, 0);
    auto* list = dynamic_cast<CGuildListScreen*>(created);
    ASSERT_NE(list, nullptr);
    // It runs once its pictures are loaded, which takes frames, however few game seconds they
    // cover on a loaded machine; its entrance then plays in game time.
    ASSERT_TRUE(RunUntil([list] { return list->GetState() == SCREEN_RUNNING; }, 600)) << "the clan list never ran";
    RunForGameSeconds(1.0, 600);
    EXPECT_EQ(list->GetLookupTask(), nullptr) << "a fresh cache needs no request";
    ASSERT_EQ(list->GetRowButtons().size(), 4u);

    const std::vector<unsigned char> frame = Screenshot("clan_list");
    ASSERT_FALSE(frame.empty());
    size_t lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40 ? 1 : 0;
    EXPECT_GT(lit, frame.size() / 4 / 10) << "the clan list drew next to nothing";

    // The rows stand one under another from the panel's top, each drawn inside the window.
    const std::vector<CBaseButton*> buttons = list->GetRowButtons();
    float previous = 0.0f;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto* node = dynamic_cast<CBasePositionableObject*>(buttons[i]);
        ASSERT_NE(node, nullptr);
        const match_window::SDrawnBox box = match_window::DrawnBox(*node);
        const float middle = (box.top + box.bottom) / 2.0f;
        EXPECT_GE(box.left, 0.0f) << "row " << i;
        EXPECT_LE(box.right, static_cast<float>(match_window::kDesignWidth)) << "row " << i;
        EXPECT_GT(box.top, 0.0f) << "row " << i;
        EXPECT_LT(box.bottom, static_cast<float>(match_window::kDesignHeight)) << "row " << i;
        // The next row would draw over a button taller than its own row.
        EXPECT_LE(box.bottom - box.top, CGuildListScreen::kRowHeight + 0.5f) << "row " << i;
        if (i > 0)
        {
            EXPECT_NEAR(middle - previous, CGuildListScreen::kRowHeight, 0.5f) << "row " << i;
        }
        previous = middle;
    }

    // The back button lies inside the window's lower left corner, all of it.
    CBaseButton* back = FindButtonUnder(list->GetRootNode(), "Back");
    ASSERT_NE(back, nullptr);
    auto* backNode = dynamic_cast<CBasePositionableObject*>(back);
    ASSERT_NE(backNode, nullptr);
    const match_window::SDrawnBox backBox = match_window::DrawnBox(*backNode);
    EXPECT_GT(backBox.right - backBox.left, 10.0f)
        << backBox.left << " " << backBox.right << " " << backBox.top << " " << backBox.bottom;
    EXPECT_GE(backBox.left, 0.0f);
    EXPECT_LE(backBox.right, match_window::kDesignWidth / 2.0f) << "in the left half";
    EXPECT_GE(backBox.top, match_window::kDesignHeight / 2.0f) << "in the lower half";
    EXPECT_LE(backBox.bottom, static_cast<float>(match_window::kDesignHeight));
    // And it is drawn: its middle is not the panel's colour a little to its right. The frame's
    // rows run from the window's top.
    const auto pixel = [&frame](float x, float y)
    {
        const size_t at = match_window::PointOffset(frame, x, y);
        return std::vector<unsigned char>(frame.begin() + static_cast<std::ptrdiff_t>(at),
                                          frame.begin() + static_cast<std::ptrdiff_t>(at + 3));
    };
    const float middleX = (backBox.left + backBox.right) / 2.0f;
    const float middleY = (backBox.top + backBox.bottom) / 2.0f;
    EXPECT_NE(pixel(middleX, middleY), pixel(middleX + 60.0f, middleY)) << "the back button is not drawn";
    NGuild::SStorage::ResetToDefaults();
}
