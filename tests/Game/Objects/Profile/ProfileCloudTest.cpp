// test-labels: threads
// The profile's cloud copy and the public statistics against the local services double: a player
// signed in with the Steam stand-in saves, uploads, meets another device's copy and publishes and
// fetches public statistics. The player's local save is never given up for a copy that does not
// read as this account's profile.
#include <gtest/gtest.h>

#include <ctime>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Game/Events/AcceptedServerSaveEventAndRestartedMenu.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Events/SaveUploadEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/ServicesDouble.h"

namespace
{
const char kKey[] = "0123456789ABCDEF"; // the placeholder key both sides default to

// An application that reports the network as reachable, as the statistics upload asks.
class COnlineApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

// The profile's files, whose temporary-file sync fails while armed: the whole text is on disk,
// but the write does not count as done.
class CUnsyncedStore : public CProfileFileStore
{
public:
    using CProfileFileStore::CProfileFileStore;
    bool failSync = false;

protected:
    bool SyncFile(int descriptor) override
    {
        if (failSync)
        {
            errno = EIO;
            return false;
        }
        return CProfileFileStore::SyncFile(descriptor);
    }
};

class ProfileCloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The double refuses requests whose nonce was stamped far from its own time.
        world.m_clock.SetCalendarTime(std::time(nullptr));
        ASSERT_TRUE(services.Start());
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        br_set_file_interface(world.m_pFileIO.get());

        // The bag owns the event manager and the profile.
        IBasePointers base;
        base.m_pFileIO = world.m_pFileIO.get();
        base.m_pApp = &app;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
        bag->Own(bag->m_OwnedPlayerProfile, world.MakeProfile());
        bag->m_pPlayerProfile->SetGameSystemPointers(bag.get());

        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, world.m_pFileIO.get(), nullptr, Events(),
                                            "osx", [this](BRSession*, BRSessionState, const BRError&) { ++logins; });
        ASSERT_TRUE(BRFileClient::s_Instance.Initialise(world.m_pFileIO.get(), Events()));
    }
    void TearDown() override
    {
        // Nothing may be left in flight when the client goes.
        StepUntil([this] { Frame(); }, [] { return Client()->GetRunningTransferCount() == 0; });
        BRFileClient::ResetForTests();
        BRSKUSettings::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        http.reset();
        bag.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        CCore::ResetForTests();
    }

    void SignIn()
    {
        Session()->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(&steam, nullptr));
        Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
        ASSERT_TRUE(StepUntil([this] { Frame(); }, [this] { return logins > 0; }));
        ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    }

    void Frame()
    {
        http->Process();
        BRManager::GetManager()->Update(0.016f);
        Events()->ProcessQueue();
    }
    bool RunUntil(const std::function<bool()>& done)
    {
        return StepUntil([this] { Frame(); }, done);
    }

    // Saves as a new second with the upload asked for, and waits for the upload to end.
    ProfileUploadCompleted SaveAndUpload(eUploadFlag method = eUpload_Buffered)
    {
        CEventRecorder<ProfileUploadCompleted> completed(*Events());
        world.NextSecond();
        Profile()->SetUploadMethod(method);
        EXPECT_TRUE(Profile()->Save(world.m_pFileIO.get(), nullptr));
        EXPECT_TRUE(RunUntil([&] { return !completed.seen.empty(); }));
        return completed.seen.empty() ? ProfileUploadCompleted("", false, BRError()) : completed.seen.back();
    }

    // A profile file's plain text as another device of this account would have saved it, by
    // default in this second.
    std::string ProfileTextWithMedallions(uint64_t medallions, std::time_t savedLaterBy = 0)
    {
        CPlayerProfileV1 other(*Profile());
        other.CanSave = false;
        other.Medallions = medallions;
        const std::time_t now = world.m_clock.GetCalendarTime();
        world.m_clock.SetCalendarTime(now + savedLaterBy);
        nlohmann::ordered_json root;
        EXPECT_TRUE(other.BuildJSON(root));
        world.m_clock.SetCalendarTime(now);
        return root.dump();
    }
    bool SetServerCopy(const std::string& text)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result =
            client.Post("/_double/storage/set",
                        nlohmann::json{{"owner", UserID()}, {"filename", "Profile.save"}, {"text", text}}.dump(),
                        "application/json");
        return result && result->status == 200;
    }

    // The signed requests the double was sent, as path and request data.
    std::vector<std::pair<std::string, nlohmann::json>> Sent()
    {
        std::vector<std::pair<std::string, nlohmann::json>> sent;
        for (const nlohmann::json& seen : services.Requests())
        {
            const nlohmann::json envelope = nlohmann::json::parse(seen["body"].get<std::string>(), nullptr, false);
            nlohmann::json data = nullptr;
            if (envelope.is_object() && envelope.contains("data") && envelope["data"].is_string())
                data = nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
            sent.emplace_back(seen["path"].get<std::string>(), data);
        }
        return sent;
    }
    // The saves of a file the double was sent, oldest first.
    std::vector<nlohmann::json> SavesOf(const std::string& filename)
    {
        std::vector<nlohmann::json> saves;
        for (const auto& [path, data] : Sent())
        {
            if (path.rfind("/storage/save", 0) == 0 && data.is_object() && data.value("filename", "") == filename)
                saves.push_back(data);
        }
        return saves;
    }
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (const auto& sent : Sent())
            paths.push_back(sent.first);
        return paths;
    }

    CEventManager* Events() { return bag->m_pEventManager; }
    CPlayerProfileV1* Profile() { return bag->m_pPlayerProfile; }
    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }
    static BRFileClientImpl* Client() { return BRFileClient::s_Instance.GetImpl(); }
    std::string UserID() { return Session()->GetUserDetails().brapiID; }
    std::string LocalText(const std::string& name)
    {
        std::string bytes;
        CProfileFileStore store(world.m_pFileIO.get(), eFileLocation_Documents);
        return store.Read(name, bytes) ? bytes : std::string();
    }

    CTempDir cache;
    CScopedEnv cacheHome{"XDG_CACHE_HOME", cache.Path().c_str()};
    CProfileTestWorld world;
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    COnlineApp app;
    std::unique_ptr<CGameSystemPointers> bag;
    CSteamInterface steam; // outlives the session's adaptor
    int logins = 0;
};
} // namespace

