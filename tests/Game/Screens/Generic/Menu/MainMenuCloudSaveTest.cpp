// The player's progress on a second computer, as the program runs it against the local services
// double: the first computer makes the account from the menu's cloud button and its save holds
// 5,000 medallions; the second computer, holding no save, signs in to the same account from its
// menu and ends with those 5,000 medallions in the live profile, in its saved file and in the cloud.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Game/GameOnTheDouble.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/SceneSearch.h"
#include "tests/services/ServicesDouble.h"

namespace
{
class MainMenuCloudSaveTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        ASSERT_TRUE(PointTheGameAtTheDouble(
            services, {"--server-settings",
                       std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json"}));
    }
    void TearDown() override
    {
        StartedGameTest::TearDown();
        ReleaseTheDouble(services);
    }

    CMainMenuScreen* Menu() { return game->m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }
    CPlayerProfileV1* Profile() { return game->GetGamePointers()->m_pPlayerProfile; }

    // The program started with its main menu, run until the menu is idle.
    void StartComputer()
    {
        Start<CReachable>()->SetReachable();
        game->m_pScreenManager->Load(new CMainMenuScreen(game->GetGamePointers()), new SMainMenuScreenData(), 0.0f,
                                     SCREEN_FLAG_REPLACE_CHILDREN);
        ASSERT_TRUE(StepUntil([this] { Step(); },
                              [this] { return Menu() && Menu()->GetState() == CMainMenuScreen::eMM_Idle; }));
    }
    // The menu's cloud button, as the player presses it; the account's id once the session is open.
    std::string SignInFromTheMenu()
    {
        Menu()->HandleButton("CloudConnect", "");
        const bool open = StepUntil([this] { Step(); },
                                    []
                                    {
                                        BRSession* session = BRSession::GetActiveSession();
                                        return session && session->GetState() == BRSessionStateOpen &&
                                               !session->GetUserDetails().brapiID.empty();
                                    });
        EXPECT_TRUE(open) << "the player was never signed in";
        return open ? BRSession::GetActiveSession()->GetUserDetails().brapiID : std::string();
    }
    // Frames until the uploads and requests the program sent have been answered, and a few more;
    // those frames may start another upload (a merged save is sent back), which is waited for too,
    // since a fetch of a file still being sent is refused.
    void Settle()
    {
        const auto idle = []
        {
            return ServiceRequestsSettled() && BRFileClient::s_Instance.GetImpl() &&
                   BRFileClient::s_Instance.GetImpl()->GetRunningTransferCount() == 0;
        };
        ASSERT_TRUE(StepUntil([this] { Step(); }, idle));
        for (int frame = 0; frame < 40; ++frame)
            Step();
        ASSERT_TRUE(StepUntil([this] { Step(); }, idle));
    }
    // Frames until the online mark has made the signed-in player's profile this session's: a save
    // made before it writes no file and uploads the one before, and a loaded machine brings the
    // mark's answer after Settle's few frames.
    void AwaitTheOnlineMark()
    {
        EXPECT_TRUE(StepUntil([this] { Step(); }, [this] { return Profile() && Profile()->IsValid(); }))
            << "the online mark never made the profile this session's";
        ASSERT_NO_FATAL_FAILURE(Settle());
    }
    // A second computer of the same player: the same platform identity, no save, no session.
    void MoveToAnEmptyComputer()
    {
        Quit();
        BRManager::ResetForTests();
        namespace fs = std::filesystem;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.Path() / "data"))
        {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != "vendor.id" && name != "local_account.key")
                fs::remove(entry.path());
        }
        fs::remove_all(home.Path() / "cache");
    }

    // Headless, textures never finish loading and the screen manager holds the menu back: its
    // frame step, and that of the found-account question over it, are run here.
    void Step()
    {
        Frame(0.05f);
        SGameTime time;
        time.fDeltaTime = 0.05f;
        if (CMainMenuScreen* menu = Menu())
            menu->Process(time);
        if (CExistingAccountPopup* question = FoundAccountQuestion();
            question && question->GetState() != SCREEN_UNLOAD_REQUESTED)
            question->Process(time);
    }
    CExistingAccountPopup* FoundAccountQuestion()
    {
        return game->m_pScreenManager->GetScreenRecursive<CExistingAccountPopup>("ExistingAccountPopup");
    }
    // The account made on a first computer, and a second one started signed out, its platform
    // sign-in present, on a profile new to the tutorial; the account's id once the start-up asked
    // about it and the question is up.
    std::string StartSignedOutWhereTheAccountIsFound()
    {
        EXPECT_NO_FATAL_FAILURE(StartComputer());
        const std::string account = SignInFromTheMenu();
        EXPECT_NO_FATAL_FAILURE(Settle());
        // A match won there publishes the account's battle score, which the question shows.
        Profile()->AddBattleScore(150, "match won");
        Profile()->SetUploadMethod(eUpload_Immediate);
        EXPECT_TRUE(Profile()->Save(game->m_pFileIO, {}));
        EXPECT_NO_FATAL_FAILURE(Settle());
        MoveToAnEmptyComputer();
        EXPECT_NO_FATAL_FAILURE(StartComputer());
        EXPECT_NE(BRSession::GetActiveSession()->GetState(), BRSessionStateOpen);
        EXPECT_FALSE(BRSession::GetActiveSession()->GetLoggedInInterfaceIDs().empty()) << "no platform sign-in";
        const bool asked = StepUntil([this] { Step(); },
                                     [this]
                                     {
                                         CExistingAccountPopup* question = FoundAccountQuestion();
                                         return question && question->GetState() != SCREEN_UNLOAD_REQUESTED;
                                     });
        EXPECT_TRUE(asked) << "the start-up never asked about the found account";
        return asked && !account.empty() ? account : std::string();
    }
    void Answer(const std::string& name)
    {
        CBaseButton* button = FindButtonUnder(FoundAccountQuestion()->GetRoot(), name);
        ASSERT_NE(button, nullptr) << name;
        SButtonCB click;
        click.eMode = BUTTON_MODE_CLICK;
        FoundAccountQuestion()->ButtonPressed(button, click);
    }

    // The account's save as the double holds it, fetched as the program fetches it.
    std::string CloudCopy()
    {
        bool done = false;
        std::string copy;
        const bool started = BRFileClient::s_Instance.Download(
            "Profile.save", BRFILE_PRIVATE,
            [&](bool success, const std::string& folder, const std::string& file, const BRError*)
            {
                done = true;
                CProfileFileStore cache(game->m_pFileIO, eFileLocation_Cache);
                if (success)
                    cache.Read(folder + "/" + file, copy);
            });
        EXPECT_TRUE(started && StepUntil([this] { Step(); }, [&] { return done; })) << "the cloud copy was not fetched";
        return copy;
    }
    std::string SavedFile(const std::string& account)
    {
        std::string bytes;
        CProfileFileStore documents(game->m_pFileIO, eFileLocation_Documents);
        return documents.Read(account + "/Profile.save", bytes) ? bytes : std::string();
    }
    static int64_t MedallionsIn(std::string bytes)
    {
        std::string text;
        if (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text) !=
            LocalDataFormat::Unwrap_Valid)
            text = bytes;
        const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
        return root.is_object() && root.contains("Levels") ? root["Levels"].value("Medallions", int64_t{-1}) : -1;
    }

    struct CReachable : public CStartedGame
    {
        void SetReachable() { m_eReachability = REACH_REACHABLE; }
    };

    CServicesDouble services;
};
} // namespace

