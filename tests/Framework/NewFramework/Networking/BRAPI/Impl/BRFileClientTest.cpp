#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRAutoResolver.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/SessionFakes.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"

// The cloud file client's transfers over a scripted HTTP client: how answers are checked,
// decoded and stored, what the cache keeps across a restart, and which starts are refused.
namespace
{
const char kFileClientKey[] = "A1B2C3D4E5F60718";
const char kFolderUrl[] = "https://files.test/docs";

struct SDone
{
    bool called = false;
    bool success = false;
    std::string savePath;
    std::string fileName;
    std::optional<BRError> error;
};

class BRFileClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(&analytics, "test", CVersion(1, 0, 0), true);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Framework);
        BRManager::ResetForTests();
        BRFileClient::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        settings.liveStatic = "https://files.test";
        BREndpoints::SetSettings(settings);
        br_set_http_interface(&http);
        root.WriteFile("Assets/.keep", "");
        files = std::make_unique<OSXFileIO>();
        BRManager::GetManager()->Initialise(2, 43, kFileClientKey, BRCLUSTER_LIVE, files.get(), nullptr, nullptr, "osx",
                                            {});
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), nullptr));
    }
    void TearDown() override
    {
        BRFileClient::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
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

    // Starts a URL download of the file in the test folder; `rendered` expects a signed envelope.
    bool Fetch(const std::string& name, SDone& done, bool rendered = false, bool storage = false, bool encrypt = false)
    {
        return BRFileClient::s_Instance.Download(std::string(kFolderUrl) + "/" + name, SHttpTimeoutOptions{},
                                                 BRResponseRenderOptions{rendered, storage}, Record(done), encrypt);
    }

    // Answers the last request with a status, headers and a body.
    void Answer(int64_t status, const std::string& body, std::map<std::string, std::string> headers = {})
    {
        CScriptedHttp::SSent& last = http.sent.back();
        SHttpRequest done = last.request;
        done.m_iHttpStatus = status;
        done.m_DownloadedData.assign(body.begin(), body.end());
        done.m_ResponseHeaders = std::move(headers);
        done.m_pTransferData = std::make_shared<CScriptedHttp::CTransferData>("No error");
        done.m_iState = status >= 400 ? SHttpRequest::STATE_FAILED : SHttpRequest::STATE_COMPLETE;
        if (done.m_iState == SHttpRequest::STATE_FAILED)
            last.callback->HttpFailed(done);
        else
            last.callback->HttpComplete(done);
    }

    std::string Key(const std::string& name) const
    {
        return BRFileClientImpl::ConstructSavePath(std::string(kFolderUrl) + "/" + name) + "/" + name;
    }
    std::string ReadCache(const std::string& path) const
    {
        std::ifstream in(root / ("cache/kesh5/" + path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string StorageRecord(const std::string& plain, const std::string& etag)
    {
        std::string deflated;
        EXPECT_TRUE(compress(std::vector<char>(plain.begin(), plain.end()), deflated));
        return nlohmann::json(
                   {{"storage",
                     {{"filename", "f"},
                      {"data", base64_encode(deflated)},
                      {"success", true},
                      {"url", nullptr},
                      {"etag", etag},
                      {"storageOptions",
                       {{"isPublic", true}, {"compress", false}, {"decode", false}, {"reducedRedundancy", false}}}}}})
            .dump();
    }

    CSessionAnalytics analytics;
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

TEST_F(BRFileClientTest, RawAnswerIsStoredAndItsTagCachedWithoutTheWeakMarker)
{
    SDone done;
    ASSERT_TRUE(Fetch("table.json", done));
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].request.m_eMethod, HTTP_GET);
    EXPECT_EQ(http.sent[0].request.m_sCallbackKey, "BR-load-public");
    EXPECT_TRUE(http.sent[0].request.m_sBody.empty());
    EXPECT_EQ(http.sent[0].request.m_Headers.count("If-None-Match"), 0u);
    Answer(200, "[1,2]", {{"etag", "W/\"7\""}});
    ASSERT_TRUE(done.called);
    EXPECT_TRUE(done.success);
    EXPECT_FALSE(done.error.has_value());
    EXPECT_EQ(ReadCache(Key("table.json")), "[1,2]");
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(Key("table.json")), "\"7\"");
    EXPECT_TRUE(analytics.Named("MissingEtag").empty());

    SDone again;
    ASSERT_TRUE(Fetch("table.json", again));
    EXPECT_EQ(http.sent.back().request.m_Headers["If-None-Match"], "\"7\"");
    Answer(304, "", {{"etag", "\"7\""}});
    EXPECT_TRUE(again.success);
    EXPECT_FALSE(again.error.has_value());
    EXPECT_EQ(ReadCache(Key("table.json")), "[1,2]");
}

TEST_F(BRFileClientTest, AnswerWithoutATagIsUsedAndReported)
{
    SDone done;
    ASSERT_TRUE(Fetch("table.json", done));
    Answer(200, "[3]");
    EXPECT_TRUE(done.success);
    EXPECT_EQ(ReadCache(Key("table.json")), "[3]");
    const auto events = analytics.Named("MissingEtag");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pairs.at("url"), std::string(kFolderUrl) + "/table.json");
    EXPECT_EQ(events[0].pairs.at("method"), "GET");
    EXPECT_TRUE(events[0].pairs.count("headers"));
}

