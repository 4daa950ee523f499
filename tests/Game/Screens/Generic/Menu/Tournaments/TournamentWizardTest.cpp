// The create wizard's page flow: its defaults, stages forward and back with the settings carried,
// the create request with its tower check, its answer, and the deadline on an answer that never
// comes; the settings page's widgets, the club rules, the tower grid and the advanced settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Objects/UserInterface/CheckBoxWidget.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/RadioButtons.h"
#include "Game/Objects/UserInterface/RuleListItem.h"
#include "Game/Objects/UserInterface/SliderControl.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StatefulButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
class TournamentWizardTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        // Random maps are drawn from the process's sequence: each test draws from its start, as
        // when it runs alone, not from wherever the tests before it in the run left it.
        CGlobalRandom::Reset();
        TournamentScreenFixture::SetUp();
        // The club rules' rule sets: each rule alone, and a few combinations of them; these alone,
        // without the shipped folder's (no pointers), so that the combinations are the test's own.
        ruleSetSettings = nlohmann::json::parse(R"({"ruleSets": [
            {"name": "Default", "rules": ["Assault"]},
            {"name": "Speed", "rules": ["Speed"]}, {"name": "Bananza", "rules": ["Bananza"]},
            {"name": "RandomTrio", "rules": ["RandomTrio"]}, {"name": "RandomCards", "rules": ["RandomCards"]},
            {"name": "MegaBoosts", "rules": ["MegaBoosts"]}, {"name": "PlayWithFire", "rules": ["PlayWithFire"]},
            {"name": "SpeedBananza", "rules": ["Speed", "Bananza"]},
            {"name": "SpeedFire", "rules": ["Speed", "PlayWithFire"]},
            {"name": "SpeedBananzaMega", "rules": ["Speed", "Bananza", "MegaBoosts"]},
            {"name": "FourOfThem", "rules": ["Speed", "Bananza", "MegaBoosts", "PlayWithFire"]}]})")
                              .get<JSONObject>();
        ruleSets.ApplyServerSettings(ruleSetSettings, nullptr);
        bag->m_pRuleSetDataList = &ruleSets;
        // The shipped tracks (Harbour and Glacier with water, Meadow and Canyon without) and the
        // tournament room.
        ASSERT_TRUE(tracks.ParseTracklistFile(files.get()));
        bag->m_pTrackList = &tracks;
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Current_Tournament", "gameMode": "Assault", "RuleSet": "Default", "enabled": true}])")
                               .get<JSONArray>(),
                           true);
        bag->m_pRoomDataList = &rooms;
        Tournament::Settings::bEnabled = true;
        Tournament::Settings::bCreationEnabled = true;
        Tournament::ScreenRequests().create =
            [this](CEventManager*, eREACH_Availability, Tournament::STournamentRules rules,
                   Tournament::STournamentState state, Tournament::STournamentPublicData summary)
        {
            created.push_back(summary);
            createdRules.push_back(rules);
            (void)state;
            return true;
        };
    }
    void TearDown() override
    {
        bag->m_pRuleSetDataList = nullptr;
        bag->m_pTrackList = nullptr;
        bag->m_pRoomDataList = nullptr;
        TournamentScreenFixture::TearDown();
    }
    CTournamentScreen_BaseSetup* Page(CTournamentScreen* screen)
    {
        return dynamic_cast<CTournamentScreen_BaseSetup*>(screen->GetCurrentSubScreen());
    }
    // The forward button, once the page has settled.
    CTournamentScreen_BaseSetup* Next(CTournamentScreen* screen)
    {
        Page(screen)->HandleNext();
        Run(1.0f);
        return Page(screen);
    }

    // The wizard on its tower page, eight players on three chosen maps.
    CTournamentScreen_BaseSetup* OnTowerPage(CTournamentScreen* screen)
    {
        Run(1.0f);
        Tournament::SSetupDefaults setup = Tournament::DefaultSetup();
        setup.rules.maps = {"park", "park2", "park3"};
        screen->ShowSubScreen("TournamentScreen_BaseSetup",
                              new STournamentScreen_BaseSetup_Data(screen, &screen->GetTournament(), true,
                                                                   Tournament::Setup_RestrictTowers, setup.rules,
                                                                   setup.state));
        Run(1.0f);
        return Page(screen);
    }

    // A new wizard on its settings page.
    CTournamentScreen_BaseSetup* SettingsPage()
    {
        wizard = OpenScreen(Tournament::STournamentPublicData());
        Run(1.0f);
        return Page(wizard);
    }
    // The popup a tap on the page's button opens, once it has come in; null when none opened.
    template <class TPopup>
    TPopup* PopupOf(CTournamentScreen_BaseSetup* page, const char* button, const char* popup, float seconds)
    {
        Click(page, ButtonNamed(page, button));
        Run(seconds);
        return FindPopup<TPopup>(popup);
    }
    // Picks an option of a group, as a tap on it does.
    void Pick(CTournamentScreen_BaseSetup* page, CRadioButtons* group, const std::string& id)
    {
        ASSERT_NE(group, nullptr);
        for (CStatefulButton* option : group->GetOptions())
        {
            if (option->GetName() == id)
            {
                SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
                group->ButtonPressed(option, click);
                (void)page;
                return;
            }
        }
        FAIL() << "no option " << id;
    }
    // The club rule's item on the page.
    static CRuleListItem* Rule(CTournamentScreen_BaseSetup* page, const std::string& id)
    {
        if (page->GetRulesList() == nullptr)
            return nullptr;
        for (CUIListItem* entry : page->GetRulesList()->GetItems())
        {
            auto* item = dynamic_cast<CRuleListItem*>(entry);
            if (item != nullptr && item->GetRuleName() == id)
                return item;
        }
        return nullptr;
    }
    void TapRule(CTournamentScreen_BaseSetup* page, const std::string& id)
    {
        CRuleListItem* item = Rule(page, id);
        ASSERT_NE(item, nullptr) << id;
        Click(page, item->GetButton());
    }
    // How many screens of the name are up.
    size_t CountScreens(const std::string& name)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        size_t count = 0;
        for (CBaseScreen* screen : screens)
            count += screen->GetName() == name && screen->GetState() != SCREEN_UNLOAD_REQUESTED ? 1 : 0;
        return count;
    }
    static bool Shown(const CPoppingObject* tick)
    {
        return tick->GetPoppingState() == POPPING_IN || tick->GetPoppingState() == POPPED_IN;
    }

    JSONObject ruleSetSettings;
    CRuleSetDataList ruleSets;
    CTrackList tracks;
    CRoomDataList rooms;
    CTournamentScreen* wizard = nullptr;
    std::vector<Tournament::STournamentPublicData> created;
    std::vector<Tournament::STournamentRules> createdRules;
};

