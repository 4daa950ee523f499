// The custom club screen: rules chosen up to three with the combinations the rule sets allow,
// towers restricted up to 21, the advanced options, and the club room written from them; the
// selection restored after matchmaking; its buttons and where they lead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/RuleListItem.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/TowerListItem.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// The club screen with what it would open kept instead of opened.
class CRecordingClubScreen : public CCustomClubScreen
{
public:
    using CCustomClubScreen::CCustomClubScreen;

    struct SOpened
    {
        std::string name;
        float depth = 0.0f;
        std::string returnScreen; // of matchmaking data
        bool cooldown = false;    // of the advanced options
        bool fourth = false;
    };
    std::vector<SOpened> opened;

protected:
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float depth) override
    {
        SOpened entry{name, depth, {}, false, false};
        if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(data))
            entry.returnScreen = matchmaking->sReturnScreen;
        if (const auto* options = dynamic_cast<const CustomClubAdvancedRulesScreenData*>(data))
        {
            entry.cooldown = options->powerGlobalCooldown;
            entry.fourth = options->fourthTowers;
        }
        opened.push_back(entry);
        return nullptr;
    }
};

class CustomClubScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        CCustomClubScreen::ResetStoredMatchmakingData();
        // Each rule alone, a few pairs, one triple; "SuddenDeath" goes with nothing else. These
        // alone: no pointers, so the shipped rule sets' folder is not read beside them.
        ruleSets.ApplyServerSettings(nlohmann::json::parse(R"({"ruleSets": [
            {"name": "Default", "rules": ["Assault"]},
            {"name": "Speed", "rules": ["Speed"]}, {"name": "Bananza", "rules": ["Bananza"]},
            {"name": "RandomTrio", "rules": ["RandomTrio"]}, {"name": "MegaBoosts", "rules": ["MegaBoosts"]},
            {"name": "PlayWithFire", "rules": ["PlayWithFire"]}, {"name": "SuddenDeath", "rules": ["SuddenDeath"]},
            {"name": "SpeedBananza", "rules": ["Speed", "Bananza"]},
            {"name": "SpeedMega", "rules": ["Speed", "MegaBoosts"]},
            {"name": "BananzaMega", "rules": ["Bananza", "MegaBoosts"]},
            {"name": "SpeedBananzaMega", "rules": ["Speed", "Bananza", "MegaBoosts"]}]})")
                                         .get<JSONObject>(),
                                     nullptr);
        bag->m_pRuleSetDataList = &ruleSets;
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Assault_Custom_Club", "gameMode": "Assault", "roomTypes": ["Club", "Custom"],
             "RuleSet": "Default", "enabled": true,
             "AdditionalRules": {"Rules": {"StartingCash": 650}, "LobbyRules": {"MapChoice": 1}, "Tag": "kept"}},
            {"name": "Plain_Custom", "gameMode": "Assault", "roomTypes": ["Custom"], "RuleSet": "Default",
             "enabled": true}])")
                               .get<JSONArray>(),
                           true);
        bag->m_pRoomDataList = &rooms;
        bag->m_pTowerFactory = &towers;
    }
    void TearDown() override
    {
        bag->m_pRuleSetDataList = nullptr;
        bag->m_pRoomDataList = nullptr;
        bag->m_pTowerFactory = nullptr;
        CCustomClubScreen::ResetStoredMatchmakingData();
        PopupFixture::TearDown();
    }

    // The screen opened as the main menu opens it (or with the data given) and slid in.
    CRecordingClubScreen* OpenClub(const std::string& room = "Assault_Custom_Club", IScreenData* given = nullptr)
    {
        SMatchMakingScreenData data;
        data.sRoomName = room;
        data.sReturnScreen = "SelectPlayScreen";
        auto* screen = new CRecordingClubScreen(bag.get());
        menu->Load(screen, given != nullptr ? given : &data, -1, 0);
        screen->Show();
        SlideIn(screen);
        return screen;
    }
    // Frames until the slide has brought the screen in.
    void SlideIn(CCustomClubScreen* screen)
    {
        for (int frame = 0; frame < 10 && screen->GetSubState() != CCustomClubScreen::SUBSTATE_ACTIVE; ++frame)
            Frame(screen, 0.1f);
        EXPECT_EQ(screen->GetSubState(), CCustomClubScreen::SUBSTATE_ACTIVE);
    }
    // Frames enough for the card to pop out, be rebuilt from the room and pop in again: the room
    // is written when the card is rebuilt.
    void Settle(CCustomClubScreen* screen)
    {
        for (int frame = 0; frame < 12; ++frame)
            Frame(screen, 0.1f);
    }
    RoomInfo& Room(const std::string& name = "Assault_Custom_Club") { return *rooms.GetInfo(name, false); }
    static CRuleListItem* Rule(CCustomClubScreen* screen, const std::string& name)
    {
        for (CRuleListItem* item : screen->GetRuleItems())
        {
            if (item->GetRuleName() == name)
                return item;
        }
        ADD_FAILURE() << "no rule " << name;
        return nullptr;
    }
    static void PressRule(CCustomClubScreen* screen, const std::string& name)
    {
        screen->HandleButton(*Rule(screen, name)->GetButton());
    }
    static void PressTower(CCustomClubScreen* screen, size_t index)
    {
        screen->HandleButton(*screen->GetTowerItems().at(index)->GetButton());
    }
    // A flashing button pressed; it acts once its flash has ended.
    void PressFlashing(CCustomClubScreen* screen, CFlashingButton* button)
    {
        SButtonCB cb{};
        screen->ButtonPressed(button, cb);
        for (int frame = 0; frame < 40; ++frame)
            Frame(screen, 0.05f);
    }
    const nlohmann::json& Rules() { return Room().additionalRules.at("Rules"); }
    const nlohmann::json& LobbyRules() { return Room().additionalRules.at("LobbyRules"); }

    CRuleSetDataList ruleSets;
    CRoomDataList rooms;
    CTowerFactory towers;
};
} // namespace