TEST_F(BRFileClientTest, FailedAnswersReportTheirKindAndLeaveTheEarlierCopy)
{
    struct SCase
    {
        const char* name;
        int64_t status;
        std::string body;
        BRErrorType kind;
        const char* reason;
        const char* event; // the "type" of "BRNetworkingError", or null for none
    } cases[] = {
        {"signature off", 200, "{\"error\":null,\"data\":\"{}\",\"sig\":\"" + hmac_sha1("wrong", "{}", 64) + "\"}",
         BRERROR_SIGNATURE, "Signatures don't match", "HTTP:Security"},
        {"envelope not JSON", 200, "<html>", BRERROR_PARSE, "", "HTTP:Parse"},
        {"envelope error", 200, "{\"error\":{\"type\":\"ERR_X\",\"details\":{\"reason\":\"r\",\"fix\":\"f\"}}}",
         BRERROR_PARSE, "r", "HTTP:Zelk"},
        {"server error", 503, "{\"error\":{\"type\":\"ERR_DOWN\",\"details\":{\"reason\":\"busy\",\"fix\":\"\"}}}",
         BRERROR_SERVICE, "busy", "HTTP:Zelk"},
        {"other status", 404, "", BRERROR_HTTP, "No error", "HTTP:Request"},
    };
    for (const SCase& c : cases)
    {
        root.WriteFile("cache/kesh5/" + Key("doc.json"), "old");
        BRFileClient::s_Instance.GetImpl()->SetCachedFile(Key("doc.json"), "\"1\"", calc_brdatahash_v1("old"));
        analytics.events.clear();
        SDone done;
        ASSERT_TRUE(Fetch("doc.json", done, true)) << c.name;
        Answer(c.status, c.body);
        ASSERT_TRUE(done.called) << c.name;
        ASSERT_TRUE(done.error.has_value()) << c.name;
        EXPECT_EQ(done.error->m_type, c.kind) << c.name;
        EXPECT_EQ(done.error->m_sReason, c.reason) << c.name;
        EXPECT_EQ(ReadCache(Key("doc.json")), "old") << c.name;
        EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(Key("doc.json")), "\"1\"") << c.name;
        const auto events = analytics.Named("BRNetworkingError");
        ASSERT_EQ(events.size(), c.event ? 1u : 0u) << c.name;
        if (c.event)
        {
            EXPECT_EQ(events[0].pairs.at("type"), c.event) << c.name;
        }
    }
}

