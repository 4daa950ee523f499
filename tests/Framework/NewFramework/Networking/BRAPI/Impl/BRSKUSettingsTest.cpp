#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettingsImpl.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class BRSKUSettingsReadTest : public ::testing::Test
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
        fileIO = std::make_unique<OSXFileIO>();
    }
    void TearDown() override
    {
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // Writes the text to the cache folder and opens it again for reading.
    std::unique_ptr<IFile> CacheFile(const std::string& text)
    {
        std::unique_ptr<IFile> out = fileIO->OpenFile("settings.json", fileIO->m_cachePolicy, eFileOpenMode_Write);
        EXPECT_TRUE(out && out->WriteString(text, IFile::eWriteSync_System));
        out.reset();
        return fileIO->OpenFile("settings.json", fileIO->m_cachePolicy, eFileOpenMode_Read);
    }

    CTempDir root;
    CScopedEnv resources{"KESH5_RESOURCES", root.Path().c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (root / "cache").c_str()};
    CScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
    std::unique_ptr<CBaseFileIO> fileIO;
};

TEST_F(BRSKUSettingsReadTest, LookupsAreEmptyBeforeAnySettingsArrive)
{
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    EXPECT_TRUE(settings->GetData("network", false).is_null());
    EXPECT_TRUE(settings->GetData("network", true).is_null());
    EXPECT_TRUE(settings->GetData().is_object());
    EXPECT_TRUE(settings->GetData().empty());
    EXPECT_TRUE(settings->GetCachedData().empty());
    EXPECT_FALSE(settings->HasCompleted());
    EXPECT_FALSE(settings->HasCachedData());
    EXPECT_FALSE(settings->IsDownloading());
}

TEST_F(BRSKUSettingsReadTest, FileIdIsTheDigestOfTheIdsAndBranch)
{
    EXPECT_EQ(BRSKUSettingsImpl::ConstructFileID(11, 2, "beta"), string_to_md5("11_2beta"));
    EXPECT_EQ(BRSKUSettingsImpl::ConstructFileID(11, 2, ""), string_to_md5("11_2"));
    EXPECT_EQ(BRSKUSettingsImpl::ConstructFileID(-3, 0, "x"), string_to_md5("-3_0x"));
    EXPECT_EQ(BRSKUSettingsImpl::ConstructFileID(11, 2, "beta").size(), 32u);
}

