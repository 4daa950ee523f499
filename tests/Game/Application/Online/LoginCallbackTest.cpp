// test-labels: threads
// The session's state callback against the local services double: a signed-in player's profile
// moves into the account's own folder, a new account takes the device's signed-out save, an
// existing one fetches its cloud save, and ids and tokens that cannot be trusted change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Application/Online/LoginCallback.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"

namespace
{
class LoginCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(online.Start());
        // The signed-out save at the root, as a first start leaves it.
        Profile()->Medallions = 31;
        online.world.NextSecond();
        ASSERT_TRUE(Profile()->Save(online.world.m_pFileIO.get(), nullptr));
        rootSave = online.LocalText("Profile.save");
        ASSERT_FALSE(rootSave.empty());
        ASSERT_TRUE(online.SignIn());
        ASSERT_TRUE(BRSession::GetActiveSession()->GetAccessToken().IsHeld());
    }

    CPlayerProfileV1* Profile() { return online.Profile(); }
    std::string Account() { return online.UserID(); }
    bool Exists(const std::string& name)
    {
        CProfileFileStore documents(online.world.m_pFileIO.get(), eFileLocation_Documents);
        return documents.Exists(name);
    }
    void WriteDocument(const std::string& name, const std::string& bytes)
    {
        CProfileFileStore documents(online.world.m_pFileIO.get(), eFileLocation_Documents);
        ASSERT_TRUE(documents.WriteReplacing(name, bytes, true).Succeeded());
    }
    // Reports the state as the session would and answers the state the queue announced.
    BRSessionState Report(BRSessionState state)
    {
        CEventRecorder<LoginCompleted> announced(*online.Events());
        LoginCallback(online.bag.get())(BRSession::GetActiveSession(), state, BRError());
        EXPECT_TRUE(announced.seen.empty()) << "announced through the queue, not at once";
        online.Events()->ProcessQueue();
        EXPECT_EQ(announced.seen.size(), 1u);
        return announced.seen.empty() ? BRSessionStateOpening : announced.seen.back().m_eState;
    }
    bool Downloading() { return BRFileClient::s_Instance.IsDownloading("Profile.save"); }

    CProfileServicesWorld online;
    std::string rootSave;
};
} // namespace

TEST_F(LoginCallbackTest, ANewAccountTakesTheSignedOutSaveIntoItsOwnFolder)
{
    WriteDocument("TempProfile.save", "partial");
    WriteDocument("OldProfile.save", rootSave);

    EXPECT_EQ(Report(BRSessionStateOpenNewUser), BRSessionStateOpenNewUser);

    EXPECT_EQ(Profile()->Directory, Account());
    EXPECT_EQ(online.LocalText(Account() + "/Profile.save"), rootSave);
    EXPECT_FALSE(Exists("Profile.save"));
    EXPECT_FALSE(Exists("TempProfile.save"));
    EXPECT_FALSE(Exists("OldProfile.save"));
    EXPECT_FALSE(Downloading()) << "a new account has no cloud save to fetch";
    // The record in memory is the account folder's, read back.
    EXPECT_EQ(Profile()->Medallions, 31u);
}

TEST_F(LoginCallbackTest, AnAccountWithItsOwnSaveKeepsItAndTheRootSaveStaysAsASwitch)
{
    // The account's own save, another copy of a readable profile.
    const std::string own = rootSave;
    WriteDocument(Account() + "/Profile.save", own);

    EXPECT_EQ(Report(BRSessionStateOpen), BRSessionStateSwitched);

    EXPECT_EQ(online.LocalText("Profile.save"), rootSave);
    EXPECT_EQ(online.LocalText(Account() + "/Profile.save"), own);
    EXPECT_FALSE(Downloading());
}

TEST_F(LoginCallbackTest, AnExistingAccountWithAnEmptyFolderFetchesItsCloudSaveAndLeavesTheRootSave)
{
    CEventRecorder<ProfileDownloadCompleted> downloaded(*online.Events());

    EXPECT_EQ(Report(BRSessionStateOpen), BRSessionStateOpen);

    // Another account's progress is never given to it without being asked.
    EXPECT_EQ(online.LocalText("Profile.save"), rootSave);
    EXPECT_FALSE(Exists(Account() + "/Profile.save"));
    EXPECT_TRUE(Downloading());
    ASSERT_TRUE(online.RunUntil([&] { return !downloaded.seen.empty(); }));
    EXPECT_EQ(downloaded.seen[0].m_sFile.rfind("Profile.save", 0), 0u);
}

