#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/Debug/Logging.h"

using namespace AnalyticsEventGroups;

TEST(REZodedudadEventGroups, EveryGroupStartsEnabledAtFullPercentageOnItsServer)
{
    CGroupSettingsContainer container;
    for (int group = 0; group < GroupCount; ++group)
    {
        const SGroupSettings& settings = container.GetSettings(static_cast<Group>(group));
        EXPECT_EQ(settings.m_group, group);
        EXPECT_TRUE(settings.m_bEnabled);
        EXPECT_EQ(settings.m_iThrottlePercentage, 100);
        EXPECT_EQ(settings.m_server, group == Assert ? Server1 : Server0);
    }
    EXPECT_THROW(container.GetSettings(static_cast<Group>(7)), std::out_of_range);
    EXPECT_THROW(container.GetSettings(static_cast<Group>(-1)), std::out_of_range);
}

TEST(REZodedudadEventGroups, ConstructedSettingsTakeTheirPercentageFromTheSwitch)
{
    EXPECT_EQ(SGroupSettings(Network, true, Server1).m_iThrottlePercentage, 100);
    EXPECT_EQ(SGroupSettings(Network, false, Server1).m_iThrottlePercentage, 0);
}

TEST(REZodedudadEventGroups, SerializedSettingsReadBackUnchanged)
{
    CLogging::DestroySingleton();
    CGroupSettingsContainer written;
    nlohmann::json input = {{"gameplay", {{"throttle_percentage", 30}}}, {"assert", {{"throttle_percentage", 0}}}};
    written.Deserialize(10, input.get<JSONObject>());

    JSONObject object;
    written.Serialize(object);
    EXPECT_EQ(nlohmann::json(object).dump(),
              R"({"account":{"throttle_percentage":100},"alwaysSend":{"throttle_percentage":100},)"
              R"("assert":{"throttle_percentage":0},"framework":{"throttle_percentage":100},)"
              R"("gameplay":{"throttle_percentage":30},"global":{"throttle_percentage":100},)"
              R"("network":{"throttle_percentage":100}})");

    CGroupSettingsContainer read;
    EXPECT_TRUE(read.Deserialize(10, object));
    for (int group = 0; group < GroupCount; ++group)
    {
        const SGroupSettings& expected = written.GetSettings(static_cast<Group>(group));
        const SGroupSettings& actual = read.GetSettings(static_cast<Group>(group));
        EXPECT_EQ(actual.m_iThrottlePercentage, expected.m_iThrottlePercentage);
        EXPECT_EQ(actual.m_bEnabled, expected.m_bEnabled);
    }
    EXPECT_TRUE(read.GetSettings(Gameplay).m_bEnabled); // 10 < 30
    EXPECT_FALSE(read.GetSettings(Assert).m_bEnabled);  // 10 < 0 is false
    CLogging::DestroySingleton();
}
