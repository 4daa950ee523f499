// The tower tile: what Change, Lock and Unlock show, the pop-in that ends at the icon scale, the
// dimmed and crossed-out looks, and the scroller item's fade near the edges.
#include "Game/Objects/UserInterface/TowerButton.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/TowerFactory.h"

namespace
{
constexpr uint64_t kTileTackTower = 1ULL << 2;

class TowerButtonTest : public ::testing::Test
{
protected:
    TowerButtonTest() : tile(&input, "Tile", nullptr, "tower_box", "tower_default_icon", false, true, false)
    {
        info.icon = "tacktower_icon";
    }
    void Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        tile.Process(time);
    }

    CInput input;
    CTowerButton tile;
    STowerInfo info;
};
} // namespace

TEST_F(TowerButtonTest, ChangeShowsATowerOnlyWithADefinitionAndNotWhileLocked)
{
    tile.Change(kTileTackTower, &info, true);
    EXPECT_EQ(tile.m_TowerType, kTileTackTower);
    EXPECT_TRUE(tile.IsCrossVisible());

    tile.Change(kTileTackTower, nullptr, true);
    EXPECT_EQ(tile.m_TowerType, 0u) << "no definition, no tower";
    EXPECT_FALSE(tile.IsCrossVisible());

    tile.Lock();
    tile.Change(kTileTackTower, &info, true);
    EXPECT_EQ(tile.m_TowerType, 0u) << "a locked tile ignores Change";
    tile.Unlock();
    tile.Change(kTileTackTower, &info, false);
    EXPECT_EQ(tile.m_TowerType, kTileTackTower);
    EXPECT_FALSE(tile.IsCrossVisible());
}

TEST_F(TowerButtonTest, ThePopInOvershootsAndEndsAtTheIconScaleSetRightAfterChange)
{
    tile.Change(kTileTackTower, &info, false);
    tile.SetIconScale(0.75f);
    EXPECT_FLOAT_EQ(tile.GetIcon()->GetScale().x, 0.0f) << "the first frame of the pop-in starts from nothing";
    float highest = 0.0f;
    for (int frame = 0; frame < 8; ++frame)
    {
        Step(0.02f);
        highest = std::max(highest, tile.GetIcon()->GetScale().x);
    }
    EXPECT_GT(highest, 0.75f) << "a back-out ease overshoots";
    EXPECT_FLOAT_EQ(tile.GetIcon()->GetScale().x, 0.75f);
    EXPECT_LT(tile.GetPopTimer(), 0.0f) << "over after 0.15 s";
}

TEST_F(TowerButtonTest, DimmingDisablesAFullIconAndACrossedTileStaysEnabled)
{
    tile.DimIcon();
    EXPECT_TRUE(tile.GetInnerButton()->IsDisabled());
    EXPECT_FLOAT_EQ(tile.GetTargetAlpha(), 0.5f);
    tile.UndimIcon();
    EXPECT_FALSE(tile.GetInnerButton()->IsDisabled());

    tile.CrossOut();
    EXPECT_TRUE(tile.IsCrossedOut());
    EXPECT_FALSE(tile.GetInnerButton()->IsDisabled()) << "the scroller item disables a restricted tile";
    tile.UnCrossOut();
    EXPECT_FALSE(tile.IsCrossedOut());
}

TEST(TowerButtonScrollerItemTest, ItemsFadeFromFivePointsInsideAnEdgeToNothingFifteenPointsOn)
{
    struct SCase
    {
        float p;
        float expected;
    };
    // A scroller centred at 100 with a half width of 50: fading starts at 55 and 145.
    const SCase cases[] = {{100.0f, 1.0f}, {55.0f, 1.0f},  {145.0f, 1.0f}, {47.5f, 0.5f},
                           {40.0f, 0.0f},  {160.0f, 0.0f}, {300.0f, 0.0f}};
    for (const SCase& row : cases)
        EXPECT_FLOAT_EQ(CTowerButtonScrollerItem::EdgeFactor(row.p, 100.0f, 50.0f), row.expected) << row.p;
}