TEST_F(ProfileCloudTest, BufferedUploadSendsTheSavedFileAsAPrivateCopy)
{
    SignIn();
    CEventRecorder<CSaveUploadEvent> started(*Events());
    const ProfileUploadCompleted done = SaveAndUpload(eUpload_Buffered);
    EXPECT_TRUE(done.m_bSuccess);
    EXPECT_FALSE(done.m_Error.IsValid());
    EXPECT_EQ(done.m_sFile, "Profile.save");
    EXPECT_EQ(started.seen.size(), 1u);
    EXPECT_GT(Profile()->LastUploadTime, 0.0);
    EXPECT_EQ(Profile()->UploadMethod, eUpload_Timed);

    const std::vector<nlohmann::json> saves = SavesOf("Profile.save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["options"]["isPublic"], false);
    EXPECT_EQ(saves[0]["maximumBufferDuration"], 900000);
    EXPECT_EQ(Paths().back(), "/storage/save/buffer");

    // What the cloud holds is the file on the disk.
    bool loaded = false;
    std::string copy;
    ASSERT_TRUE(BRFileClient::s_Instance.Download(
        "Profile.save", BRFILE_PRIVATE,
        [&](bool success, const std::string& folder, const std::string& file, const BRError*)
        {
            loaded = success;
            CProfileFileStore cacheStore(world.m_pFileIO.get(), eFileLocation_Cache);
            cacheStore.Read(folder + "/" + file, copy);
        }));
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    EXPECT_EQ(copy, LocalText("Profile.save"));
}

TEST_F(ProfileCloudTest, ImmediateUploadGoesAtOnceWithoutStampingTheUploadTime)
{
    SignIn();
    CEventRecorder<CSaveUploadEvent> started(*Events());
    const ProfileUploadCompleted done = SaveAndUpload(eUpload_Immediate);
    EXPECT_TRUE(done.m_bSuccess);
    EXPECT_TRUE(started.seen.empty());
    EXPECT_EQ(Profile()->LastUploadTime, 0.0);
    EXPECT_EQ(Profile()->UploadMethod, eUpload_Timed);
    ASSERT_EQ(SavesOf("Profile.save").size(), 1u);
    EXPECT_EQ(Paths().back(), "/storage/save");
}

TEST_F(ProfileCloudTest, NothingIsUploadedWhileSignedOutAndTheLocalSaveStands)
{
    world.NextSecond();
    Profile()->SetUploadMethod(eUpload_Buffered);
    Profile()->PublicStatsChanged = true;
    EXPECT_TRUE(Profile()->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_FALSE(LocalText("Profile.save").empty());
    EXPECT_EQ(Profile()->LastUploadTime, 0.0);
    // The statistics flag is spent whether or not anything went out.
    EXPECT_FALSE(Profile()->PublicStatsChanged);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_TRUE(SavesOf("Profile.save").empty());
}

TEST_F(ProfileCloudTest, ConflictTakesAReadableCloudCopyAndKeepsTheLocalSaveAsThePrevious)
{
    SignIn();
    Profile()->Medallions = 5;
    ASSERT_TRUE(SaveAndUpload().m_bSuccess);

    // Another device of the account saved more progress, after this one's next save.
    ASSERT_TRUE(SetServerCopy(ProfileTextWithMedallions(77, 10)));
    Profile()->Medallions = 6;
    CEventRecorder<CAcceptedServerSaveEventAndRestartedMenu> accepted(*Events());
    const ProfileUploadCompleted done = SaveAndUpload();
    const std::string local = LocalText("OldProfile.save");

    EXPECT_EQ(Profile()->Medallions, 77u);
    EXPECT_EQ(accepted.seen.size(), 1u);
    EXPECT_EQ(done.m_sFile, "Profile.save.theirs");
    EXPECT_FALSE(done.m_Error.IsValid());
    // The local save that was given up is the previous file, whole.
    CPlayerProfileV1 previous(*Profile());
    previous.CanSave = false;
    nlohmann::json root = nlohmann::json::parse(local, nullptr, false);
    if (root.is_discarded())
    {
        std::string plain;
        std::string bytes = local;
        ASSERT_EQ(LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), plain),
                  LocalDataFormat::Unwrap_Valid);
        root = nlohmann::json::parse(plain);
    }
    previous.LoadFromJSON(root);
    EXPECT_EQ(previous.Medallions, 6u);
    // The local copy was not uploaded over the cloud's.
    EXPECT_EQ(SavesOf("Profile.save").size(), 1u);
}