TEST_F(BRFileClientTest, MissingFileOnTheHostKeepsTheLocalCopyAndItsEntry)
{
    for (bool encrypt : {false, true})
    {
        const std::string stored = encrypt ? LocalDataFormat::Wrap("{\"a\":1}") : "{\"a\":1}";
        root.WriteFile("cache/kesh5/" + Key("s.json"), stored);
        BRFileClient::s_Instance.GetImpl()->SetCachedFile(Key("s.json"), "\"4\"", calc_brdatahash_v1(stored));
        SDone done;
        ASSERT_TRUE(Fetch("s.json", done, false, false, encrypt));
        Answer(403, "<Error>AccessDenied</Error>");
        ASSERT_TRUE(done.called);
        EXPECT_FALSE(done.success) << encrypt;
        EXPECT_FALSE(done.error.has_value()) << encrypt;
        EXPECT_EQ(ReadCache(Key("s.json")), stored) << encrypt;
        EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileDataHash(Key("s.json")), calc_brdatahash_v1(stored));
        EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(Key("s.json")), "\"4\"");
    }
}

TEST_F(BRFileClientTest, StorageRecordIsDecodedAndStoredScrambledWhenAsked)
{
    SDone done;
    ASSERT_TRUE(Fetch("rec.json", done, true, true, true));
    Answer(200, CScriptedHttp::SignedReply(kFileClientKey, StorageRecord("{\"v\":2}", "\"9\"")));
    ASSERT_TRUE(done.called);
    EXPECT_TRUE(done.success);
    EXPECT_FALSE(done.error.has_value());
    const std::string written = ReadCache(Key("rec.json"));
    EXPECT_EQ(written, LocalDataFormat::Wrap("{\"v\":2}"));
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(Key("rec.json")), "\"9\"");
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileDataHash(Key("rec.json")), calc_brdatahash_v1(written));
}

TEST_F(BRFileClientTest, OversizedOrBrokenStorageDataIsRefused)
{
    struct SCase
    {
        const char* name;
        std::string data;
        const char* reason;
    } cases[] = {
        {"not base64", "!!!", "Failed to b64 decode file data"},
        {"not zlib", base64_encode("plain bytes"), "Failed to decompress file data"},
    };
    for (const SCase& c : cases)
    {
        nlohmann::json record = nlohmann::json::parse(StorageRecord("x", "\"1\""));
        record["storage"]["data"] = c.data;
        SDone done;
        ASSERT_TRUE(Fetch("bad.json", done, true, true)) << c.name;
        Answer(200, CScriptedHttp::SignedReply(kFileClientKey, record.dump()));
        ASSERT_TRUE(done.error.has_value()) << c.name;
        EXPECT_EQ(done.error->m_type, BRERROR_PARSE) << c.name;
        EXPECT_EQ(done.error->m_sReason, c.reason) << c.name;
        EXPECT_FALSE(files->FileExists(Key("bad.json"), files->m_cachePolicy)) << c.name;
    }
    // A stream that would inflate past the cap is refused like a broken one.
    const std::vector<char> zeros(kBRMaxInflatedBytes + 1, '\0');
    std::string bomb;
    ASSERT_TRUE(compress(zeros, bomb));
    nlohmann::json record = nlohmann::json::parse(StorageRecord("x", "\"1\""));
    record["storage"]["data"] = base64_encode(bomb);
    SDone done;
    ASSERT_TRUE(Fetch("bomb.json", done, true, true));
    Answer(200, CScriptedHttp::SignedReply(kFileClientKey, record.dump()));
    ASSERT_TRUE(done.error.has_value());
    EXPECT_EQ(done.error->m_sReason, "Failed to decompress file data");
}

TEST_F(BRFileClientTest, AnswerCarryingAnotherKeyFailsTheAction)
{
    SDone done;
    ASSERT_TRUE(Fetch("k.json", done));
    http.sent.back().request.m_sCallbackKey = "BR-save";
    Answer(200, "x", {{"etag", "\"1\""}});
    ASSERT_TRUE(done.error.has_value());
    EXPECT_EQ(done.error->m_type, BRERROR_CLIENT);
    EXPECT_EQ(done.error->m_sReason, "Request callback key didn't match");
    EXPECT_FALSE(files->FileExists(Key("k.json"), files->m_cachePolicy));
}

