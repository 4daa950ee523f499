// The main menu over the shipped pack, headless: its buttons, clouds, popup queue, states and
// actions.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Tasks/CompoundTask.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr int32_t kTutorialPlayed = 0x08000000;

// A menu whose "Tournaments" button has no compound.
class CMenuWithoutTournaments : public CMainMenuScreen
{
public:
    using CMainMenuScreen::CMainMenuScreen;

protected:
    SCompoundSprite* LoadMainButtonCompound(const std::string& name, bool left) override
    {
        return name == "Tournaments" ? nullptr : CMainMenuScreen::LoadMainButtonCompound(name, left);
    }
};

class MainMenuScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        CGlobalRandom::Reset();
        Start();
    }
    void TearDown() override
    {
        CGlobalRandom::Reset();
        StartedGameTest::TearDown();
    }

    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }
    CEventManager* Events() const { return Bag()->m_pEventManager; }

    // Opens the menu in the splash's place, as the splash does.
    CMainMenuScreen* Open(CMainMenuScreen* menu = nullptr)
    {
        if (!menu)
            menu = new CMainMenuScreen(Bag());
        // The menu deletes the record it is opened with.
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        return menu;
    }

    // The side of the screen a main button waits on before its slide-in.
    static bool WaitsLeft(const CMainMenuScreen::SMainButtonInfo& info)
    {
        return info.pHolder->GetX() < static_cast<float>(CGlobalVariables::Instance()->screenWidth.load() / 2);
    }

    // Puts the room list of the settings in place.
    void SetRooms(const nlohmann::json& rooms)
    {
        nlohmann::json document = {{"settings", {{"Rooms", rooms}}}};
        game->SetServerSettingsDocument(document);
        game->ProcessSKUSettings(true);
    }

    // One frame of the game and of the menu. Headless, textures never finish loading, so the
    // screen manager holds the menu back: its frame step is run here.
    void Step(CMainMenuScreen* menu, float seconds = 0.016f)
    {
        Frame(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        menu->Process(time);
    }
    void Settle(CMainMenuScreen* menu, int frames = 3)
    {
        for (int frame = 0; frame < frames; ++frame)
            Step(menu);
    }
};
} // namespace

TEST_F(MainMenuScreenTest, TheFiveMainButtonsAlternateSidesUnderTheTitleOverlay)
{
    CMainMenuScreen* menu = Open();
    const std::vector<std::string> names = {"QuickPlay", "Tournaments", "PlayWithFriends", "Lumo",
                                            "PowersTowersQuibsMenu"};
    const auto& infos = menu->GetMainButtonInfos();
    ASSERT_EQ(infos.size(), names.size());
    for (size_t i = 0; i < infos.size(); ++i)
    {
        EXPECT_EQ(infos[i].sName, names[i]);
        EXPECT_EQ(infos[i].pButton->GetName(), names[i]);
        EXPECT_EQ(WaitsLeft(infos[i]), i % 2 == 0) << names[i];
    }
    CBaseScreen* title = menu->GetScreen("TitleOverlayScreen");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->GetDepth(), -3.0f);
    // The weekly countdown belongs to the boards' button, so it is drawn and freed with it.
    ASSERT_NE(menu->GetLeaderboardsTimeText(), nullptr);
    EXPECT_NE(menu->GetLeaderboardsTimeText()->GetParent(), nullptr);
}

TEST_F(MainMenuScreenTest, AButtonWithoutItsCompoundIsSkippedAndTheRestKeepAlternating)
{
    CCaptureLog log;
    CMainMenuScreen* menu = Open(new CMenuWithoutTournaments(Bag()));
    EXPECT_TRUE(log.HasLineContaining("Skipping button Tournaments because its compound could not be found"));
    const auto& infos = menu->GetMainButtonInfos();
    ASSERT_EQ(infos.size(), 4u);
    const char* names[] = {"QuickPlay", "PlayWithFriends", "Lumo", "PowersTowersQuibsMenu"};
    for (size_t i = 0; i < infos.size(); ++i)
    {
        EXPECT_EQ(infos[i].sName, names[i]);
        EXPECT_EQ(WaitsLeft(infos[i]), i % 2 == 0) << names[i];
    }
    EXPECT_EQ(menu->GetMainButtonInfo("Tournaments"), nullptr);
}

