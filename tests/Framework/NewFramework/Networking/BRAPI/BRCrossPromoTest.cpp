#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"

// Cross promotion over a scripted HTTP client: which applications are tried, which images are
// fetched at which size, and what the game can look up afterwards.
namespace
{
const char kCrossPromoKey[] = "A1B2C3D4E5F60718";
const int kOwnApp = 2;
const int64_t kNowMs = 1700000000000;

class BRCrossPromoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRFileClient::ResetForTests();
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        settings.liveStatic = "https://files.test";
        BREndpoints::SetSettings(settings);
        br_set_http_interface(&http);
        root.WriteFile("Assets/.keep", "");
        files = std::make_unique<OSXFileIO>();
        BRManager::GetManager()->Initialise(kOwnApp, 43, kCrossPromoKey, BRCLUSTER_LIVE, files.get(), nullptr, nullptr,
                                            "osx", {});
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), nullptr));
    }
    void TearDown() override
    {
        // Every request gets its answer, so nothing is left in flight; each answer starts at most one more.
        while (BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount() > 0)
            Answer(404, "");
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    static BRCrossPromo* Promo() { return BRManager::GetManager()->GetCrossPromo(); }
    std::string LastUrl() const { return http.sent.back().request.m_sURL; }
    void Answer(int64_t status, const std::string& body) { http.Reply(http.sent.size() - 1, status, body); }
    static std::string Description(int app)
    {
        return "https://files.test/appdocs/" + std::to_string(app) + "/appdocs/cross_promotion";
    }
    static nlohmann::json Entry(int app, int64_t start) { return {{"startTime", start}, {"appid", app}}; }

    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    CTempDir root;
    CScopedEnv resources{"KESH5_RESOURCES", root.Path().c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (root / "cache").c_str()};
    CScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
    std::unique_ptr<OSXFileIO> files;
};
} // namespace

TEST_F(BRCrossPromoTest, NewestValidEntriesOfOtherApplicationsAreQueuedUpToThree)
{
    Promo()->Download("https://files.test/utility/xpromo");
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(LastUrl(), "https://files.test/utility/xpromo");
    nlohmann::json promotions;
    promotions["promotions"][std::to_string(kOwnApp)] = {Entry(10, 0),          Entry(11, 0),      Entry(12, 0),
                                                         Entry(13, kNowMs + 1), Entry(kOwnApp, 0), Entry(14, kNowMs)};
    promotions["promotions"]["99"] = {Entry(50, 0)};
    Answer(200, promotions.dump());
    EXPECT_EQ(Promo()->GetApplicationQueue(), (std::vector<int32_t>{14, 12, 11}));
    EXPECT_EQ(LastUrl(), Description(14));
}

TEST_F(BRCrossPromoTest, MalformedEntryKeepsWhatWasQueuedBeforeIt)
{
    CCaptureLog log;
    Promo()->Download("https://files.test/utility/xpromo");
    const nlohmann::json promotions = {{"promotions", {{std::to_string(kOwnApp), {{{"appid", 7}}, Entry(8, 0)}}}}};
    Answer(200, promotions.dump());
    EXPECT_EQ(Promo()->GetApplicationQueue(), (std::vector<int32_t>{8}));
    EXPECT_TRUE(log.HasLineContaining("startTime"));
}

TEST_F(BRCrossPromoTest, ImagesFallBackThroughSmallerClassesAndTheNextApplicationIsTried)
{
    Promo()->Download("https://files.test/utility/xpromo");
    Answer(200, nlohmann::json({{"promotions", {{std::to_string(kOwnApp), {Entry(21, 0), Entry(20, 0)}}}}}).dump());
    ASSERT_EQ(LastUrl(), Description(20));
    // No link for this platform and no default: the next application.
    Answer(200, nlohmann::json({{"links", {{"ios", "x"}}}, {"assets", nlohmann::json::array()}}).dump());
    ASSERT_EQ(LastUrl(), Description(21));
    EXPECT_EQ(Promo()->GetApplicationQueue(), (std::vector<int32_t>{21}));

    const std::string own = "appid-" + std::to_string(kOwnApp);
    const nlohmann::json description = {
        {"links", {{"default", "https://store.test/21"}}},
        {"assets",
         {{{"tags", {"osx", "appid-5"}}, {"url", "https://img.test/other/{{RES}}/a.png"}},
          {{"tags", {"osx", own, "banner"}}, {"url", "https://img.test/b/{{RES}}/banner.png"}}}}};
    Answer(200, description.dump());
    const eTextureSize device = CTextureManager::GetTextureSize();
    ASSERT_GE(device, TEXTURE_SIZE_LOW);
    EXPECT_EQ(LastUrl(), BRCrossPromo::replace_res_tags("https://img.test/b/{{RES}}/banner.png", device));

    // Every failure asks one class smaller, down to Low; after that the image is given up.
    for (int size = device; size > TEXTURE_SIZE_LOW; --size)
    {
        Answer(404, "");
        EXPECT_EQ(LastUrl(), BRCrossPromo::replace_res_tags("https://img.test/b/{{RES}}/banner.png",
                                                            static_cast<eTextureSize>(size - 1)));
    }
    const size_t sent = http.sent.size();
    Answer(404, "");
    EXPECT_EQ(http.sent.size(), sent) << "no further application to try";
    EXPECT_TRUE(Promo()->GetApplicationQueue().empty());
    EXPECT_EQ(Promo()->GetPromotion(0), nullptr);
}

