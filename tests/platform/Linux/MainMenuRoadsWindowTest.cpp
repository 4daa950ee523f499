// In the real window: every road out of the main menu opens its area and the back key brings the
// menu home; the training screen's two tutorials start their matches; and the main menu, the
// sign-in popup it opens for tournaments, the tournaments hub, the training screen, the clans'
// introduction, the club offer and both starter packs keep every label inside the button or panel
// it belongs to; the custom club finds a rule set for each of its rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/RuleListItem.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/Generic/Menu/TitleOverlayScreen.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/Generic/Menu/LiveChallenge.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
using match_window::CMenuWindowFixture;

using panel_boxes::BoxOf;
using panel_boxes::Describe;
using panel_boxes::DrawnBoxOf;
using panel_boxes::Inside;
using panel_boxes::kSlack;
using panel_boxes::SBox;

// Every visible, non-empty label below a button (or below the node given) lies inside that button.
void ExpectLabelsInside(CBasePositionableObject& button, const std::string& what,
                        CBasePositionableObject* from = nullptr)
{
    const SBox frame = DrawnBoxOf(button);
    std::vector<CBasePositionableObject*> todo = {from ? from : &button};
    while (!todo.empty())
    {
        CBasePositionableObject* node = todo.back();
        todo.pop_back();
        for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(node->GetChildren()))
            todo.push_back(&child);
        auto* text = dynamic_cast<CTextObject*>(node);
        if (!text || !text->GetVisibleConcat() || text->GetText().empty() || text->GetText() == " ")
            continue;
        const SBox box = BoxOf(*text);
        EXPECT_GT(box.right - box.left, 0.0f) << what << ": \"" << text->GetText() << "\" has no width";
        EXPECT_TRUE(Inside(box, frame)) << what << ": \"" << text->GetText() << "\" " << Describe(box)
                                        << " runs past its button " << Describe(frame);
    }
}

class MainMenuRoadsWindowTest : public CMenuWindowFixture
{
protected:
    CBaseScreen* Find(const std::string& name) { return Screens()->GetScreenRecursive(name); }

    // The menu at rest: idle, and every main button back at its place beside the centre.
    bool MenuAtHome()
    {
        if (Menu() == nullptr || Menu()->GetState() != CMainMenuScreen::eMM_Idle)
            return false;
        const float half = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load() / 2);
        const std::vector<CMainMenuScreen::SMainButtonInfo>& buttons = Menu()->GetMainButtonInfos();
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            if (std::abs(buttons[i].pHolder->GetX() - (half + side * 23.0f)) > 0.5f)
                return false;
        }
        return !buttons.empty();
    }

    // Presses the back key, as Escape does, until the menu is home; each press gets three
    // seconds of frames, longer than any slide of the menu or its screens.
    ::testing::AssertionResult BackOutHome(const std::string& road, const std::string& opened = "")
    {
        // Home, with what the road opened gone (a popup stands over an idle menu).
        auto home = [&] { return MenuAtHome() && (opened.empty() || Find(opened) == nullptr); };
        for (int back = 0; back < 4 && !home(); ++back)
        {
            Screens()->BackButtonPressed();
            RunUntil(home, 180);
        }
        if (home())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << road << ": the back key never brought the menu home (state "
                                             << (Menu() ? Menu()->GetState() : -1) << ")";
    }

    void MarkTutorialPlayed() { Menu()->GetGamePointers()->m_pPlayerProfile->TipsSeen |= 0x08000000; }

    // QUICK PLAY's sub-menu, swapped for the named one as the play menu's own buttons hand over.
    void OpenSubMenuInPlaceOfPlay(const std::string& name)
    {
        MarkTutorialPlayed();
        Menu()->HandleButton("QuickPlay", "");
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_SubMenu; }, 300));
        CBaseScreen* select = Find("SelectPlayScreen");
        ASSERT_NE(select, nullptr);
        select->GetParent()->Unload(select);
        RunFrames(2);
        ASSERT_NE(Open(name, nullptr, -1.0f), nullptr);
    }

    // From the play-mode menu to the training screen, as its TRAINING button goes, then the
    // training screen's button of the tutorial: its match opens.
    void StartTutorialFromTraining(const std::string& tutorial)
    {
        ASSERT_NO_FATAL_FAILURE(BringUpMenu());
        ASSERT_NO_FATAL_FAILURE(OpenSubMenuInPlaceOfPlay("TrainingScreen"));
        auto* training = dynamic_cast<CTrainingScreen*>(Find("TrainingScreen"));
        ASSERT_NE(training, nullptr);
        ASSERT_TRUE(RunUntil([training] { return training->GetState() == CTrainingScreen::STATE_IDLE; }, 300));
        training->CloseTo(tutorial);
        EXPECT_TRUE(RunUntil([this] { return Match() != nullptr; }, 1200)) << "no match started";
        EXPECT_EQ(Find("TrainingScreen"), nullptr);
    }

    // Loads a screen of the registry over the menu.
    CQuibsBaseScreen* Open(const std::string& name, IScreenData* data, float depth)
    {
        CQuibsBaseScreen* screen =
            GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, Menu()->GetGamePointers());
        EXPECT_NE(screen, nullptr) << name;
        if (screen)
            Menu()->Load(screen, data, depth, 0);
        return screen;
    }
};
} // namespace

