// The main menu's roads, headless over the shipped pack: each action reached from the idle menu is
// pressed through the screens on its way, what it ends on is seen running, and the keys a player
// has (the back key, Return for a question's YES) lead back to the idle menu with nothing left
// over it.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "tests/Game/Screens/Generic/Menu/LiveChallenge.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace MainMenuRoads
{
constexpr int32_t kTutorialPlayed = 0x08000000;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames a road may take to open or to close: the menu's slides take under two seconds.
constexpr int kRoadFrames = 300;
constexpr int kLeavePresses = 6;

// What a road sets up over the idle menu before its press.
void NoPreparation(CMainMenuScreen&) {}
void WithACrossPromotion(CMainMenuScreen& menu)
{
    menu.SetCrossPromoLink("https://promo.example.invalid/keshb");
}

// One road: the menu's action, the buttons pressed on the way, what it ends on, and how the
// player leaves it.
struct SRoad
{
    const char* name;
    const char* button;
    // The screen the road ends on, running; null for an action that opens nothing here.
    const char* opens;
    // Presses on the screens on the way, "Screen:Button" each, in order.
    std::vector<const char*> through = {};
    void (*prepare)(CMainMenuScreen&) = NoPreparation;
    // A line the road logs, where it opens nothing.
    const char* logs = nullptr;
    // The keys the player presses in turn to leave; none where the road ends in a match.
    std::vector<eSpecialKeyCodes> leaveKeys = {SPECIAL_KEY_ESCAPE};
};

const SRoad kRoads[] = {
    {"QuickPlay", "QuickPlay", "SelectPlayScreen"},
    {"PlayWithFriends", "PlayWithFriends", "PlayWithFriendsScreen"},
    {"Tournaments", "Tournaments", "SignInPopup"},
    {"Lumo", "Lumo", "ReplaySelectScreen"},
    {"PowersTowersQuibsMenu", "PowersTowersQuibsMenu", "PowersTowersQuibsMenuScreen"},
    {"Store", "Store", "StoreScreen"},
    {"Settings", "Settings", "SettingsScreen"},
    {"Leaderboards", "Leaderboards", "LeaderboardScreen"},
    {"Guilds", "Guilds", "GuildTOCScreen"},
    {"Quit", "Quit", "ConfirmationScreen"},
    {"EventsPanel", "EventsPanel", "EventsPanelPopup"},
    {"Achievements", "Achievements", "AchievementScreen"},
    {"OpenHallOfFame", "OpenHallOfFame", "TournamentOpenHallOfFameScreen"},
    {"ChangeLog", "ChangeLog", "AlertScreen"},
    // No services here: the sign-in says it cannot reach them.
    {"CloudConnect", "CloudConnect", "AlertScreen"},
    {"CrossPromo", "CrossPromo", nullptr, {}, WithACrossPromotion, "promo.example.invalid/keshb"},
    {"RazeviChallenge", "RazeviChallenge", "ChallengePopUp", {}, LoadALiveChallenge},
    {"BattleSchool", "QuickPlay", "TrainingScreen", {"SelectPlayScreen:TrainingScreen"}},
    // The tutorial matches: the road ends once the match runs. Its way out is the match's own
    // quit button and result screen, which the match window tests walk.
    {"Tutorial",
     "QuickPlay",
     "GameScreen",
     {"SelectPlayScreen:TrainingScreen", "TrainingScreen:Tutorial"},
     NoPreparation,
     nullptr,
     {}},
    {"CardBattleHelp",
     "QuickPlay",
     "GameScreen",
     {"SelectPlayScreen:TrainingScreen", "TrainingScreen:CardBattleTutorial"},
     NoPreparation,
     nullptr,
     {}},
    // The practice lobby asks whether to leave.
    {"Practice",
     "QuickPlay",
     "LobbyScreen",
     {"SelectPlayScreen:TrainingScreen", "TrainingScreen:Practice"},
     NoPreparation,
     nullptr,
     {SPECIAL_KEY_ESCAPE, SPECIAL_KEY_RETURN}},
};

// A started game whose screens run their frames headless, and the player's keys and clicks.
class MainMenuRoadsFixture : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        Bag()->m_pPlayerProfile->TipsSeen |= kTutorialPlayed;
    }

    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }

    void Step()
    {
        FinishAssetLoads(*game);
        Frame(kFrameSeconds);
    }
    template <class TDone> bool StepUntil(TDone done, int frames = kRoadFrames)
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
            Step();
        return done();
    }
    void StepFor(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            Step();
    }

    // The names of the screens that are in the tree and not on their way out.
    std::string Tree() const
    {
        std::list<CBaseScreen*> screens;
        game->m_pScreenManager->GetScreenListRecursive(screens);
        std::string names;
        for (CBaseScreen* screen : screens)
        {
            if (screen->GetState() != SCREEN_UNLOAD_REQUESTED && screen->GetState() != SCREEN_UNINITIALISED)
                names += screen->GetName() + ";";
        }
        return names;
    }
    CMainMenuScreen* Menu() const
    {
        return dynamic_cast<CMainMenuScreen*>(game->m_pScreenManager->GetScreenRecursive("MainMenuScreen"));
    }
    bool Running(const std::string& name) const
    {
        CBaseScreen* screen = game->m_pScreenManager->GetScreenRecursive(name);
        return screen != nullptr && screen->GetState() == SCREEN_RUNNING;
    }

    // The menu opened as the splash opens it, and running.
    CMainMenuScreen* OpenMenu()
    {
        auto* menu = new CMainMenuScreen(Bag());
        // The menu deletes the record it is opened with.
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        StepUntil([&] { return static_cast<CBaseScreen*>(menu)->GetState() == SCREEN_RUNNING; });
        return menu;
    }
    // The menu past its start-up, slid in and idle.
    CMainMenuScreen* OpenIdleMenu()
    {
        CMainMenuScreen* menu = OpenMenu();
        menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
        StepUntil([&] { return menu->GetState() == CMainMenuScreen::eMM_Idle; });
        return menu;
    }

    void PressKey(eSpecialKeyCodes key)
    {
        game->m_pInput->KeyPressed(key);
        Step();
        game->m_pInput->KeyReleased(key);
        Step();
    }
    // Clicks the named button of the screen, as the pointer's release does.
    bool Press(const std::string& screenName, const std::string& buttonName)
    {
        CBaseScreen* screen = game->m_pScreenManager->GetScreenRecursive(screenName);
        CFlashingButton* button = nullptr;
        if (auto* select = dynamic_cast<CSelectPlayScreen*>(screen))
            button = select->GetButton(buttonName);
        else if (auto* training = dynamic_cast<CTrainingScreen*>(screen))
            button = training->GetButton(buttonName);
        if (button == nullptr)
            return false;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->SetClicked();
        button->NotifiyListeners(click);
        return true;
    }
};