TEST_F(TournamentWizardTest, ANewWizardStartsOnItsSettingsWithTheDefaults)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    CTournamentScreen_BaseSetup* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_Settings);
    EXPECT_EQ(page->GetRules().maxPlayers, 8);
    EXPECT_EQ(page->GetRules().gameMode, GM_Assault);
    EXPECT_FALSE(page->GetSetupState().isPublic);
    EXPECT_EQ(page->GetRules().roundLimit, 30u);
    EXPECT_EQ(page->GetRules().initialLives, 150u);
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "OK");
}

TEST_F(TournamentWizardTest, CreationOffBuildsNothingAndBackLeaves)
{
    Tournament::Settings::bCreationEnabled = false;
    CCaptureLog log;
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    CTournamentScreen_BaseSetup* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsCreationOff());
    EXPECT_FALSE(page->ReadyForInput());
    page->HandleNext();
    EXPECT_TRUE(created.empty());
    EXPECT_FALSE(page->HandleBack());
}

TEST_F(TournamentWizardTest, StagesGoForwardAndBackCarryingTheSettings)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    ASSERT_NE(Page(screen), nullptr);
    CTournamentScreen_BaseSetup* page = Next(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_MapSelect);
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "OK");
    const std::vector<std::string> pool = page->GetMapPool();
    if (pool.size() >= 3)
    {
        EXPECT_EQ(page->GetRules().maps.size(), 3u) << "a map for each of the three rounds";
    }
    page = Next(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_RestrictTowers);
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "CREATE");
    const std::vector<std::string> maps = page->GetRules().maps;
    // Back to the maps: the same maps.
    EXPECT_TRUE(page->HandleBack());
    Run(1.0f);
    page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_MapSelect);
    EXPECT_EQ(page->GetRules().maps, maps);
}

TEST_F(TournamentWizardTest, ACreateWithNoAnswerGivesUpAtTheDeadlineAndTheButtonsWorkAgain)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStage(), Tournament::Setup_RestrictTowers);
    page->HandleNext();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].expiresIn, 3600000u) << "a private tournament";
    EXPECT_EQ(created[0].playerCount, 1);
    EXPECT_TRUE(created[0].id.empty());
    EXPECT_TRUE(page->IsCreating());
    EXPECT_TRUE(screen->m_bRequestInProgress);
    CCaptureLog log;
    Run(CTournamentScreen_BaseSetup::kCreateDeadlineSeconds + 1.0f, 0.5f);
    EXPECT_FALSE(page->IsCreating());
    EXPECT_FALSE(screen->m_bRequestInProgress);
    EXPECT_TRUE(log.HasLineContaining("Tournament Error: "));
    EXPECT_EQ(AlertTitle(), Text(213));
    EXPECT_EQ(Page(screen), page) << "the page and its settings stay";
}