TEST_F(BRFileClientTest, TransportFailuresReportOnlyUnexpectedOnes)
{
    struct SCase
    {
        int32_t errorKind;
        const char* event;
    } cases[] = {
        {SHttpRequest::ERROR_HOST_NOT_RESOLVED, nullptr},
        {SHttpRequest::ERROR_CONNECT_FAILED, nullptr},
        {SHttpRequest::ERROR_OTHER, "HTTP:Error"},
    };
    for (const SCase& c : cases)
    {
        analytics.events.clear();
        SDone done;
        ASSERT_TRUE(Fetch("t.json", done));
        http.Fail(http.sent.size() - 1, c.errorKind, "could not connect");
        ASSERT_TRUE(done.error.has_value());
        EXPECT_EQ(done.error->m_type, BRERROR_HTTP);
        EXPECT_EQ(done.error->m_sReason, "could not connect");
        EXPECT_EQ(analytics.Named("BRNetworkingError").size(), c.event ? 1u : 0u) << c.errorKind;
    }
}

TEST_F(BRFileClientTest, StartsAreRefusedForBusyFilesUnsafeNamesAndClosedSessions)
{
    SDone first;
    ASSERT_TRUE(Fetch("busy.json", first));
    SDone second;
    EXPECT_FALSE(Fetch("busy.json", second));
    EXPECT_EQ(http.sent.size(), 1u);

    CCaptureLog log;
    SDone climbing;
    EXPECT_FALSE(BRFileClient::s_Instance.Download("https://files.test/a/..", Record(climbing), SHttpTimeoutOptions{},
                                                   false, false));
    EXPECT_TRUE(log.HasLineContaining("unsafe path"));

    // Private files and uploads need an open session.
    SDone privateFile;
    EXPECT_FALSE(BRFileClient::s_Instance.Download("2", "u-1", "p.json", true, true, BRFILE_PRIVATE,
                                                   Record(privateFile), false));
    SDone upload;
    EXPECT_FALSE(BRFileClient::s_Instance.Upload("u.json", "x", BRFILE_PRIVATE, Record(upload), nullptr, true));
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_FALSE(privateFile.called);
    EXPECT_FALSE(upload.called);

    Answer(200, "b", {{"etag", "\"1\""}});
    EXPECT_TRUE(first.called);
    EXPECT_FALSE(second.called);
    EXPECT_EQ(BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount(), 0u);
}

TEST_F(BRFileClientTest, UrlEndingInASlashStillStarts)
{
    CCaptureLog log;
    SDone done;
    BRFileClient::s_Instance.Download(std::string(kFolderUrl) + "/", Record(done), SHttpTimeoutOptions{}, false, false);
    EXPECT_TRUE(log.HasLineContaining("Filename empty, failed to download"));
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(BRFileClientImpl::ConstructSavePath("https://a.test/x/one"),
              BRFileClientImpl::ConstructSavePath("https://a.test/x/two"));
    EXPECT_NE(BRFileClientImpl::ConstructSavePath("https://a.test/x/one"),
              BRFileClientImpl::ConstructSavePath("https://a.test/y/one"));
    EXPECT_EQ(BRFileClientImpl::ConstructSavePath("noslash"), BREndpoints::GetDownloadDirectory());
    Answer(200, "z", {{"etag", "\"1\""}});
}

