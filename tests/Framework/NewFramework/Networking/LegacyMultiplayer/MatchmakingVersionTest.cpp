#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Networking/IPv4_Helper/IPv4_Helper.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "tests/Support/CaptureLog.h"

#include <nlohmann/json.hpp>

TEST(MatchmakingVersion, VersionSevenTwentyThreeAndWhatItAccepts)
{
    LegacyFeatures::ResetForTests();
    EXPECT_EQ(LegacyNet::GetMatchmakingVersionString(), "7.23");
    EXPECT_TRUE(LegacyNet::ValidMatchmakingVersion(4, 0));
    EXPECT_TRUE(LegacyNet::ValidMatchmakingVersion(3, 10));
    EXPECT_FALSE(LegacyNet::ValidMatchmakingVersion(3, 9));
    EXPECT_FALSE(LegacyNet::ValidMatchmakingVersion(2, 99));
    LegacyFeatures::eLegacyNetGame = 1;
    EXPECT_EQ(LegacyNet::GetMatchmakingVersionString(), "2.24");
    LegacyFeatures::eLegacyNetGame = 5;
    EXPECT_EQ(LegacyNet::GetMatchmakingVersionString(), "0.0");
    EXPECT_FALSE(LegacyNet::ValidMatchmakingVersion(9, 9));
    LegacyFeatures::ResetForTests();
}

TEST(IPv4Rewrite, FillsFourPlaceholdersOrKeepsTheAddress)
{
    EXPECT_EQ(IPv4_to_domain_name("10.1.2.3", "r-{}-{}-{}-{}.example"), "r-10-1-2-3.example");
    EXPECT_EQ(IPv4_to_domain_name("10.1.2.3", "{}.{}.{}.{}"), "10.1.2.3");
    EXPECT_EQ(IPv4_to_domain_name("relay.example", "{}-{}-{}-{}"), "relay.example");
    CCaptureLog log;
    EXPECT_EQ(IPv4_to_domain_name("10.1.2.3", "{}-{}-{}"), "10.1.2.3");
    EXPECT_TRUE(log.HasLineEndingWith("Failed to convert IP address 10.1.2.3 using domain pattern {}-{}-{}"));
}

TEST(IPv4Rewrite, CheckIsIPv4Address)
{
    EXPECT_TRUE(CLegacyNetConnectionManager::CheckIsIPv4Address("127.0.0.1"));
    EXPECT_FALSE(CLegacyNetConnectionManager::CheckIsIPv4Address("relay.example"));
    EXPECT_FALSE(CLegacyNetConnectionManager::CheckIsIPv4Address("1.2.3"));
}

TEST(LegacyConnectSettings, ReadFromTheNetworkObject)
{
    auto settings = LegacyNet::SLegacyConnectSettings::FromSettings(nlohmann::json::parse(
        R"({"network": {"ipv4_rewrite_pattern": "{}.{}.{}.{}", "use_custom_connect": false,
                        "custom_connect_timeout": 2}})"));
    EXPECT_EQ(settings.ipv4RewritePattern, "{}.{}.{}.{}");
    EXPECT_FALSE(settings.useCustomConnect);
    EXPECT_EQ(settings.customConnectTimeout, 2.0f);

    CCaptureLog log;
    auto partial = LegacyNet::SLegacyConnectSettings::FromSettings(
        nlohmann::json::parse(R"({"network": {"ipv4_rewrite_pattern": "a{}{}{}{}", "use_custom_connect": 1}})"));
    EXPECT_EQ(partial.ipv4RewritePattern, "a{}{}{}{}");
    EXPECT_TRUE(partial.useCustomConnect);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(LegacyNet::SLegacyConnectSettings::FromSettings(nlohmann::json()).ipv4RewritePattern,
              LegacyNet::kDefaultIPv4RewritePattern);
}
