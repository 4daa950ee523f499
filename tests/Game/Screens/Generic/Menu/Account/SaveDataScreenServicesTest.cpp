// test-labels: threads
// The save-conflict popup over a real conflict: the player's upload meets another device's copy
// on the local services double, the file client asks, the popup opens over the downloaded copy,
// and taking the cloud copy makes it the save on the device.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"

namespace
{
class SaveDataScreenServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(online.Start());
        ASSERT_TRUE(online.SignIn());
        screens = std::make_unique<CScreenManager>(online.bag.get());
        menu = new CQuibsBaseScreen("Menu", online.bag.get());
        screens->Load(menu, nullptr, 0, 0);

        // The first save goes up without a conflict.
        Profile()->Medallions = 5;
        ASSERT_TRUE(SaveAndUpload(nullptr).m_bSuccess);
        // Another device of the account saved more progress since.
        ASSERT_TRUE(online.SetServerCopy("Profile.save", ProfileTextWithMedallions(77)));
        Profile()->Medallions = 6;
    }
    void TearDown() override
    {
        popup = nullptr;
        screens.reset();
    }

    CPlayerProfileV1* Profile() { return online.Profile(); }

    std::string ProfileTextWithMedallions(uint64_t medallions)
    {
        CPlayerProfileV1 other(*Profile());
        other.CanSave = false;
        other.Medallions = medallions;
        nlohmann::ordered_json root;
        EXPECT_TRUE(other.BuildJSON(root));
        return root.dump();
    }

    // Saves as a new second with a buffered upload, and waits until an upload has ended.
    ProfileUploadCompleted SaveAndUpload(BRFileClientConflictCallback_t conflict)
    {
        CEventRecorder<ProfileUploadCompleted> completed(*online.Events());
        online.world.NextSecond();
        Profile()->SetUploadMethod(eUpload_Buffered);
        EXPECT_TRUE(Profile()->Save(online.world.m_pFileIO.get(), std::move(conflict)));
        EXPECT_TRUE(online.RunUntil([&] { return !completed.seen.empty() || popup != nullptr; }));
        return completed.seen.empty() ? ProfileUploadCompleted("", false, BRError()) : completed.seen.back();
    }

    // The conflict callback the main menu gives: the popup over the downloaded copy.
    BRFileClientConflictCallback_t OpenPopupOnConflict()
    {
        return [this](const std::string& folder, const std::string& /*local*/, const std::string& server,
                      std::function<void(int)> resolver)
        {
            data = std::make_unique<SCloudProfileAvailableData>(folder, server, eFileLocation_Cache,
                                                                [this, resolver](int answer)
                                                                {
                                                                    answers.push_back(answer);
                                                                    resolver(answer);
                                                                });
            CQuibsBaseScreen* screen = GetScreenForParadigm("SaveDataScreen", UIParadigm_Tablet, online.bag.get());
            popup = dynamic_cast<CSaveDataScreen*>(screen);
            menu->Load(screen, data.get(), -10, 0);
            screen->Show();
            screen->Process(SGameTime());
        };
    }

    void Press(const std::string& name)
    {
        CSpriteButton button(nullptr, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        popup->ButtonPressed(&button, click);
    }

    CProfileServicesWorld online;
    std::unique_ptr<CScreenManager> screens;
    CQuibsBaseScreen* menu = nullptr; // owned by the screen manager
    CSaveDataScreen* popup = nullptr; // owned by the menu
    std::unique_ptr<SCloudProfileAvailableData> data;
    std::vector<int> answers;
};
} // namespace