TEST_F(MainMenuRoadsWindowTest, TheMainButtonsAndTheSideButtonsKeepTheirLabelsInside)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    RunForGameSeconds(0.5, 300);
    for (const CMainMenuScreen::SMainButtonInfo& info : Menu()->GetMainButtonInfos())
    {
        ASSERT_NE(info.pButton, nullptr);
        ASSERT_NE(info.pText, nullptr);
        const SBox label = BoxOf(*info.pText);
        const SBox button = DrawnBoxOf(*info.pButton);
        EXPECT_GT(label.right - label.left, 0.0f) << info.sName << ": the label's font was not loaded";
        EXPECT_TRUE(Inside(label, button)) << info.sName << ": \"" << info.sText << "\" " << Describe(label)
                                           << " runs past its button " << Describe(button);
        // And the lines the label carries, such as the open season's under the tournaments label
        // (a new-items badge stands over the corner on purpose).
        ExpectLabelsInside(*info.pButton, info.sName, info.pText);
    }
    for (int layer = 0; layer < 6; ++layer)
    {
        CBasePositionableObject* side = Menu()->GetSideLayer(layer);
        ASSERT_NE(side, nullptr);
        for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(side->GetChildren()))
        {
            if (auto* button = dynamic_cast<CBaseButton*>(&child))
                ExpectLabelsInside(child, button->GetName());
        }
    }
    // The daily spin's button slides in with the other side buttons, inside the window.
    ASSERT_NE(Menu()->GetDailySpinButton(), nullptr);
    const SBox window{0.0f, 0.0f, static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()),
                      static_cast<float>(CGlobalVariables::Instance()->screenHeight.load())};
    EXPECT_TRUE(Inside(DrawnBoxOf(*Menu()->GetDailySpinButton()), window))
        << "the daily spin button " << Describe(DrawnBoxOf(*Menu()->GetDailySpinButton())) << " is out of view";
    Screenshot("roads_main_menu");
}

TEST_F(MainMenuRoadsWindowTest, TheMainButtonsStandInRowsWhosePlanksDoNotOverlap)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    RunForGameSeconds(0.5, 300);
    // The drawn plank of each main button.
    std::vector<SBox> planks;
    for (const CMainMenuScreen::SMainButtonInfo& info : Menu()->GetMainButtonInfos())
    {
        ASSERT_NE(info.pButton, nullptr);
        planks.push_back(DrawnBoxOf(*info.pButton));
    }
    for (size_t i = 1; i < planks.size(); ++i)
        EXPECT_LE(planks[i - 1].bottom, planks[i].top + kSlack)
            << "row " << i - 1 << " " << Describe(planks[i - 1]) << " overlaps row " << i << " " << Describe(planks[i]);
    Screenshot("roads_main_buttons");

    // With the week's challenge and the daily spin on, as the double's settings publish them,
    // their buttons stand clear of the planks and of every other button in view.
    struct SSpinOn
    {
        SSpinOn() { DailySpinPopup::Settings::Enabled = true; }
        ~SSpinOn() { DailySpinPopup::Settings::Reset(); }
    } spinOn;
    LoadALiveChallenge(*Menu());
    RunForGameSeconds(0.5, 300);
    ASSERT_NE(Menu()->GetChallengeButton(), nullptr);
    ASSERT_NE(Menu()->GetDailySpinButton(), nullptr);
    const SBox window{0.0f, 0.0f, static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()),
                      static_cast<float>(CGlobalVariables::Instance()->screenHeight.load())};
    std::vector<std::pair<std::string, SBox>> others;
    for (size_t i = 0; i < planks.size(); ++i)
        others.emplace_back(Menu()->GetMainButtonInfos()[i].sName, planks[i]);
    for (int layer = 0; layer < 6; ++layer)
    {
        for (CBasePositionableObject& child :
             const_cast<CBasePositionableObject::ChildList&>(Menu()->GetSideLayer(layer)->GetChildren()))
        {
            auto* button = dynamic_cast<CBaseButton*>(&child);
            if (button && child.GetVisibleConcat() && Inside(DrawnBoxOf(child), window))
                others.emplace_back(button->GetName(), DrawnBoxOf(child));
        }
    }
    others.emplace_back("Store", DrawnBoxOf(*Menu()->GetStoreButton()));
    const struct
    {
        const char* what;
        CBasePositionableObject* button;
    } placed[] = {{"RazeviChallenge", Menu()->GetChallengeButton()}, {"DailySpin", Menu()->GetDailySpinButton()}};
    for (const auto& mine : placed)
    {
        const SBox box = DrawnBoxOf(*mine.button);
        EXPECT_TRUE(mine.button->GetVisibleConcat()) << mine.what << " is not shown";
        EXPECT_TRUE(Inside(box, window)) << mine.what << " " << Describe(box) << " is cut by the window";
        for (const auto& [name, other] : others)
        {
            if (name == mine.what)
                continue;
            const bool apart = box.right <= other.left + kSlack || other.right <= box.left + kSlack ||
                               box.bottom <= other.top + kSlack || other.bottom <= box.top + kSlack;
            EXPECT_TRUE(apart) << mine.what << " " << Describe(box) << " overlaps " << name << " " << Describe(other);
        }
    }
    Screenshot("roads_main_buttons_challenge_and_spin");

    // The towers' sub-menu takes the main buttons' place over the menu: the challenge button
    // leaves with them instead of standing over the tower shop's button.
    Menu()->HandleButton("PowersTowersQuibsMenu", "");
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() != CMainMenuScreen::eMM_Idle; }, 300));
    RunForGameSeconds(1.5, 900);
    const SBox gone = DrawnBoxOf(*Menu()->GetChallengeButton());
    EXPECT_TRUE(gone.right <= window.left + kSlack || gone.left >= window.right - kSlack)
        << "the challenge button " << Describe(gone) << " stays over the towers' sub-menu";
    Screenshot("roads_challenge_gone_towers");
    EXPECT_TRUE(BackOutHome("PowersTowersQuibsMenu"));
}

