// test-labels: threads
// A sign-in from the menu on a machine holding no save of the account, against the local
// services double: the account's cloud save becomes the live profile before anything is saved,
// so the fresh stand-in never goes up over it; and an upload that meets another device's copy
// asks the player instead of settling it.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Events/ProfileUploadConflicted.h"
#include "Game/Application/Online/LoginCallback.h"
#include "Game/Objects/Profile/DownloadedSave.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/Profile/UploadConflictCallback.h"
#include "Game/Screens/Generic/Menu/Account/MenuCloudSaveReactions.h"
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"

namespace
{
class MenuCloudSaveReactionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty machine: no save anywhere.
        ASSERT_TRUE(online.Start());
        ASSERT_TRUE(online.SignIn());
        screens = std::make_unique<CScreenManager>(online.bag.get());
        online.bag->m_pScreenManager = screens.get();
        menu = new CQuibsBaseScreen("Menu", online.bag.get());
        screens->Load(menu, nullptr, 0, 0);
        reactions = std::make_unique<CMenuCloudSaveReactions>(
            online.bag.get(), menu, [this] { ++refreshes; }, [this] { ++waitersHidden; });
    }
    void TearDown() override
    {
        online.bag->m_pScreenManager = nullptr;
        reactions.reset();
        screens.reset();
    }

    CPlayerProfileV1* Profile() { return online.Profile(); }
    CBaseFileIO* Files() { return online.world.m_pFileIO.get(); }
    std::string Account() { return online.UserID(); }

    std::string ProfileTextWithMedallions(uint64_t medallions)
    {
        CPlayerProfileV1 other(*Profile());
        other.CanSave = false;
        other.Medallions = medallions;
        nlohmann::ordered_json root;
        EXPECT_TRUE(other.BuildJSON(root));
        return root.dump();
    }
    static int64_t MedallionsIn(const std::string& bytes)
    {
        const nlohmann::json root = nlohmann::json::parse(LocalDataFormatText(bytes), nullptr, false);
        return root.is_object() ? root["Levels"]["Medallions"].get<int64_t>() : -1;
    }

    // What the menu does around a sign-in: the login's save request with the menu's conflict
    // callback, then the online mark's save once the record is this session's.
    void MenuSavesAfterTheLogin()
    {
        Profile()->SetUploadMethod(eUpload_Immediate);
        Profile()->Save(Files(), UploadConflictCallback(online.bag.get()));
        Profile()->Validate();
        Profile()->Save(Files(), {});
    }
    // A save the menu asks for, waited for until its upload ends or conflicts.
    void MenuSaveRequest()
    {
        CEventRecorder<ProfileUploadCompleted> completed(*online.Events());
        online.world.NextSecond();
        Profile()->SetUploadMethod(eUpload_Immediate);
        EXPECT_TRUE(Profile()->Save(Files(), UploadConflictCallback(online.bag.get())));
        EXPECT_TRUE(online.RunUntil([&] { return !completed.seen.empty() || Popup() != nullptr; }));
    }
    // The next n signed replies of the double fail with status 503 (0: none).
    void FailSignedReplies(int n)
    {
        httplib::Client client("127.0.0.1", online.services.HttpPort());
        auto result = client.Post("/_double/faults", nlohmann::json{{"httpStatus", 503}, {"httpStatusCount", n}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }
    // How many message popups are open.
    size_t Alerts()
    {
        std::list<CBaseScreen*> open;
        screens->GetScreenListRecursive(open);
        size_t alerts = 0;
        for (CBaseScreen* screen : open)
            alerts += screen->GetName() == "AlertScreen" ? 1 : 0;
        return alerts;
    }
    CSaveDataScreen* Popup()
    {
        std::list<CBaseScreen*> open;
        screens->GetScreenListRecursive(open);
        for (CBaseScreen* screen : open)
        {
            if (auto* popup = dynamic_cast<CSaveDataScreen*>(screen))
                return popup;
        }
        return nullptr;
    }

    CProfileServicesWorld online;
    std::unique_ptr<CScreenManager> screens;
    CQuibsBaseScreen* menu = nullptr; // owned by the screen manager
    std::unique_ptr<CMenuCloudSaveReactions> reactions;
    int refreshes = 0;
    int waitersHidden = 0;
};
} // namespace

TEST_F(MenuCloudSaveReactionsTest, ASignInOnAnEmptyMachineEndsWithTheCloudSaveEverywhere)
{
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(5000)));
    CEventRecorder<CAcceptedServerSaveEvent> accepted(*online.Events());

    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    // The record is a stand-in until the cloud save arrives: the menu's saves write nothing.
    EXPECT_TRUE(Profile()->IsAwaitingCloudCopy());
    MenuSavesAfterTheLogin();
    EXPECT_TRUE(online.LocalText(Account() + "/Profile.save").empty());

    ASSERT_TRUE(online.RunUntil([&] { return !Profile()->IsAwaitingCloudCopy(); }));
    EXPECT_EQ(Profile()->Medallions, 5000u);
    EXPECT_EQ(accepted.seen.size(), 1u);
    EXPECT_EQ(refreshes, 1);

    // The deferred save and the next upload carry the account's progress.
    MenuSaveRequest();
    for (int frame = 0; frame < 10; ++frame)
        online.Frame();
    EXPECT_EQ(Popup(), nullptr) << "the taken cloud copy is no conflict";
    EXPECT_EQ(Profile()->Medallions, 5000u);
    EXPECT_EQ(MedallionsIn(online.LocalText(Account() + "/Profile.save")), 5000);
    EXPECT_EQ(MedallionsIn(online.ServerCopy("Profile.save")), 5000);
}