TEST_F(MainMenuScreenTest, TheFirstRandomNumberSetsTheCloudsDirection)
{
    for (const bool odd : {true, false})
    {
        // A seed whose first draw has the parity wanted.
        uint32_t seed = 1;
        for (;; ++seed)
        {
            CGlobalRandom::Seed(seed);
            if ((CGlobalRandom::Rand() % 2 == 1) == odd)
                break;
        }
        CGlobalRandom::Seed(seed);
        CMainMenuScreen* menu = Open();
        ASSERT_EQ(menu->GetClouds().size(), 5u);
        for (const CMainMenuScreen::SCloud& cloud : menu->GetClouds())
        {
            EXPECT_EQ(cloud.fSpeed < 0.0f, odd) << cloud.fSpeed;
            EXPECT_GE(std::abs(cloud.fSpeed), 0.6667f);
            EXPECT_LE(std::abs(cloud.fSpeed), 1.3333f);
            EXPECT_GE(cloud.pHolder->GetAngle(), -10.0f);
            EXPECT_LT(cloud.pHolder->GetAngle(), 70.0f);
        }
    }
}

TEST_F(MainMenuScreenTest, CloudsReEnterAtTheOtherEndOfTheirArc)
{
    CMainMenuScreen* menu = Open();
    const struct
    {
        float angle;
        float speed;
        float expected;
    } cases[] = {
        {69.9f, 5.0f, -10.0f},
        {-9.95f, -1.0f, 70.0f},
        {30.0f, 5.0f, 30.5f},
    };
    for (const auto& c : cases)
    {
        CMainMenuScreen::SCloud& cloud = menu->GetClouds().front();
        cloud.fSpeed = c.speed;
        cloud.pHolder->SetAngle(c.angle);
        menu->ProcessClouds(0.1f);
        EXPECT_FLOAT_EQ(cloud.pHolder->GetAngle(), c.expected) << c.angle;
    }
}

TEST_F(MainMenuScreenTest, DiscardingKeepsOnlyTheKeptRequestsInOrder)
{
    CMainMenuScreen* menu = Open();
    const struct
    {
        const char* name;
        bool kept;
    } requests[] = {{"A", false}, {"B", true}, {"C", false}, {"D", true}, {"E", false}};
    for (const auto& r : requests)
        CEventManager::SendEvent(
            Events(), std::make_unique<COpenMenuPopupEvent>(r.name, -10, new SSelectPlayScreenData(), false, r.kept));
    ASSERT_EQ(menu->GetPopupQueue().size(), 5u);

    std::vector<std::string> removed;
    for (const COpenMenuPopupEvent& entry : menu->DiscardPopups(false))
        removed.push_back(entry.sScreenName);
    EXPECT_EQ(removed, (std::vector<std::string>{"A", "C", "E"}));
    std::vector<std::string> left;
    for (const COpenMenuPopupEvent& entry : menu->GetPopupQueue())
        left.push_back(entry.sScreenName);
    EXPECT_EQ(left, (std::vector<std::string>{"B", "D"}));

    // By name, then everything.
    EXPECT_TRUE(menu->DiscardPopupsOfType("B", false).empty());
    EXPECT_EQ(menu->DiscardPopupsOfType("B", true).size(), 1u);
    CEventManager::SendEvent(Events(), std::make_unique<CDiscardMenuPopupsEvent>("", true));
    EXPECT_FALSE(menu->GetPopupsQueued());
}

