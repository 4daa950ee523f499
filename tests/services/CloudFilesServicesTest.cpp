// test-labels: threads
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "ServicesDouble.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// The cloud file client and the server settings against the local services double: a player
// signed in with the Steam stand-in saves, loads and fights over files; the settings come from
// the double's public file host.
namespace
{
const char kCloudKey[] = "0123456789ABCDEF"; // the placeholder key both sides default to
const char kDirectory[] = "org.kesh5.onlineservices/";

// The outcome of one transfer.
struct SDone
{
    bool called = false;
    bool success = false;
    std::string savePath;
    std::string fileName;
    std::optional<BRError> error;
};

class CSettingsEvents : public CObserver<BRSKUSettingsAvailableEvent>, public CObserver<BRSKUSettingsUpdatedEvent>
{
public:
    void Listen(CEventManager* events)
    {
        CObserver<BRSKUSettingsAvailableEvent>::Subscribe(events);
        CObserver<BRSKUSettingsUpdatedEvent>::Subscribe(events);
    }
    void HandleEvent(BRSKUSettingsAvailableEvent*) override { ++available; }
    void HandleEvent(BRSKUSettingsUpdatedEvent*) override { ++updated; }
    int available = 0;
    int updated = 0;
};

class CloudFilesServicesTest : public ::testing::Test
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
        http->SetUserAgent("kesh5-osx-10203");
        br_set_http_interface(http.get());
        br_set_file_interface(files.get());
    }
    void TearDown() override
    {
        // Nothing may be left in flight when the client goes.
        StepUntil([this] { http->Process(); }, [] { return Client()->GetRunningTransferCount() == 0; });
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    // The game's start: the services settings, the manager with its ids, the file client.
    void StartGame(int appID = 2, int skuID = 43)
    {
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
        BRManager::GetManager()->Initialise(appID, skuID, kCloudKey, BRCLUSTER_LIVE, files.get(), nullptr, &events,
                                            "osx",
                                            [this](BRSession*, BRSessionState, const BRError&) { ++loginReports; });
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), &events));
    }

    // Signs the Steam stand-in's player in (creating the account).
    void SignIn()
    {
        Session()->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(&steam, nullptr));
        Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
        ASSERT_TRUE(StepUntil(
            [this]
            {
                http->Process();
                BRManager::GetManager()->Update(0.016f);
            },
            [this] { return loginReports > 0; }));
        ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
        signInRequests = services.Requests().size();
    }

    BRFileClientCallback_t Record(SDone& done)
    {
        return [&done](bool success, const std::string& savePath, const std::string& fileName, const BRError* error)
        {
            EXPECT_FALSE(done.called) << "the completion came twice";
            done = SDone{true, success, savePath, fileName, std::nullopt};
            if (error)
                done.error = *error;
        };
    }

    bool RunUntil(const SDone& done)
    {
        return StepUntil([this] { http->Process(); }, [&done] { return done.called; });
    }

    // Frames until nothing of the client or the settings is under way.
    bool RunUntilIdle()
    {
        return StepUntil(
            [this]
            {
                http->Process();
                events.ProcessQueue();
            },
            [] { return Client()->GetRunningTransferCount() == 0 && !BRSKUSettings::GetInstance()->IsDownloading(); });
    }

    std::string UserID() { return Session()->GetUserDetails().brapiID; }
    std::string LocalPath(const std::string& name) { return kDirectory + UserID() + "/" + name; }
    std::string ReadCache(const std::string& path)
    {
        std::ifstream in(root / ("cache/kesh5/" + path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool CacheFileExists(const std::string& path) { return files->FileExists(path, files->m_cachePolicy); }

    // The signed requests the double was sent since the player signed in, oldest first.
    nlohmann::json Requests()
    {
        nlohmann::json all = services.Requests();
        return nlohmann::json(std::vector<nlohmann::json>(all.begin() + static_cast<long>(signInRequests), all.end()));
    }
    // The public host's requests, oldest first.
    nlohmann::json PublicRequests()
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/public/requests");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json::array();
    }
    static nlohmann::json EnvelopeData(const nlohmann::json& seen)
    {
        nlohmann::json envelope = nlohmann::json::parse(seen["body"].get<std::string>(), nullptr, false);
        if (!envelope.is_object() || !envelope.contains("data"))
            return nullptr;
        return nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
    }

    bool Control(const std::string& path, const nlohmann::json& body)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post(path, body.dump(), "application/json");
        return result && result->status == 200;
    }

    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }
    static BRFileClientImpl* Client() { return BRFileClient::s_Instance.GetImpl(); }

    CTempDir root;
    CScopedEnv resources{"KESH5_RESOURCES", root.Path().c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (root / "cache").c_str()};
    CScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
    std::unique_ptr<OSXFileIO> files;
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CEventManager events;
    CSteamInterface steam; // outlives the session's adaptor
    int loginReports = 0;
    size_t signInRequests = 0;
};
} // namespace