class MainMenuRoadsTest : public MainMenuRoadsFixture, public ::testing::WithParamInterface<SRoad>
{
};

// A failing road is named by its name, not by its bytes.
void PrintTo(const SRoad& road, std::ostream* out)
{
    *out << road.name;
}
} // namespace MainMenuRoads

using MainMenuRoads::MainMenuRoadsFixture;
using MainMenuRoads::MainMenuRoadsTest;

// Without a services address the start-up holds the menu at "Internet Connection Required": what
// the player has there is the quit button and the support mail, each of which answers, and the
// quit question can be left as well as answered.
TEST_F(MainMenuRoadsFixture, TheOfflineMenuOffersQuitAndSupportAndItsQuitQuestionCanBeLeftOrAnswered)
{
    CCaptureLog log;
    CMainMenuScreen* menu = OpenMenu();
    ASSERT_TRUE(StepUntil([&] { return menu->GetState() == CMainMenuScreen::eMM_StartupTasks; }))
        << "the menu never faded in";
    ASSERT_NE(menu->GetStatusText(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return menu->GetStatusText()->GetText() == "Internet Connection Required"; }, 60));

    // 1. The support button comes with those words and stands inside the window.
    StepFor(2);
    CSpriteChangeButton* support = menu->GetEmailSupportButton();
    ASSERT_NE(support, nullptr) << "no support button while the start-up cannot go on";
    const float w = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const CVec3 at = support->GetAbsoluteXYZ();
    EXPECT_TRUE(at.x > 0.0f && at.x < w && at.y > 0.0f && at.y < h)
        << "the support button is off-screen at " << at.x << ", " << at.y;

    // 2. The support mail goes out with the log and leaves the menu where it was.
    menu->HandleButton("email_support", "");
    EXPECT_TRUE(log.HasLineContaining("No desktop to open 'mailto:"));
    StepFor(10);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_StartupTasks);
    EXPECT_EQ(menu->GetStatusText()->GetText(), "Internet Connection Required");

    // 3. The back key asks the quit question; the back key again leaves it unanswered.
    PressKey(SPECIAL_KEY_ESCAPE);
    ASSERT_TRUE(StepUntil([&] { return Running("ConfirmationScreen"); })) << "no quit question";
    StepFor(60);
    PressKey(SPECIAL_KEY_ESCAPE);
    EXPECT_TRUE(StepUntil([&] { return game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen") == nullptr; }))
        << "the quit question stayed";
    EXPECT_FALSE(game->m_bQuitRequested);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_StartupTasks);

    // 4. Asked again and answered YES, the game ends.
    PressKey(SPECIAL_KEY_ESCAPE);
    ASSERT_TRUE(StepUntil([&] { return Running("ConfirmationScreen"); })) << "no second quit question";
    StepFor(60);
    PressKey(SPECIAL_KEY_RETURN);
    EXPECT_TRUE(StepUntil([&] { return game->m_bQuitRequested; })) << "YES did not quit";
}

TEST_P(MainMenuRoadsTest, EachRoadOpensItsAreaAndThePlayersKeysLeadBackToTheIdleMenu)
{
    const MainMenuRoads::SRoad& road = GetParam();
    CCaptureLog log;
    CMainMenuScreen* menu = OpenIdleMenu();
    ASSERT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    const std::string idleTree = Tree();
    road.prepare(*menu);

    // 1. The road, press by press, each on a screen that has come up and slid its buttons in.
    menu->HandleButton(road.button, "");
    for (const std::string step : road.through)
    {
        const std::string screen = step.substr(0, step.find(':'));
        const std::string button = step.substr(step.find(':') + 1);
        ASSERT_TRUE(StepUntil([&] { return Running(screen); })) << road.name << ": " << screen << " never ran";
        StepFor(90);
        ASSERT_TRUE(Press(screen, button)) << road.name << ": no " << button << " on " << screen;
    }
    if (road.opens)
    {
        EXPECT_TRUE(StepUntil([&] { return Running(road.opens); }))
            << road.name << " did not open " << road.opens << "; the tree: " << Tree();
    }
    else
    {
        StepFor(60);
    }
    if (road.logs)
    {
        EXPECT_TRUE(log.HasLineContaining(road.logs)) << road.name;
    }
    EXPECT_FALSE(log.HasLineContaining("Unhandled hit button")) << road.name;

    // 2. Back to the idle menu, with nothing left over it.
    if (road.leaveKeys.empty())
        return;
    const auto atMenu = [&]
    {
        CMainMenuScreen* now = Menu();
        return now != nullptr && now->GetState() == CMainMenuScreen::eMM_Idle && Tree() == idleTree;
    };
    for (int press = 0; press < MainMenuRoads::kLeavePresses && !atMenu(); ++press)
    {
        PressKey(road.leaveKeys[static_cast<size_t>(press) % road.leaveKeys.size()]);
        StepUntil(atMenu);
    }
    EXPECT_TRUE(atMenu()) << road.name << " left the menu in state "
                          << (Menu() ? static_cast<int>(Menu()->GetState()) : -1) << " with the tree " << Tree()
                          << " where the idle menu had " << idleTree;
}

INSTANTIATE_TEST_SUITE_P(FromTheIdleMenu, MainMenuRoadsTest, ::testing::ValuesIn(MainMenuRoads::kRoads),
                         [](const ::testing::TestParamInfo<MainMenuRoads::SRoad>& info)
                         { return std::string(info.param.name); });

// With the server's clock known, the idle menu offers the shipped starter pack once to a player
// with battles behind them: the popup runs over it, and it is not offered again after the player
// leaves it. A new player is not offered it.
TEST_F(MainMenuRoadsFixture, TheIdleMenuOffersTheStarterPackOnceToAPlayerWithBattlesBehindThem)
{
    BRManager::GetManager()->StoreServerTime(1'800'000'000'000);
    CMainMenuScreen* menu = OpenIdleMenu();
    ASSERT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    StepFor(60);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("StarterPackPopup"), nullptr) << "offered to a new player";
    EXPECT_FALSE(Bag()->m_pPlayerProfile->IsOfferSeen_Initial("StarterPack"));

    Bag()->m_pPlayerProfile->BattleScore = C_AdHandler::kOfferBattleScore;
    ASSERT_TRUE(StepUntil([&] { return Running("StarterPackPopup"); })) << Tree();
    EXPECT_TRUE(Bag()->m_pPlayerProfile->IsOfferSeen_Initial("StarterPack"));

    PressKey(SPECIAL_KEY_ESCAPE);
    ASSERT_TRUE(StepUntil([&] { return game->m_pScreenManager->GetScreenRecursive("StarterPackPopup") == nullptr; }))
        << Tree();
    StepFor(60);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("StarterPackPopup"), nullptr) << Tree();
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}
