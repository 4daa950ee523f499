// The game started against the local services double downloads the server settings the double
// publishes and hands them to their owners in place of the pack's fallback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/GameOnTheDouble.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/ServicesDouble.h"

namespace
{
constexpr int kPackRefreshTime = 300;              // "SKU_polling"."refresh_time" of the pack's fallback
constexpr int kPublishedRefreshTime = 42;          // what the double publishes instead
constexpr double kPublishedUploadInterval = 123.0; // the pack's settings give none
constexpr float kPublishedReplayMaxSpeed = 7.5f;   // the pack's settings give none

class DownloadedServerSettingsTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        // The double publishes the pack's own settings with one value changed.
        std::ifstream in(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json");
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(document.is_object());
        ASSERT_EQ(document["settings"]["SKU_polling"]["refresh_time"], kPackRefreshTime);
        document["settings"]["SKU_polling"]["refresh_time"] = kPublishedRefreshTime;
        ASSERT_FALSE(document["settings"]["profile"].contains("upload_interval"));
        document["settings"]["profile"]["upload_interval"] = kPublishedUploadInterval;
        document["settings"]["replay_settings"]["max_speed"] = kPublishedReplayMaxSpeed;
        folder.WriteFile("settings.json", document.dump());

        // As under ./run: the local double, so the Steam stand-in's local account signs in at start.
        ASSERT_TRUE(PointTheGameAtTheDouble(services, {"--server-settings", folder / "settings.json"}));
    }
    void TearDown() override
    {
        StartedGameTest::TearDown();
        ReleaseTheDouble(services);
        Replays::Settings::ResetToDefaults();
    }

    // What the double's public file host was asked for, oldest first: method, path and headers.
    nlohmann::json PublicRequests()
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/public/requests");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json::array();
    }
    // The settings' requests; the news panels' images and the cross promotion go to the same host.
    nlohmann::json SettingsRequests()
    {
        nlohmann::json settings = nlohmann::json::array();
        for (const nlohmann::json& request : PublicRequests())
        {
            const std::string path = request["path"].get<std::string>();
            if (path.rfind(kEventImages, 0) != 0 && !IsCrossPromotion(path))
                settings.push_back(request);
        }
        return settings;
    }
    static bool IsCrossPromotion(const std::string& path)
    {
        return path == "/public/utility/xpromo" || path.rfind("/public/xpromo/", 0) == 0 ||
               path.find("/appdocs/cross_promotion") != std::string::npos;
    }
    std::vector<std::string> PublicPaths()
    {
        std::vector<std::string> paths;
        for (const nlohmann::json& request : SettingsRequests())
            paths.push_back(request["path"].get<std::string>());
        return paths;
    }
    nlohmann::json EventImageRequests()
    {
        nlohmann::json images = nlohmann::json::array();
        for (const nlohmann::json& request : PublicRequests())
        {
            if (request["path"].get<std::string>().rfind(kEventImages, 0) == 0)
                images.push_back(request);
        }
        return images;
    }
    BREventsPanelManager& Panels() { return *game->GetGamePointers()->m_pEventsPanelManager; }

    static constexpr const char* kEventImages = "/public/events/";

    CTempDir folder;
    CServicesDouble services;
};
} // namespace

TEST_F(DownloadedServerSettingsTest, DownloadedSettingsReplaceThePacksAndReachTheirOwner)
{
    CCaptureLog log;
    Start();
    // The first frame applies the pack's settings while the download runs.
    Frame(0.0f);
    EXPECT_EQ(game->m_iServerSettingsPollInterval, kPackRefreshTime);
    // Until the download completes, the profile uploads at the default period.
    EXPECT_EQ(game->GetGamePointers()->m_pPlayerProfile->UploadInterval, 300.0);

    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); },
                          [this] { return game->m_iServerSettingsPollInterval == kPublishedRefreshTime; }));
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    EXPECT_TRUE(settings->HasCompleted());
    EXPECT_EQ(settings->GetData("settings", false)["SKU_polling"]["refresh_time"], kPublishedRefreshTime);
    EXPECT_EQ(game->GetGamePointers()->m_pPlayerProfile->UploadInterval, kPublishedUploadInterval);
    EXPECT_FLOAT_EQ(Replays::Settings::fMaxSpeed, kPublishedReplayMaxSpeed) << "watching is paced by the server";

    // The build map first, then the settings file of the build's application and SKU.
    const std::string file = string_to_md5(std::to_string(KESH5_APP_ID) + "_" + std::to_string(KESH5_SKU_ID));
    const std::vector<std::string> paths = PublicPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/public/appdocs/" + std::to_string(KESH5_APP_ID) + "/appdocs/skuBranch");
    EXPECT_EQ(paths[1], "/public/brapi/skusettings/" + file + ".json");
    // Nothing on the way failed.
    for (const std::string& line : log.lines)
        EXPECT_TRUE(line.rfind(">> ", 0) != 0) << line;
}

TEST_F(DownloadedServerSettingsTest, RestartedGameTakesTheSettingsAgainFromItsCachedCopy)
{
    Start();
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); },
                          [this] { return game->m_iServerSettingsPollInterval == kPublishedRefreshTime; }));

    // A restart over the same player folders asks again with the cached tags; the double answers
    // "not modified", and the copy on disk still gives the published settings.
    Start();
    Frame(0.0f);
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); },
                          [this] { return game->m_iServerSettingsPollInterval == kPublishedRefreshTime; }));
    EXPECT_TRUE(BRSKUSettings::GetInstance()->HasCompleted());
    const nlohmann::json requests = SettingsRequests();
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 2; i < 4; ++i)
    {
        EXPECT_EQ(requests[i]["path"], requests[i - 2]["path"]);
        EXPECT_TRUE(requests[i]["headers"].contains("If-None-Match")) << requests[i].dump();
    }
}

// The pack and the double carry the same events, and both early rebuilds of the news panels come
// before the server's time is known: the welcome panel is built once the time arrives.
TEST_F(DownloadedServerSettingsTest, TheWelcomePanelIsDownloadedOnceTheServerTimeIsKnownAndCachedForTheNextStart)
{
    Start();
    ASSERT_TRUE(
        StepUntil([this] { Frame(0.016f); }, [this] { return Panels().GetTextureAvailableForId("news_welcome"); }))
        << "server time known: " << BRManager::IsServerTimeAvailable()
        << ", panel built: " << Panels().GetPanelById("news_welcome").has_value();
    EXPECT_EQ(Panels().GetTextureNameForId("news_welcome"), "news_HIGH");
    const nlohmann::json first = EventImageRequests();
    ASSERT_EQ(first.size(), 1u) << first.dump();
    EXPECT_EQ(first[0]["path"], "/public/events/news_HIGH.png");
    EXPECT_FALSE(first[0]["headers"].contains("If-None-Match"));

    // A restart asks with the cached copy's tag; "not modified" leaves the copy on disk in use.
    Start();
    ASSERT_TRUE(
        StepUntil([this] { Frame(0.016f); }, [this] { return Panels().GetTextureAvailableForId("news_welcome"); }));
    EXPECT_EQ(Panels().GetTextureNameForId("news_welcome"), "news_HIGH");
    const nlohmann::json both = EventImageRequests();
    ASSERT_EQ(both.size(), 2u) << both.dump();
    EXPECT_EQ(both[1]["path"], "/public/events/news_HIGH.png");
    EXPECT_TRUE(both[1]["headers"].contains("If-None-Match")) << both[1].dump();
}