TEST_F(MainMenuCloudSaveTest, SigningInFromTheMenuOfAnEmptyComputerBringsTheCloudSave)
{
    // The first computer: the account is made from the menu, and its save grows to 5,000.
    ASSERT_NO_FATAL_FAILURE(StartComputer());
    const std::string account = SignInFromTheMenu();
    ASSERT_FALSE(account.empty());
    ASSERT_NO_FATAL_FAILURE(AwaitTheOnlineMark());
    Profile()->Medallions = 5000;
    Profile()->SetUploadMethod(eUpload_Immediate);
    ASSERT_TRUE(Profile()->Save(game->m_pFileIO, {}));
    ASSERT_NO_FATAL_FAILURE(Settle());
    ASSERT_EQ(MedallionsIn(CloudCopy()), 5000);

    // The second computer holds no save; its player signs in from the menu.
    MoveToAnEmptyComputer();
    ASSERT_NO_FATAL_FAILURE(StartComputer());
    EXPECT_NE(BRSession::GetActiveSession()->GetState(), BRSessionStateOpen);
    EXPECT_EQ(SignInFromTheMenu(), account);
    ASSERT_NO_FATAL_FAILURE(AwaitTheOnlineMark());

    EXPECT_EQ(Profile()->Medallions, 5000u);
    EXPECT_EQ(MedallionsIn(SavedFile(account)), 5000);
    EXPECT_EQ(MedallionsIn(CloudCopy()), 5000);
}

TEST_F(MainMenuCloudSaveTest, ASignedOutStartThatFindsThePlayersAccountAsksAndYesSignsInToIt)
{
    const std::string account = StartSignedOutWhereTheAccountIsFound();
    ASSERT_FALSE(account.empty());
    EXPECT_EQ(FoundAccountQuestion()->GetAccountID(), account);
    EXPECT_EQ(FoundAccountQuestion()->GetProvider().rfind("steam_", 0), 0u) << FoundAccountQuestion()->GetProvider();

    ASSERT_NO_FATAL_FAILURE(Answer("Yes"));
    const bool open = StepUntil([this] { Step(); },
                                [&account]
                                {
                                    BRSession* session = BRSession::GetActiveSession();
                                    return session && session->GetState() == BRSessionStateOpen &&
                                           session->GetUserDetails().brapiID == account;
                                });
    EXPECT_TRUE(open) << "YES did not sign in to the found account";
    EXPECT_TRUE(
        StepUntil([this] { Step(); }, [this]
                  { return !FoundAccountQuestion() || FoundAccountQuestion()->GetSubState() == SUBSTATE_HIDING; }))
        << "the question stayed after the login";
}

TEST_F(MainMenuCloudSaveTest, ASignedOutStartThatFindsThePlayersAccountAsksAndNoKeepsThePlayerSignedOut)
{
    const std::string account = StartSignedOutWhereTheAccountIsFound();
    ASSERT_FALSE(account.empty());

    ASSERT_NO_FATAL_FAILURE(Answer("No"));
    EXPECT_EQ(FoundAccountQuestion()->GetSubState(), SUBSTATE_HIDING);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_NE(BRSession::GetActiveSession()->GetState(), BRSessionStateOpen) << "NO signed in";
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("BRLoginInputBlockingScreen"), nullptr);
}