TEST_F(ProfileCloudTest, ConflictKeepsALocalSaveMadeAfterTheCloudCopyAndTakesALaterOrSimultaneousOne)
{
    SignIn();
    Profile()->Medallions = 5;
    ASSERT_TRUE(SaveAndUpload().m_bSuccess);

    // The cloud copy's save time against the local save's, which SaveAndUpload makes one second on.
    const struct
    {
        const char* name;
        std::time_t cloudAfterLocal;
        bool cloudTaken;
    } cases[] = {
        {"cloud copy older than the local save", -30, false},
        {"cloud copy one second older", -1, false},
        {"cloud copy saved in the same second", 0, true},
        {"cloud copy newer than the local save", 30, true},
    };
    uint64_t medallions = 5;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const uint64_t cloudMedallions = 1000 + medallions;
        ASSERT_TRUE(SetServerCopy(ProfileTextWithMedallions(cloudMedallions, 1 + row.cloudAfterLocal)));
        Profile()->Medallions = ++medallions;
        const size_t uploads = SavesOf("Profile.save").size();
        CEventRecorder<CAcceptedServerSaveEventAndRestartedMenu> accepted(*Events());
        const ProfileUploadCompleted done = SaveAndUpload();

        EXPECT_FALSE(done.m_Error.IsValid()) << done.m_Error.m_sReason;
        CPlayerProfileV1 reloaded(*Profile());
        ASSERT_TRUE(reloaded.Load(world.m_pFileIO.get(), true));
        if (row.cloudTaken)
        {
            EXPECT_EQ(Profile()->Medallions, cloudMedallions);
            EXPECT_EQ(reloaded.Medallions, cloudMedallions);
            EXPECT_EQ(accepted.seen.size(), 1u);
            EXPECT_EQ(SavesOf("Profile.save").size(), uploads);
            medallions = cloudMedallions;
        }
        else
        {
            // The later local save stays on disk and in play, and goes up over the older copy.
            EXPECT_EQ(Profile()->Medallions, medallions);
            EXPECT_EQ(reloaded.Medallions, medallions);
            EXPECT_TRUE(accepted.seen.empty());
            EXPECT_EQ(SavesOf("Profile.save").size(), uploads + 1);
        }
    }
}