TEST_F(TournamentWizardTest, AFailedCreateShowsTheErrorAndKeepsThePage)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    page->HandleNext();
    ASSERT_TRUE(page->IsCreating());
    events->SendEvent(std::make_unique<Tournament::CreateTournamentResultEvent>(
        false, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, Tournament::STournamentData()));
    Run(0.2f);
    EXPECT_FALSE(page->IsCreating());
    EXPECT_FALSE(screen->m_bRequestInProgress);
    EXPECT_EQ(AlertTitle(), Text(213));
    EXPECT_EQ(Page(screen), page);
    const auto sent = analytics.PairsOf("tournamentCreate");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().at("success"), "0");
}

TEST_F(TournamentWizardTest, APlayerWithNoUsableTowerIsRefusedTheCreate)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    // The player owns no tower at all.
    profile.UnlockedTowers.clear();
    page->HandleNext();
    Run(0.2f);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(AlertTitle(), Text(265));
    EXPECT_FALSE(screen->m_bRequestInProgress);
}

TEST_F(TournamentWizardTest, TheSettingsPageShowsTheDefaultsOnItsWidgets)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetPlayersGroup(), nullptr);
    EXPECT_EQ(page->GetPlayersGroup()->GetSelectedID(), "8");
    EXPECT_EQ(page->GetGameTypeGroup()->GetSelectedID(), "assault");
    EXPECT_EQ(page->GetTournamentGroup()->GetSelectedID(), "private");
    EXPECT_EQ(page->GetPowersGroup()->GetSelectedID(), "on");
    EXPECT_FALSE(Shown(page->GetBestOfTick()));
    EXPECT_FALSE(Shown(page->GetHostTick()));
    // One step per value of the served ranges.
    EXPECT_EQ(page->GetRoundLimitSlider()->GetStepCount(), 11u);
    EXPECT_FLOAT_EQ(page->GetRoundLimitSlider()->GetCurrentValue(), 30.0f);
    EXPECT_EQ(page->GetLivesSlider()->GetStepCount(), 149u);
    EXPECT_FLOAT_EQ(page->GetLivesSlider()->GetCurrentValue(), 150.0f);
    page->GetLivesSlider()->SetCurrentStep(0);
    EXPECT_FLOAT_EQ(page->GetLivesSlider()->GetCurrentValue(), 2.0f);
    page->GetRoundLimitSlider()->SetCurrentStep(10);
    EXPECT_FLOAT_EQ(page->GetRoundLimitSlider()->GetCurrentValue(), 35.0f);
}

TEST_F(TournamentWizardTest, BestOfThreeTwiceIsBestOfOneAndTheHostTickShowsWhenTheCreatorOnlyHosts)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    Click(page, ButtonNamed(page, "best_of_3"));
    EXPECT_EQ(page->GetRules().mapsPerGame, 3);
    EXPECT_TRUE(Shown(page->GetBestOfTick()));
    Click(page, ButtonNamed(page, "best_of_3"));
    EXPECT_EQ(page->GetRules().mapsPerGame, 1);
    EXPECT_FALSE(Shown(page->GetBestOfTick()));

    Click(page, ButtonNamed(page, "host_only"));
    EXPECT_FALSE(page->GetRules().creatorIsPlayer);
    EXPECT_TRUE(Shown(page->GetHostTick()));
    Click(page, ButtonNamed(page, "host_only"));
    EXPECT_TRUE(page->GetRules().creatorIsPlayer);
    EXPECT_FALSE(Shown(page->GetHostTick()));
}