TEST_F(MainMenuScreenTest, AUniqueRequestForTheOpenPopupIsDroppedUntilItHasClosed)
{
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    auto request = [this]
    {
        CEventManager::SendEvent(
            Events(), std::make_unique<COpenMenuPopupEvent>("AlertScreen", -10, new SAlertScreenData(nullptr, "T", "M"),
                                                            true, true));
    };
    request();
    Settle(menu, 1);
    ASSERT_EQ(menu->GetOpenPopupName(), "AlertScreen");
    CBaseScreen* alert = game->m_pScreenManager->GetScreenRecursive("AlertScreen");
    ASSERT_NE(alert, nullptr);

    request();
    EXPECT_FALSE(menu->GetPopupsQueued());

    // Closed: headless, the clean-up pass would wait for textures for ever, so it goes here.
    alert->GetParent()->RemoveScreen(alert);
    delete alert;
    Settle(menu, 2);
    EXPECT_FALSE(menu->GetPopupsOpen());
    request();
    EXPECT_TRUE(menu->IsPopupQueued("AlertScreen"));
}

TEST_F(MainMenuScreenTest, QueuedPopupsOpenOneAtATime)
{
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    for (const char* title : {"first", "second"})
        CEventManager::SendEvent(
            Events(), std::make_unique<COpenMenuPopupEvent>("AlertScreen", -10,
                                                            new SAlertScreenData(nullptr, title, ""), false, false));
    Settle(menu, 3);
    EXPECT_EQ(game->m_pScreenManager->GetChildCount("AlertScreen"), 1);
    EXPECT_EQ(menu->GetPopupQueue().size(), 1u);
}

TEST_F(MainMenuScreenTest, ChangingToTheUserSwitchStateChangesNothing)
{
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    menu->ChangeState(CMainMenuScreen::eMM_UserSwitch);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}

TEST_F(MainMenuScreenTest, TheFadeInTakesOneSecondOfFrameTime)
{
    const struct
    {
        float frame;
        int framesInFade; // frames of fading that still leave the state in the fade
    } cases[] = {{0.25f, 3}, {1.5f, 0}};
    for (const auto& c : cases)
    {
        CMainMenuScreen* menu = Open();
        Step(menu); // no user switch: the fade starts
        ASSERT_EQ(menu->GetState(), CMainMenuScreen::eMM_FadeIn);
        for (int i = 0; i < c.framesInFade; ++i)
        {
            Step(menu, c.frame);
            EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_FadeIn) << c.frame;
        }
        Step(menu, c.frame);
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_StartupTasks) << c.frame;
        EXPECT_FALSE(menu->GetFadeQuad()->m_bVisible);
    }
}

TEST_F(MainMenuScreenTest, ReenteringTheStartUpStateKeepsTheChainItHolds)
{
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_StartupTasks);
    CompoundTask* chain = menu->GetStartupTasks();
    ASSERT_NE(chain, nullptr);
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    menu->ChangeState(CMainMenuScreen::eMM_StartupTasks);
    EXPECT_EQ(menu->GetStartupTasks(), chain);
    EXPECT_EQ(menu->GetStatusText()->GetText(), "Loading...");
    // Without a network the first task says so and waits.
    Step(menu);
    EXPECT_EQ(menu->GetStartupTasks(), chain);
    EXPECT_EQ(menu->GetStatusText()->GetText(), "Internet Connection Required");
}

TEST_F(MainMenuScreenTest, QuickPlayStartsTheTutorialUntilItWasPlayed)
{
    SetRooms({{{"name", "Tutorial"}, {"gameMode", "Assault"}}});
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    profile->TipsSeen = 0x5;

    CCaptureLog log;
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    menu->HandleButton("QuickPlay", "");
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_LeaveMenu);
    ASSERT_TRUE(StepUntil([this, menu] { Step(menu, 0.05f); },
                          [menu] { return menu->GetState() == CMainMenuScreen::eMM_InScreen; }));
    EXPECT_TRUE(log.HasLineContaining("Starting the local match in room Tutorial"));
    EXPECT_EQ(profile->TipsSeen, 0);

    // Once played: the play-mode selection, a sub-menu.
    profile->TipsSeen = kTutorialPlayed;
    CMainMenuScreen* second = Open();
    second->ChangeState(CMainMenuScreen::eMM_Idle);
    second->HandleButton("QuickPlay", "");
    EXPECT_EQ(second->GetState(), CMainMenuScreen::eMM_OpenSubMenu);
    ASSERT_TRUE(StepUntil([this, second] { Step(second, 0.05f); },
                          [second] { return second->GetState() == CMainMenuScreen::eMM_SubMenu; }));
    EXPECT_NE(second->GetScreen("SelectPlayScreen"), nullptr);
}

