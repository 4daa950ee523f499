#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"

namespace
{
class BREndpointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SBREndpointSettings settings;
        settings.apiBase[0] = "http://dev1.test";
        settings.apiBase[1] = "http://dev2.test";
        settings.apiBase[2] = "https://staging.test";
        settings.apiBase[3] = "https://live.test";
        settings.devDocumentStore = "http://docs.test";
        settings.stagingStatic = "https://static.staging.test";
        settings.stagingPriority = "https://priority.staging.test";
        settings.liveStatic = "https://static.live.test";
        settings.livePriority = "https://priority.live.test";
        settings.testReplayStore = "https://replays.test";
        settings.liveReplayStore = "https://replays.live.test";
        BREndpoints::SetSettings(settings);
    }
    void TearDown() override
    {
        BREndpoints::SetSettings(SBREndpointSettings());
        br_set_http_interface(nullptr);
    }
};
} // namespace

TEST_F(BREndpointsTest, ClustersShareAddressesAsFixedAndUnknownClustersHaveNone)
{
    EXPECT_EQ(BREndpoints::GetBase(4), "");
    EXPECT_EQ(BREndpoints::GetBase(-1), "");
    EXPECT_EQ(BREndpoints::GetReplayFileBaseUrl(-1), "");
    EXPECT_EQ(BREndpoints::GetStaticEndpointBase(7, BRCHANNEL_PLAIN), "");
    for (int cluster = 0; cluster <= 3; ++cluster)
        EXPECT_EQ(BREndpoints::GetWebviewBase(cluster), BREndpoints::GetBase(cluster));
    EXPECT_EQ(BREndpoints::GetStaticEndpointBase(0, BRCHANNEL_PRIORITY), "http://docs.test");
    EXPECT_EQ(BREndpoints::GetStaticEndpointBase(1, BRCHANNEL_PLAIN), "http://docs.test");
    EXPECT_EQ(BREndpoints::GetStaticEndpointBase(2, BRCHANNEL_PRIORITY), "https://priority.staging.test");
    EXPECT_EQ(BREndpoints::GetPublicFileBaseUrl(1, BRCHANNEL_PRIORITY), "http://docs.test");
    EXPECT_EQ(BREndpoints::GetPublicFileBaseUrl(2, BRCHANNEL_PRIORITY), "https://priority.staging.test/storage/static");
    EXPECT_EQ(BREndpoints::GetPublicFileBaseUrl(3), "https://static.live.test");
    EXPECT_EQ(BREndpoints::GetReplayFileBaseUrl(2), "https://replays.test");
    EXPECT_EQ(BREndpoints::GetReplayFileBaseUrl(0), "https://replays.test");
    EXPECT_EQ(BREndpoints::GetReplayFileUrl(3, "u1", "m.rep"), "https://replays.live.test/u1/m.rep");
    EXPECT_EQ(BREndpoints::GetPublicFileUrl(3, BRCHANNEL_PRIORITY, "appdocs", "2", "leaderboards/weekly.json"),
              "https://priority.live.test/storage/static/appdocs/2/leaderboards/weekly.json");
    EXPECT_EQ(BREndpoints::GetPublicFileUrl(3, "appdocs", "2", "f"), "https://static.live.test/appdocs/2/f");
}

TEST_F(BREndpointsTest, SessionCachesAreKeptApartPerCluster)
{
    const std::string folder = BREndpoints::GetDownloadDirectory();
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(BREndpoints::GetSessionCacheFilePath(0), BREndpoints::GetSessionCacheFilePath(1));
    EXPECT_EQ(BREndpoints::GetSessionCacheFilePath(1), folder + "Dev/current.session");
    EXPECT_EQ(BREndpoints::GetSessionCacheFilePath(2), folder + "Staging/current.session");
    EXPECT_EQ(BREndpoints::GetSessionCacheFilePath(3), folder + "Live/current.session");
    EXPECT_EQ(BREndpoints::GetSessionCacheFilePath(7), folder + "current.session");
}

TEST_F(BREndpointsTest, WebViewPagesAreRecognisedAnywhereInAUrl)
{
    EXPECT_EQ(BREndpoints::GetLoginWebView(3), "https://live.test/sdk/");
    EXPECT_TRUE(BREndpoints::IsSDKPath("https://staging.test/sdk/profile.html"));
    EXPECT_TRUE(BREndpoints::IsSDKPath("x http://dev2.test/sdk/?a=1"));
    EXPECT_FALSE(BREndpoints::IsSDKPath(""));
    EXPECT_FALSE(BREndpoints::IsSDKPath("https://other.test/sdk/"));

    // With no address configured, no page is anyone's.
    BREndpoints::SetSettings(SBREndpointSettings());
    EXPECT_FALSE(BREndpoints::IsSDKPath("https://other.test/sdk/"));
}

TEST_F(BREndpointsTest, SendMessageNeedsAClientAndFillsTheTimeOutDefaults)
{
    std::map<std::string, std::string> headers{{"X-Key", "v"}};
    SHttpTimeoutOptions zero;
    EXPECT_EQ(BREndpoints::sendMessage("https://live.test/x", headers, "{}", "key", HTTP_POST, nullptr, zero), 0);

    CScriptedHttp http;
    br_set_http_interface(&http);
    EXPECT_EQ(BREndpoints::sendMessage("/utility/time", headers, "{}", "key", HTTP_POST, nullptr, zero), 0);
    EXPECT_NE(BREndpoints::sendMessage("https://live.test/x", headers, "{}", "key", HTTP_POST, nullptr, zero), 0);
    ASSERT_EQ(http.sent.size(), 1u);
    const SHttpRequest& request = http.sent[0].request;
    EXPECT_EQ(request.m_timeouts.m_iConnectTimeout, 15);
    EXPECT_EQ(request.m_timeouts.m_iTotalTimeout, 0);
    EXPECT_EQ(request.m_timeouts.m_iLowSpeedLimit, 1024);
    EXPECT_EQ(request.m_timeouts.m_iLowSpeedTime, 10);
    EXPECT_EQ(request.m_iOwnTimeout, 60);
    EXPECT_EQ(request.m_sCallbackKey, "key");
    EXPECT_EQ(request.m_Headers.at("X-Key"), "v");
    EXPECT_FALSE(request.m_bFailOnError);
    EXPECT_FALSE(request.m_bFollowRedirects);
}

TEST_F(BREndpointsTest, OperationsHaveTheirPaths)
{
    EXPECT_EQ(BREndpoints::GetUtilityTime(), "/utility/time");
    EXPECT_EQ(BREndpoints::GetLeaderboardNeighbours(), "/leaderboard/anon/neighbours");
    EXPECT_EQ(BREndpoints::GetUserZelkAppleSignInSession(), "/user/zelk/provider/session");
    EXPECT_EQ(BREndpoints::GetMatchmakingFindMatch(), "/matchmaking/find");
    EXPECT_EQ(BREndpoints::GetGuildMultipleGet(), "/guild/get/id/multi");
}