TEST_F(BRSKUSettingsReadTest, BranchFromBuildMapSkipsDeprecatedAndMalformedEntries)
{
    const nlohmann::json map = nlohmann::json::parse(R"({
        "1.2.0": {"status": "deprecated", "branch": "old"},
        "1.2": {"branch": "beta"},
        "nobranch": {"status": "live"},
        "notobject": "beta",
        "numeric": {"branch": 5}
    })");
    struct SCase
    {
        const char* id;
        const char* branch;
    } cases[] = {
        {"1.2.0", ""}, {"1.2", "beta"}, {"nobranch", ""}, {"notobject", ""}, {"numeric", ""}, {"absent", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(BRSKUSettingsImpl::GetBranchFromBuildMap(c.id, map), c.branch) << c.id;
}

TEST_F(BRSKUSettingsReadTest, SettingsFileIsReadOnlyWhenItsHashMatches)
{
    const std::string text = R"({"settings":{"network":{"use_legacy_networking":false}},"other":1})";
    nlohmann::json target = nlohmann::json::object();
    std::unique_ptr<IFile> file = CacheFile(text);
    ASSERT_TRUE(BRSKUSettingsImpl::ReadSKUSettingsFile(file.get(), target, calc_brdatahash_v1(text)));
    EXPECT_EQ(target, nlohmann::json::parse(R"({"network":{"use_legacy_networking":false}})"));
}

TEST_F(BRSKUSettingsReadTest, ScrambledSettingsFileIsRead)
{
    const std::string text = LocalDataFormat::Wrap(R"({"settings":{"chat":{"a":1}}})");
    nlohmann::json target = nlohmann::json::object();
    std::unique_ptr<IFile> file = CacheFile(text);
    ASSERT_TRUE(BRSKUSettingsImpl::ReadSKUSettingsFile(file.get(), target, calc_brdatahash_v1(text)));
    EXPECT_EQ(target["chat"]["a"], 1);
}

TEST_F(BRSKUSettingsReadTest, RejectedSettingsFilesLeaveTheTargetAsItWas)
{
    struct SCase
    {
        const char* name;
        std::string text;
        bool rightHash;
        const char* log;
    } cases[] = {
        {"hash differs", R"({"settings":{}})", false, "Failed to parse SKU file: SKU file: JSON Parse Error 0x02"},
        {"not JSON", "{settings", true, "SKU file: JSON Parse Error 0x03"},
        {"array on top", "[1,2]", true, "SKU file: JSON Parse Error 0x03"},
        {"scrambled empty", LocalDataFormat::Wrap(""), true, "SKU file: JSON Parse Error 0x03"},
        {"no settings", R"({"other":{}})", true, "Couldn't find 'settings' object in SKU file"},
        {"settings not object", R"({"settings":[1]})", true, "Couldn't find 'settings' object in SKU file"},
    };
    for (const SCase& c : cases)
    {
        CCaptureLog log;
        nlohmann::json target = {{"kept", true}};
        std::unique_ptr<IFile> file = CacheFile(c.text);
        const std::string hash = c.rightHash ? calc_brdatahash_v1(c.text) : calc_brdatahash_v1(c.text + " ");
        EXPECT_FALSE(BRSKUSettingsImpl::ReadSKUSettingsFile(file.get(), target, hash)) << c.name;
        EXPECT_EQ(target, nlohmann::json({{"kept", true}})) << c.name;
        EXPECT_TRUE(log.HasLineContaining(c.log)) << c.name;
    }
}

TEST_F(BRSKUSettingsReadTest, MissingSettingsFileIsRefused)
{
    CCaptureLog log;
    nlohmann::json target = nlohmann::json::object();
    EXPECT_FALSE(BRSKUSettingsImpl::ReadSKUSettingsFile(nullptr, target, ""));
    EXPECT_TRUE(log.HasLineContaining("Failed to open SKU file"));
}

TEST_F(BRSKUSettingsReadTest, FirstAttemptWithoutServicesAsksForARetry)
{
    CCaptureLog log;
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    EXPECT_TRUE(settings->Initialise(nullptr, 11, 2, {"1.0", "Default"}, "Assets/JSON/", {}));
    EXPECT_EQ(settings->GetImpl()->GetFileID(), string_to_md5("11_2"));
    EXPECT_EQ(settings->GetBuildIDs(), (std::vector<std::string>{"1.0", "Default"}));
    EXPECT_FALSE(settings->IsDownloading());
    EXPECT_TRUE(settings->IsPendingRetry());
    EXPECT_FALSE(settings->IsPendingDownload());
    EXPECT_EQ(settings->GetRetryCount(), 1u);
    EXPECT_FALSE(settings->HasCompleted());
    EXPECT_TRUE(log.HasLineContaining("Failed to download sku build map file 'skuBranch'"));
    EXPECT_TRUE(log.HasLineContaining("Sending a message gave an invalid request ID"));
    EXPECT_TRUE(settings->GetData("network", true).is_null());
}

TEST_F(BRSKUSettingsReadTest, PollResetsTheRetryCountBeforeItsAttempt)
{
    CCaptureLog log;
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    ASSERT_TRUE(settings->Initialise(nullptr, 11, 2, {"Default"}, "Assets/JSON/", {}));
    settings->Poll(2);
    EXPECT_EQ(settings->GetRetryCount(), 2u);
    // A third failed attempt falls back to the disk copy (none here) and asks for no retry.
    settings->Poll(3);
    EXPECT_EQ(settings->GetRetryCount(), 0u);
    EXPECT_FALSE(settings->IsPendingRetry());
    EXPECT_FALSE(settings->HasCachedData());
}

// The settings are one for the process while games come and go: a download one game started may
// be answered after that game has gone and the next one has started.
class BRSKUSettingsHandOverTest : public ::testing::Test
{
protected:
    static constexpr char kSigningKey[] = "F00DFACE12345678";

    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRFileClient::ResetForTests();
        BRSKUSettings::ResetForTests();
        SBREndpointSettings endpoints;
        endpoints.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        endpoints.liveStatic = "https://files.test";
        BREndpoints::SetSettings(endpoints);
        br_set_http_interface(&http);
        root.WriteFile("Assets/.keep", "");
    }
    void TearDown() override
    {
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    // A game's start as far as the settings see it: its file access and events, handed to the
    // file client and the settings.
    struct SGame
    {
        std::unique_ptr<OSXFileIO> files = std::make_unique<OSXFileIO>();
        CEventManager events;
        IBasePointers pointers;
        SGame() { pointers.m_pFileIO = files.get(), pointers.m_pEventManager = &events; }
    };
    bool Start(SGame& game)
    {
        BRManager::GetManager()->Initialise(2, 43, kSigningKey, BRCLUSTER_LIVE, game.files.get(), nullptr, nullptr,
                                            "osx", {});
        EXPECT_TRUE(BRFileClient::s_Instance.Initialise(game.files.get(), &game.events));
        return BRSKUSettings::GetInstance()->Initialise(&game.pointers, 2, 43, {"1.0"}, "Assets/JSON/", {});
    }
    static std::string SignedMap()
    {
        const std::string data = R"({"1.0":{"branch":"b7"}})";
        return nlohmann::json({{"error", nullptr}, {"data", data}, {"sig", hmac_sha1(kSigningKey, data, 64)}}).dump();
    }

    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    CTempDir root;
    CScopedEnv resources{"KESH5_RESOURCES", root.Path().c_str()};
    CScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
};

TEST_F(BRSKUSettingsHandOverTest, AnAnswerAfterTheNextGameStartedIsReadThroughTheNextGamesFileAccess)
{
    CScopedEnv firstCache{"XDG_CACHE_HOME", (root / "cache1").c_str()};
    auto first = std::make_unique<SGame>();
    ASSERT_TRUE(Start(*first));
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_NE(http.sent[0].request.m_sURL.find("/appdocs/2/appdocs/skuBranch"), std::string::npos);

    // The first game goes while its download runs; the next starts before the answer.
    BRSKUSettings::GetInstance()->ReleaseGameAccess(first->files.get());
    first.reset();
    CScopedEnv secondCache{"XDG_CACHE_HOME", (root / "cache2").c_str()};
    SGame second;
    EXPECT_FALSE(Start(second)) << "a download still runs, so no second cycle starts";
    ASSERT_EQ(http.sent.size(), 1u);

    http.Reply(0, 200, SignedMap());
    // The map was stored and read back through the second game's files, so the branch's settings
    // file is asked for next.
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_NE(http.sent[1].request.m_sURL.find(BRSKUSettingsImpl::ConstructFileID(2, 43, "b7") + ".json"),
              std::string::npos)
        << http.sent[1].request.m_sURL;
    http.Reply(1, 404, "");
}

TEST_F(BRSKUSettingsHandOverTest, AnAnswerWithNoGameLeftReadsAndAnnouncesNothing)
{
    CScopedEnv cache{"XDG_CACHE_HOME", (root / "cache").c_str()};
    auto game = std::make_unique<SGame>();
    ASSERT_TRUE(Start(*game));
    ASSERT_EQ(http.sent.size(), 1u);
    BRSKUSettings::GetInstance()->ReleaseGameAccess(game->files.get());
    // The file client still holds the game's access (it is handed over only by the next game), so
    // the game stays alive for the store; only the settings must not read through it.
    CCaptureLog log;
    http.Reply(0, 200, SignedMap());
    EXPECT_EQ(http.sent.size(), 1u) << "nothing was read, so no settings file was asked for";
    EXPECT_TRUE(log.HasLineContaining("Failed to open sku build map file"));
}
} // namespace