TEST_F(MenuCloudSaveReactionsTest, AnAccountWithoutACloudSaveKeepsItsFreshProfile)
{
    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    ASSERT_TRUE(online.RunUntil([&] { return !Profile()->IsAwaitingCloudCopy(); }));
    Profile()->Validate();
    Profile()->Medallions = 12;
    MenuSaveRequest();
    EXPECT_EQ(MedallionsIn(online.ServerCopy("Profile.save")), 12);
}

TEST_F(MenuCloudSaveReactionsTest, AnUploadThatMeetsAnotherDevicesCopyAsksThePlayer)
{
    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    ASSERT_TRUE(online.RunUntil([&] { return !Profile()->IsAwaitingCloudCopy(); }));
    Profile()->Validate();
    Profile()->Medallions = 5;
    MenuSaveRequest();
    ASSERT_EQ(MedallionsIn(online.ServerCopy("Profile.save")), 5);

    // Another device of the account saved more progress since.
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(77)));
    Profile()->Medallions = 6;
    MenuSaveRequest();

    // Neither copy replaced the other: the player is asked.
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(waitersHidden, 1);
    EXPECT_EQ(Profile()->Medallions, 6u);

    // The player takes the cloud copy: it is the profile and the save on the device.
    for (const char* name : {"UseCloud", "ConfirmYes"})
    {
        CSpriteButton button(nullptr, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        Popup()->ButtonPressed(&button, click);
    }
    for (int frame = 0; frame < 10; ++frame)
        online.Frame();
    EXPECT_EQ(Profile()->Medallions, 77u);
    EXPECT_EQ(MedallionsIn(online.LocalText(Account() + "/Profile.save")), 77);
    EXPECT_EQ(MedallionsIn(online.ServerCopy("Profile.save")), 77);
}

TEST_F(MenuCloudSaveReactionsTest, OnlyACloudCopyOfMoreThanFourBytesIsOfferedToThePlayer)
{
    struct SCase
    {
        const char* copy;
        bool asked;
    };
    const SCase cases[] = {
        {"", false},     // nothing kept: the local save goes up
        {"{}  ", false}, // four bytes count as no copy
        {"{ } ", false},
        {"{ }  ", true}, // five bytes are a copy the player chooses about
    };
    CProfileFileStore cache(Files(), eFileLocation_Cache);
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::string("copy '") + row.copy + "'");
        if (*row.copy)
            ASSERT_TRUE(cache.WriteReplacing("conflict/Profile.save", row.copy, false).Succeeded());
        else
            cache.Remove("conflict/Profile.save");
        std::vector<int> answers;
        bool handled = false;
        ProfileUploadConflicted conflict("conflict", "Profile.save",
                                         [&answers](int answer) { answers.push_back(answer); });
        reactions->HandleEvent(&conflict, handled);
        if (row.asked)
        {
            EXPECT_NE(Popup(), nullptr);
            EXPECT_TRUE(answers.empty()) << "the popup answers once the player has chosen";
        }
        else
        {
            EXPECT_EQ(Popup(), nullptr);
            EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_KEEP_LOCAL});
        }
    }
}

TEST_F(MenuCloudSaveReactionsTest, AFailedCloudDownloadIsAskedForAgainAndTaken)
{
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(5000)));
    // The first two downloads fail on the way: the third brings the cloud save.
    FailSignedReplies(2);
    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    ASSERT_TRUE(online.RunUntil([&] { return !Profile()->IsAwaitingCloudCopy(); }));
    EXPECT_EQ(Profile()->CloudFetch().attempts, 3);
    EXPECT_EQ(Profile()->Medallions, 5000u);
    EXPECT_FALSE(Profile()->AreCloudUploadsHeld());
    EXPECT_EQ(Alerts(), 0u);
}