TEST_F(BRFileClientTest, CacheFileIsReadBackEntryByEntry)
{
    const std::string directory = BREndpoints::GetDownloadDirectory();
    root.WriteFile("cache/kesh5/" + directory + "a", "alpha");
    root.WriteFile("cache/kesh5/" + directory + "b", "beta");
    root.WriteFile("cache/kesh5/" + directory + "c", "gamma");
    const nlohmann::json cache = {
        {directory + "a", {{"Data", calc_brdatahash_v1("alpha")}, {"Etag", "W/\"1\""}}},
        {directory + "b", {{"Data", calc_brdatahash_v1("changed since")}, {"Etag", "\"2\""}}},
        {directory + "c", {{"Etag", "\"3\""}}},
        {directory + "d", {{"Data", calc_brdatahash_v1("")}, {"Etag", "\"4\""}}},
    };
    root.WriteFile("cache/kesh5/" + directory + "cache.files", cache.dump());
    BRFileClient::ResetForTests();
    CCaptureLog log;
    ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), nullptr));
    // The edited copy and the missing one are dropped quietly; the malformed entry alone is skipped.
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileNames(), (std::vector<std::string>{directory + "a"}));
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(directory + "a"), "\"1\"");
    EXPECT_TRUE(log.HasLineContaining("Couldn't find element 'Data'"));

    // Written back sorted, "Data" before "Etag"; a cleared tag comes back after a restart.
    BRFileClient::s_Instance.SaveCache();
    EXPECT_EQ(ReadCache(directory + "cache.files"),
              "{\"" + directory + "a\":{\"Data\":\"" + calc_brdatahash_v1("alpha") + "\",\"Etag\":\"\\\"1\\\"\"}}");
    EXPECT_TRUE(BRFileClient::s_Instance.ClearCachedFileEtag(directory + "a"));
    EXPECT_FALSE(BRFileClient::s_Instance.ClearCachedFileEtag(directory + "a"));
    BRFileClient::ResetForTests();
    ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), nullptr));
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(directory + "a"), "\"1\"");

    // Invalidate deletes only what the cache knows.
    BRFileClient::s_Instance.Invalidate("c");
    EXPECT_TRUE(files->FileExists(directory + "c", files->m_cachePolicy));
    BRFileClient::s_Instance.Invalidate("a");
    EXPECT_FALSE(files->FileExists(directory + "a", files->m_cachePolicy));
    EXPECT_TRUE(BRFileClient::s_Instance.GetCachedFileNames().empty());
}

TEST_F(BRFileClientTest, CacheFileThatIsNotJsonGivesAnEmptyCacheQuietly)
{
    const std::string directory = BREndpoints::GetDownloadDirectory();
    root.WriteFile("cache/kesh5/" + directory + "cache.files", "{not json");
    BRFileClient::ResetForTests();
    CCaptureLog log;
    ASSERT_TRUE(BRFileClient::s_Instance.Initialise(files.get(), nullptr));
    EXPECT_TRUE(BRFileClient::s_Instance.GetCachedFileNames().empty());
    EXPECT_FALSE(log.HasLineContaining("meta data"));
}

TEST_F(BRFileClientTest, AutoResolverAnswersAtOnce)
{
    std::vector<int> answers;
    const BRAutoResolver resolver(BRCONFLICT_TAKE_SERVER);
    resolver("p", "f.mine", "f.theirs", [&answers](int answer) { answers.push_back(answer); });
    resolver("p", "f.mine", "f.theirs", nullptr);
    EXPECT_EQ(answers, (std::vector<int>{BRCONFLICT_TAKE_SERVER}));
}

TEST_F(BRFileClientTest, AGameStartedAfterAnotherStoresThroughItsOwnFileAccess)
{
    // The client lives as long as the process; the first game's file access goes with that game.
    // The next game's transfers must land where the next game's file access says, never through
    // the gone one.
    CScopedEnv secondCache{"XDG_CACHE_HOME", (root / "cache2").c_str()};
    auto secondGame = std::make_unique<OSXFileIO>();
    files.reset();
    ASSERT_TRUE(BRFileClient::s_Instance.Initialise(secondGame.get(), nullptr));

    SDone done;
    ASSERT_TRUE(Fetch("table.json", done));
    Answer(200, "[4]", {{"etag", "\"9\""}});
    ASSERT_TRUE(done.called);
    EXPECT_TRUE(done.success);
    const std::string stored = "cache2/kesh5/" + Key("table.json");
    EXPECT_TRUE(std::filesystem::exists(root / stored)) << stored;
    EXPECT_EQ(ReadCache(Key("table.json")), "") << "written below the first game's cache folder";

    // The same game handing the same access again changes nothing.
    EXPECT_TRUE(BRFileClient::s_Instance.Initialise(secondGame.get(), nullptr));
    EXPECT_EQ(BRFileClient::s_Instance.GetCachedFileEtag(Key("table.json")), "\"9\"");
}
