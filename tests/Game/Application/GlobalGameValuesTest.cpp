// Values shared by the game's screens: pings, shader ids, the partial hash, address display.
#include "Game/Application/GlobalGameValues.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class GlobalGameValuesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetPings();
        SetDataHashPartial(0);
    }
};
} // namespace

TEST_F(GlobalGameValuesTest, SixPingsKeepTheLastFiveAndResetGivesZero)
{
    EXPECT_DOUBLE_EQ(GetPlayerPing(), 0.0);
    for (double ping : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0})
        RecordPlayerPing(ping);
    EXPECT_DOUBLE_EQ(GetPlayerPing(), 40.0);

    SetOpponentPing(75.0);
    ResetPings();
    EXPECT_DOUBLE_EQ(GetPlayerPing(), 0.0);
    EXPECT_DOUBLE_EQ(GetOpponentPing(), 0.0);
}

TEST_F(GlobalGameValuesTest, ShaderIdsAreTheFnvHashesOfTheirNames)
{
    // FNV-1a, 32 bits, of "default" and "saturation_default_alpha".
    EXPECT_EQ(DEFAULT_SHADER_ID, 0x933b5bdeu);
    EXPECT_NE(SATURATION_SHADER_ID, DEFAULT_SHADER_ID);
    EXPECT_LE(SATURATION_SHADER_ID, 0xffffffffull);
}

TEST_F(GlobalGameValuesTest, ColoursAndTablesHoldTheirValues)
{
    EXPECT_EQ(g_UIRedText, CRGBA(233, 0, 0, 255));
    EXPECT_EQ(g_DarkUIAlpha, CRGBA(23, 14, 14, 128));
    EXPECT_EQ(c_difficultyNames[4], "APOPALYPSE");
    EXPECT_EQ(c_packNames[0], "Beginner");
    EXPECT_STREQ(c_LocalSettingsFile, "local.settings");
}

TEST_F(GlobalGameValuesTest, PartialDataHashIsKept)
{
    EXPECT_EQ(GetDataHashPartial(), 0u);
    SetDataHashPartial(0x1234abcdull);
    EXPECT_EQ(GetDataHashPartial(), 0x1234abcdull);
}

TEST_F(GlobalGameValuesTest, ServerAddressesShowTheirShortForm)
{
    struct SCase
    {
        const char* address;
        const char* shown;
    };
    const SCase cases[] = {
        {"10.20.30.40", "30.40"},
        {"relay-eu-west-1.example.com", "-west-1"},
        {"relay-eu.example.com", "1"}, // fewer than two "-" in the first label
        {"relay.example.com", "1"},
        {"localhost", "1"}, // no "."
        {"", "1"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ScrambleIpAddress(c.address), c.shown) << c.address;
}
