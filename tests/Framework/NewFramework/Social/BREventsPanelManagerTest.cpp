// The news panels: the resolution tag, one panel per distinct add, their order, the checksum, the
// window whose end is excluded, and the images: one download at a time, their textures and sprite
// records.
#include "Framework/NewFramework/Social/BREventsPanelManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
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

namespace
{
class BREventsPanelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panels.AddSupportedTextureSize(TEXTURE_SIZE_ULTRA, TEXTURE_SIZE_HIGH);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_TABLET, TEXTURE_SIZE_HIGH);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_HIGH, TEXTURE_SIZE_HIGH);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_LOW, TEXTURE_SIZE_LOW);
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
        SBREndpointSettings endpoints;
        endpoints.liveStatic = "https://h/public";
        BREndpoints::SetSettings(endpoints);
    }
    void TearDown() override
    {
        BREndpoints::SetSettings(SBREndpointSettings());
        BRManager::ResetForTests();
        CGlobalVariables::DestroyInstance();
    }

    // The server's time becomes `ms` now.
    void SetServerTime(int64_t ms) { BRManager::GetManager()->StoreServerTime(ms); }

    static std::vector<std::string> Ids(const std::vector<BREventPanelData>& list)
    {
        std::vector<std::string> ids;
        for (const BREventPanelData& panel : list)
            ids.push_back(panel.id);
        return ids;
    }

    CManualClock clock{100.0, 1'700'000'000};
    CScopedClock scopedClock{clock};
    BREventsPanelManager panels{IBasePointers()};
};
} // namespace

TEST_F(BREventsPanelManagerTest, TheResolutionTagNamesTheSupportedClassOfTheDevice)
{
    struct SCase
    {
        int32_t deviceScale;
        const char* expected;
    };
    const SCase cases[] = {
        {DeviceScale_Low, "http://h/LOW/a_LOW.png"},
        {DeviceScale_High, "http://h/HIGH/a_HIGH.png"},
        {DeviceScale_Tablet, "http://h/HIGH/a_HIGH.png"},
        {DeviceScale_Ultra, "http://h/HIGH/a_HIGH.png"},
    };
    for (const SCase& c : cases)
    {
        CGlobalVariables::Instance()->deviceScale = c.deviceScale;
        EXPECT_EQ(panels.ReplaceResTag("http://h/{{RES}}/a_{{RES}}.png"), c.expected) << c.deviceScale;
    }
    EXPECT_EQ(panels.ReplaceResTag("http://h/a.png"), "http://h/a.png");
}

TEST_F(BREventsPanelManagerTest, TheSamePanelIsAddedOnceAndCountsInTheChecksumOnce)
{
    EXPECT_EQ(panels.GetPanelChecksum(), 0u);
    panels.AddPanel("e1", "kind", "https://h/{{RES}}/e1.jpng", "", "", 0, 100, 200);
    const uint32_t once = panels.GetPanelChecksum();
    EXPECT_NE(once, 0u);
    panels.AddPanel("e1", "kind", "https://h/{{RES}}/e1.jpng", "", "", 0, 100, 200);
    EXPECT_EQ(panels.GetPanelChecksum(), once);
    ASSERT_EQ(panels.GetPanels(10).size(), 1u);

    const std::optional<BREventPanelData> panel = panels.GetPanelById("e1");
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->imageURL, "https://h/HIGH/e1.jpng");
    EXPECT_EQ(panel->fileName, "e1.jpng");
    EXPECT_TRUE(panel->downloadPending);
    EXPECT_FALSE(panel->downloaded);
    EXPECT_TRUE(panel->textureName.empty());

    // Another start is another panel.
    panels.AddPanel("e1", "kind", "https://h/{{RES}}/e1.jpng", "", "", 0, 150, 200);
    EXPECT_EQ(panels.GetPanels(10).size(), 2u);
    EXPECT_NE(panels.GetPanelChecksum(), once);
}

