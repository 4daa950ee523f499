// test-labels: threads
// A sign-in from the menu on a machine holding no save of the account, against the local
// services double: the account's cloud save becomes the live profile before anything is saved,
// so the fresh stand-in never goes up over it; and an upload that meets another device's copy
// asks the player instead of settling it.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/LoginCallback.h"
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
        menu = new CQuibsBaseScreen("Menu", online.bag.get());
        screens->Load(menu, nullptr, 0, 0);
        reactions = std::make_unique<CMenuCloudSaveReactions>(
            online.bag.get(), menu, [this] { ++refreshes; }, [this] { ++waitersHidden; });
    }
    void TearDown() override
    {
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