TEST_F(CustomClubScreenTest, AFreshOpenWritesTheDefaultsIntoTheRoom)
{
    Room().ruleSet = "SpeedBananza";
    Room().restrictedTowers = {"MortarTower"};
    CRecordingClubScreen* screen = OpenClub();
    EXPECT_EQ(Room().ruleSet, "Default");
    EXPECT_TRUE(Room().restrictedTowers.empty());
    EXPECT_EQ(Rules().at("PowerGlobalCooldown"), 4.0);
    EXPECT_EQ(LobbyRules().at("CanRollLottery"), true);
    EXPECT_EQ(screen->GetRuleItems().size(), 6u);
    EXPECT_EQ(screen->GetTowerItems().size(), 22u);
    EXPECT_EQ(Rule(screen, "Speed")->GetButton()->GetName(), "Rules_Speed");
    EXPECT_EQ(screen->GetTowerItems()[0]->GetTowerFlag(), uint64_t{1} << 1);
    EXPECT_EQ(screen->GetTowerItems()[0]->GetButton()->GetName(), "Tower_" + towers.FlagToString(0, uint64_t{1} << 1));
    EXPECT_EQ(CCustomClubScreen::StoredMatchmakingData().uRoomIndex, Room().index);
}

TEST_F(CustomClubScreenTest, OpenedWithoutARoomNameItSaysSoAndAsksTheRoomListForNoRoom)
{
    CCaptureLog log;
    CRecordingClubScreen* screen = OpenClub("");
    EXPECT_TRUE(log.HasLineContaining("Custom club: no room named ''"));
    EXPECT_FALSE(log.HasLineContaining("called with empty item name"));
    EXPECT_EQ(screen->GetRuleItems().size(), 6u);
    EXPECT_EQ(Room().ruleSet, "Default");
}