TEST_F(BREventsPanelManagerTest, ImagesComeOnlyFromTheServicesFileHostUnderSafeNames)
{
    const struct
    {
        const char* url;
        const char* resolved; // empty: refused
    } cases[] = {
        {"events/news_{{RES}}.png", "https://h/public/events/news_HIGH.png"},
        {"/events/news.jpng", "https://h/public/events/news.jpng"},
        {"https://h/public/events/a.png", "https://h/public/events/a.png"},
        {"https://h/other/b", "https://h/other/b"},
        {"http://127.0.0.1:8080/public/c.png", "http://127.0.0.1:8080/public/c.png"},
        {"http://h/public/d.png", ""},
        {"https://elsewhere.test/e.png", ""},
        {"https://h.elsewhere.test/e.png", ""},
        {"https://user@h/e.png", ""},
        {"ftp://h/e.png", ""},
        {"events/../../secrets.png", ""},
        {"https://h/public/f.png?x=1", ""},
        {"https://h/public/.hidden", ""},
        {"https://h/public/two.dots.png", ""},
        {"https://h/public/sp%20ace.png", ""},
        {"https://h/public/", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        BREventsPanelManager manager{IBasePointers()};
        manager.AddSupportedTextureSize(TEXTURE_SIZE_TABLET, TEXTURE_SIZE_HIGH);
        CCaptureLog log;
        manager.AddPanel("id", "kind", c.url, "", "", 0, 1, 2);
        const std::optional<BREventPanelData> panel = manager.GetPanelById("id");
        if (*c.resolved == '\0')
        {
            EXPECT_FALSE(panel.has_value());
            EXPECT_TRUE(log.HasLineContaining("Refusing the event panel image"));
            continue;
        }
        ASSERT_TRUE(panel.has_value());
        EXPECT_EQ(panel->imageURL, c.resolved);
    }
    // Without a configured host only this machine's double is trusted.
    BREndpoints::SetSettings(SBREndpointSettings());
    BREventsPanelManager manager{IBasePointers()};
    manager.AddPanel("path", "kind", "events/a.png", "", "", 0, 1, 2);
    manager.AddPanel("https", "kind", "https://h/public/a.png", "", "", 0, 1, 2);
    EXPECT_FALSE(manager.HasPanelsAvailable());
}

TEST_F(BREventsPanelManagerTest, PanelsSortByPriorityThenTheLaterStartFirst)
{
    panels.AddPanel("early", "", "u1", "", "", 0, 100, 1000);
    panels.AddPanel("late", "", "u2", "", "", 0, 200, 1000);
    panels.AddPanel("urgent", "", "u3", "", "", -1, 50, 1000);
    EXPECT_EQ(Ids(panels.GetPanels(10)), (std::vector<std::string>{"urgent", "late", "early"}));
    EXPECT_EQ(Ids(panels.GetPanels(2)), (std::vector<std::string>{"urgent", "late"}));
}

TEST_F(BREventsPanelManagerTest, AnEmptyImageIsRefusedWithALoggedError)
{
    CCaptureLog log;
    panels.AddPanel("ClubStarterPack", "ClubStarterPack", "", "Store", "ClubStarterPack", 0, 1, 2);
    EXPECT_FALSE(panels.HasPanelsAvailable());
    EXPECT_EQ(panels.GetPanelChecksum(), 0u);
    EXPECT_TRUE(log.HasLineEndingWith(
        "Attempting to add event panel with empty url for event 'ClubStarterPack'(ClubStarterPack)"));
}

TEST_F(BREventsPanelManagerTest, APanelIsActiveFromItsStartUntilJustBeforeItsEnd)
{
    panels.AddPanel("ends-now", "", "u1", "", "", 0, 1000, 5000);
    panels.AddPanel("open", "", "u2", "", "", 1, 1000, 5001);
    panels.AddPanel("future", "", "u3", "", "", 2, 5001, 9000);
    SetServerTime(5000);
    EXPECT_TRUE(panels.HasPanelsAvailable());
    EXPECT_TRUE(panels.HasActivePanels());
    EXPECT_EQ(Ids(panels.GetActivePanels(10)), (std::vector<std::string>{"open"}));
    EXPECT_TRUE(panels.GetActivePanels(0).empty());
    SetServerTime(9000);
    EXPECT_FALSE(panels.HasActivePanels());
}

namespace
{
// The images of the panels, downloaded through the real file client over scripted answers.
class BREventsPanelImagesTest : public ::testing::Test
{
protected:
    static constexpr int64_t kNowMs = 1'700'000'000'000;

    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRFileClient::ResetForTests();
        br_set_http_interface(&http);
        root.WriteFile("Assets/.keep", "");
        files = std::make_unique<OSXFileIO>();
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), nullptr));
        SBREndpointSettings endpoints;
        endpoints.liveStatic = "https://img.test/public";
        BREndpoints::SetSettings(endpoints);
        BRManager::GetManager()->StoreServerTime(kNowMs);
        CGlobalVariables::Instance()->deviceScale = DeviceScale_High;
        loader = std::make_unique<CTextureLoader>(files.get());
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        IBasePointers pointers;
        pointers.m_pTextureManager = textures.get();
        pointers.m_pTextureLoader = loader.get();
        pointers.m_pFileIO = files.get();
        panels = std::make_unique<BREventsPanelManager>(pointers);
        panels->AddSupportedTextureSize(TEXTURE_SIZE_HIGH, TEXTURE_SIZE_HIGH);
    }
    void TearDown() override
    {
        while (BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount() > 0)
            http.Reply(http.sent.size() - 1, 404, "");
        panels.reset();
        textures.reset();
        loader.reset();
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        BREndpoints::SetSettings(SBREndpointSettings());
        br_set_http_interface(nullptr);
        CGlobalVariables::DestroyInstance();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    // A panel shown now, unless its window is given.
    void Add(const std::string& id, const std::string& url, uint64_t start = kNowMs - 1000,
             uint64_t end = kNowMs + 1000)
    {
        panels->AddPanel(id, "kind", url, "", "", 0, start, end);
    }
    std::vector<std::string> Urls() const
    {
        std::vector<std::string> urls;
        for (const auto& sent : http.sent)
            urls.push_back(sent.request.m_sURL);
        return urls;
    }

    CManualClock clock{0.0, 1'700'000'000};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    CTempDir root;
    CScopedEnv resources{"KESH5_RESOURCES", root.Path().c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (root / "cache").c_str()};
    CScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    std::unique_ptr<BREventsPanelManager> panels;
};
} // namespace