TEST_F(TournamentWizardTest, TheWidgetsAreStoredIntoTheRulesAndComeBackOnTheSettingsPage)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    Pick(page, page->GetPlayersGroup(), "16");
    Pick(page, page->GetGameTypeGroup(), "cards");
    Pick(page, page->GetTournamentGroup(), "public");
    Click(page, ButtonNamed(page, "best_of_3"));
    page->GetRoundLimitSlider()->SetCurrentStep(2);
    page->GetLivesSlider()->SetCurrentStep(48);
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStage(), Tournament::Setup_MapSelect);
    EXPECT_EQ(page->GetRules().maxPlayers, 16);
    EXPECT_EQ(page->GetRules().minPlayers, 8);
    EXPECT_EQ(page->GetRules().gameMode, GM_CardBattle);
    EXPECT_TRUE(page->GetSetupState().isPublic);
    EXPECT_EQ(page->GetRules().mapsPerGame, 3);
    EXPECT_EQ(page->GetRules().roundLimit, 27u);
    EXPECT_EQ(page->GetRules().initialLives, 50u);
    EXPECT_TRUE(page->GetRules().ruleSet.empty()) << "\"Default\" goes as no rule set";
    EXPECT_EQ(wizard->GetForwardLabel()->GetText(), "CREATE") << "a card battle creates from its maps";
    // Back: every widget as it was left.
    ASSERT_TRUE(page->HandleBack());
    Run(1.0f);
    page = Page(wizard);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayersGroup()->GetSelectedID(), "16");
    EXPECT_EQ(page->GetGameTypeGroup()->GetSelectedID(), "cards");
    EXPECT_EQ(page->GetTournamentGroup()->GetSelectedID(), "public");
    EXPECT_TRUE(Shown(page->GetBestOfTick()));
    EXPECT_FLOAT_EQ(page->GetRoundLimitSlider()->GetCurrentValue(), 27.0f);
    EXPECT_FLOAT_EQ(page->GetLivesSlider()->GetCurrentValue(), 50.0f);
}

TEST_F(TournamentWizardTest, PowersOffWithoutClubRulesGiveTheNoPowersRuleSetAndOnAgainDropsIt)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    Pick(page, page->GetPowersGroup(), "off");
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetRules().arePowersEnabled);
    EXPECT_EQ(page->GetRules().ruleSet, "Tournament_Assault_NoPowers");
    // Back, and powers on again: no rule set is left behind.
    ASSERT_TRUE(page->HandleBack());
    Run(1.0f);
    page = Page(wizard);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPowersGroup()->GetSelectedID(), "off");
    Pick(page, page->GetPowersGroup(), "on");
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetRules().arePowersEnabled);
    EXPECT_TRUE(page->GetRules().ruleSet.empty());
}

TEST_F(TournamentWizardTest, AClubRuleSetStaysWhenPowersGoOff)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    TapRule(page, "Speed");
    Pick(page, page->GetPowersGroup(), "off");
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRules().ruleSet, "Speed");
    EXPECT_TRUE(page->GetRules().isClubOnly);
    EXPECT_FALSE(page->GetRules().arePowersEnabled);
}

TEST_F(TournamentWizardTest, TheFirstRuleTapShowsTheNoticeOnceAndTicksTheRule)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    TapRule(page, "Speed");
    EXPECT_EQ(CountScreens("AlertScreen"), 1u);
    EXPECT_EQ(AlertTitle(), Text(227));
    EXPECT_TRUE(profile.NewFeatures["Tournaments_ClubRules"]);
    EXPECT_TRUE(Rule(page, "Speed")->IsChecked());
    EXPECT_EQ(page->GetRules().ruleSet, "Speed");
    EXPECT_TRUE(page->GetRules().isClubOnly);
    TapRule(page, "Bananza");
    EXPECT_EQ(CountScreens("AlertScreen"), 1u) << "no second notice";
    EXPECT_EQ(page->GetRules().ruleSet, "SpeedBananza");
    // Unticked again: back to no club rules.
    TapRule(page, "Bananza");
    TapRule(page, "Speed");
    EXPECT_TRUE(page->GetSelectedRules().empty());
    EXPECT_EQ(page->GetRules().ruleSet, "Default");
    EXPECT_FALSE(page->GetRules().isClubOnly);
}

TEST_F(TournamentWizardTest, RulesWithoutARuleSetForTheCombinationAndBeyondThreeAreGreyed)
{
    profile.AddFeature("Tournaments_ClubRules", true);
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    TapRule(page, "Speed");
    EXPECT_FALSE(Rule(page, "Bananza")->IsGrayed());
    EXPECT_FALSE(Rule(page, "PlayWithFire")->IsGrayed());
    EXPECT_TRUE(Rule(page, "RandomTrio")->IsGrayed()) << "no rule set holds Speed and RandomTrio";
    TapRule(page, "Bananza");
    TapRule(page, "MegaBoosts");
    EXPECT_EQ(page->GetSelectedRules().size(), 3u);
    EXPECT_EQ(page->GetRules().ruleSet, "SpeedBananzaMega");
    EXPECT_TRUE(Rule(page, "PlayWithFire")->IsGrayed()) << "a fourth rule, though a rule set holds all four";
    EXPECT_TRUE(Rule(page, "RandomTrio")->IsGrayed());
    // A greyed rule's tap changes nothing.
    TapRule(page, "PlayWithFire");
    EXPECT_FALSE(Rule(page, "PlayWithFire")->IsChecked());
    EXPECT_EQ(page->GetSelectedRules().size(), 3u);
    EXPECT_EQ(CountScreens("AlertScreen"), 0u) << "the notice was seen before";
}