TEST_F(CloudFilesServicesTest, OwnFileIsSavedThenLoadedWithEntityTagsAndNotModifiedAnswers)
{
    StartGame();
    SignIn();
    const BRFileClientConflictCallback_t noConflict = [](const std::string&, const std::string&, const std::string&,
                                                         std::function<void(int)>) { ADD_FAILURE() << "no conflict"; };

    // The first save: the server has no copy, so there is nothing to conflict with.
    SDone saved;
    ASSERT_TRUE(
        BRFileClient::s_Instance.Upload("save.json", "{\"gold\":5}", BRFILE_PRIVATE, Record(saved), noConflict, true));
    ASSERT_TRUE(RunUntil(saved));
    EXPECT_TRUE(saved.success);
    EXPECT_FALSE(saved.error.has_value());
    EXPECT_EQ(saved.fileName, "save.json");
    nlohmann::json seen = Requests();
    ASSERT_EQ(seen.size(), 2u) << seen.dump();
    EXPECT_EQ(seen[0]["path"], "/storage/load");
    EXPECT_EQ(EnvelopeData(seen[0])["includeBody"], false);
    EXPECT_EQ(seen[1]["path"], "/storage/save");

    // The cache file names the local copy with its tag and hash.
    const nlohmann::json cache = nlohmann::json::parse(ReadCache(std::string(kDirectory) + "cache.files"));
    const std::string key = LocalPath("save.json");
    ASSERT_TRUE(cache.contains(key)) << cache.dump();
    EXPECT_EQ(cache[key]["Data"], calc_brdatahash_v1("{\"gold\":5}"));
    EXPECT_FALSE(cache[key]["Etag"].get<std::string>().empty());
    EXPECT_EQ(cache[key].size(), 2u);
    EXPECT_EQ(ReadCache(key), "{\"gold\":5}");

    // Another device saves; the next load fetches the body, the one after is not modified.
    ASSERT_TRUE(
        Control("/_double/storage/set", {{"owner", UserID()}, {"filename", "save.json"}, {"text", "{\"gold\":9}"}}));
    for (int round = 0; round < 2; ++round)
    {
        SDone loaded;
        ASSERT_TRUE(BRFileClient::s_Instance.Download("save.json", BRFILE_PRIVATE, Record(loaded)));
        ASSERT_TRUE(RunUntil(loaded));
        EXPECT_TRUE(loaded.success) << round;
        EXPECT_FALSE(loaded.error.has_value()) << round;
        EXPECT_EQ(ReadCache(key), "{\"gold\":9}") << round;
    }
    seen = Requests();
    ASSERT_EQ(seen.size(), 4u);
    for (size_t index : {2u, 3u})
    {
        EXPECT_EQ(seen[index]["path"], "/storage/load");
        EXPECT_EQ(EnvelopeData(seen[index])["includeBody"], true);
        EXPECT_TRUE(seen[index]["headers"].contains("If-None-Match")) << index;
    }
    EXPECT_EQ(nlohmann::json::parse(ReadCache(std::string(kDirectory) + "cache.files"))[key]["Data"],
              calc_brdatahash_v1("{\"gold\":9}"));

    // A 304 for a copy that vanished fails, forgets the tag, and the next load fetches it whole.
    std::filesystem::remove(root / ("cache/kesh5/" + key));
    CCaptureLog log;
    SDone vanished;
    ASSERT_TRUE(BRFileClient::s_Instance.Download("save.json", BRFILE_PRIVATE, Record(vanished)));
    ASSERT_TRUE(RunUntil(vanished));
    ASSERT_TRUE(vanished.error.has_value());
    EXPECT_EQ(vanished.error->m_type, BRERROR_PARSE);
    EXPECT_EQ(vanished.error->m_sReason,
              "Got cache file up to date for file save.json, but file does not exist locally");
    EXPECT_TRUE(log.HasLineContaining("Got cache file up to date for file save.json, but file does not exist locally"));
    EXPECT_TRUE(BRFileClient::s_Instance.GetCachedFileEtag(key).empty());
    SDone again;
    ASSERT_TRUE(BRFileClient::s_Instance.Download("save.json", BRFILE_PRIVATE, Record(again)));
    ASSERT_TRUE(RunUntil(again));
    EXPECT_FALSE(again.error.has_value());
    EXPECT_FALSE(Requests().back()["headers"].contains("If-None-Match"));
    EXPECT_EQ(ReadCache(key), "{\"gold\":9}");
}