TEST_F(BREventsPanelImagesTest, ActivePanelsDownloadOneAfterAnotherAndAnEndedOneNever)
{
    Add("a", "https://img.test/a.png", kNowMs - 3000, kNowMs + 1000);
    Add("b", "https://img.test/b.png", kNowMs - 2000, kNowMs + 1000);
    Add("c", "https://img.test/c.png", kNowMs - 1000, kNowMs + 1000);
    Add("ended", "https://img.test/ended.png", kNowMs - 5000, kNowMs);
    EXPECT_FALSE(panels->GetAllTexturesDownloaded());

    // The later start comes first; each frame while one runs starts nothing more.
    const std::vector<std::string> order = {"https://img.test/c.png", "https://img.test/b.png",
                                            "https://img.test/a.png"};
    for (size_t i = 0; i < order.size(); ++i)
    {
        panels->Process();
        panels->Process();
        ASSERT_EQ(http.sent.size(), i + 1);
        EXPECT_EQ(Urls().back(), order[i]);
        EXPECT_FALSE(panels->GetAllActivePanelTexturesDownloaded());
        http.Reply(i, 200, "image bytes");
    }
    panels->Process();
    EXPECT_EQ(http.sent.size(), 3u) << "the panel whose window ends now is not active";
    EXPECT_TRUE(panels->GetAllActivePanelTexturesDownloaded());
    EXPECT_FALSE(panels->GetAllTexturesDownloaded());
    EXPECT_TRUE(panels->GetTextureAvailableForId("b"));
    EXPECT_EQ(panels->GetTextureNameForId("b"), "b");
    EXPECT_FALSE(panels->GetTextureAvailableForId("ended"));
}

TEST_F(BREventsPanelImagesTest, ARefusedDownloadIsLoggedAndTheNextPanelStartsInTheSameFrame)
{
    Add("first", "https://img.test/busy.png", kNowMs - 1000);
    Add("second", "https://img.test/free.png", kNowMs - 2000);
    // The same file already downloading elsewhere: the client refuses the panel's request.
    ASSERT_TRUE(BRFileClient::s_Instance.Download(
        "https://img.test/busy.png", [](bool, const std::string&, const std::string&, const BRError*) {},
        SHttpTimeoutOptions{}, false, false));
    CCaptureLog log;
    panels->Process();
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(Urls().back(), "https://img.test/free.png");
    EXPECT_TRUE(log.HasLineContaining("Failed to send http request for events panel image file"));
    // Requested and failed: never asked again until a rebuild.
    http.Reply(0, 200, "bytes");
    http.Reply(1, 200, "bytes");
    panels->Process();
    EXPECT_EQ(http.sent.size(), 2u);
    EXPECT_FALSE(panels->GetTextureAvailableForId("first"));
    EXPECT_TRUE(panels->GetTextureAvailableForId("second"));
}