TEST_F(TournamentWizardTest, DefenseClearsAndGreysTheClubRulesAndCardsSwapTheirOwnRule)
{
    profile.AddFeature("Tournaments_ClubRules", true);
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    TapRule(page, "Speed");
    TapRule(page, "Bananza");
    // Cards keep the rules both lists have.
    Pick(page, page->GetGameTypeGroup(), "cards");
    EXPECT_NE(Rule(page, "RandomCards"), nullptr);
    EXPECT_EQ(Rule(page, "RandomTrio"), nullptr);
    EXPECT_TRUE(Rule(page, "Speed")->IsChecked());
    EXPECT_TRUE(Rule(page, "Bananza")->IsChecked());
    EXPECT_EQ(page->GetRules().ruleSet, "SpeedBananza");
    // Defense takes none.
    Pick(page, page->GetGameTypeGroup(), "defense");
    for (const char* id : {"Speed", "Bananza", "RandomTrio", "MegaBoosts", "PlayWithFire"})
    {
        ASSERT_NE(Rule(page, id), nullptr) << id;
        EXPECT_FALSE(Rule(page, id)->IsChecked()) << id;
        EXPECT_TRUE(Rule(page, id)->IsGrayed()) << id;
    }
    EXPECT_FALSE(page->GetRules().isClubOnly);
    EXPECT_EQ(page->GetRules().ruleSet, "Default");
    TapRule(page, "Speed");
    EXPECT_FALSE(Rule(page, "Speed")->IsChecked()) << "rule buttons do nothing for defense";
    EXPECT_TRUE(page->GetSelectedRules().empty());
}

TEST_F(TournamentWizardTest, InfoButtonsOpenTheirPopupsAndTheClubRulesOneIsLarger)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    auto* popup = PopupOf<TournamentRuleInfoPopup>(page, "RoundLimitInfo", "TournamentRuleInfoPopup", 0.2f);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetTitle(), nullptr);
    EXPECT_EQ(popup->GetTitle()->GetText(), Text(271));
    // Back with the popup up changes nothing.
    EXPECT_TRUE(page->HandleBack());
    EXPECT_EQ(Page(wizard), page);
    popup->HandleBackButton();
    Run(1.0f);
    popup = PopupOf<TournamentRuleInfoPopup>(page, "ClubRulesInfo", "TournamentRuleInfoPopup", 0.2f);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTitle()->GetText(), Text(275));
    EXPECT_FLOAT_EQ(popup->GetPanelRoot()->GetW(), 400.0f);
    EXPECT_FLOAT_EQ(popup->GetPanelRoot()->GetH(), 260.0f);
}

TEST_F(TournamentWizardTest, TheClubRulesPopupShowsEachRulesIconBesideItsLineAndNoneOfItsTags)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    auto* popup = PopupOf<TournamentRuleInfoPopup>(page, "ClubRulesInfo", "TournamentRuleInfoPopup", 0.2f);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetContentHolder(), nullptr);
    std::vector<CSprite*> icons;
    std::vector<CTextObject*> lines;
    std::function<void(const CBasePositionableObject&)> collect = [&](const CBasePositionableObject& node)
    {
        for (const CBasePositionableObject& child : node.GetChildren())
        {
            auto* object = const_cast<CBasePositionableObject*>(&child);
            if (auto* text = dynamic_cast<CTextObject*>(object))
                lines.push_back(text);
            else if (auto* sprite = dynamic_cast<CSprite*>(object))
                icons.push_back(sprite);
            collect(child);
        }
    };
    collect(*popup->GetContentHolder());

    // The shipped text names one icon a rule, in the order the page lists them.
    const std::vector<std::string> frames = {"rule_speed", "rule_bananza", "rule_random", "rule_boost", "rule_fire"};
    ASSERT_EQ(icons.size(), frames.size());
    ASSERT_EQ(lines.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k)
    {
        SCOPED_TRACE(frames[k]);
        ASSERT_TRUE(textures->GetSpriteInfoExists("rule_icons", frames[k]));
        EXPECT_EQ(icons[k]->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("rule_icons", frames[k]))
            << "the tag's icon is drawn, not a stand-in";
        const std::string& line = lines[k]->GetText();
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find_first_of("{}"), std::string::npos) << line;
        EXPECT_EQ(line.find("rule_icons"), std::string::npos) << "the tag is no text: " << line;
        // The icon stands left of its line, on its row.
        EXPECT_LT(icons[k]->GetX(), lines[k]->GetX());
        EXPECT_FLOAT_EQ(icons[k]->GetY(), lines[k]->GetY());
        if (k > 0)
        {
            EXPECT_GT(lines[k]->GetY(), lines[k - 1]->GetY()) << "the rows run down the popup";
        }
    }
}