TEST_F(SaveDataScreenServicesTest, TakingTheCloudCopyMakesItTheLocalSave)
{
    SaveAndUpload(OpenPopupOnConflict());
    ASSERT_NE(popup, nullptr);

    Press("UseCloud");
    Press("ConfirmYes");
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_TAKE_SERVER});
    EXPECT_EQ(Profile()->Medallions, 77u);
    EXPECT_EQ(online.game.restarts, 1);
    for (int frame = 0; frame < 10; ++frame)
        online.Frame();

    const nlohmann::json local =
        nlohmann::json::parse(LocalDataFormatText(online.LocalText("Profile.save")), nullptr, false);
    ASSERT_TRUE(local.is_object());
    EXPECT_EQ(local["Levels"]["Medallions"], 77);
    // The save given up is kept as the previous file.
    const nlohmann::json previous =
        nlohmann::json::parse(LocalDataFormatText(online.LocalText("OldProfile.save")), nullptr, false);
    ASSERT_TRUE(previous.is_object());
    EXPECT_EQ(previous["Levels"]["Medallions"], 6);
}

TEST_F(SaveDataScreenServicesTest, KeepingTheLocalSaveUploadsItOverTheCloudCopy)
{
    SaveAndUpload(OpenPopupOnConflict());
    ASSERT_NE(popup, nullptr);

    CEventRecorder<ProfileUploadCompleted> completed(*online.Events());
    Press("UseLocal");
    Press("ConfirmYes");
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_KEEP_LOCAL});
    // The conflicted upload goes on with the local copy; the popup's own buffered save waits behind
    // it and goes up after it.
    ASSERT_TRUE(online.RunUntil([&] { return completed.seen.size() >= 2; })) << completed.seen.size();
    EXPECT_TRUE(completed.seen[0].m_bSuccess);
    EXPECT_TRUE(completed.seen[1].m_bSuccess);
    EXPECT_EQ(Profile()->Medallions, 6u);
    // The menu starts again over the kept save.
    EXPECT_EQ(online.game.restarts, 1);

    const std::string copy = online.ServerCopy("Profile.save");
    const nlohmann::json server = nlohmann::json::parse(LocalDataFormatText(copy), nullptr, false);
    ASSERT_TRUE(server.is_object()) << copy.size() << " bytes";
    EXPECT_EQ(server["Levels"]["Medallions"], 6);
}

TEST_F(SaveDataScreenServicesTest, APopupRemovedUnansweredEndsTheUploadUnresolvedAndTheNextSaveAsksAgain)
{
    SaveAndUpload(OpenPopupOnConflict());
    ASSERT_NE(popup, nullptr);
    const std::string localBefore = online.LocalText("Profile.save");

    // The menu starts again under the popup, as a sign-out or a reconnect restarts it.
    CEventRecorder<ProfileUploadCompleted> completed(*online.Events());
    menu = new CQuibsBaseScreen("Menu", online.bag.get());
    screens->Load(menu, nullptr, 0, SCREEN_FLAG_REPLACE_CHILDREN);
    popup = nullptr;
    ASSERT_TRUE(online.RunUntil(
        [&]
        {
            screens->_ProcessVector(SGameTime());
            screens->_Cleanup();
            return !completed.seen.empty();
        }));
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_UNRESOLVED});
    // The file client's report of a transfer that ended in an error is the error.
    EXPECT_EQ(completed.seen[0].m_Error.m_type, BRERROR_CONFLICT);
    EXPECT_EQ(completed.seen[0].m_Error.m_sReason, "File conflict has not been resolved");
    EXPECT_EQ(online.Client()->GetRunningTransferCount(), 0u);
    // Nothing was overwritten here.
    EXPECT_EQ(online.LocalText("Profile.save"), localBefore);
    EXPECT_EQ(Profile()->Medallions, 6u);
    EXPECT_EQ(online.game.restarts, 0);

    // The next save meets the same conflict and asks again, over the other device's copy, which
    // the services still hold.
    answers.clear();
    SaveAndUpload(OpenPopupOnConflict());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSaveInfo(SAVE_TYPE_CLOUD).medallions, 77u);
    Press("UseLocal");
    Press("ConfirmYes");
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_KEEP_LOCAL});
}