TEST_F(CustomClubScreenTest, DeselectingEveryRuleGivesTheDefaultRuleSet)
{
    CRecordingClubScreen* screen = OpenClub();
    PressRule(screen, "Speed");
    Settle(screen);
    EXPECT_EQ(Room().ruleSet, "Speed");
    PressRule(screen, "Bananza");
    Settle(screen);
    EXPECT_EQ(Room().ruleSet, "SpeedBananza");
    PressRule(screen, "Speed");
    Settle(screen);
    EXPECT_EQ(Room().ruleSet, "Bananza");
    PressRule(screen, "Bananza");
    Settle(screen);
    EXPECT_TRUE(screen->GetSelectedRules().empty());
    ASSERT_NE(screen->GetCurrentRuleSet(), nullptr);
    EXPECT_EQ(screen->GetCurrentRuleSet()->name, "Default");
    EXPECT_EQ(Room().ruleSet, "Default");
}

TEST_F(CustomClubScreenTest, RulesNoRuleSetCoversAreGreyedAndAThirdRuleClosesTheRest)
{
    CRecordingClubScreen* screen = OpenClub();
    PressRule(screen, "Speed");
    // With Speed: only the rules some rule set pairs with it stay open.
    const struct
    {
        const char* rule;
        bool greyed;
    } afterSpeed[] = {{"Bananza", false},     {"MegaBoosts", false}, {"RandomTrio", true},
                      {"PlayWithFire", true}, {"SuddenDeath", true}, {"Speed", false}};
    for (const auto& row : afterSpeed)
        EXPECT_EQ(Rule(screen, row.rule)->IsGrayed(), row.greyed) << row.rule;
    // A greyed rule cannot be selected.
    PressRule(screen, "SuddenDeath");
    EXPECT_FALSE(Rule(screen, "SuddenDeath")->IsChecked());
    EXPECT_EQ(screen->GetSelectedRules(), (std::set<std::string>{"Speed"}));
    Settle(screen);
    EXPECT_EQ(Room().ruleSet, "Speed");

    PressRule(screen, "Bananza");
    PressRule(screen, "MegaBoosts");
    Settle(screen);
    EXPECT_EQ(Room().ruleSet, "SpeedBananzaMega");
    for (const char* other : {"RandomTrio", "PlayWithFire", "SuddenDeath"})
    {
        EXPECT_TRUE(Rule(screen, other)->IsGrayed()) << other;
        PressRule(screen, other);
        EXPECT_FALSE(Rule(screen, other)->IsChecked()) << other;
    }
    EXPECT_EQ(screen->GetSelectedRules().size(), 3u);
    // Deselecting one opens what pairs with the two left again.
    PressRule(screen, "MegaBoosts");
    Settle(screen);
    EXPECT_EQ(Room().ruleSet, "SpeedBananza");
    EXPECT_FALSE(Rule(screen, "MegaBoosts")->IsGrayed());
    EXPECT_TRUE(Rule(screen, "SuddenDeath")->IsGrayed());
}