TEST_F(TournamentWizardTest, TheAdvancedSettingsPopupSendsItsBoxesOnOkAndNothingOnCancel)
{
    struct SAnswers : public CObserver<TournamentAdvancedSettingsChangedEvent>
    {
        void HandleEvent(TournamentAdvancedSettingsChangedEvent*) override { ++count; }
        int count = 0;
    } answers;
    answers.Subscribe(events);
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    auto open = [&]()
    {
        return PopupOf<TournamentAdvancedSettingsScreen>(page, "advanced_settings", "TournamentAdvancedSettingsScreen",
                                                         1.0f);
    };
    // Powers on: three boxes from the rules.
    TournamentAdvancedSettingsScreen* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetCheckBoxes().size(), 3u);
    EXPECT_EQ(popup->GetCheckBoxes()[0]->GetKey(), "wBO");
    EXPECT_FALSE(popup->GetCheckBoxes()[0]->GetValue());
    EXPECT_TRUE(popup->GetCheckBoxes()[1]->GetValue());
    EXPECT_TRUE(popup->GetCheckBoxes()[2]->GetValue());
    // Boxes changed, then CANCEL: the rules keep their values.
    Click(popup->GetCheckBoxes()[0], popup->GetCheckBoxes()[0]->GetButton());
    Click(popup->GetCheckBoxes()[2], popup->GetCheckBoxes()[2]->GetButton());
    Run(0.2f);
    Click(popup, popup->GetCancelButton());
    Run(1.0f);
    EXPECT_FALSE(page->GetRules().boostsOnly);
    EXPECT_TRUE(page->GetRules().fourthTower);
    EXPECT_EQ(answers.count, 0);
    // Powers off: only the fourth tower; OK sends all three.
    Pick(page, page->GetPowersGroup(), "off");
    popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetCheckBoxes().size(), 1u);
    EXPECT_EQ(popup->GetCheckBoxes()[0]->GetKey(), "w4T");
    Click(popup->GetCheckBoxes()[0], popup->GetCheckBoxes()[0]->GetButton());
    Run(0.2f);
    Click(popup, popup->GetOkButton());
    EXPECT_FALSE(page->GetRules().fourthTower);
    EXPECT_FALSE(page->GetRules().boostsOnly);
    EXPECT_TRUE(page->GetRules().powerGlobalCooldown);
    EXPECT_EQ(answers.count, 1);
    // A second OK while it closes sends nothing more.
    Click(popup, popup->GetOkButton());
    Run(1.0f);
    EXPECT_EQ(answers.count, 1);
}

TEST_F(TournamentWizardTest, BackWithTheAdvancedSettingsUpClosesOnlyThePopup)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    auto* popup =
        PopupOf<TournamentAdvancedSettingsScreen>(page, "advanced_settings", "TournamentAdvancedSettingsScreen", 1.0f);
    ASSERT_NE(popup, nullptr);
    // The page keeps itself while the popup is up, and after the popup has taken the key too.
    EXPECT_TRUE(page->HandleBack());
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_TRUE(page->HandleBack());
    EXPECT_EQ(Page(wizard), page);
    Run(1.0f);
    EXPECT_EQ(FindPopup<TournamentAdvancedSettingsScreen>("TournamentAdvancedSettingsScreen"), nullptr);
    // With the popup gone the key leaves the first page again.
    EXPECT_FALSE(page->HandleBack());
}

