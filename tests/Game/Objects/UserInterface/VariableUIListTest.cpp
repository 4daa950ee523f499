// The variable list stacks items of their own heights on whole points.
#include "Game/Objects/UserInterface/VariableUIList.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

namespace
{
struct SStack
{
    SPRITE_ALIGNMENT alignment;
    float first;
    float second;
};

// Items of heights 30 and 41 with a gap of 7.5: centres at 15 and 57, total 84.
void FillTwo(CVariableUIList& list, SPRITE_ALIGNMENT alignment)
{
    list.SetAlignmentY(alignment);
    list.m_vGap = CVec2(0.0f, 7.5f);
    list.AddBasePositionableItem(new CBasePositionableObject(), CVec2(100.0f, 30.0f));
    list.AddBasePositionableItem(new CBasePositionableObject(), CVec2(80.0f, 41.0f));
}
} // namespace

TEST(VariableUIListTest, ItemsStackOnWholePointsByTheListsAlignment)
{
    const SStack cases[] = {
        {SPRITE_ALIGNMENT_TOP, 15.0f, 57.0f},
        {SPRITE_ALIGNMENT_CENTRE, 15.0f - 42.0f, 57.0f - 42.0f},
        {SPRITE_ALIGNMENT_BOTTOM, 15.0f - 84.0f, 57.0f - 84.0f},
    };
    for (const SStack& c : cases)
    {
        CVariableUIList list(nullptr, CVec2(), CVec2(200.0f, 100.0f));
        FillTwo(list, c.alignment);
        ASSERT_EQ(list.GetItems().size(), 2u);
        EXPECT_FLOAT_EQ(list.GetItems()[0]->GetY(), c.first) << c.alignment;
        EXPECT_FLOAT_EQ(list.GetItems()[1]->GetY(), c.second) << c.alignment;
        EXPECT_FLOAT_EQ(list.GetItems()[1]->GetHomePosition().y, c.second) << "scrolling starts from the layout";
        EXPECT_FLOAT_EQ(list.GetItems()[1]->GetX(), 0.0f) << "only y is laid out";
    }
}

TEST(VariableUIListTest, SizesAndContents)
{
    CVariableUIList list(nullptr, CVec2(), CVec2(200.0f, 100.0f));
    EXPECT_EQ(list.GetContentsWH(), CVec2(0.0f, 0.0f));
    FillTwo(list, SPRITE_ALIGNMENT_TOP);
    EXPECT_EQ(list.GetItemWH(1), CVec2(80.0f, 41.0f));
    EXPECT_EQ(list.GetItemWH(2), CVec2(0.0f, 0.0f));
    EXPECT_EQ(list.GetItemWH(-1), CVec2(0.0f, 0.0f));

    list.m_bVertical = true;
    EXPECT_EQ(list.GetContentsWH(), CVec2(100.0f, 30.0f + 41.0f + 2.0f * 7.5f)) << "one gap per item";
    list.m_bVertical = false;
    list.m_vGap = CVec2(4.0f, 7.5f);
    EXPECT_EQ(list.GetContentsWH(), CVec2(100.0f + 80.0f + 8.0f, 41.0f));

    // An item without a size takes no room and sits at the running position.
    list.AddBasePositionableItem(nullptr, CVec2());
    EXPECT_FLOAT_EQ(list.GetItems()[2]->GetY(), 84.0f);
}

TEST(VariableUIListTest, ScrollLimitsFollowTheAlignment)
{
    CVariableUIList list(nullptr, CVec2(), CVec2(50.0f, 40.0f));
    list.m_bVertical = true;
    FillTwo(list, SPRITE_ALIGNMENT_TOP);
    // Contents 100 × 86 against 50 × 40: half the excess is (25, 23).
    struct SCase
    {
        SPRITE_ALIGNMENT x;
        SPRITE_ALIGNMENT y;
        CVec2 shift;
    };
    const SCase cases[] = {
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP, CVec2(25.0f, -23.0f)},
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM, CVec2(-25.0f, 23.0f)},
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CVec2(0.0f, 0.0f)},
    };
    for (const SCase& c : cases)
    {
        list.SetAlignmentXY(c.x, c.y);
        CVec2 maximum(10.0f, 10.0f);
        CVec2 minimum(-10.0f, -10.0f);
        list.AdjustRestrictedScroll(maximum, minimum);
        EXPECT_EQ(maximum, CVec2(10.0f, 10.0f) + c.shift) << c.x << " " << c.y;
        EXPECT_EQ(minimum, CVec2(-10.0f, -10.0f) + c.shift) << c.x << " " << c.y;
    }
}