TEST_F(CloudFilesServicesTest, ConflictingServerCopyIsSettledAsTheGameAnswers)
{
    struct SCase
    {
        const char* name;
        int answer;
        const char* localAfter;
        bool secondSave;
        BRErrorType error;
    } cases[] = {
        {"keep local", BRCONFLICT_KEEP_LOCAL, "mine", true, BRERROR_NONE},
        {"take server", BRCONFLICT_TAKE_SERVER, "theirs", false, BRERROR_NONE},
        {"unresolved", BRCONFLICT_UNRESOLVED, "first", false, BRERROR_CONFLICT},
    };
    StartGame();
    SignIn();
    for (const SCase& c : cases)
    {
        const std::string name = std::string("f") + std::to_string(&c - cases);
        const std::string key = LocalPath(name);
        SDone first;
        ASSERT_TRUE(BRFileClient::s_Instance.Upload(name, "first", BRFILE_PRIVATE, Record(first), nullptr, true));
        ASSERT_TRUE(RunUntil(first));
        ASSERT_FALSE(first.error.has_value()) << c.name;
        const std::string firstTag = BRFileClient::s_Instance.GetCachedFileEtag(key);

        // The server's copy changes between this device's load and its save.
        ASSERT_TRUE(Control("/_double/storage/set", {{"owner", UserID()}, {"filename", name}, {"text", "theirs"}}));
        std::vector<std::string> asked;
        SDone done;
        ASSERT_TRUE(BRFileClient::s_Instance.Upload(
            name, "mine", BRFILE_PRIVATE, Record(done),
            [&](const std::string& savePath, const std::string& local, const std::string& server,
                std::function<void(int)> resolve)
            {
                asked = {savePath, local, server};
                EXPECT_EQ(ReadCache(savePath + "/" + server), "theirs") << c.name;
                resolve(c.answer);
            },
            true));
        ASSERT_TRUE(RunUntil(done));
        EXPECT_EQ(asked, (std::vector<std::string>{kDirectory + UserID(), name + ".mine", name + ".theirs"})) << c.name;
        EXPECT_EQ(done.fileName, name + ".theirs") << c.name;
        EXPECT_EQ(done.error.has_value() ? done.error->m_type : BRERROR_NONE, c.error) << c.name;
        if (c.error == BRERROR_CONFLICT)
        {
            EXPECT_EQ(done.error->m_sReason, "File conflict has not been resolved");
        }
        EXPECT_EQ(ReadCache(key), c.localAfter) << c.name;
        const nlohmann::json seen = Requests();
        EXPECT_EQ(seen.back()["path"], c.secondSave ? "/storage/save" : "/storage/load") << c.name;
        if (c.answer == BRCONFLICT_UNRESOLVED)
        {
            EXPECT_TRUE(CacheFileExists(key + ".theirs")) << c.name;
            EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(key), firstTag) << c.name;
        }
        else
        {
            EXPECT_FALSE(CacheFileExists(key + ".theirs")) << c.name;
            EXPECT_NE(BRFileClient::s_Instance.GetCachedFileEtag(key), firstTag) << c.name;
            EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileDataHash(key), calc_brdatahash_v1(c.localAfter)) << c.name;
        }
    }
}

TEST_F(CloudFilesServicesTest, PublicFileKeepsItsWeakTagWithoutTheMarker)
{
    StartGame();
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "docs/table.json"}, {"body", "[1,2,3]"}}));
    const std::string url = services.BaseUrl() + "/public/docs/table.json";
    for (int round = 0; round < 2; ++round)
    {
        SDone done;
        ASSERT_TRUE(BRFileClient::s_Instance.Download(url, Record(done), SHttpTimeoutOptions{}, false, false));
        ASSERT_TRUE(RunUntil(done));
        EXPECT_TRUE(done.success);
        EXPECT_FALSE(done.error.has_value());
        EXPECT_EQ(ReadCache(done.savePath + "/" + done.fileName), "[1,2,3]");
    }
    const std::string key = BRFileClientImpl::ConstructSavePath(url) + "/table.json";
    const std::string tag = BRFileClient::s_Instance.GetCachedFileEtag(key);
    EXPECT_EQ(tag.rfind("W/", 0), std::string::npos) << tag;
    EXPECT_EQ(tag.front(), '"');
    const nlohmann::json seen = PublicRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0]["headers"].contains("If-None-Match"));
    EXPECT_EQ(seen[1]["headers"]["If-None-Match"], tag);
}

