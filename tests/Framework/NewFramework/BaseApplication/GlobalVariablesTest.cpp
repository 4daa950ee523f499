#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

namespace
{
class GlobalVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override { CGlobalVariables::DestroyInstance(); }
    void TearDown() override { CGlobalVariables::DestroyInstance(); }
};
} // namespace

TEST_F(GlobalVariablesTest, FreshRecordHoldsThePhoneDefaults)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    EXPECT_EQ(globals->screenWidth, 480);
    EXPECT_EQ(globals->screenHeight, 320);
    EXPECT_EQ(globals->defaultScreenWidth, 480);
    EXPECT_EQ(globals->defaultScreenHeight, 320);
    EXPECT_EQ(globals->maxTextureSize, 0);
    EXPECT_EQ(globals->layoutAspectRatio, 16.0f / 9.0f);
    EXPECT_EQ(globals->layoutScale, 1.0f);
    EXPECT_EQ(globals->viewScale, 1.0f);
    EXPECT_EQ(globals->deviceScale, DeviceScale_Low);
    EXPECT_EQ(globals->uiParadigm, UIParadigm_Phone);
    EXPECT_EQ(globals->fullWidth, 0);
    EXPECT_EQ(globals->fullHeight, 0);
    EXPECT_EQ(globals->wideLayoutWidth, 512);
    EXPECT_FALSE(globals->preferScreenSize);
}

TEST_F(GlobalVariablesTest, InstanceIsOneRecordUntilDestroyed)
{
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->screenWidth = 512;
    EXPECT_EQ(CGlobalVariables::Instance(), globals);
    EXPECT_EQ(CGlobalVariables::Instance()->screenWidth, 512);
    CGlobalVariables::DestroyInstance();
    EXPECT_EQ(CGlobalVariables::Instance()->screenWidth, 480);
}

TEST_F(GlobalVariablesTest, ToDeviceScaleMatchesNamesExactly)
{
    const struct
    {
        const char* name;
        int expected;
    } cases[] = {{"Low", 0},     {"High", 1},    {"Tablet", 2}, {"Ultra", 3},
                 {"tablet", -1}, {"TABLET", -1}, {"", -1},      {"Tablet ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ToDeviceScale(c.name), c.expected) << c.name;
}

TEST_F(GlobalVariablesTest, DefaultSpriteScaleFollowsTheDeviceScale)
{
    const struct
    {
        int deviceScale;
        float expected;
    } cases[] = {{0, 1.0f}, {1, 0.5f}, {2, 0.5f}, {3, 0.25f}, {7, 0.0f}, {-1, 0.0f}};
    CGlobalVariables* globals = CGlobalVariables::Instance();
    for (const auto& c : cases)
    {
        globals->deviceScale = c.deviceScale;
        EXPECT_EQ(globals->GetDefaultSpriteScale(), c.expected) << c.deviceScale;
    }
}

TEST_F(GlobalVariablesTest, PlatformNameReplacesWhatTheCallerHeld)
{
    std::string platform = "something long";
    std::string store = "x";
    CGlobalVariables::GetPlatformName(platform, store);
    EXPECT_EQ(platform, "osx");
    EXPECT_EQ(store, "steam");
}