TEST_F(MainMenuRoadsWindowTest, TheTournamentsSignInPopupKeepsItsTitleAboveItsTextAndItsLabelsOnItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    Menu()->HandleButton("Tournaments", "");
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("SignInPopup") != nullptr; }, 300));
    RunForGameSeconds(0.75, 450);
    auto* popup = dynamic_cast<CSignInPopup*>(Screens()->GetScreenRecursive("SignInPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetPanel(), nullptr);
    ExpectLabelsInside(*popup->GetSignInButton(), "SIGN IN");
    ExpectLabelsInside(*popup->GetLaterButton(), "LATER");
    ASSERT_FALSE(popup->GetTitleText()->GetText().empty());
    ASSERT_FALSE(popup->GetMessageText()->GetText().empty());
    const SBox panel = DrawnBoxOf(*popup->GetPanel());
    const SBox title = BoxOf(*popup->GetTitleText());
    const SBox message = BoxOf(*popup->GetMessageText());
    EXPECT_LE(title.bottom, message.top + kSlack)
        << "the title " << Describe(title) << " overlaps the text " << Describe(message);
    for (const SBox& part :
         {title, message, DrawnBoxOf(*popup->GetSignInButton()), DrawnBoxOf(*popup->GetLaterButton())})
        EXPECT_TRUE(Inside(part, panel)) << Describe(part) << " runs past the panel " << Describe(panel);
    const SBox signIn = DrawnBoxOf(*popup->GetSignInButton());
    const SBox later = DrawnBoxOf(*popup->GetLaterButton());
    EXPECT_LE(later.right, signIn.left + kSlack)
        << "LATER " << Describe(later) << " covers SIGN IN " << Describe(signIn);
    EXPECT_LE(message.bottom, std::min(signIn.top, later.top) + kSlack)
        << "the text " << Describe(message) << " runs onto the buttons";
    Screenshot("roads_sign_in_popup");
}

TEST_F(MainMenuRoadsWindowTest, TheTournamentsHubKeepsItsTitleClearOfItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    ASSERT_NO_FATAL_FAILURE(OpenSubMenuInPlaceOfPlay("TournamentsMenuScreen"));
    auto* hub = dynamic_cast<CTournamentsMenuScreen*>(Find("TournamentsMenuScreen"));
    ASSERT_NE(hub, nullptr);
    RunForGameSeconds(1.5, 900);
    auto* title = dynamic_cast<CTitleOverlayScreen*>(Find("TitleOverlayScreen"));
    ASSERT_NE(title, nullptr);
    const SBox version = BoxOf(*title->GetVersionText());
    ASSERT_FALSE(hub->GetButtons().empty());
    for (const CTournamentsMenuScreen::SButtonDetails& row : hub->GetButtons())
    {
        CFlashingButton* button = hub->GetButton(row.id);
        ASSERT_NE(button, nullptr) << row.id;
        ExpectLabelsInside(*button, row.id);
        // Its lines stay clear of its icons.
        for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(button->GetChildren()))
        {
            auto* icon = dynamic_cast<CSprite*>(&child);
            if (!icon || dynamic_cast<CTextObject*>(&child) || !icon->GetSpriteInfoStruct() ||
                icon->GetSpriteInfoStruct()->name == "button_tab_shine")
                continue;
            const SBox picture = BoxOf(*icon);
            for (CBasePositionableObject& other :
                 const_cast<CBasePositionableObject::ChildList&>(button->GetChildren()))
            {
                auto* line = dynamic_cast<CTextObject*>(&other);
                if (!line || line->GetText().empty())
                    continue;
                const SBox box = BoxOf(*line);
                const bool apart = box.right <= picture.left + kSlack || box.left >= picture.right - kSlack ||
                                   box.bottom <= picture.top + kSlack || box.top >= picture.bottom - kSlack;
                EXPECT_TRUE(apart) << row.id << ": \"" << line->GetText() << "\" " << Describe(box)
                                   << " runs over its icon " << Describe(picture);
            }
        }
    }
    CFlashingButton* top = hub->GetButton(hub->GetButtons().front().id);
    const SBox box = BoxOf(*top);
    EXPECT_GE(box.top, version.bottom - kSlack)
        << "the title's version line " << Describe(version) << " covers the first button " << Describe(box);
    Screenshot("roads_tournaments_hub");
}

