// Content loading runs its steps in their order, hands the service layer its platform services,
// opens the online session and loads the live profile; the frame writes a held-back save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/MarkOnlineCompleteEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Objects/Account/UserContextSwitch.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"
#include "tests/services/ServicesDouble.h"

namespace
{
using Step = CKesh5Game::EContentStep;

// Writes down each step of content loading as it begins, with what the steps before it left.
class CStepRecordingGame : public CStartedGame
{
public:
    struct SSeen
    {
        bool splashLoaded = false;
        bool specialEvents = false;
        bool sessionInitialised = false;
    };

    std::vector<Step> steps;
    std::vector<SSeen> seen;
    std::vector<float> markIntervals;

protected:
    void ContentStepStarted(EContentStep step) override
    {
        steps.push_back(step);
        SSeen now;
        now.splashLoaded = m_pScreenManager && m_pScreenManager->GetScreenRecursive("TQSplashScreen") != nullptr;
        now.specialEvents = CSpecialEvents::Get() != nullptr;
        now.sessionInitialised = BRManager::GetManager()->GetSessionModule()->GetImpl()->IsInitialised();
        seen.push_back(now);
        markIntervals.push_back(m_fMarkOnlineInterval);
    }
};

class Kesh5GameContentLoadingTest : public StartedGameTest
{
protected:
    void TearDown() override
    {
        StartedGameTest::TearDown();
        RichPresence::DestroyInstance();
    }

    BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }

    CManualClock clock{1000.0, 1'700'000'000};
};

size_t IndexOf(const std::vector<Step>& steps, Step step)
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (steps[i] == step)
            return i;
    }
    return steps.size();
}
} // namespace

TEST_F(Kesh5GameContentLoadingTest, EveryStepRunsOnceInItsOrder)
{
    CStepRecordingGame* game = Start<CStepRecordingGame>();
    const std::vector<Step> expected = {
        Step::Banner,
        Step::MainThread,
        Step::LegacyFeatures,
        Step::DataHash,
        Step::AssetArchive,
        Step::PartialHash,
        Step::EngineServices,
        Step::TapStream,
        Step::Sprites,
        Step::GameObjects,
        Step::GamePointers,
        Step::LaterPointers,
        Step::Skins,
        Step::TrackList,
        Step::TransitionHelper,
        Step::CannedChat,
        Step::EventsPanel,
        Step::QueuedPurchases,
        Step::PlayerProfile,
        Step::LocalSettings,
        Step::Analytics,
        Step::GameLoadEvent,
        Step::Fonts,
        Step::SaturationShader,
        Step::Store,
        Step::AdHandler,
        Step::AssetBag,
        Step::TimerGraph,
        Step::FirstScreen,
        Step::SpecialEvents,
        Step::Observers,
        Step::ServicePlatform,
        Step::OnlineServices,
        Step::CloudFilesAndCatalogue,
        Step::SocialNetwork,
        Step::Steam,
        Step::PrivateGameInterfaces,
        Step::Session,
        Step::ServerSettings,
        Step::MarkOnlineInterval,
        Step::BundleError,
        Step::ServerTime,
        Step::DeviceInfo,
        Step::DiscordId,
    };
    EXPECT_EQ(game->steps, expected);
    ASSERT_EQ(game->seen.size(), game->steps.size());

    // What each reordered step found in place when it began.
    const size_t specialEvents = IndexOf(game->steps, Step::SpecialEvents);
    ASSERT_LT(specialEvents + 1, game->steps.size());
    EXPECT_TRUE(game->seen[specialEvents].splashLoaded);
    EXPECT_FALSE(game->seen[specialEvents].specialEvents);
    EXPECT_TRUE(game->seen[specialEvents + 1].specialEvents);
    const size_t session = IndexOf(game->steps, Step::Session);
    ASSERT_LT(session, game->steps.size());
    EXPECT_TRUE(game->seen[session].sessionInitialised);
}

TEST_F(Kesh5GameContentLoadingTest, TheServiceLayerGetsItsPlatformServicesAndForgetsThemAtQuit)
{
    Start();
    EXPECT_EQ(STUFF_TO_REFACTOR::s_FileIO, game->m_pFileIO);
    EXPECT_EQ(STUFF_TO_REFACTOR::s_TextureManager, game->m_pTextureManager);
    EXPECT_EQ(STUFF_TO_REFACTOR::s_InputManager, game->m_pInput);
    ASSERT_NE(game->m_pInput, nullptr);
    EXPECT_EQ(RichPresence::Instance()->GetDiscordId(), KESH5_DISCORD_ID);

    // The session knows the application and the platform's login; the social network is not
    // supported here, so it has no login of its own.
    BRSessionImpl* session = Session()->GetImpl();
    EXPECT_TRUE(session->IsInitialised());
    EXPECT_NE(session->GetAppInterface(), nullptr);
    EXPECT_NE(session->GetLoginService(BRLOGIN_STEAM), nullptr);
    EXPECT_EQ(session->GetLoginService(BRLOGIN_FACEBOOK), nullptr);

    // The session lives on after the game: nothing of the game's stays reachable through it.
    Quit();
    EXPECT_EQ(STUFF_TO_REFACTOR::s_FileIO, nullptr);
    EXPECT_EQ(STUFF_TO_REFACTOR::s_TextureManager, nullptr);
    EXPECT_EQ(STUFF_TO_REFACTOR::s_InputManager, nullptr);
    EXPECT_EQ(session->GetAppInterface(), nullptr);
    EXPECT_EQ(session->GetLoginService(BRLOGIN_STEAM), nullptr);
    EXPECT_EQ(session->GetQueuedTaskCount(), 0u);
}

