#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"

namespace
{
class AnchoredPositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables::DestroyInstance();
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->screenWidth = 480;
        globals->screenHeight = 320;
        globals->fullWidth = 568;
        globals->fullHeight = 320;
    }
    void TearDown() override { CGlobalVariables::DestroyInstance(); }
};

struct SCase
{
    unsigned char anchors;
    float offset;
    float expected;
};
} // namespace

TEST_F(AnchoredPositionTest, EdgesFollowTheWindowAndCentresTheDesignArea)
{
    const SCase cases[] = {
        {0x4, 10.0f, -34.0f},  {0x8, -10.0f, 514.0f}, {0xC, 0.0f, 240.0f}, {0xC, 5.0f, 245.0f},
        {0x2, -20.0f, 300.0f}, {0x1, 3.0f, 3.0f},     {0x3, 0.0f, 160.0f}, {0x0, 7.0f, 7.0f},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(c.offset, c.anchors)), c.expected)
            << static_cast<int>(c.anchors);
}

TEST_F(AnchoredPositionTest, TallerWindowMovesTheTopAndBottomEdges)
{
    CGlobalVariables::Instance()->fullHeight = 400;
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0x1)), -40.0f);
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0x2)), 360.0f);
    // preferScreenSize changes only the horizontal edges.
    CGlobalVariables::Instance()->preferScreenSize = true;
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0x1)), -40.0f);
}

TEST_F(AnchoredPositionTest, PreferScreenSizeMeasuresFromTheDesignArea)
{
    CGlobalVariables::Instance()->preferScreenSize = true;
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(10.0f, 0x4)), 10.0f);
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(-10.0f, 0x8)), 470.0f);
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0xC)), 240.0f);
}

TEST_F(AnchoredPositionTest, OddExtraPointIsDroppedByTheIntegerHalving)
{
    CGlobalVariables::Instance()->fullWidth = 481;
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0x4)), 0.0f);
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0x8)), 480.0f);
    // A window narrower than the design area: the halving truncates toward zero.
    CGlobalVariables::Instance()->fullWidth = 477;
    EXPECT_EQ(static_cast<float>(AnchoredPosition::Property(0.0f, 0x4)), 1.0f);
}

TEST_F(AnchoredPositionTest, PositionSplitsTheAnchorsByAxis)
{
    const AnchoredPosition bottomLeft(0x6, CVec2(10.0f, -20.0f));
    EXPECT_EQ(bottomLeft.m_x.m_anchors, 0x4);
    EXPECT_EQ(bottomLeft.m_y.m_anchors, 0x2);
    EXPECT_EQ(static_cast<float>(bottomLeft.m_x), -34.0f);
    EXPECT_EQ(static_cast<float>(bottomLeft.m_y), 300.0f);

    const AnchoredPosition none;
    EXPECT_EQ(static_cast<float>(none.m_x), 0.0f);
    EXPECT_EQ(static_cast<float>(none.m_y), 0.0f);

    // Resolved on every read: a resize moves it.
    CGlobalVariables::Instance()->fullWidth = 640;
    EXPECT_EQ(static_cast<float>(bottomLeft.m_x), -70.0f);
}