TEST_F(MainMenuRoadsWindowTest, TheTrainingScreensButtonsKeepTheirLabelsInside)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    ASSERT_NO_FATAL_FAILURE(OpenSubMenuInPlaceOfPlay("TrainingScreen"));
    auto* training = dynamic_cast<CTrainingScreen*>(Find("TrainingScreen"));
    ASSERT_NE(training, nullptr);
    ASSERT_TRUE(RunUntil([training] { return training->GetState() == CTrainingScreen::STATE_IDLE; }, 300));
    RunForGameSeconds(0.5, 300);
    for (const char* name : {"SandboxMode", "Tutorial", "Practice", "CardBattleTutorial", "Back"})
    {
        CFlashingButton* button = name == std::string("Back") ? training->GetBackButton() : training->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        ExpectLabelsInside(*button, name);
    }
    Screenshot("roads_training");
}

namespace
{
struct SRoad
{
    const char* button;
    const char* opens; // a screen that is up once the road has opened; null where none opens
    // What the road needs over the idle menu before its press: its button exists only then.
    void (*prepare)(CMainMenuScreen& menu) = nullptr;
    // Where nothing is waited for: a screen the road may put up that must be gone at home.
    const char* gone = nullptr;
};
const SRoad kRoads[] = {
    {"QuickPlay", "SelectPlayScreen"},
    {"PlayWithFriends", "PlayWithFriendsScreen"},
    {"Tournaments", "SignInPopup"}, // nobody is signed in
    {"Lumo", "ReplaySelectScreen"},
    {"PowersTowersQuibsMenu", "PowersTowersQuibsMenuScreen"},
    {"Store", "StoreScreen"},
    {"Settings", "SettingsScreen"},
    {"Leaderboards", "LeaderboardScreen"},
    {"Guilds", "GuildTOCScreen"},
    {"Towers", "TowersShopScreen"},
    {"Quibs", "DecalShopScreen"},
    {"Deck", "BattleCardDeckScreen"},
    {"Quit", "ConfirmationScreen"},
    {"EventsPanel", "EventsPanelPopup"},
    {"Achievements", "AchievementScreen"},
    {"OpenHallOfFame", "TournamentOpenHallOfFameScreen"},
    {"ChangeLog", "AlertScreen"}, // no page of the services' sites to show here
    // The login against no services fails at once and takes its blocking screen away.
    {"CloudConnect", nullptr, nullptr, "BRLoginInputBlockingScreen"},
    {"RazeviChallenge", "ChallengePopUp", LoadALiveChallenge},
    // The promotion's link goes to the system browser: the menu stays as it was.
    {"CrossPromo", nullptr, [](CMainMenuScreen& menu) { menu.SetCrossPromoLink("https://promo.example.invalid/"); }},
    {"DailySpin", "DailySpinPopup", [](CMainMenuScreen&) { DailySpinPopup::Settings::Enabled = true; }},
};
// The roads are walked in thirds, each from a program started anew: all of them in one program ran
// past a test's deadline on a loaded machine, where each road's screen takes the longer to draw.
constexpr size_t kRoadThirds = 3;

class MainMenuEveryRoadWindowTest : public MainMenuRoadsWindowTest, public ::testing::WithParamInterface<size_t>
{
};
} // namespace