TEST_F(ProfileCloudTest, CloudCopyThatIsNotThisAccountsReadableProfileNeverReplacesTheLocalSave)
{
    SignIn();
    Profile()->Medallions = 5;
    ASSERT_TRUE(SaveAndUpload().m_bSuccess);

    std::string tampered = ProfileTextWithMedallions(999);
    nlohmann::ordered_json edited = nlohmann::ordered_json::parse(tampered);
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"Medallions\": 9"},
        {"empty object", "{}"},
        {"an array", "[1,2,3]"},
        {"digest does not match",
         [&]
         {
             nlohmann::ordered_json copy = edited;
             copy["Levels"]["Medallions"] = 1000000;
             return copy.dump();
         }()},
        {"another account",
         [&]
         {
             nlohmann::ordered_json copy = edited;
             copy["Version"]["link"] = "someone-else";
             return copy.dump();
         }()},
    };
    size_t uploads = SavesOf("Profile.save").size();
    uint64_t medallions = 5;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(SetServerCopy(row.text));
        Profile()->Medallions = ++medallions;
        const ProfileUploadCompleted done = SaveAndUpload();
        EXPECT_EQ(Profile()->Medallions, medallions);
        // The local save is kept and goes up over the cloud's copy.
        EXPECT_FALSE(done.m_Error.IsValid()) << done.m_Error.m_sReason;
        EXPECT_EQ(SavesOf("Profile.save").size(), ++uploads);
        CPlayerProfileV1 reloaded(*Profile());
        ASSERT_TRUE(reloaded.Load(world.m_pFileIO.get(), true));
        EXPECT_EQ(reloaded.Medallions, medallions);
    }
}

TEST_F(ProfileCloudTest, FailedWriteSendsWhatReachedTheDiskAsBrokenDataAndKeepsTheSave)
{
    auto store = std::make_shared<CUnsyncedStore>(world.m_pFileIO.get(), eFileLocation_Documents);
    Profile()->SetFileStore(store);
    SignIn();
    Profile()->Medallions = 5;
    ASSERT_TRUE(SaveAndUpload().m_bSuccess);
    const std::string good = LocalText("Profile.save");

    store->failSync = true;
    world.NextSecond();
    Profile()->Medallions = 6;
    Profile()->SetUploadMethod(eUpload_Buffered);
    EXPECT_TRUE(Profile()->Save(world.m_pFileIO.get(), nullptr));
    store->failSync = false;
    EXPECT_TRUE(Profile()->SavePending);
    EXPECT_EQ(Profile()->UploadMethod, eUpload_Buffered);
    EXPECT_EQ(LocalText("Profile.save"), good);
    ASSERT_TRUE(RunUntil([this] { return !SavesOf("Broken.data").empty(); }));
    EXPECT_EQ(SavesOf("Broken.data")[0]["options"]["isPublic"], false);
    EXPECT_EQ(SavesOf("Profile.save").size(), 1u);
}

TEST_F(ProfileCloudTest, PublishedStatisticsComeBackToWhoeverAsksForThem)
{
    SignIn();
    SPlayerStats mine(UserID());
    mine.Name = "Quib Slayer";
    mine.Wins = 12;
    mine.MedallionWinsWeekly = 40;
    mine.CurrentLeaderboard = "week-7";
    NPlayerStats::SendPlayerStatsToServer(bag.get(), mine);
    ASSERT_TRUE(RunUntil([this] { return !SavesOf("PublicProfile.save").empty(); }));
    const nlohmann::json save = SavesOf("PublicProfile.save")[0];
    EXPECT_EQ(save["options"]["isPublic"], true);
    EXPECT_EQ(save["data"], NPlayerStats::WritePlayerStats(mine));

    // Asked for twice at once: each request is answered exactly once. The week is not the
    // current one, so its medallion count is not shown.
    CEventRecorder<CPlayerStatsReceivedEvent> answers(*Events());
    NPlayerStats::SendPlayerStatsRequest(bag.get(), UserID(), "first");
    NPlayerStats::SendPlayerStatsRequest(bag.get(), UserID(), "second");
    ASSERT_TRUE(RunUntil([&] { return answers.seen.size() >= 2; }));
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    ASSERT_EQ(answers.seen.size(), 2u);
    bool someSucceeded = false;
    for (const CPlayerStatsReceivedEvent& answer : answers.seen)
    {
        EXPECT_EQ(answer.m_Stats.BRID, UserID());
        if (!answer.m_bSuccess)
            continue;
        someSucceeded = true;
        EXPECT_EQ(answer.m_sMessage, "DOWNLOAD ERROR NOT AVAILABLE");
        EXPECT_EQ(answer.m_Stats.Name, "Quib Slayer");
        EXPECT_EQ(answer.m_Stats.Wins, 12u);
        EXPECT_EQ(answer.m_Stats.MedallionWinsWeekly, 0u);
    }
    EXPECT_TRUE(someSucceeded);

    // The current week keeps its count.
    Profile()->CurrentLeaderboard = NLeaderboard::CCurrentLeaderboardIDEvent(true, 0, "", "week-7");
    BRManager::GetManager()->StoreServerTime(1765670400000);
    answers.seen.clear();
    NPlayerStats::SendPlayerStatsRequest(bag.get(), UserID(), "third");
    ASSERT_TRUE(RunUntil([&] { return !answers.seen.empty(); }));
    EXPECT_TRUE(answers.seen[0].m_bSuccess);
    EXPECT_EQ(answers.seen[0].m_sSource, "third");
    EXPECT_EQ(answers.seen[0].m_Stats.MedallionWinsWeekly, 40u);
}

