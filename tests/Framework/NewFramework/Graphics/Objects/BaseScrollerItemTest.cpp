// A scroller item's hover test and look.
#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

namespace
{
// A 40 × 20 item at (100, 50): the box runs from x 80 to 120 and y 40 to 60.
class BaseScrollerItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        item.SetXY(100.0f, 50.0f);
        item.SetWH(CVec2(40.0f, 20.0f));
    }
    bool HoverAt(float x, float y)
    {
        CVec2 pointer(x, y);
        item.Input(time, pointer);
        return item.m_bHovered;
    }

    CBaseScrollerItem item;
    SGameTime time;
};

struct SEdgeCase
{
    float x;
    float y;
    bool inside;
};

TEST_F(BaseScrollerItemTest, TheBoxExcludesItsLowerEdgesAndIncludesItsUpperOnes)
{
    const SEdgeCase cases[] = {{100.0f, 50.0f, true},  {80.0f, 50.0f, false}, {120.0f, 50.0f, true},
                               {100.0f, 40.0f, false}, {100.0f, 60.0f, true}, {121.0f, 50.0f, false}};
    for (const SEdgeCase& c : cases)
        EXPECT_EQ(HoverAt(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST_F(BaseScrollerItemTest, TheBoxFollowsTheItemsScaleAndWorldPosition)
{
    CBasePositionableObject parent;
    parent.SetXY(1000.0f, 0.0f);
    item.SetParent(&parent);
    item.SetScale(2.0f, 2.0f);
    EXPECT_TRUE(HoverAt(1135.0f, 50.0f));
    EXPECT_FALSE(HoverAt(135.0f, 50.0f));
    item.SetParent(nullptr);
}

TEST_F(BaseScrollerItemTest, TheHoverLookShrinksTheItemWithoutMovingTheEdgeItIsTestedAgainst)
{
    item.m_bScaleOnHover = true;
    EXPECT_TRUE(HoverAt(119.5f, 50.0f));
    EXPECT_FLOAT_EQ(item.GetScale().x, 0.95f);
    EXPECT_TRUE(HoverAt(119.5f, 50.0f)) << "still inside the unscaled box";
    EXPECT_FLOAT_EQ(item.GetScale().x, 0.95f) << "applied once";
    EXPECT_FALSE(HoverAt(200.0f, 50.0f));
    EXPECT_FLOAT_EQ(item.GetScale().x, 1.0f);
    EXPECT_FALSE(item.m_bHoverLook);
}

TEST_F(BaseScrollerItemTest, WithoutScaleOnHoverTheLookStaysOff)
{
    EXPECT_TRUE(HoverAt(100.0f, 50.0f));
    EXPECT_FLOAT_EQ(item.GetScale().x, 1.0f);
    EXPECT_FALSE(item.m_bHoverLook);
}
} // namespace