TEST_P(MainMenuEveryRoadWindowTest, EachButtonOfTheMenuOpensItsAreaAndTheBackKeyBringsTheMenuHome)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    MarkTutorialPlayed();
    const size_t count = std::size(kRoads);
    const size_t first = GetParam() * count / kRoadThirds;
    const size_t last = (GetParam() + 1) * count / kRoadThirds;
    for (size_t index = first; index < last; ++index)
    {
        const SRoad& road = kRoads[index];
        SCOPED_TRACE(road.button);
        if (road.prepare)
            road.prepare(*Menu());
        Menu()->HandleButton(road.button, "");
        if (road.opens)
        {
            EXPECT_TRUE(RunUntil([&] { return Find(road.opens) != nullptr; }, 300)) << road.opens << " never opened";
        }
        RunForGameSeconds(0.33, 200);
        const char* leftOver = road.opens ? road.opens : road.gone;
        EXPECT_TRUE(BackOutHome(road.button, leftOver ? leftOver : ""));
        RunForGameSeconds(0.08, 50);
        if (leftOver)
        {
            EXPECT_EQ(Find(leftOver), nullptr) << leftOver << " is still open at home";
        }
    }
    DailySpinPopup::Settings::Reset();
}

INSTANTIATE_TEST_SUITE_P(Thirds, MainMenuEveryRoadWindowTest, ::testing::Range<size_t>(0, kRoadThirds));

TEST_F(MainMenuRoadsWindowTest, PlayWithFriendsThenJoinBattleAndBackTwiceBringsTheMenuHome)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    MarkTutorialPlayed();
    Menu()->HandleButton("PlayWithFriends", "");
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_SubMenu; }, 300));
    auto* friends = dynamic_cast<CPlayWithFriendsScreen*>(Find("PlayWithFriendsScreen"));
    ASSERT_NE(friends, nullptr);
    RunForGameSeconds(0.5, 300);
    Screenshot("roads_play_with_friends");
    ASSERT_NE(friends->GetButton("JoinMatch"), nullptr);
    SButtonCB cb{};
    friends->ButtonPressed(friends->GetButton("JoinMatch"), cb);
    ASSERT_TRUE(RunUntil([this] { return Find("JoinPrivateMatchPopup") != nullptr; }, 300));
    RunForGameSeconds(0.5, 300);
    EXPECT_TRUE(BackOutHome("PlayWithFriends, JOIN BATTLE", "JoinPrivateMatchPopup"));
    EXPECT_EQ(Find("JoinPrivateMatchPopup"), nullptr);
    EXPECT_EQ(Find("PlayWithFriendsScreen"), nullptr);
}

TEST_F(MainMenuRoadsWindowTest, AJoinedCodeOpensMatchmakingAndBackThenBackBringsTheMenuHome)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    MarkTutorialPlayed();
    Menu()->HandleButton("PlayWithFriends", "");
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_SubMenu; }, 300));
    // The battle-code popup's join, for a code no match has.
    Menu()->HandlePrivateMatchJoined("NOSUCHCODE", CMatchmakingBlueprint());
    ASSERT_TRUE(RunUntil([this] { return Find("ZelkMatchmakingScreen") != nullptr; }, 300));
    RunForGameSeconds(0.5, 300);
    EXPECT_TRUE(BackOutHome("a joined code", "ZelkMatchmakingScreen"));
    EXPECT_EQ(Find("ZelkMatchmakingScreen"), nullptr);
}

TEST_F(MainMenuRoadsWindowTest, TheTrainingScreensTutorialButtonStartsTheTutorialMatch)
{
    ASSERT_NO_FATAL_FAILURE(StartTutorialFromTraining("Tutorial"));
}

TEST_F(MainMenuRoadsWindowTest, TheTrainingScreensCardBattleHelpButtonStartsTheCardBattleTutorial)
{
    ASSERT_NO_FATAL_FAILURE(StartTutorialFromTraining("CardBattleTutorial"));
}

TEST_F(MainMenuRoadsWindowTest, TheAchievementsListKeepsEveryRowInsideItsPanelAndEachNameClearOfItsProgress)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    profile->BattlesWon = 1;
    profile->QuickplayMaxBattlesWonInRow = 7;
    Menu()->HandleButton("Achievements", "");
    CAchievementScreen* list = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            list = dynamic_cast<CAchievementScreen*>(Find("AchievementScreen"));
            return list != nullptr && list->GetState() == SCREEN_RUNNING;
        },
        300));
    RunForGameSeconds(1.0, 600); // its slide-in
    Screenshot("roads_achievements");

    ASSERT_NE(list->GetBackground(), nullptr);
    const SBox panel = DrawnBoxOf(*list->GetBackground());
    ASSERT_EQ(list->GetRows().size(), 16u);
    for (const CAchievementScreen::SRow& row : list->GetRows())
    {
        const SBox name = BoxOf(*row.name);
        const SBox progress = BoxOf(*row.progress);
        EXPECT_GT(name.right - name.left, 0.0f) << row.name->GetText() << ": its font was not loaded";
        EXPECT_TRUE(Inside(name, panel)) << row.name->GetText() << " " << Describe(name) << " runs past its panel "
                                         << Describe(panel);
        EXPECT_TRUE(Inside(progress, panel))
            << row.progress->GetText() << " " << Describe(progress) << " runs past its panel " << Describe(panel);
        EXPECT_LE(name.right, progress.left + kSlack) << row.name->GetText() << " runs into its progress";
    }
    const SBox summary = BoxOf(*list->GetSummary());
    EXPECT_TRUE(Inside(summary, panel));
    EXPECT_LE(BoxOf(*list->GetTitleText()).bottom, summary.top + kSlack) << "the title covers the summary";
    EXPECT_TRUE(BackOutHome("Achievements", "AchievementScreen"));
}