TEST_F(ProfileCloudTest, StatisticsRequestsThatCannotSucceedAreAnsweredWithAFailure)
{
    SignIn();
    CCaptureLog log;
    CEventRecorder<CPlayerStatsReceivedEvent> answers(*Events());

    // No id: answered during the call.
    NPlayerStats::SendPlayerStatsRequest(bag.get(), "", "empty");
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_FALSE(answers.seen[0].m_bSuccess);
    EXPECT_EQ(answers.seen[0].m_sMessage, "BRAPIID IS EMPTY STRING");
    EXPECT_EQ(answers.seen[0].m_Stats.BRID, "");
    EXPECT_EQ(answers.seen[0].m_Stats.Name, "Player");
    EXPECT_EQ(answers.seen[0].m_sSource, "empty");

    // A player who never published: the host refuses the file.
    answers.seen.clear();
    NPlayerStats::SendPlayerStatsRequest(bag.get(), "nobody", "missing");
    ASSERT_TRUE(RunUntil([&] { return !answers.seen.empty(); }));
    EXPECT_FALSE(answers.seen[0].m_bSuccess);
    EXPECT_EQ(answers.seen[0].m_Stats.BRID, "nobody");
    EXPECT_TRUE(log.HasLineContaining("PublicProfile: Error returning public profile"));

    // Signed out, nothing is published.
    Session()->Close(false);
    const size_t before = services.Requests().size();
    NPlayerStats::SendPlayerStatsToServer(bag.get(), SPlayerStats("x"));
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(services.Requests().size(), before);
}

