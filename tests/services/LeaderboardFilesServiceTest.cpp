// test-labels: threads
#include <gtest/gtest.h>

#include <memory>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "ServicesDouble.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// The leaderboards the server publishes as public files, fetched by the leaderboard module
// through the cloud file client from the double's public file host.
namespace
{
const char kLeaderboardKey[] = "0123456789ABCDEF"; // the placeholder key both sides default to
const char kBoard[] = R"({"scores":{"above":[],"equal":[{"userID":"u1","score":90,"isNew":false,"metadata":"m"},)"
                      R"({"userID":"u2","score":80,"isNew":true,"metadata":""}],"below":[]}})";

class LeaderboardFilesServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRFileClient::ResetForTests();
        BRSKUSettings::ResetForTests();
        root.WriteFile("Assets/.keep", "");
        files = std::make_unique<OSXFileIO>();
        ASSERT_TRUE(services.Start());
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        br_set_file_interface(files.get());
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
        BRManager::GetManager()->Initialise(2, 43, kLeaderboardKey, BRCLUSTER_LIVE, files.get(), nullptr, &events,
                                            "osx", {});
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), &events));
    }
    void TearDown() override
    {
        StepUntil([this] { http->Process(); },
                  [] { return BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount() == 0; });
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    BRModuleLeaderboard* Leaderboard() { return BRManager::GetManager()->GetModules()->Leaderboard(); }

    // Where the priority channel keeps application 2's leaderboards.
    static std::string BoardPath(const std::string& file) { return "storage/static/appdocs/2/leaderboards/" + file; }

    // Publishes a leaderboard file, signed as the host signs rendered files.
    void Publish(const std::string& file, const std::string& text)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        const nlohmann::json body = {{"path", BoardPath(file)}, {"signedData", text}};
        ASSERT_TRUE(client.Post("/_double/public/set", body.dump(), "application/json"));
    }

    bool AwaitStatus(const std::string& name, eLeaderboardFiles kind = eLF_TOP)
    {
        return StepUntil([this] { http->Process(); },
                         [&] { return Leaderboard()->GetFetchStatus(kind, name) != eLFS_FETCHING; });
    }

    CTempDir root;
    CScopedEnv resources{"KESH5_RESOURCES", root.Path().c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (root / "cache").c_str()};
    CScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
    CServicesDouble services;
    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CEventManager events;
};
} // namespace

TEST_F(LeaderboardFilesServiceTest, SecondFetchWhileTheFirstRunsIsRefusedAndTheFirstDelivers)
{
    Publish("weekly.json", kBoard);
    EXPECT_EQ(Leaderboard()->GetFetchStatus(eLF_TOP, "weekly"), eLFS_NONE);
    Leaderboard()->FetchLeaderboardFile(eLF_TOP, "weekly");
    EXPECT_EQ(Leaderboard()->GetFetchStatus(eLF_TOP, "weekly"), eLFS_FETCHING);
    {
        CCaptureLog log;
        Leaderboard()->FetchLeaderboardFile(eLF_TOP, "weekly");
        EXPECT_TRUE(log.HasLineEndingWith("Cant fetch a leadering already being fetched"));
        EXPECT_EQ(Leaderboard()->GetFetchStatus(eLF_TOP, "weekly"), eLFS_FETCHING);
    }
    ASSERT_TRUE(AwaitStatus("weekly"));
    ASSERT_EQ(Leaderboard()->GetFetchStatus(eLF_TOP, "weekly"), eLFS_FETCHED);
    const BRResponseLeaderboardTop* top = Leaderboard()->GetFetchedData(eLF_TOP, "weekly");
    ASSERT_EQ(top->scores.equal.size(), 2u);
    EXPECT_EQ(top->scores.equal[1].userID, "u2");
    EXPECT_TRUE(top->scores.equal[1].isNew);

    // Only one download went to the host for the two fetches.
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto requests = client.Get("/_double/public/requests");
    ASSERT_TRUE(requests);
    const nlohmann::json seen = nlohmann::json::parse(requests->body);
    size_t boardRequests = 0;
    for (const nlohmann::json& request : seen)
        if (request.dump().find("leaderboards/weekly.json") != std::string::npos)
            ++boardRequests;
    EXPECT_EQ(boardRequests, 1u);
}

TEST_F(LeaderboardFilesServiceTest, BandingFileKeepsItsBandingsAndABrokenFileIsAnError)
{
    Publish("weekly_bandings.json", R"({"scores":{"above":[],"equal":[],"below":[]},"map":{"bandings":[10,20,40]}})");
    Publish("broken.json", "[1,2]");
    Leaderboard()->FetchLeaderboardFile(eLF_BANDINGS, "weekly");
    Leaderboard()->FetchLeaderboardFile(eLF_TOP, "broken");
    ASSERT_TRUE(AwaitStatus("weekly", eLF_BANDINGS));
    ASSERT_TRUE(AwaitStatus("broken"));
    EXPECT_EQ(Leaderboard()->GetFetchStatus(eLF_BANDINGS, "weekly"), eLFS_FETCHED);
    EXPECT_EQ(Leaderboard()->GetLeaderboardBanding("weekly")->bandings, (std::vector<int64_t>{10, 20, 40}));
    EXPECT_EQ(Leaderboard()->GetLeaderboardBanding("weekly_bandings"), Leaderboard()->GetLeaderboardBanding("weekly"));
    EXPECT_EQ(Leaderboard()->GetFetchStatus(eLF_TOP, "broken"), eLFS_ERROR);
    EXPECT_TRUE(Leaderboard()->GetFetchedData("broken")->scores.equal.empty());
}

TEST_F(LeaderboardFilesServiceTest, FileTheHostNeverHadIsNotFetched)
{
    Leaderboard()->FetchLeaderboardFile("nowhere");
    ASSERT_TRUE(AwaitStatus("nowhere"));
    const eLeaderboardFileStatus status = Leaderboard()->GetFetchStatus("nowhere");
    EXPECT_TRUE(status == eLFS_ERROR || status == eLFS_ERROR_HTTP) << status;
    EXPECT_TRUE(Leaderboard()->GetFetchedData("nowhere")->scores.equal.empty());
}