TEST_F(MainMenuRoadsWindowTest, TheNewsPanelAndItsTitleStayInsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // Two panels, as the news button is shown for.
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    const int64_t now = BRManager::GetTimeMS();
    BRManager::GetManager()->StoreServerTime(now);
    const uint64_t start = static_cast<uint64_t>(now - 60'000);
    for (const char* id : {"news_a", "news_b"})
        pointers->m_pEventsPanelManager->AddPanel(id, "keshb_info", "http://127.0.0.1:1/a.png", "", "", 0, start,
                                                  static_cast<uint64_t>(now + 5'400'000));
    Menu()->HandleButton("EventsPanel", "");
    ASSERT_TRUE(RunUntil([this] { return Find("EventsPanelPopup") != nullptr; }, 300));
    auto* news = dynamic_cast<CPopupScreenBase*>(Find("EventsPanelPopup"));
    ASSERT_NE(news, nullptr);
    // Measured once it has slid in and come to rest.
    ASSERT_TRUE(RunUntil([news] { return news->GetSubState() == SUBSTATE_SHOWN; }, 600)) << "the news never slid in";
    RunUntilStill(*news->GetRoot(), 600);
    const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    int parts = 0;
    for (CBasePositionableObject& child :
         const_cast<CBasePositionableObject::ChildList&>(news->GetRoot()->GetChildren()))
    {
        if (dynamic_cast<CCompoundSprite*>(&child) == nullptr)
            continue;
        const SBox box = BoxOf(child);
        EXPECT_GE(box.top, -kSlack) << "a part of the news " << Describe(box) << " is cut at the top";
        EXPECT_LE(box.bottom, h + kSlack) << "a part of the news " << Describe(box) << " runs past the bottom";
        ++parts;
    }
    EXPECT_GE(parts, 2) << "the panel and its title";
    Screenshot("roads_news");
}

namespace
{
// Every visible, non-empty text below the node that no button holds lies inside the box.
void ExpectTextsInside(CBasePositionableObject& node, const SBox& box, const std::string& what)
{
    std::vector<CBasePositionableObject*> todo = {&node};
    while (!todo.empty())
    {
        CBasePositionableObject* at = todo.back();
        todo.pop_back();
        for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(at->GetChildren()))
        {
            if (dynamic_cast<CBaseButton*>(&child) == nullptr)
                todo.push_back(&child);
        }
        auto* text = dynamic_cast<CTextObject*>(at);
        if (!text || !text->GetVisibleConcat() || text->GetText().empty())
            continue;
        const SBox drawn = BoxOf(*text);
        EXPECT_TRUE(Inside(drawn, box)) << what << ": \"" << text->GetText() << "\" " << Describe(drawn)
                                        << " runs past its panel " << Describe(box);
    }
}

// The first picture made from a layout directly under the node: a popup's panel.
CCompoundSprite* PanelOf(CBasePositionableObject& root)
{
    for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(root.GetChildren()))
    {
        if (auto* compound = dynamic_cast<CCompoundSprite*>(&child);
            compound && dynamic_cast<CBaseButton*>(&child) == nullptr)
            return compound;
    }
    return nullptr;
}

// Every button directly under the node keeps its labels inside.
void ExpectButtonLabelsInside(CBasePositionableObject& root)
{
    for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(root.GetChildren()))
    {
        if (auto* button = dynamic_cast<CBaseButton*>(&child))
            ExpectLabelsInside(child, button->GetName());
    }
}
} // namespace