TEST_F(CloudFilesServicesTest, ServerSettingsArriveForTheBranchOfTheBuild)
{
    StartGame(11, 2);
    const std::string file = string_to_md5("11_2beta") + ".json";
    ASSERT_TRUE(Control("/_double/public/set",
                        {{"path", "appdocs/11/appdocs/skuBranch"},
                         {"signedData", R"({"0.9":{"status":"deprecated","branch":"old"},"1.0":{"branch":"beta"}})"}}));
    ASSERT_TRUE(Control("/_double/public/set",
                        {{"path", "brapi/skusettings/" + file},
                         {"signedData", R"({"settings":{"network":{"use_legacy_networking":false}}})"}}));
    CSettingsEvents heard;
    heard.Listen(&events);
    int ready = 0;
    IBasePointers pointers;
    pointers.m_pFileIO = files.get();
    pointers.m_pEventManager = &events;
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    ASSERT_TRUE(settings->Initialise(&pointers, 11, 2, {"0.9", "1.0", "Default"}, "Assets/JSON/",
                                     [&ready](const BRError* error)
                                     {
                                         EXPECT_EQ(error, nullptr);
                                         ++ready;
                                     }));
    ASSERT_TRUE(RunUntilIdle());
    events.ProcessQueue();
    EXPECT_TRUE(settings->HasCompleted());
    EXPECT_EQ(settings->GetBranchID(), "beta");
    EXPECT_EQ(settings->GetBuildID(), "1.0");
    EXPECT_EQ(settings->GetData("network", false), nlohmann::json({{"use_legacy_networking", false}}));
    EXPECT_FALSE(settings->GetETAG().empty());
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(heard.available, 1);
    nlohmann::json seen = PublicRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["path"], "/public/appdocs/11/appdocs/skuBranch");
    EXPECT_EQ(seen[1]["path"], "/public/brapi/skusettings/" + file);

    // A later cycle is an update, also when nothing changed on the host.
    settings->Poll(0);
    ASSERT_TRUE(RunUntilIdle());
    events.ProcessQueue();
    EXPECT_EQ(heard.updated, 1);
    EXPECT_EQ(heard.available, 1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(PublicRequests().back()["headers"].contains("If-None-Match"));
}

TEST_F(CloudFilesServicesTest, RefusedSettingsLeaveThePreviousSettingsAndTheirCopyInForce)
{
    StartGame(11, 2);
    const std::string file = string_to_md5("11_2") + ".json";
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "appdocs/11/appdocs/skuBranch"}, {"signedData", "{}"}}));
    ASSERT_TRUE(Control("/_double/public/set",
                        {{"path", "brapi/skusettings/" + file}, {"signedData", R"({"settings":{"a":1}})"}}));
    IBasePointers pointers;
    pointers.m_pFileIO = files.get();
    pointers.m_pEventManager = &events;
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    ASSERT_TRUE(settings->Initialise(&pointers, 11, 2, {"Default"}, "Assets/JSON/", {}));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(settings->GetData("a", false), 1);

    // The host now refuses the file (403).
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "brapi/skusettings/" + file}}));
    CCaptureLog log;
    settings->Poll(1);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(
        log.HasLineContaining("Failed to download sku settings file '" + file + "': no error but success == false"));
    EXPECT_TRUE(settings->IsPendingRetry());
    EXPECT_EQ(settings->GetData("a", false), 1);

    // With the build map gone too, a third attempt falls back to the copies on disk, which the
    // refusals did not touch.
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "appdocs/11/appdocs/skuBranch"}}));
    settings->Poll(3);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(settings->HasCachedData());
    EXPECT_EQ(settings->GetData("a", true), 1);
    EXPECT_EQ(settings->GetCachedData(), nlohmann::json({{"a", 1}}));
}

TEST_F(CloudFilesServicesTest, SettingsCopyChangedOnDiskIsNeverUsed)
{
    StartGame(11, 2);
    const std::string file = string_to_md5("11_2") + ".json";
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "appdocs/11/appdocs/skuBranch"}, {"signedData", "{}"}}));
    ASSERT_TRUE(Control("/_double/public/set",
                        {{"path", "brapi/skusettings/" + file}, {"signedData", R"({"settings":{"a":1}})"}}));
    IBasePointers pointers;
    pointers.m_pFileIO = files.get();
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    ASSERT_TRUE(settings->Initialise(&pointers, 11, 2, {"Default"}, "Assets/JSON/", {}));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(settings->GetData("a", false), 1);

    root.WriteFile("cache/kesh5/" + std::string(kDirectory) + "brapi/skusettings/" + file, R"({"settings":{"a":2}})");
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "brapi/skusettings/" + file}}));
    ASSERT_TRUE(Control("/_double/public/set", {{"path", "appdocs/11/appdocs/skuBranch"}}));
    CCaptureLog log;
    settings->Poll(3);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(log.HasLineContaining("Failed to parse SKU file: SKU file: JSON Parse Error 0x02"));
    EXPECT_FALSE(settings->HasCachedData());
    EXPECT_TRUE(settings->GetData("a", true) == 1) << "the current settings stay";
}