TEST_F(Kesh5GameContentLoadingTest, WithoutAServicesAddressTheSessionStaysClosedWithoutAnError)
{
    CCaptureLog log;
    Start();
    CEventRecorder<LoginCompleted> logins(*game->m_pEventManager);
    EXPECT_EQ(Session()->GetImpl()->GetQueuedTaskCount(), 0u);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.016f);
    EXPECT_EQ(Session()->GetState(), BRSessionStateClosed);
    EXPECT_TRUE(logins.seen.empty());
    EXPECT_TRUE(log.HasLineEndingWith("No services address is configured: the online session stays closed"));
    for (const std::string& line : log.lines)
        EXPECT_TRUE(line.rfind(">> ", 0) != 0) << line;
}

TEST_F(Kesh5GameContentLoadingTest, TheLiveProfileIsLoadedAtStartAndNotOverwrittenByTheFirstFrames)
{
    const CScopedClock scopedClock(clock);
    Start();
    CEventRecorder<CInitialProfileLoadEvent> loads(*game->m_pEventManager);
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->Validate();
    profile->Medallions = 12345;
    ASSERT_TRUE(profile->Save(game->m_pFileIO, nullptr));
    // The first start announced its load once, to observers that subscribed after it.
    Frame(0.016f);
    EXPECT_EQ(loads.seen.size(), 1u);

    // A restart reads the file before anything can save over it, and the frames keep it.
    clock.Advance(2.0);
    Start();
    EXPECT_EQ(game->GetGamePointers()->m_pPlayerProfile->Medallions, 12345u);
    for (int frame = 0; frame < 3; ++frame)
    {
        clock.Advance(1.0);
        Frame(0.016f);
    }
    clock.Advance(2.0);
    Start();
    EXPECT_EQ(game->GetGamePointers()->m_pPlayerProfile->Medallions, 12345u);
}

TEST_F(Kesh5GameContentLoadingTest, TheFrameWritesASaveThatWasHeldBack)
{
    const CScopedClock scopedClock(clock);
    Start();
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->Validate();
    profile->Medallions = 1;
    ASSERT_TRUE(profile->Save(game->m_pFileIO, nullptr));
    // A second save in the same second is held back.
    profile->Medallions = 2;
    profile->Save(game->m_pFileIO, nullptr);
    ASSERT_TRUE(profile->SavePending);
    Frame(0.016f);
    EXPECT_TRUE(profile->SavePending);

    // The next second's frame writes it.
    clock.Advance(1.0);
    Frame(0.016f);
    EXPECT_FALSE(profile->SavePending);
    clock.Advance(2.0);
    Start();
    EXPECT_EQ(game->GetGamePointers()->m_pPlayerProfile->Medallions, 2u);
}

namespace
{
// The game against the local services double, which signs with the key the game was built with.
class Kesh5GameSessionTest : public Kesh5GameContentLoadingTest
{
protected:
    void SetUp() override
    {
        Kesh5GameContentLoadingTest::SetUp();
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        ASSERT_TRUE(services.Start(
            std::string(), {"--app-id", std::to_string(KESH5_APP_ID), "--sku-id", std::to_string(KESH5_SKU_ID)}));
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
    }
    void TearDown() override
    {
        Kesh5GameContentLoadingTest::TearDown();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        services.Stop();
    }

    bool SessionSettled()
    {
        return StepUntil([this] { Frame(0.016f); }, [this] { return Session()->GetImpl()->GetQueuedTaskCount() == 0; });
    }

    size_t RequestCount() { return services.Requests().size(); }

    CServicesDouble services;
};
} // namespace