TEST_F(MainMenuRoadsWindowTest, BothStarterPacksStandInsideTheirBackgroundsWithTheirLabelsOnTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // A screen reads its data and does not own it: the opener keeps it, here until the test ends.
    std::vector<std::unique_ptr<SStarterPackPopupData>> offers;
    for (const char* product : {"StarterPack", "ClubStarterPack"})
    {
        SCOPED_TRACE(product);
        offers.emplace_back(C_AdHandler::MakeStarterPackPopupData(product));
        auto* popup = dynamic_cast<CPopupScreenBase*>(Open("StarterPackPopup", offers.back().get(), -10.0f));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(RunUntil([popup] { return popup->GetSubState() == SUBSTATE_SHOWN; }, 600));
        RunForGameSeconds(0.5, 300);
        CCompoundSprite* background = PanelOf(*popup->GetRoot());
        ASSERT_NE(background, nullptr) << "the offer's background was not loaded";
        const SBox panel = DrawnBoxOf(*background);
        EXPECT_GT(panel.bottom - panel.top, 100.0f);
        ExpectTextsInside(*popup->GetRoot(), panel, product);
        ExpectButtonLabelsInside(*popup->GetRoot());
        Screenshot(std::string("roads_") + product);
        popup->ChangeState(SUBSTATE_HIDING);
        RunForGameSeconds(1.0, 600);
    }
}

TEST_F(MainMenuRoadsWindowTest, TheClubOfferAndTheCustomClubKeepTheirTextsInsideTheirPanelsAndButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    auto* offer = dynamic_cast<CPopupScreenBase*>(Open("ClubJoinPopup", nullptr, -10.0f));
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(RunUntil([offer] { return offer->GetSubState() == SUBSTATE_SHOWN; }, 600));
    RunForGameSeconds(0.5, 300);
    CCompoundSprite* panel = PanelOf(*offer->GetRoot());
    ASSERT_NE(panel, nullptr) << "the club offer's panel was not loaded";
    ExpectTextsInside(*panel, DrawnBoxOf(*panel), "the club offer");
    ExpectButtonLabelsInside(*offer->GetRoot());
    Screenshot("roads_club_offer");
    offer->ChangeState(SUBSTATE_HIDING);
    RunForGameSeconds(1.0, 600);

    // The play modes' CUSTOM CLUB, as the menu opens it: the club's room with its six rules.
    Menu()->HandleButton("CustomClub", "");
    ASSERT_TRUE(RunUntil([this] { return Find("CustomClubScreen") != nullptr; }, 300));
    auto* club = dynamic_cast<CCustomClubScreen*>(Find("CustomClubScreen"));
    ASSERT_NE(club, nullptr);
    // It runs, and slides in, only once its pictures are loaded, which takes frames: on a loaded
    // machine those frames held more than the second the test waited, and its corner buttons were
    // measured still coming in from past the window's edge.
    ASSERT_TRUE(RunUntil([club] { return club->GetState() == SCREEN_RUNNING; }, 600)) << "the custom club never ran";
    RunForGameSeconds(1.0, 600);
    for (CRuleListItem* rule : club->GetRuleItems())
    {
        const SRuleSetInfo* set = Menu()->GetGamePointers()->m_pRuleSetDataList->GetInfo(rule->GetRuleName());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->name, rule->GetRuleName()) << "no rule set of its own";
    }
    Screenshot("roads_custom_club");

    // Its three corner buttons as drawn: inside the window, clear of each other, words on their art.
    const auto width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const auto height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const SBox window{0.0f, 0.0f, width, height};
    const struct
    {
        const char* what;
        CBasePositionableObject* button;
    } corners[] = {{"BACK", club->GetBackButton()},
                   {"CREATE MATCH", club->GetChallengeButton()},
                   {"ADVANCED SETTINGS", club->GetAdvancedRulesButton()}};
    std::vector<SBox> drawn;
    for (const auto& corner : corners)
    {
        ASSERT_NE(corner.button, nullptr) << corner.what;
        drawn.push_back(DrawnBoxOf(*corner.button));
        EXPECT_GT(drawn.back().right - drawn.back().left, 0.0f) << corner.what << " has no width";
        EXPECT_TRUE(Inside(drawn.back(), window))
            << corner.what << " " << Describe(drawn.back()) << " is cut by the window";
        ExpectLabelsInside(*corner.button, corner.what);
    }
    for (size_t a = 0; a < drawn.size(); ++a)
    {
        for (size_t b = a + 1; b < drawn.size(); ++b)
        {
            const bool apart = drawn[a].right <= drawn[b].left + kSlack || drawn[b].right <= drawn[a].left + kSlack ||
                               drawn[a].bottom <= drawn[b].top + kSlack || drawn[b].bottom <= drawn[a].top + kSlack;
            EXPECT_TRUE(apart) << corners[a].what << " " << Describe(drawn[a]) << " overlaps " << corners[b].what << " "
                               << Describe(drawn[b]);
        }
    }
}

