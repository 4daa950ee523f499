// Anchored nodes follow the window's edges and centre.
#include "Game/Objects/UserInterface/AnchoredObject.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

namespace
{
class AnchoredObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->screenWidth = 512;
        display->screenHeight = 384;
        display->fullWidth = 512;
        display->fullHeight = 384;
    }
    void TearDown() override { CGlobalVariables::DestroyInstance(); }
};
} // namespace

TEST_F(AnchoredObjectTest, NodesSitAtTheirAnchorAndFollowTheWindowEveryFrame)
{
    CAnchoredObject centre(AnchoredPosition::CentreX | AnchoredPosition::CentreY, CVec2());
    CAnchoredObject topLeft(AnchoredPosition::Left | AnchoredPosition::Top, CVec2(10.0f, 10.0f));
    CAnchoredObject free;
    CAnchoredObject offsetOnly(0, CVec2(7.0f, 9.0f));
    EXPECT_EQ(centre.GetXY(), CVec2(256.0f, 192.0f));
    EXPECT_EQ(topLeft.GetXY(), CVec2(10.0f, 10.0f));
    EXPECT_EQ(free.GetXY(), CVec2(0.0f, 0.0f));
    EXPECT_EQ(offsetOnly.GetXY(), CVec2(7.0f, 9.0f));

    // A wider window: the left edge lies (SW - W) / 2 outside the layout; the centre stays.
    CGlobalVariables::Instance()->fullWidth = 684;
    const SGameTime frame;
    centre.Process(frame);
    topLeft.Process(frame);
    EXPECT_EQ(centre.GetXY(), CVec2(256.0f, 192.0f));
    EXPECT_EQ(topLeft.GetXY(), CVec2(10.0f - 86.0f, 10.0f));
}