TEST_F(TournamentWizardTest, TowersToggleRestrictedTheForcedOnesStayAndTheLastFreeOneIsLocked)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetTowerList(), nullptr);
    std::vector<CRestrictTowerListItem*> items;
    for (CUIListItem* entry : page->GetTowerList()->GetItems())
    {
        if (auto* item = dynamic_cast<CRestrictTowerListItem*>(entry))
            items.push_back(item);
    }
    ASSERT_EQ(items.size(), 22u);
    EXPECT_EQ(page->GetTowerList()->GetItems().size(), 23u) << "the third row starts with a gap";
    EXPECT_EQ(items[0]->GetTowerBit(), uint64_t{1} << 1);
    // The maps are unknown to the (absent) track list: no water, so the water towers are forced.
    EXPECT_EQ(page->GetForcedTowerMask(), Tournament::kWaterTowerMask);
    CRestrictTowerListItem* water = items[8]; // 1 << 9
    ASSERT_EQ(water->GetTowerBit(), uint64_t{1} << 9);
    EXPECT_TRUE(water->IsRestricted());
    Click(page, water->GetButton());
    EXPECT_TRUE(water->IsRestricted()) << "a forced tower cannot be freed";
    EXPECT_NE(page->GetRules().restrictedTowerMask & (uint64_t{1} << 9), 0u);
    // A free tower toggles.
    Click(page, items[0]->GetButton());
    EXPECT_TRUE(items[0]->IsRestricted());
    EXPECT_NE(page->GetRules().restrictedTowerMask & (uint64_t{1} << 1), 0u);
    Click(page, items[0]->GetButton());
    EXPECT_FALSE(items[0]->IsRestricted());
    EXPECT_EQ(page->GetRules().restrictedTowerMask & (uint64_t{1} << 1), 0u);
    // Restrict all but one: the last is locked and stays free.
    for (CRestrictTowerListItem* item : items)
    {
        if (item != items[21] && !item->IsRestricted())
            Click(page, item->GetButton());
    }
    EXPECT_TRUE(items[21]->IsTowerDisabled());
    Click(page, items[21]->GetButton());
    EXPECT_FALSE(items[21]->IsRestricted());
    EXPECT_EQ(page->GetRules().restrictedTowerMask & (uint64_t{1} << 22), 0u);
}

TEST_F(TournamentWizardTest, FourPlayersGetTwoMapSlotsWhoseArrowsWrapAndWhoseRandomMapsDiffer)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    Pick(page, page->GetPlayersGroup(), "4");
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStage(), Tournament::Setup_MapSelect);
    ASSERT_EQ(page->GetMapPool(), (std::vector<std::string>{"Harbour", "Meadow", "Canyon", "Glacier"}));
    EXPECT_EQ(page->GetMapError(), nullptr);
    ASSERT_EQ(page->GetMapStageTexts().size(), 2u);
    EXPECT_EQ(page->GetMapStageTexts()[0]->GetText(), "SEMI\nFINAL");
    EXPECT_EQ(page->GetMapStageTexts()[1]->GetText(), "FINAL");
    // A distinct pool map per round, named under its slot.
    std::vector<std::string> maps = page->GetRules().maps;
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_NE(maps[0], maps[1]);
    EXPECT_EQ(page->GetMapNameTexts()[0]->GetText(), maps[0]);
    // The arrows step to the pool's next map and wrap both ways; stepping may land on the other
    // round's map, which nothing prevents.
    const std::vector<std::string> pool = page->GetMapPool();
    const std::string first = maps[0];
    const size_t at = static_cast<size_t>(std::find(pool.begin(), pool.end(), first) - pool.begin());
    ASSERT_LT(at, pool.size());
    Click(page, ButtonNamed(page, "map_stage_0_right"));
    EXPECT_EQ(page->GetRules().maps[0], pool[(at + 1) % pool.size()]);
    EXPECT_EQ(page->GetRules().maps[1], maps[1]) << "the other round's map stays";
    for (int step = 0; step < 8 && page->GetRules().maps[0] != first; ++step)
        Click(page, ButtonNamed(page, "map_stage_0_right"));
    EXPECT_EQ(page->GetRules().maps[0], first) << "round and round";
    Click(page, ButtonNamed(page, "map_stage_0_left"));
    EXPECT_EQ(page->GetRules().maps[0], pool[(at + pool.size() - 1) % pool.size()]);
    EXPECT_EQ(page->GetMapNameTexts()[0]->GetText(), page->GetRules().maps[0]);
    // Random maps never repeat one.
    for (int draw = 0; draw < 10; ++draw)
    {
        Click(page, ButtonNamed(page, "random_maps"));
        ASSERT_EQ(page->GetRules().maps.size(), 2u);
        EXPECT_NE(page->GetRules().maps[0], page->GetRules().maps[1]);
    }
    // Forward and back keep the maps.
    maps = page->GetRules().maps;
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_RestrictTowers);
    EXPECT_EQ(page->GetRules().maps, maps);
    // A water map among them: the water towers stay free.
    EXPECT_EQ(page->GetForcedTowerMask(), 0u);
}