// The server's settings are applied once per started game, so each case starts its own.
struct SGameModeRoomsCase
{
    const char* rooms;
    const char* opened;
};

class MainMenuGameModeRoomsTest : public MainMenuScreenTest, public ::testing::WithParamInterface<SGameModeRoomsCase>
{
};

TEST_P(MainMenuGameModeRoomsTest, AGameModeWithOneFreeRoomGoesStraightToMatchmaking)
{
    const SGameModeRoomsCase& c = GetParam();
    SetRooms(nlohmann::json::parse(c.rooms));
    CCaptureLog log;
    CMainMenuScreen* menu = Open();
    menu->ForceState(CMainMenuScreen::eMM_InScreen);
    menu->m_sHitButton = "AssaultMode";
    menu->ActOnHitButton(CMainMenuScreen::eMM_InScreen);
    CBaseScreen* root = menu;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    EXPECT_NE(root->GetScreenRecursive(c.opened), nullptr) << c.opened;
    EXPECT_FALSE(log.HasLineContaining("No screen by name")) << c.opened;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, MainMenuGameModeRoomsTest,
    ::testing::Values(
        SGameModeRoomsCase{R"([{"name": "Free", "gameMode": "Assault"}])", "ZelkMatchmakingScreen"},
        SGameModeRoomsCase{R"([{"name": "Paid", "gameMode": "Assault", "entryCost": 10}])", "RoomSelectScreen"},
        SGameModeRoomsCase{R"([{"name": "One", "gameMode": "Assault"}, {"name": "Two", "gameMode": "Assault"}])",
                           "RoomSelectScreen"}));

TEST_F(MainMenuScreenTest, CustomClubOpensItsScreenInAssaultWithTheClubRoom)
{
    CCaptureLog log;
    CMainMenuScreen* menu = Open();
    menu->ForceState(CMainMenuScreen::eMM_InScreen);
    menu->m_sHitButton = "CustomClub";
    menu->ActOnHitButton(CMainMenuScreen::eMM_InScreen);
    EXPECT_FALSE(log.HasLineContaining("No screen by name CustomClubScreen"));
    CBaseScreen* root = menu;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    EXPECT_NE(root->GetScreenRecursive("CustomClubScreen"), nullptr);
    const auto* data = dynamic_cast<const SMatchMakingScreenData*>(menu->GetOpenedScreenData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->eGameMode, GM_Assault);
    EXPECT_EQ(data->sRoomName, "Assault_Custom_Club");
    EXPECT_EQ(data->sReturnScreen, "SelectPlayScreen");
}

TEST_F(MainMenuScreenTest, TournamentsWithoutASessionAsksToSignIn)
{
    CCaptureLog log;
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    menu->HandleButton("Tournaments", "");
    EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("SignInPopup"), nullptr);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}