TEST_F(CustomClubScreenTest, RestrictingA21stTowerDisablesTheSingleFreeTower)
{
    CRecordingClubScreen* screen = OpenClub();
    const std::vector<CTowerListItem*> items = screen->GetTowerItems();
    ASSERT_EQ(items.size(), 22u);
    for (size_t i = 0; i < 20; ++i)
        PressTower(screen, i);
    Settle(screen);
    EXPECT_EQ(Room().restrictedTowers.size(), 20u);
    EXPECT_FALSE(items[20]->IsDisabled());
    EXPECT_FALSE(items[21]->IsDisabled());

    PressTower(screen, 20);
    EXPECT_EQ(screen->GetRestrictedTowers().size(), 21u);
    EXPECT_TRUE(items[21]->IsDisabled());
    EXPECT_FALSE(items[21]->IsRestricted());
    Settle(screen);
    ASSERT_NE(screen->GetRoomCard(), nullptr);
    EXPECT_EQ(screen->GetRoomCard()->GetPoppingState(), POPPED_IN);
    // The disabled tower does not change, nor does the card pop out for it.
    const uint64_t mask = screen->GetRestrictedTowerMask();
    PressTower(screen, 21);
    EXPECT_EQ(screen->GetRestrictedTowerMask(), mask);
    EXPECT_FALSE(items[21]->IsRestricted());
    EXPECT_FALSE(items[21]->GetOverlay()->m_bVisible);
    EXPECT_EQ(screen->GetRoomCard()->GetPoppingState(), POPPED_IN);
    EXPECT_EQ(Room().restrictedTowers.size(), 21u);
    EXPECT_EQ(Room().restrictedTowers.count(towers.FlagToString(0, items[21]->GetTowerFlag())), 0u);

    // Freeing one enables the others again.
    PressTower(screen, 3);
    EXPECT_FALSE(items[21]->IsDisabled());
    EXPECT_FALSE(items[3]->IsRestricted());
    Settle(screen);
    EXPECT_EQ(Room().restrictedTowers.size(), 20u);
}

TEST_F(CustomClubScreenTest, EachTowerPressPopsTheCardOutAndTheNewCardComesOnlyOnceItIsOut)
{
    CRecordingClubScreen* screen = OpenClub();
    Frame(screen, 1.0f);
    CPoppingObject* first = screen->GetRoomCard();
    ASSERT_NE(first, nullptr);
    PressTower(screen, 0);
    EXPECT_TRUE(screen->GetTowerItems()[0]->IsRestricted());
    EXPECT_TRUE(screen->GetTowerItems()[0]->GetOverlay()->m_bVisible);
    EXPECT_EQ(first->GetPoppingState(), POPPING_OUT);
    PressTower(screen, 1);
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->GetRoomCard(), first) << "not rebuilt while popping out";
    EXPECT_TRUE(Room().restrictedTowers.empty()) << "the room is written when the card is rebuilt";
    Settle(screen);
    EXPECT_NE(screen->GetRoomCard(), nullptr);
    EXPECT_EQ(Room().restrictedTowers.size(), 2u) << "the new card shows both presses";
}

TEST_F(CustomClubScreenTest, TheCooldownOptionIsWrittenAsARealAndTheOtherKeysAreKept)
{
    CRecordingClubScreen* screen = OpenClub();
    const struct
    {
        bool cooldown;
        bool fourth;
        double written;
    } rows[] = {{false, true, 0.0}, {true, false, 4.0}, {false, false, 0.0}, {true, true, 4.0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.cooldown << "/" << row.fourth);
        events->SendEvent(std::make_unique<CustomClubRulesChangedEvent>(row.cooldown, row.fourth));
        EXPECT_EQ(screen->GetPowerGlobalCooldown(), row.cooldown);
        ASSERT_TRUE(Rules().contains("PowerGlobalCooldown")) << "off is 0.0, not a deleted key";
        EXPECT_TRUE(Rules().at("PowerGlobalCooldown").is_number_float());
        EXPECT_EQ(Rules().at("PowerGlobalCooldown").get<double>(), row.written);
        EXPECT_EQ(LobbyRules().at("CanRollLottery"), row.fourth);
        EXPECT_EQ(Rules().at("StartingCash"), 650);
        EXPECT_EQ(LobbyRules().at("MapChoice"), 1);
        EXPECT_EQ(Room().additionalRules.at("Tag"), "kept");
    }
}

TEST_F(CustomClubScreenTest, ARoomWithoutItsRuleObjectsGetsThem)
{
    OpenClub("Plain_Custom");
    EXPECT_EQ(Room("Plain_Custom").additionalRules.at("Rules").at("PowerGlobalCooldown"), 4.0);
    EXPECT_EQ(Room("Plain_Custom").additionalRules.at("LobbyRules").at("CanRollLottery"), true);
}

