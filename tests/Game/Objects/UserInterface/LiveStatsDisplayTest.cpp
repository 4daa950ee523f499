// The live statistics beside a side's bar: which counts it shows, which events change them, and
// the mirrored layout of the right-hand side.
#include "Game/Objects/UserInterface/LiveStatsDisplay.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/LiveStatsChangedEvent.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"

namespace
{
void SendStats(CEventManager* events, int32_t views, int32_t likes)
{
    CLiveStatsChangedEvent event(views, likes);
    events->SendEvent(event);
}
} // namespace

TEST(LiveStatsDisplay, CountsChangeOnlyTheNumbersTheDisplayWasBuiltFor)
{
    struct SCase
    {
        const char* name;
        uint32_t kind;
        int32_t views;
        int32_t likes;
        const char* viewsText; // null: no views row
        const char* likesText; // null: no likes row
    };
    const SCase cases[] = {
        {"both before any event", CLiveStatsDisplay::kAllStatistics, -1, -1, "0", "0"},
        {"likes only, views unchanged", CLiveStatsDisplay::kAllStatistics, -1, 7, "0", "7"},
        {"both", CLiveStatsDisplay::kAllStatistics, 12, 3, "12", "3"},
        {"views only ignores likes", CLiveStatsDisplay::kViews, 5, 9, "5", nullptr},
        {"likes only ignores views", CLiveStatsDisplay::kLikes, 5, 9, nullptr, "9"},
        {"zero is a count", CLiveStatsDisplay::kAllStatistics, 0, 0, "0", "0"},
    };
    CHudWidgetWorld world;
    CEventManager hudEvents;
    for (const SCase& row : cases)
    {
        CLiveStatsDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_LEFT, row.kind);
        // The side's own bus carries the counts; the HUD's bus does not reach the display.
        SendStats(&hudEvents, 99, 99);
        SendStats(world.events, row.views, row.likes);
        ASSERT_EQ(display.GetViewsText() != nullptr, row.viewsText != nullptr) << row.name;
        ASSERT_EQ(display.GetLikesText() != nullptr, row.likesText != nullptr) << row.name;
        if (row.viewsText)
        {
            EXPECT_EQ(display.GetViewsText()->GetText(), row.viewsText) << row.name;
        }
        if (row.likesText)
        {
            EXPECT_EQ(display.GetLikesText()->GetText(), row.likesText) << row.name;
        }
    }
    // A display that is gone hears nothing more.
    SendStats(world.events, 1, 1);
}

TEST(LiveStatsDisplay, RowsStackAndTheRightHandSideIsMirrored)
{
    CHudWidgetWorld world;
    struct SCase
    {
        SPRITE_ALIGNMENT alignment;
        float side;
        SPRITE_ALIGNMENT numberAlignment;
    };
    const SCase cases[] = {{SPRITE_ALIGNMENT_LEFT, 1.0f, SPRITE_ALIGNMENT_LEFT},
                           {SPRITE_ALIGNMENT_RIGHT, -1.0f, SPRITE_ALIGNMENT_RIGHT}};
    for (const SCase& row : cases)
    {
        CLiveStatsDisplay both(world.bag.get(), nullptr, row.alignment, CLiveStatsDisplay::kAllStatistics);
        EXPECT_EQ(both.GetViewsText()->GetXY(), CVec2(row.side * 10.0f, 0.0f));
        EXPECT_EQ(both.GetLikesText()->GetXY(), CVec2(row.side * 10.0f, 15.0f));
        EXPECT_EQ(both.GetLikesText()->GetAlignmentX(), row.numberAlignment);
        // Each number follows its icon, a sprite of the HUD's sheet.
        const std::vector<CBasePositionableObject*> children = HudChildrenOf(both);
        ASSERT_EQ(children.size(), 4u);
        EXPECT_NE(dynamic_cast<CSprite*>(children[0]), nullptr);
        EXPECT_EQ(children[2]->GetXY(), CVec2(0.0f, 15.0f));

        // Likes alone take the first row.
        CLiveStatsDisplay likes(world.bag.get(), nullptr, row.alignment, CLiveStatsDisplay::kLikes);
        EXPECT_EQ(likes.GetLikesText()->GetXY(), CVec2(row.side * 10.0f, 0.0f));
    }
}