TEST_F(MainMenuScreenTest, OnlyWebLinksReachTheBrowser)
{
    CMainMenuScreen* menu = Open();
    const struct
    {
        const char* link;
        bool opened;
    } cases[] = {
        {"", false},
        {"https://example.com/news", true},
        {"HTTP://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases)
    {
        CCaptureLog log;
        menu->HandleButton("OpenURL", c.link);
        EXPECT_EQ(log.HasLineContaining("No desktop to open"), c.opened) << c.link;
    }
}

TEST_F(MainMenuScreenTest, TheQuitKeyAsksOnlyFromTheIdleOrStartUpMenu)
{
    CMainMenuScreen* menu = Open();
    EXPECT_FALSE(menu->HandleBackButton()); // still black
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    EXPECT_TRUE(menu->HandleBackButton());
    EXPECT_NE(menu->GetScreen("ConfirmationScreen"), nullptr);
    // A popup is up now: the key does nothing more.
    EXPECT_FALSE(menu->HandleBackButton());
}

TEST_F(MainMenuScreenTest, TheTournamentPromptIsOfferedOnceBeforeTheTutorialAndNeverAfterIt)
{
    const std::string prompt = "Tournaments_TutorialPrompt";
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    profile->TipsSeen = 0;
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);

    // Not played, never asked: the prompt, and the menu stays where it is.
    menu->m_sHitButton = "Tournaments";
    menu->ActOnHitButton(menu->GetState());
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("ConfirmationScreen"), nullptr);
    EXPECT_TRUE(profile->KnowsAboutFeature(prompt));
    EXPECT_FALSE(profile->HasSeenFeature(prompt));

    // "No" marks it seen and goes on to the tournaments (which, signed out, ask to sign in).
    {
        CCaptureLog log;
        menu->HandleButton("ConfirmNo_PlayTutorial", "");
        EXPECT_TRUE(profile->HasSeenFeature(prompt));
        EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("SignInPopup"), nullptr);
    }
    // Seen: straight to the tournament screen.
    {
        CCaptureLog log;
        menu->m_sHitButton = "Tournaments";
        menu->ActOnHitButton(menu->GetState());
        EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("TournamentScreen"), nullptr);
    }

    // "Yes" marks it seen too and starts the tutorial match.
    SetRooms({{{"name", "Tutorial"}, {"gameMode", "Assault"}}});
    profile->TipsSeen = 0;
    CMainMenuScreen* second = Open();
    second->ChangeState(CMainMenuScreen::eMM_Idle);
    {
        CCaptureLog log;
        second->HandleButton("ConfirmYes_PlayTutorial", "");
        EXPECT_EQ(second->GetState(), CMainMenuScreen::eMM_LeaveMenu);
        EXPECT_TRUE(log.HasLineContaining("Starting the local match in room Tutorial"));
    }
}

TEST_F(MainMenuScreenTest, TheSideButtonsOpenTheirScreensOverTheIdleMenu)
{
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    // The daily spin's wheel opens as a child of the menu, which stays idle under it.
    {
        CCaptureLog log;
        menu->HandleButton("DailySpin", "");
        EXPECT_FALSE(log.HasLineContaining("No screen by name DailySpinPopup"));
        EXPECT_NE(menu->GetScreen("DailySpinPopup"), nullptr);
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    }
    // The news is built: its button opens it over the menu.
    {
        CCaptureLog log;
        menu->HandleButton("EventsPanel", "");
        EXPECT_FALSE(log.HasLineContaining("No screen by name EventsPanelPopup"));
        CBaseScreen* root = menu->GetParent() != nullptr ? menu->GetParent() : menu;
        EXPECT_NE(root->GetScreenRecursive("EventsPanelPopup"), nullptr);
    }
    // A player who never saw the clan terms gets them first, where the settings switch clans on.
    {
        NGuild::SSettings::bEnabled = true;
        CCaptureLog log;
        menu->HandleButton("Guilds", "");
        NGuild::SSettings::ResetToDefaults();
        EXPECT_FALSE(log.HasLineContaining("No screen by name GuildTOCScreen"));
        EXPECT_NE(menu->GetScreen("GuildTOCScreen"), nullptr);
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    }
    // A name no row knows does nothing.
    {
        CCaptureLog log;
        menu->HandleButton("NoSuchButton", "arg");
        EXPECT_FALSE(log.HasLineContaining("No screen by name"));
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
    }
}

TEST_F(MainMenuScreenTest, TheUpdateNoticeOpensTheGamesStorePage)
{
    CMainMenuScreen* menu = Open();
    CCaptureLog log;
    menu->HandleButton("ConfirmYesUpdate", "");
    EXPECT_TRUE(log.HasLineContaining("No desktop to open 'https://store.steampowered.com/app/"));
}