TEST_F(CustomClubScreenTest, TheCardFrameFollowsTheClubRoomType)
{
    EXPECT_EQ(OpenClub()->GetCardFrameLayout(), "ingame_rule_box.json");
    EXPECT_EQ(OpenClub("Plain_Custom")->GetCardFrameLayout(), "ingame_rule_box_blue.json");
}

TEST_F(CustomClubScreenTest, ComingBackFromMatchmakingRestoresRulesAndTowersButNotTheOptions)
{
    CRecordingClubScreen* screen = OpenClub();
    PressRule(screen, "Speed");
    PressRule(screen, "Bananza");
    PressRule(screen, "MegaBoosts");
    PressTower(screen, 0);
    PressTower(screen, 5);
    events->SendEvent(std::make_unique<CustomClubRulesChangedEvent>(false, false));
    PressFlashing(screen, screen->GetChallengeButton());
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ZelkMatchmakingScreen");
    EXPECT_EQ(screen->opened[0].returnScreen, "CustomClubScreen");

    // Matchmaking left without a match opens the club again with its stored data.
    CCustomClubScreen::StoredMatchmakingData().sReturnScreen = "ZelkMatchmakingScreen";
    IScreenData none;
    CRecordingClubScreen* again = OpenClub("", &none);
    EXPECT_EQ(CCustomClubScreen::StoredMatchmakingData().sReturnScreen, "SelectPlayScreen");
    EXPECT_EQ(again->GetSelectedRules(), (std::set<std::string>{"Speed", "Bananza", "MegaBoosts"}));
    for (const char* other : {"RandomTrio", "PlayWithFire", "SuddenDeath"})
        EXPECT_TRUE(Rule(again, other)->IsGrayed()) << other;
    EXPECT_TRUE(again->GetTowerItems()[0]->IsRestricted());
    EXPECT_TRUE(again->GetTowerItems()[5]->IsRestricted());
    EXPECT_FALSE(again->GetTowerItems()[1]->IsRestricted());
    EXPECT_EQ(again->GetRestrictedTowerMask(), (uint64_t{1} << 1) | (uint64_t{1} << 6));
    EXPECT_EQ(Room().ruleSet, "SpeedBananzaMega");
    EXPECT_TRUE(again->GetPowerGlobalCooldown());
    EXPECT_TRUE(again->GetFourthTowers());
    EXPECT_EQ(Rules().at("PowerGlobalCooldown"), 4.0);
}

TEST_F(CustomClubScreenTest, AdvancedSettingsOpensThePopupWithTheCurrentOptions)
{
    CRecordingClubScreen* screen = OpenClub();
    events->SendEvent(std::make_unique<CustomClubRulesChangedEvent>(false, true));
    screen->HandleButton(*screen->GetAdvancedRulesButton());
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "CustomClubAdvancedRulesScreen");
    EXPECT_EQ(screen->opened[0].depth, -10.0f);
    EXPECT_FALSE(screen->opened[0].cooldown);
    EXPECT_TRUE(screen->opened[0].fourth);
}

TEST_F(CustomClubScreenTest, BackSlidesOutGoesHomeAndUnloadsTheScreen)
{
    CRecordingClubScreen* screen = OpenClub();
    PressFlashing(screen, screen->GetBackButton());
    EXPECT_EQ(screen->GetSubState(), CCustomClubScreen::SUBSTATE_IDLE);
    EXPECT_TRUE(screen->opened.empty()) << "Back goes home, opening nothing itself";
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key is not taken while not active";
}

TEST_F(CustomClubScreenTest, TheStoreKeepsTheScreenLoadedAndItsReShowSlidesItInAgain)
{
    CRecordingClubScreen* screen = OpenClub();
    EXPECT_TRUE(screen->CloseToScreen("StoreScreen", nullptr));
    for (int frame = 0; frame < 10; ++frame)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "StoreScreen");
    EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_TRUE(screen->ReShow());
    EXPECT_EQ(screen->GetSubState(), CCustomClubScreen::SUBSTATE_SLIDING_IN);
    SlideIn(screen);
}