TEST_F(TournamentWizardTest, APoolWithFewerMapsThanRoundsShowsTheShortageAndCreationIsRefused)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    // A track list of two maps, in a resource folder of the test's own.
    CTempDir folder;
    folder.WriteFile("Assets/JSON/tracklist.json",
                     R"({"Tracks":[[0, "Harbour", "Harbour", 0, 0, true], [1, "Meadow", "Meadow", 0, 0, false]]})");
    CTrackList shortList;
    {
        CScopedEnv resources("KESH5_RESOURCES", folder.Path().c_str());
        OSXFileIO shortFiles;
        ASSERT_TRUE(shortList.ParseTracklistFile(&shortFiles));
    }
    bag->m_pTrackList = &shortList;
    Pick(page, page->GetPlayersGroup(), "8");
    Pick(page, page->GetGameTypeGroup(), "cards");
    CCaptureLog log;
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetMapPool().size(), 2u);
    ASSERT_NE(page->GetMapError(), nullptr) << "three rounds, two maps";
    EXPECT_EQ(page->GetMapStageTexts().size(), 3u);
    // The shortage is said below the slots, not over them.
    CTextObject* error = page->GetMapError();
    error->RefreshVertices();
    const float errorTop = error->GetXYConcat().y - error->GetH() * 0.5f;
    for (CSprite* thumb : page->GetMapThumbs())
    {
        const CBasePositionableObject* slot = thumb->GetParent();
        ASSERT_NE(slot, nullptr);
        EXPECT_GT(errorTop, slot->GetXYConcat().y + slot->GetH() * 0.5f) << "the shortage is drawn over a map slot";
    }
    EXPECT_LT(page->GetRules().maps.size(), 3u) << "never drawn twice from a short pool";
    // A card battle creates from this page: refused, nothing sent.
    EXPECT_EQ(wizard->GetForwardLabel()->GetText(), "CREATE");
    page->HandleNext();
    Run(0.2f);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(AlertTitle(), Text(213));
    EXPECT_EQ(Page(wizard), page);
    bag->m_pTrackList = &tracks;
}

TEST_F(TournamentWizardTest, TheShippedMapsGiveEightAndSixteenPlayersAMapForEveryRound)
{
    for (const auto& [players, rounds] : {std::pair<const char*, size_t>{"8", 3}, {"16", 4}})
    {
        SCOPED_TRACE(players);
        CTournamentScreen_BaseSetup* page = SettingsPage();
        ASSERT_NE(page, nullptr);
        Pick(page, page->GetPlayersGroup(), players);
        Pick(page, page->GetGameTypeGroup(), "cards");
        page = Next(wizard);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetMapError(), nullptr);
        ASSERT_EQ(page->GetRules().maps.size(), rounds);
        std::vector<std::string> maps = page->GetRules().maps;
        std::sort(maps.begin(), maps.end());
        EXPECT_EQ(std::unique(maps.begin(), maps.end()), maps.end()) << "each round its own map";
        // A card battle creates from this page.
        created.clear();
        page->HandleNext();
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].maxPlayerCount, std::stoi(players));
    }
}

TEST_F(TournamentWizardTest, AHostOnlyPublicTournamentIsCreatedWithTheSummaryOfItsSettings)
{
    CTournamentScreen_BaseSetup* page = SettingsPage();
    ASSERT_NE(page, nullptr);
    Pick(page, page->GetPlayersGroup(), "4");
    Pick(page, page->GetTournamentGroup(), "public");
    Click(page, ButtonNamed(page, "host_only"));
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    page = Next(wizard);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStage(), Tournament::Setup_RestrictTowers);
    // The host owns no tower: every type counts for a host.
    profile.UnlockedTowers.clear();
    page->HandleNext();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].playerCount, 0);
    EXPECT_EQ(created[0].maxPlayerCount, 4);
    EXPECT_TRUE(created[0].isPublic);
    EXPECT_EQ(created[0].expiresIn, 604800000u);
    ASSERT_EQ(createdRules.size(), 1u);
    EXPECT_FALSE(createdRules[0].creatorIsPlayer);
    EXPECT_EQ(createdRules[0].maps.size(), 2u);
    // Its answer: "private" carries the public flag, then the staging page.
    Tournament::STournamentData record("T9");
    record.rules = createdRules[0];
    record.state.isPublic = true;
    events->SendEvent(std::make_unique<Tournament::CreateTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record));
    const auto sent = analytics.PairsOf("tournamentCreate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("private"), "1");
    EXPECT_EQ(sent[0].at("success"), "1");
}
} // namespace