TEST_F(MainMenuScreenTest, TheChangeLogTellsThePlayerWhyItsPageCannotShow)
{
    const struct
    {
        eREACH_Availability reach;
        const char* says;
    } cases[] = {
        {REACH_NOT_REACHABLE, "The change log needs an internet connection."},
        // No services address here, so no secure page of theirs for the popup to show.
        {REACH_REACHABLE, "The change log of this version could not be opened."},
    };
    for (const auto& c : cases)
    {
        game->ConnectivityChanged(c.reach);
        CMainMenuScreen* menu = Open();
        menu->ChangeState(CMainMenuScreen::eMM_Idle);
        menu->HandleButton("ChangeLog", "");
        // The alert this press put up, among any an earlier row left sliding away.
        std::list<CBaseScreen*> screens;
        game->m_pScreenManager->GetScreenListRecursive(screens);
        CAlertScreen* alert = nullptr;
        for (CBaseScreen* screen : screens)
        {
            auto* shown = dynamic_cast<CAlertScreen*>(screen);
            if (shown && shown->GetState() != SCREEN_UNLOAD_REQUESTED && shown->GetMessageText() &&
                shown->GetMessageText()->GetText() == c.says)
                alert = shown;
        }
        ASSERT_NE(alert, nullptr) << c.says;
        EXPECT_EQ(alert->GetTitleText()->GetText(), "CHANGE LOG");
        EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
        game->m_pScreenManager->Unload(alert);
    }
}

TEST_F(MainMenuScreenTest, TheCurrencyOverlayLoadsUnderTheMenuAtDepthMinusFive)
{
    CMainMenuScreen* menu = Open();
    auto* overlay = dynamic_cast<CPlayerStatsOverlayScreen*>(menu->GetScreen("PlayerStatsOverlayScreen"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->GetDepth(), -5.0f);
    EXPECT_EQ(overlay->GetParent(), menu);
}

TEST_F(MainMenuScreenTest, TheAchievementsButtonOpensTheAchievementScreenOverTheMenu)
{
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    CCaptureLog log;
    menu->HandleButton("Achievements", "");
    EXPECT_FALSE(log.HasLineContaining("No screen by name AchievementScreen"));
    CBaseScreen* over = menu->GetParent() ? menu->GetParent() : menu;
    auto* achievements = dynamic_cast<CAchievementScreen*>(over->GetScreen("AchievementScreen"));
    ASSERT_NE(achievements, nullptr);
    EXPECT_FLOAT_EQ(achievements->GetDepth(), -10.0f);
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::eMM_Idle);
}

TEST_F(MainMenuScreenTest, TheNewsButtonShowsOnlyWhileADownloadedPanelIsLiveAndMarksNewsNotYetSeen)
{
    constexpr int64_t now = 1'800'000'000'000;
    BRManager::GetManager()->StoreServerTime(now);
    BREventsPanelManager* panels = Bag()->m_pEventsPanelManager;
    ASSERT_NE(panels, nullptr);
    CMainMenuScreen* menu = Open();
    menu->ChangeState(CMainMenuScreen::eMM_Idle);
    CSpriteChangeButton* news = menu->GetEventsPanelButton();
    ASSERT_NE(news, nullptr);
    ASSERT_NE(menu->GetNewsNotification(), nullptr);
    EXPECT_FALSE(news->m_bVisible) << "no news at all";
    EXPECT_TRUE(news->IsDisabled());

    panels->AddPanel("a", "keshb_info", "http://127.0.0.1/a.png", "", "", 0, now - 60'000, now + 600'000);
    menu->UpdateEventPanelButton();
    EXPECT_FALSE(news->m_bVisible) << "its image is not here yet";

    panels->EventImageDownloadCallback(true, "cache", "a.png", nullptr);
    menu->UpdateEventPanelButton();
    EXPECT_TRUE(news->m_bVisible);
    EXPECT_FALSE(news->IsDisabled());
    EXPECT_TRUE(menu->GetNewsNotification()->m_bVisible) << "the player has not seen this news";

    // Seen: the button stays, its marker goes.
    Bag()->m_pPlayerProfile->NewsContentHash = static_cast<int32_t>(panels->GetPanelChecksum());
    menu->UpdateEventPanelButton();
    EXPECT_TRUE(news->m_bVisible);
    EXPECT_FALSE(menu->GetNewsNotification()->m_bVisible);

    // The news ends: the button goes.
    BRManager::GetManager()->StoreServerTime(now + 700'000);
    menu->UpdateEventPanelButton();
    EXPECT_FALSE(news->m_bVisible);
    EXPECT_TRUE(news->IsDisabled());
}