TEST_F(ProfileCloudTest, TimedUploadWaitsForTheUploadInterval)
{
    SignIn();
    ASSERT_TRUE(SaveAndUpload(eUpload_Buffered).m_bSuccess);
    const double uploaded = Profile()->LastUploadTime;
    ASSERT_GT(uploaded, 0.0);
    ASSERT_EQ(Profile()->UploadInterval, 300.0);
    CEventRecorder<CSaveUploadEvent> started(*Events());

    // 200 s later a save stays on the device.
    world.m_clock.Advance(200.0);
    EXPECT_TRUE(Profile()->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_TRUE(started.seen.empty());
    EXPECT_EQ(Profile()->LastUploadTime, uploaded);

    // Past the interval the next save goes up as well.
    world.m_clock.Advance(101.0);
    CEventRecorder<ProfileUploadCompleted> completed(*Events());
    EXPECT_TRUE(Profile()->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_EQ(started.seen.size(), 1u);
    EXPECT_GT(Profile()->LastUploadTime, uploaded);
    ASSERT_TRUE(RunUntil([&] { return !completed.seen.empty(); }));
    EXPECT_EQ(SavesOf("Profile.save").size(), 2u);
}

TEST_F(ProfileCloudTest, UploadBufferPeriodComesFromTheServerSettings)
{
    SignIn();
    const std::string settingsPath = "brapi/skusettings/" + string_to_md5("2_43") + ".json";
    const struct
    {
        const char* name;
        nlohmann::json game; // the game's "settings" block
        uint64_t expected;
    } cases[] = {
        {"period given", {{"profile", {{"buffer_interval_ms", 1234}}}}, 1234},
        {"no period", {{"profile", nlohmann::json::object()}}, 900000},
        {"no profile object", nlohmann::json::object(), 900000},
        {"period of the wrong kind", {{"profile", {{"buffer_interval_ms", "soon"}}}}, 900000},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        httplib::Client control("127.0.0.1", services.HttpPort());
        ASSERT_TRUE(control.Post("/_double/public/set",
                                 nlohmann::json{{"path", "appdocs/2/appdocs/skuBranch"}, {"signedData", "{}"}}.dump(),
                                 "application/json"));
        const nlohmann::json file = {{"settings", {{"settings", row.game}}}};
        ASSERT_TRUE(control.Post("/_double/public/set",
                                 nlohmann::json{{"path", settingsPath}, {"signedData", file.dump()}}.dump(),
                                 "application/json"));
        BRSKUSettings::ResetForTests();
        ASSERT_TRUE(BRSKUSettings::GetInstance()->Initialise(bag.get(), 2, 43, {"Default"}, "Assets/JSON/", {}));
        ASSERT_TRUE(RunUntil([] { return BRSKUSettings::GetInstance()->HasCompleted(); }));
        ASSERT_EQ(BRSKUSettings::GetInstance()->GetData("settings", false), row.game);

        ASSERT_TRUE(SaveAndUpload(eUpload_Buffered).m_bSuccess);
        EXPECT_EQ(SavesOf("Profile.save").back()["maximumBufferDuration"], row.expected);
    }
}

TEST_F(ProfileCloudTest, UploadIntervalComesFromTheServerSettingsAndAFaultyOneKeepsTheDefault)
{
    SignIn();
    const std::string settingsPath = "brapi/skusettings/" + string_to_md5("2_43") + ".json";
    const struct
    {
        const char* name;
        nlohmann::json game; // the game's "settings" block
        double expected;
        bool logged;
    } cases[] = {
        {"interval given", {{"profile", {{"upload_interval", 45.5}}}}, 45.5, false},
        {"no interval", {{"profile", nlohmann::json::object()}}, 300.0, false},
        {"no profile object", nlohmann::json::object(), 300.0, false},
        {"negative interval", {{"profile", {{"upload_interval", -1}}}}, 300.0, false},
        {"interval of the wrong kind", {{"profile", {{"upload_interval", "hourly"}}}}, 300.0, true},
    };
    // Until settings have arrived, the default.
    BRSKUSettings::ResetForTests();
    EXPECT_EQ(get_profile_upload_interval(), 300.0);
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        httplib::Client control("127.0.0.1", services.HttpPort());
        ASSERT_TRUE(control.Post("/_double/public/set",
                                 nlohmann::json{{"path", "appdocs/2/appdocs/skuBranch"}, {"signedData", "{}"}}.dump(),
                                 "application/json"));
        const nlohmann::json file = {{"settings", {{"settings", row.game}}}};
        ASSERT_TRUE(control.Post("/_double/public/set",
                                 nlohmann::json{{"path", settingsPath}, {"signedData", file.dump()}}.dump(),
                                 "application/json"));
        BRSKUSettings::ResetForTests();
        ASSERT_TRUE(BRSKUSettings::GetInstance()->Initialise(bag.get(), 2, 43, {"Default"}, "Assets/JSON/", {}));
        ASSERT_TRUE(RunUntil([] { return BRSKUSettings::GetInstance()->HasCompleted(); }));

        CCaptureLog log;
        EXPECT_EQ(get_profile_upload_interval(), row.expected);
        EXPECT_EQ(log.HasLineContaining("Error loading profile config"), row.logged);
    }
}

TEST_F(ProfileCloudTest, InvalidProfileStillCarriesOutAnImmediateUploadOfTheFileOnDisk)
{
    SignIn();
    Profile()->Medallions = 5;
    ASSERT_TRUE(SaveAndUpload(eUpload_Buffered).m_bSuccess);
    const std::string onDisk = LocalText("Profile.save");

    // While the record is not valid nothing local is written, but an asked-for immediate upload
    // sends the last save that is on the disk.
    Profile()->InvalidateProfile();
    Profile()->Medallions = 6;
    const ProfileUploadCompleted done = SaveAndUpload(eUpload_Immediate);
    EXPECT_TRUE(done.m_bSuccess);
    EXPECT_EQ(Profile()->UploadMethod, eUpload_Timed);
    EXPECT_EQ(LocalText("Profile.save"), onDisk);
    ASSERT_EQ(SavesOf("Profile.save").size(), 2u);
    EXPECT_EQ(Paths().back(), "/storage/save");
}
