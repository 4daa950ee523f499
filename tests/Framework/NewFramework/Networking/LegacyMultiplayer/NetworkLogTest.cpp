#include "Framework/NewFramework/Networking/LegacyMultiplayer/NetworkLog.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "tests/Support/CaptureLog.h"

// A connect attempt's thread names its host itself: its lines read no manager, which may be
// going away meanwhile, and still say which host they are about.
TEST(NetworkLog, ALineForANamedHostCarriesThatHostWithNoManagerToAsk)
{
    ASSERT_EQ(CLegacyNetConnectionManager::s_pInstance, nullptr);
    CCaptureLog log;
    LegacyNet::NetworkLogAt("relay.example", 7, "Proceeding with %s", "192.0.2.4");
    LegacyNet::NetworkLog(8, "Ping: %u", 31u);
    EXPECT_TRUE(log.HasLineEndingWith("(7 : relay.example) Proceeding with 192.0.2.4")) << log.lines.size();
    // Without a manager the plain line knows no host.
    EXPECT_TRUE(log.HasLineEndingWith("(8 : ) Ping: 31"));
}