TEST_F(LoginCallbackTest, ASwitchToAnAccountWithoutALocalSaveFetchesItWithoutCopying)
{
    EXPECT_EQ(Report(BRSessionStateSwitched), BRSessionStateSwitched);
    EXPECT_TRUE(Downloading());
    EXPECT_FALSE(Exists(Account() + "/Profile.save"));
    EXPECT_EQ(online.LocalText("Profile.save"), rootSave);
}

TEST_F(LoginCallbackTest, AnAccountIdThatIsNotOneSafeFolderNameIsRefused)
{
    struct SCase
    {
        const char* id;
        bool safe;
    };
    const SCase cases[] = {
        {"../x", false}, {"..", false},      {".", false},   {"a/b", false},        {"a\\b", false},
        {"", false},     {".hidden", false}, {"a b", false}, {"5f3e-0A_b.c", true}, {"player-1", true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LoginCallback::IsSafeAccountFolder(c.id), c.safe) << c.id;
    EXPECT_FALSE(LoginCallback::IsSafeAccountFolder(std::string(129, 'a')));

    BRResponseUser user = BRSession::GetActiveSession()->GetUserDetails();
    user.brapiID = "../x";
    BRSession::GetActiveSession()->SetUserDetails(user);

    EXPECT_EQ(Report(BRSessionStateOpenNewUser), BRSessionStateClosedLoginFailed);
    EXPECT_EQ(Profile()->Directory, "");
    EXPECT_EQ(online.LocalText("Profile.save"), rootSave);
    const std::filesystem::path outside =
        std::filesystem::path(online.world.DocumentPath("Profile.save")).parent_path().parent_path() / "x";
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(Downloading());
}

TEST_F(LoginCallbackTest, ASignedInStateWithoutATokenIsAFailedLoginThatMovesNothing)
{
    BRSession::GetActiveSession()->StoreAccessToken(BRAccessToken());

    EXPECT_EQ(Report(BRSessionStateOpenNewUser), BRSessionStateClosedLoginFailed);

    EXPECT_EQ(Profile()->Directory, "");
    EXPECT_EQ(online.LocalText("Profile.save"), rootSave);
    EXPECT_FALSE(Exists(Account() + "/Profile.save"));
}

TEST_F(LoginCallbackTest, TheProfileGoesBackToTheRootOnSignOutAndOnAFailureOnlyWithoutAToken)
{
    // How the session's token stands when the state is reported.
    enum class EToken
    {
        Held,
        ExpiryZero,
        NoSessionId
    };
    struct SCase
    {
        BRSessionState state;
        EToken token;
        bool cleared;
    };
    const SCase cases[] = {
        {BRSessionStateClosed, EToken::Held, true},
        {BRSessionStateClosedLoginFailed, EToken::Held, false},
        {BRSessionStateClosedLoginFailed, EToken::ExpiryZero, true},
        {BRSessionStateClosedLoginFailed, EToken::NoSessionId, true},
        {BRSessionStateOpening, EToken::ExpiryZero, false},
        {BRSessionStateNoChange, EToken::ExpiryZero, false},
    };
    const BRAccessToken held = BRSession::GetActiveSession()->GetAccessToken();
    for (const SCase& c : cases)
    {
        Profile()->SetDirectory("acct", eFileLocation_Documents);
        BRAccessToken token = held;
        if (c.token == EToken::ExpiryZero)
            token.expires = 0;
        if (c.token == EToken::NoSessionId)
            token.sessionID.clear();
        BRSession::GetActiveSession()->StoreAccessToken(token);

        EXPECT_EQ(Report(c.state), c.state);
        EXPECT_EQ(Profile()->Directory, c.cleared ? "" : "acct")
            << "state " << c.state << ", token case " << static_cast<int>(c.token);
    }
    BRSession::GetActiveSession()->StoreAccessToken(held);
}