TEST_F(MainMenuRoadsWindowTest, TheClansIntroductionKeepsEnterClansOnItsButton)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    Menu()->HandleButton("Guilds", "");
    ASSERT_TRUE(RunUntil([this] { return Find("GuildTOCScreen") != nullptr; }, 300));
    // Frames, not game time: the button's words are laid out some frames after the screen opens,
    // which a loaded machine's few long frames do not reach within the same game time.
    RunFrames(60);
    auto* intro = dynamic_cast<CGuildTOCScreen*>(Find("GuildTOCScreen"));
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(intro->GetEnterButton(), nullptr);
    ExpectLabelsInside(*intro->GetEnterButton(), "Enter");
    Screenshot("roads_clans_introduction");
}

TEST_F(MainMenuRoadsWindowTest, TheDailySpinKeepsItsWordsOnItsPanelAndItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    struct SSpinDue
    {
        SSpinDue()
        {
            DailySpinPopup::Settings::Enabled = true;
            DailySpinPopup::Settings::SpinResetDuration = 86400000;
        }
        ~SSpinDue() { DailySpinPopup::Settings::Reset(); }
    } spinDue;
    if (!BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->StoreServerTime(BRManager::GetTimeMS());
    // The menu shows the button on its next frames.
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetDailySpinButton()->GetVisibleConcat(); }, 100));
    RunUntilStill(*Menu()->GetDailySpinButton(), 300);
    ClickAt(*Menu()->GetDailySpinButton());
    ASSERT_TRUE(RunUntil(
        [this]
        {
            auto* wheel = dynamic_cast<DailySpinPopup*>(Find("DailySpinPopup"));
            return wheel != nullptr && wheel->GetSubState() == SUBSTATE_SHOWN;
        },
        600))
        << "the daily spin's button opened no wheel";
    RunForGameSeconds(0.5, 300);
    auto* wheel = dynamic_cast<DailySpinPopup*>(Find("DailySpinPopup"));
    ASSERT_NE(wheel->GetMessageText(), nullptr);
    EXPECT_EQ(wheel->GetMessageText()->GetText(), "Your daily spin is ready!");
    CCompoundSprite* panel = PanelOf(*wheel->GetContainer());
    ASSERT_NE(panel, nullptr) << "the wheel's panel was not loaded";
    ExpectTextsInside(*wheel->GetContainer(), DrawnBoxOf(*panel), "the daily spin");
    ExpectButtonLabelsInside(*wheel->GetContainer());
    Screenshot("roads_daily_spin");

    // SPIN! with no account signed in asks for one, in words that stay on the panel.
    ClickAt(*dynamic_cast<CBasePositionableObject*>(wheel->GetYesButton()));
    EXPECT_TRUE(RunUntil([wheel] { return wheel->GetMessageText()->GetText() == "Sign in to spin the wheel."; }, 300))
        << wheel->GetMessageText()->GetText();
    ExpectTextsInside(*wheel->GetContainer(), DrawnBoxOf(*panel), "the daily spin");
    Screenshot("roads_daily_spin_sign_in");

    // The services' answer to a spin: the prize is announced and the balance over the menu reads it.
    auto* overlay = dynamic_cast<CPlayerStatsOverlayScreen*>(Find("PlayerStatsOverlayScreen"));
    ASSERT_NE(overlay, nullptr) << "the menu shows no balances";
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    const uint64_t before = profile->Medallions;
    BRResponseBankDailySpinPrize prize;
    prize.prize = "spin_medallions_medium";
    prize.type = "Medallions";
    prize.quantity = 50;
    prize.spunMs = static_cast<int64_t>(BRManager::GetTimeMS());
    wheel->SpinAnswered(prize, nullptr);
    // The wheel turns on to its rest before the prize is announced.
    EXPECT_TRUE(RunUntil([wheel] { return wheel->GetMessageText()->GetText() == "You won 50 MEDALLIONS!"; }, 900))
        << wheel->GetMessageText()->GetText();
    EXPECT_EQ(profile->Medallions, before + 50);
    EXPECT_EQ(overlay->GetCounterText(CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS),
              "Medallions " + std::to_string(before + 50));
    Screenshot("roads_daily_spin_won");

    // A prize of a kind the game cannot add is not announced, and the balance stays.
    prize.type = "Spins";
    prize.quantity = 1;
    wheel->SpinAnswered(prize, nullptr);
    EXPECT_TRUE(
        RunUntil([wheel] { return wheel->GetMessageText()->GetText() == "This prize could not be added."; }, 900))
        << wheel->GetMessageText()->GetText();
    EXPECT_EQ(profile->Medallions, before + 50);
    ExpectTextsInside(*wheel->GetContainer(), DrawnBoxOf(*panel), "the daily spin");
    Screenshot("roads_daily_spin_refused");

    // CLOSE brings the menu home.
    ClickAt(*dynamic_cast<CBasePositionableObject*>(wheel->GetNoButton()));
    EXPECT_TRUE(RunUntil([this] { return Find("DailySpinPopup") == nullptr; }, 300)) << "CLOSE left the wheel up";
}