TEST_F(BRCrossPromoTest, LoadedImageBecomesAPromotionFoundByIndexAndTag)
{
    Promo()->Download("https://files.test/utility/xpromo");
    Answer(200, nlohmann::json({{"promotions", {{std::to_string(kOwnApp), {Entry(30, 0)}}}}}).dump());
    const std::string own = "appid-" + std::to_string(kOwnApp);
    Answer(200, nlohmann::json({{"links", {{"osx", "https://store.test/osx"}, {"default", "d"}}},
                                {"assets", {{{"tags", {"osx", own, "menu"}}, {"url", "https://img.test/c/icon.png"}}}}})
                    .dump());
    EXPECT_EQ(LastUrl(), "https://img.test/c/icon.png");
    Answer(200, "png bytes");
    ASSERT_NE(Promo()->GetPromotion(0), nullptr);
    EXPECT_EQ(Promo()->GetPromotion(0)->appID, 30);
    // Under the downloads' prefix: a promotion image cannot take the name of a game sheet.
    EXPECT_EQ(Promo()->GetPromotion(0)->textureName, "Downloaded/icon");
    EXPECT_EQ(Promo()->GetPromotion(0)->link, "https://store.test/osx");
    EXPECT_EQ(Promo()->GetPromotion(1), nullptr);
    EXPECT_EQ(Promo()->GetPromotionWithTag("menu"), Promo()->GetPromotion(0));
    EXPECT_EQ(Promo()->GetPromotionWithTag("men"), nullptr);
}

TEST_F(BRCrossPromoTest, ImagesAreFetchedOnlyOverHttpsOrFromThisMachine)
{
    const struct
    {
        const char* url;
        bool allowed;
    } rows[] = {
        {"https://img.test/c/icon.png", true},
        {"http://127.0.0.1:8080/icon.png", true},
        {"http://localhost/icon.png", true},
        {"http://img.test/c/icon.png", false},
        {"file:///etc/passwd", false},
        {"ftp://img.test/icon.png", false},
        {"", false},
        {"HTTP://img.test/icon.png", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BRCrossPromo::IsAllowedImageURL(row.url), row.allowed) << row.url;

    // A description that names a plain-http image elsewhere starts no download of it.
    Promo()->Download("https://files.test/utility/xpromo");
    Answer(200, nlohmann::json({{"promotions", {{std::to_string(kOwnApp), {Entry(30, 0)}}}}}).dump());
    const std::string own = "appid-" + std::to_string(kOwnApp);
    const size_t before = http.sent.size();
    Answer(200, nlohmann::json({{"links", {{"default", "https://store.test/30"}}},
                                {"assets", {{{"tags", {"osx", own}}, {"url", "http://img.test/c/icon.png"}}}}})
                    .dump());
    for (size_t i = before; i < http.sent.size(); ++i)
        EXPECT_NE(http.sent[i].request.m_sURL, "http://img.test/c/icon.png");
    EXPECT_EQ(Promo()->GetPromotion(0), nullptr);
}

TEST_F(BRCrossPromoTest, ResolutionTagIsReplacedEverywhere)
{
    EXPECT_EQ(BRCrossPromo::replace_res_tags("a/{{RES}}/b{{RES}}", TEXTURE_SIZE_ULTRA), "a/ULTRA/bULTRA");
    EXPECT_EQ(BRCrossPromo::replace_res_tags("a/{{RES}}", TEXTURE_SIZE_TABLET), "a/TABLET");
    EXPECT_EQ(BRCrossPromo::replace_res_tags("plain", TEXTURE_SIZE_LOW), "plain");
    EXPECT_EQ(BRCrossPromo::replace_res_tags("{{RES", TEXTURE_SIZE_HIGH), "{{RES");
}