TEST_F(MenuCloudSaveReactionsTest, ACloudSaveThatNeverArrivesEndsTheWaitWithAWordAndKeepsTheRunAndTheCloudCopy)
{
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(5000)));
    struct SCase
    {
        const char* what;
        int failures;       // signed replies that fail
        double waitSeconds; // frame time that passes before the next download's answer
    };
    const SCase cases[] = {
        {"every attempt fails", 50, 0.0},
        {"the deadline passes between attempts", 1, CDownloadedSave::kDeadlineSeconds + 1.0},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CProfileFileStore(Files(), eFileLocation_Documents).Remove(Account() + "/Profile.save");
        CProfileFileStore(Files(), eFileLocation_Documents).Remove(Account() + "/" + CDownloadedSave::kNotFetchedMark);
        Profile()->SetDirectory("", eFileLocation_Documents);
        CApp::m_gameTime.dTotalTime = 100.0;
        const size_t alertsBefore = Alerts();
        FailSignedReplies(row.failures);
        LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
        // The player plays on while the stand-in waits.
        Profile()->Medallions = 3;
        CApp::m_gameTime.dTotalTime += row.waitSeconds;
        ASSERT_TRUE(online.RunUntil([&] { return !Profile()->IsAwaitingCloudCopy(); }));
        FailSignedReplies(0);

        // The wait ended with a word to the player.
        EXPECT_EQ(Alerts(), alertsBefore + 1);
        EXPECT_TRUE(Profile()->AreCloudUploadsHeld());
        EXPECT_FALSE(online.LocalText(Account() + "/" + CDownloadedSave::kNotFetchedMark).empty());

        // What the run earned is saved here; nothing replaces the cloud copy.
        MenuSavesAfterTheLogin();
        online.world.NextSecond();
        Profile()->Medallions = 4;
        Profile()->SetUploadMethod(eUpload_Immediate);
        EXPECT_TRUE(Profile()->Save(Files(), UploadConflictCallback(online.bag.get())));
        EXPECT_FALSE(Profile()->UploadToCloud(true, UploadConflictCallback(online.bag.get())));
        for (int frame = 0; frame < 10; ++frame)
            online.Frame();
        EXPECT_EQ(MedallionsIn(online.LocalText(Account() + "/Profile.save")), 4);
        EXPECT_EQ(MedallionsIn(online.ServerCopy("Profile.save")), 5000);
        EXPECT_EQ(refreshes, 0) << "no server save was taken";
    }
    CApp::m_gameTime.dTotalTime = 0.0;
}

TEST_F(MenuCloudSaveReactionsTest, TheNextSignInFetchesTheCloudSaveAgainAndThePlayerChooses)
{
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(5000)));
    FailSignedReplies(50);
    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    ASSERT_TRUE(online.RunUntil([&] { return !Profile()->IsAwaitingCloudCopy(); }));
    FailSignedReplies(0);
    Profile()->Validate();
    Profile()->Medallions = 4;
    online.world.NextSecond();
    Profile()->SetUploadMethod(eUpload_Buffered);
    Profile()->Save(Files(), {});

    // The next start: the folder holds this computer's record and the mark.
    Profile()->SetDirectory("", eFileLocation_Documents);
    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    EXPECT_FALSE(Profile()->IsAwaitingCloudCopy()) << "the record kept here is live";
    EXPECT_EQ(Profile()->Medallions, 4u);
    ASSERT_TRUE(online.RunUntil([&] { return Popup() != nullptr; }));
    EXPECT_TRUE(Profile()->AreCloudUploadsHeld()) << "nothing goes up before the player has chosen";

    // The player takes the cloud copy.
    for (const char* name : {"UseCloud", "ConfirmYes"})
    {
        CSpriteButton button(nullptr, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        Popup()->ButtonPressed(&button, click);
    }
    for (int frame = 0; frame < 10; ++frame)
        online.Frame();
    EXPECT_EQ(Profile()->Medallions, 5000u);
    EXPECT_FALSE(Profile()->AreCloudUploadsHeld());
    EXPECT_TRUE(online.LocalText(Account() + "/" + CDownloadedSave::kNotFetchedMark).empty());
    EXPECT_EQ(MedallionsIn(online.LocalText(Account() + "/Profile.save")), 5000);
}

TEST_F(MenuCloudSaveReactionsTest, ADownloadStillOnItsWayAtTheDeadlineEndsTheWaitAndALateCopyIsOffered)
{
    ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(5000)));
    httplib::Client client("127.0.0.1", online.services.HttpPort());
    ASSERT_TRUE(client.Post("/_double/faults", nlohmann::json{{"delayMs", 1500}}.dump(), "application/json"));
    CApp::m_gameTime.dTotalTime = 100.0;
    LoginCallback(online.bag.get())(BRSession::GetActiveSession(), BRSessionStateOpen, BRError());
    ASSERT_TRUE(Profile()->IsAwaitingCloudCopy());

    // The menu's frames: nothing before the deadline, the end of the wait after it.
    reactions->Process();
    EXPECT_TRUE(Profile()->IsAwaitingCloudCopy());
    CApp::m_gameTime.dTotalTime += CDownloadedSave::kDeadlineSeconds + 1.0;
    reactions->Process();
    EXPECT_FALSE(Profile()->IsAwaitingCloudCopy());
    EXPECT_TRUE(Profile()->AreCloudUploadsHeld());
    EXPECT_EQ(Alerts(), 1u);

    // The copy arrives after all: the player chooses; nothing is taken unasked.
    ASSERT_TRUE(online.RunUntil([&] { return Popup() != nullptr; }));
    ASSERT_TRUE(client.Post("/_double/faults", nlohmann::json{{"delayMs", 0}}.dump(), "application/json"));
    EXPECT_NE(Profile()->Medallions, 5000u);
    EXPECT_TRUE(Profile()->AreCloudUploadsHeld());
    CApp::m_gameTime.dTotalTime = 0.0;
}
