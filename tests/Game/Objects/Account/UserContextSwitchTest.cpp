// test-labels: threads
// What the main menu waits for at start-up, against the local services double: the sign-in to
// be decided, the cloud save when one is coming, then the profile loaded from the player's
// folder; a failed download leaves the folder's save in use, and nothing waits for ever.
#include "Game/Objects/Account/UserContextSwitch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Objects/Profile/DownloadedSave.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class UserContextSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTime = CApp::m_gameTime;
        ASSERT_TRUE(online.Start());
    }
    void TearDown() override { CApp::m_gameTime = savedTime; }

    CPlayerProfileV1* Profile() { return online.Profile(); }
    // A profile file's text with the medallions, as a save of this player would hold it.
    std::string ProfileText(uint64_t medallions)
    {
        CPlayerProfileV1 other(*Profile());
        other.CanSave = false;
        other.Medallions = medallions;
        nlohmann::ordered_json root;
        EXPECT_TRUE(other.BuildJSON(root));
        return root.dump();
    }
    void Write(eFileLocation location, const std::string& name, const std::string& text)
    {
        CProfileFileStore store(online.world.m_pFileIO.get(), location);
        ASSERT_TRUE(store.WriteReplacing(name, text, true).Succeeded());
    }
    // The player's folder holds a save with the medallions.
    void PutFolderSave(uint64_t medallions)
    {
        Profile()->SetDirectory("acct", eFileLocation_Documents);
        Write(eFileLocation_Documents, "acct/Profile.save", ProfileText(medallions));
    }
    void AdvanceFrameTime(double seconds) { CApp::m_gameTime.dTotalTime += seconds; }
    // The sign-in waits for the cloud save, its download asked for this often already.
    void AwaitFetch(int attempts)
    {
        Profile()->AwaitCloudCopy();
        Profile()->CloudFetch().attempts = attempts;
        Profile()->CloudFetch().startedSeconds = CApp::m_gameTime.dTotalTime;
    }

    CProfileServicesWorld online;
    SGameTime savedTime;
};
} // namespace

TEST_F(UserContextSwitchTest, WithTheSessionDecidedAndNoDownloadEveryStepEndsInTheFirstUpdate)
{
    PutFolderSave(12);
    CEventRecorder<CInitialProfileLoadEvent> loaded(*online.Events());
    UserContextSwitch chain(online.bag.get());
    chain.Start();

    EXPECT_TRUE(chain.Update());
    EXPECT_EQ(chain.GetStepsLeft(), 0u);
    EXPECT_EQ(loaded.seen.size(), 1u) << "announced at once";
    EXPECT_EQ(Profile()->Medallions, 12u);
    EXPECT_FALSE(Profile()->IsValid()) << "valid only once the online mark says so";
}

TEST_F(UserContextSwitchTest, AFailedLastDownloadIsLoggedAndTheFolderSaveIsUsed)
{
    PutFolderSave(12);
    // The received copy that must not be used.
    Write(eFileLocation_Cache, "dl/Profile.save", ProfileText(99));
    AwaitFetch(CDownloadedSave::kAttempts);
    UserContextSwitch chain(online.bag.get());
    CCaptureLog log;
    BRError error;
    error.m_type = BRERROR_HTTP;
    error.m_sTypeText = "HTTP";
    error.m_sReason = "not found";
    error.m_sFix = "none";
    // It ends before the chain reaches the step, which listens from the start.
    online.Events()->QueueEvent(std::make_unique<ProfileDownloadCompleted>("dl", "Profile.save", true, error));
    online.Events()->ProcessQueue();
    chain.Start();

    EXPECT_TRUE(chain.Update());
    EXPECT_TRUE(log.HasLineContaining("Failed to download file 'dl/Profile.save': HTTP\nnot found\nnone"));
    EXPECT_EQ(Profile()->Medallions, 12u);
    EXPECT_NE(online.LocalText("acct/Profile.save"), ProfileText(99));
}

TEST_F(UserContextSwitchTest, AReceivedCloudSaveIsPutInPlaceBeforeTheProfileLoads)
{
    ASSERT_TRUE(online.SignIn());
    PutFolderSave(12);
    Write(eFileLocation_Cache, "dl/Profile.save", ProfileText(99));
    AwaitFetch(1);
    UserContextSwitch chain(online.bag.get());
    online.Events()->QueueEvent(std::make_unique<ProfileDownloadCompleted>("dl", "Profile.save", true, BRError()));
    online.Events()->ProcessQueue();
    chain.Start();

    EXPECT_TRUE(chain.Update());
    EXPECT_EQ(Profile()->Medallions, 99u);
    EXPECT_FALSE(online.LocalText("acct/OldProfile.save").empty()) << "the save it replaced is kept";
}