TEST_F(CloudFilesServicesTest, UploadsOfABusyFileWaitAndOnlyTheNewestIsSent)
{
    StartGame();
    SignIn();
    SDone first;
    SDone superseded[2];
    SDone newest;
    ASSERT_TRUE(BRFileClient::s_Instance.Upload("q.json", "v1", BRFILE_PRIVATE, Record(first), nullptr, true));
    ASSERT_TRUE(BRFileClient::s_Instance.Upload("q.json", "v2", BRFILE_PRIVATE, Record(superseded[0]), nullptr, true));
    ASSERT_TRUE(BRFileClient::s_Instance.Upload("q.json", "v3", BRFILE_PRIVATE, Record(superseded[1]), nullptr, true));
    ASSERT_TRUE(BRFileClient::s_Instance.Upload("q.json", "v4", BRFILE_PRIVATE, Record(newest), nullptr, true));
    EXPECT_TRUE(Client()->HasQueuedUpload("q.json"));
    ASSERT_TRUE(RunUntil(first));
    ASSERT_TRUE(RunUntil(newest));
    EXPECT_FALSE(first.error.has_value());
    EXPECT_FALSE(newest.error.has_value());
    EXPECT_FALSE(superseded[0].called);
    EXPECT_FALSE(superseded[1].called);
    EXPECT_FALSE(Client()->HasQueuedUpload("q.json"));
    std::vector<std::string> paths;
    for (const nlohmann::json& seen : Requests())
        paths.push_back(seen["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"/storage/load", "/storage/save", "/storage/load", "/storage/save"}));
    EXPECT_EQ(ReadCache(LocalPath("q.json")), "v4");
}

TEST_F(CloudFilesServicesTest, CheckWithoutUploadSendsNothingWhenThereIsNoConflict)
{
    StartGame();
    SignIn();
    SDone done;
    ASSERT_TRUE(BRFileClient::s_Instance.Upload("c.json", "x", BRFILE_PRIVATE, Record(done), nullptr, false));
    ASSERT_TRUE(RunUntil(done));
    EXPECT_FALSE(done.success) << "the header check found no server copy";
    EXPECT_FALSE(done.error.has_value());
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0]["path"], "/storage/load");
    EXPECT_FALSE(CacheFileExists(LocalPath("c.json")));
}

TEST_F(CloudFilesServicesTest, AnswerGivenLateOrTwiceChangesNothing)
{
    StartGame();
    SignIn();
    SDone first;
    ASSERT_TRUE(BRFileClient::s_Instance.Upload("late.json", "first", BRFILE_PRIVATE, Record(first), nullptr, true));
    ASSERT_TRUE(RunUntil(first));
    ASSERT_TRUE(Control("/_double/storage/set", {{"owner", UserID()}, {"filename", "late.json"}, {"text", "theirs"}}));

    std::function<void(int)> resolve;
    SDone done;
    ASSERT_TRUE(BRFileClient::s_Instance.Upload(
        "late.json", "mine", BRFILE_PRIVATE, Record(done),
        [&resolve](const std::string&, const std::string&, const std::string&, std::function<void(int)> answer)
        { resolve = std::move(answer); },
        true));
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&resolve] { return static_cast<bool>(resolve); }));
    EXPECT_FALSE(done.called) << "the transfer waits for the answer";
    EXPECT_EQ(Client()->GetRunningTransferCount(), 1u);

    // The player answers later, from the frame.
    resolve(BRCONFLICT_KEEP_LOCAL);
    ASSERT_TRUE(RunUntil(done));
    EXPECT_FALSE(done.error.has_value());
    const size_t sent = Requests().size();

    // Answering again, after the transfer and its tree are gone, does nothing.
    resolve(BRCONFLICT_TAKE_SERVER);
    BRFileClient::ResetForTests();
    resolve(BRCONFLICT_TAKE_SERVER);
    EXPECT_EQ(Requests().size(), sent);
    EXPECT_EQ(ReadCache(LocalPath("late.json")), "mine");
}