TEST_F(Kesh5GameSessionTest, TheSessionOpensAtStartAgainstTheServicesFromTheCachedSignIn)
{
    // The first start finds no cached session and does not create an account by itself.
    Start();
    ASSERT_TRUE(SessionSettled());
    EXPECT_NE(Session()->GetState(), BRSessionStateOpen);

    // The player signs in; the session is cached.
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(SessionSettled());
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    const std::string user = Session()->GetUserDetails().brapiID;
    ASSERT_FALSE(user.empty());

    // The next run starts with no session in memory and opens it on its own, asking the services.
    Quit();
    BRManager::ResetForTests();
    const size_t before = RequestCount();
    Start();
    CEventRecorder<LoginCompleted> logins(*game->m_pEventManager);
    ASSERT_EQ(Session()->GetState(), BRSessionStateClosed);
    ASSERT_TRUE(SessionSettled());
    Frame(0.016f);
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_EQ(Session()->GetUserDetails().brapiID, user);
    EXPECT_GT(RequestCount(), before);
    ASSERT_FALSE(logins.seen.empty());
    EXPECT_EQ(logins.seen.back().m_eState, BRSessionStateOpen);
}

// Two computers of one player, each with its own data folder, against one double: the second
// holds the first one's account files (the local account's device id and key), so its sign-in
// reaches the same account; the first, closing, leaves its last progress in the cloud and its
// online mark cleared, so the second waits for nobody and shows the same balances.
TEST_F(Kesh5GameSessionTest, ASecondComputerWithTheAccountFilesReachesTheAccountAtOnceWithTheSameBalances)
{
    // The first computer, with the device id of its own folder (not one an earlier test kept):
    // the player signs in, marks the session online and plays on.
    CCore::ResetForTests();
    CCore::SetPlatformSystem(&platform);
    Start();
    ASSERT_TRUE(SessionSettled());
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(SessionSettled());
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    const std::string user = Session()->GetUserDetails().brapiID;
    const std::string firstSession = Session()->GetAccessToken().sessionID;
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [profile] { return !profile->IsAwaitingCloudCopy(); }));
    game->MarkUserOnline();
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [profile] { return profile->IsValid(); }));
    profile->Medallions = 20;
    profile->SetUploadMethod(eUpload_Timed);
    profile->Save(game->m_pFileIO, nullptr);
    const std::filesystem::path firstData = home.Path() / "data" / "kesh5";
    Quit();

    // The second computer: a data folder of its own with the first one's account files.
    CTempDir secondHome;
    const std::filesystem::path secondData = secondHome.Path() / "data" / "kesh5";
    std::filesystem::create_directories(secondData);
    for (const char* name : {"vendor.id", "local_account.key"})
        std::filesystem::copy_file(firstData / name, secondData / name);
    CScopedEnv secondDataHome("XDG_DATA_HOME", (secondHome.Path() / "data").c_str());
    CScopedEnv secondCacheHome("XDG_CACHE_HOME", (secondHome.Path() / "cache").c_str());
    BRManager::ResetForTests();
    CCore::ResetForTests();
    CCore::SetPlatformSystem(&platform);
    Start();
    ASSERT_TRUE(SessionSettled());
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(SessionSettled());
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_EQ(Session()->GetUserDetails().brapiID, user) << "the same account, not a new one";
    EXPECT_NE(Session()->GetAccessToken().sessionID, firstSession);

    // Nobody holds the account's mark: the first computer cleared it as it closed.
    BRMessageUserOnlineCheck check;
    check.brapiID = user;
    bool answered = false;
    BRResponseUserOnlineCheck online;
    BRManager::GetManager()->GetModules()->User()->OnlineCheck(
        check,
        [&](const BRError* error, BRResponseUserOnlineCheck reply)
        {
            answered = true;
            EXPECT_EQ(error, nullptr);
            online = reply;
        });
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [&answered] { return answered; }));
    EXPECT_FALSE(online.online.hasSession) << "the first computer's mark outlived its game";

    // The balances are the cloud copy's: the first computer's last.
    profile = game->GetGamePointers()->m_pPlayerProfile;
    UserContextSwitch chain(game->GetGamePointers());
    chain.Start();
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [&chain] { return chain.Update(); }));
    EXPECT_FALSE(profile->IsAwaitingCloudCopy());
    EXPECT_EQ(profile->Medallions, 20u);
}

// The start-up's device sign-in ends once the session is marked online; a record whose uploads
// are held (its cloud copy never fetched here) sends none whose answer it could wait for.
TEST_F(Kesh5GameSessionTest, TheDeviceSignInOfARecordWhoseUploadsAreHeldEndsOnceMarked)
{
    Start();
    ASSERT_TRUE(SessionSettled());
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(SessionSettled());
    ASSERT_EQ(Session()->GetState(), BRSessionStateOpen);
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [profile] { return !profile->IsAwaitingCloudCopy(); }));
    profile->HoldCloudUploads(true);

    vital_tasks::DeviceSignIn task(*game->GetGamePointers());
    task.Start();
    EXPECT_FALSE(task.Update());
    CMarkOnlineCompleteEvent marked;
    marked.m_bHasSession = true;
    marked.m_sSessionID = Session()->GetAccessToken().sessionID;
    bool handled = false;
    task.HandleEvent(&marked, handled);
    EXPECT_TRUE(task.Update());
    profile->HoldCloudUploads(false);
}