TEST_F(UserContextSwitchTest, AMissingReceivedFileOfTheLastDownloadIsLoggedAndChangesNothing)
{
    PutFolderSave(12);
    AwaitFetch(CDownloadedSave::kAttempts);
    UserContextSwitch chain(online.bag.get());
    CCaptureLog log;
    online.Events()->QueueEvent(std::make_unique<ProfileDownloadCompleted>("dl", "Gone.save", true, BRError()));
    online.Events()->ProcessQueue();
    chain.Start();

    EXPECT_TRUE(chain.Update());
    EXPECT_TRUE(log.HasLineContaining("Failed to open file 'dl/Gone.save'"));
    EXPECT_EQ(Profile()->Medallions, 12u);
}

TEST_F(UserContextSwitchTest, AnOpeningSessionHoldsTheChainUntilTheLoginIsReportedOrTheDeadline)
{
    // The sign-in is under way: its request is out and not yet answered.
    online.Session()->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(&online.steam, nullptr));
    online.Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    BRManager::GetManager()->Update(0.016f);
    ASSERT_EQ(online.Session()->GetState(), BRSessionStateOpening);

    CEventRecorder<CInitialProfileLoadEvent> loaded(*online.Events());
    UserContextSwitch reported(online.bag.get());
    reported.Start();
    EXPECT_FALSE(reported.Update());
    EXPECT_FALSE(reported.Update());

    // The login's report ends the wait, whatever its state.
    online.Events()->QueueEvent(std::make_unique<LoginCompleted>(BRSessionStateClosedLoginFailed, BRError()));
    online.Events()->ProcessQueue();
    EXPECT_TRUE(reported.Update());

    // A chain that hears nothing gives up after its deadline of frame time.
    UserContextSwitch forgotten(online.bag.get());
    forgotten.Start();
    CCaptureLog log;
    EXPECT_FALSE(forgotten.Update());
    AdvanceFrameTime(10.0);
    EXPECT_FALSE(forgotten.Update());
    AdvanceFrameTime(25.0);
    EXPECT_TRUE(forgotten.Update());
    EXPECT_TRUE(log.HasLineContaining("The sign-in did not end within 30 s"));
    EXPECT_EQ(loaded.seen.size(), 2u);

    ASSERT_TRUE(online.RunUntil([&] { return online.logins > 0; }));
}

TEST_F(UserContextSwitchTest, ADownloadThatNeverEndsIsGivenUpAfterItsDeadline)
{
    ASSERT_TRUE(online.SignIn());
    CDownloadedSave::Begin(online.bag.get());
    ASSERT_TRUE(BRFileClient::s_Instance.IsDownloading("Profile.save"));
    UserContextSwitch chain(online.bag.get());
    chain.Start();
    EXPECT_FALSE(chain.Update());
    EXPECT_EQ(chain.GetStepsLeft(), 2u) << "waiting for the download";

    CCaptureLog log;
    AdvanceFrameTime(31.0);
    EXPECT_TRUE(chain.Update());
    EXPECT_TRUE(log.HasLineContaining("The cloud save did not arrive within 30 s"));
}

TEST_F(UserContextSwitchTest, AFailedDownloadIsAskedForAgainAndTheChainWaitsForIt)
{
    ASSERT_TRUE(online.SignIn());
    CPlayerProfileV1* profile = Profile();
    profile->SetDirectory(online.UserID(), eFileLocation_Documents);
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileText(99)));
    AwaitFetch(1);
    UserContextSwitch chain(online.bag.get());
    BRError error;
    error.m_type = BRERROR_HTTP;
    error.m_sTypeText = "HTTP";
    online.Events()->QueueEvent(std::make_unique<ProfileDownloadCompleted>("dl", "Profile.save", false, error));
    online.Events()->ProcessQueue();
    chain.Start();
    EXPECT_FALSE(chain.Update()) << "the download is asked for again";
    EXPECT_EQ(profile->CloudFetch().attempts, 2);
    ASSERT_TRUE(online.RunUntil([&] { return chain.Update(); }));
    EXPECT_EQ(profile->Medallions, 99u);
}