TEST_F(BREventsPanelImagesTest, AnOversizedImageOrOneNamedLikeAGameTextureIsNotTaken)
{
    // A texture of the game under the name the download would take.
    ASSERT_NE(textures->AddTexture("shipped", 4, 4), nullptr);
    Add("big", "https://img.test/public/big.png", kNowMs - 1000);
    Add("shipped", "https://img.test/public/shipped.png", kNowMs - 2000);
    Add("fine", "https://img.test/public/fine.png", kNowMs - 3000);
    CCaptureLog log;
    panels->Process();
    http.Reply(0, 200, std::string(BREventsPanelManager::kMaxImageBytes + 1, 'x'));
    panels->Process();
    http.Reply(1, 200, "image bytes");
    panels->Process();
    http.Reply(2, 200, "image bytes");
    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_TRUE(log.HasLineContaining("Refusing the downloaded event panel image big.png"));
    EXPECT_TRUE(log.HasLineContaining("Refusing the downloaded event panel image shipped.png"));
    EXPECT_FALSE(panels->GetTextureAvailableForId("big"));
    EXPECT_EQ(textures->GetTextureHandlePtr("big"), nullptr);
    EXPECT_FALSE(panels->GetTextureAvailableForId("shipped"));
    EXPECT_TRUE(panels->GetTextureAvailableForId("fine"));
    EXPECT_NE(textures->GetTextureHandlePtr("fine"), nullptr);
    // The asset search is left as it was: a cached file never stands in for a shipped one.
    const CFilePolicy* assets = files->GetPolicyByName("Asset");
    ASSERT_NE(assets, nullptr);
    for (const CFilePolicy::SPolicyItem& item : assets->GetPolicyItems())
        EXPECT_NE(item.location, eFileLocation_Cache);
}

TEST_F(BREventsPanelImagesTest, TheDownloadedFileBecomesATextureOfItsKindAndItsSpriteFollowsTheLoader)
{
    struct SCase
    {
        const char* url;
        const char* textureName;
        eTextureType type;
    };
    const SCase cases[] = {
        {"https://img.test/N.jpng", "N", TEXTURE_TYPE_JPNG},
        {"https://img.test/plain", "plain", TEXTURE_TYPE_PNG},
    };
    for (const SCase& c : cases)
    {
        Add(c.textureName, c.url);
        panels->Process();
        http.Reply(http.sent.size() - 1, 200, "image bytes");
        ASSERT_TRUE(panels->GetTextureAvailableForId(c.textureName)) << c.url;
        EXPECT_EQ(panels->GetTextureNameForId(c.textureName), c.textureName);
        CTexture* texture = textures->GetTextureHandlePtr(c.textureName);
        ASSERT_NE(texture, nullptr) << c.url;
        EXPECT_EQ(texture->m_eType, c.type) << c.url;
    }

    // The loader's reports: ready with a record over the whole image, not ready once unloaded,
    // ready again without a new download.
    panels->ListenForTexture("N");
    CTexture* texture = textures->GetTextureHandlePtr("N");
    texture->m_iWidth = 512;
    texture->m_iHeight = 256;
    texture->m_eLoadState = LOAD_STATE_QUEUED;
    panels->TextureEvent(TEXTURE_LOADED, texture);
    EXPECT_FALSE(panels->GetSpriteInfoAvailableForId("N")) << "not loaded yet";
    texture->m_eLoadState = LOAD_STATE_LOADED;
    panels->TextureEvent(TEXTURE_LOADED, texture);
    ASSERT_TRUE(panels->GetSpriteInfoAvailableForId("N"));
    const SSpriteInfo* sprite = panels->GetPanelById("N")->spriteInfo;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pTexture, texture);
    EXPECT_FLOAT_EQ(sprite->fCellW, 512.0f * CTextureManager::GetSpriteScale(TEXTURE_SIZE_HIGH));
    const size_t sent = http.sent.size();
    panels->TextureEvent(TEXTURE_UNLOADED, texture);
    EXPECT_FALSE(panels->GetSpriteInfoAvailableForId("N"));
    panels->TextureEvent(TEXTURE_ALREADY_LOADED, texture);
    EXPECT_TRUE(panels->GetSpriteInfoAvailableForId("N"));
    EXPECT_EQ(panels->GetPanelById("N")->spriteInfo, sprite) << "the record is kept";
    panels->Process();
    EXPECT_EQ(http.sent.size(), sent);
}
