// The tower menu inside a real match: which tiers can be bought and what the paths say, the
// widget's looks, buying and selling by key with what the opponent and analytics hear, the
// temple's confirmation, the control box's cycling, the hand switch, the bank, and a tower
// that goes while its menu is open.
#include "Game/Screens/Tablet/TowerUpgradeScreen_Tablet.h"

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/TowerUpgradeButtons_Tablet.h"
#include "Game/Objects/UserInterface/TowerUpgradeInfoBox.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

namespace
{
using TabletMenu = CTowerUpgradeScreen_Tablet;
using TabletWidget = CTowerUpgradeButtons_Tablet;

class TowerUpgradeScreenTest : public ::testing::Test
{
protected:
    TowerUpgradeScreenTest()
    {
        world.bag.m_pInput = &input;
        world.Open(CGameScreenWorld::OfflinePacket());
        Profile().SetMoney(100000.0);
    }

    CGameSystemPointers* Side() const { return world.screen->GetSidePointers(0); }
    CGameProfile& Profile() { return *world.Profile(0); }
    CGameHudScreen* Hud() const { return world.screen->GetScreenRecursive<CGameHudScreen>("GameHudScreen"); }

    // A tower of the type on the local side, its tiers open to the player.
    CBaseTower* Place(const std::string& type, const CVec2& at = CVec2(200.0f, 300.0f))
    {
        CBaseTower* tower = Side()->m_pTowerFactory->Construct(type + ".tower");
        EXPECT_NE(tower, nullptr) << type;
        if (tower == nullptr)
            return nullptr;
        tower->SetGameSystemPointers(Side());
        tower->SetXY(at);
        Side()->m_pTowerManager->Add(tower);
        Profile().m_UnlockedUpgrades.push_back({tower->m_TowerType, 4});
        return tower;
    }

    // The menu as the registry builds it, opened on the HUD like a tap does.
    TabletMenu* Open(CBaseTower* tower)
    {
        CQuibsBaseScreen* made = GetScreenForParadigm("TowerUpgradeMenu", UIParadigm_Tablet, Side());
        auto* menu = dynamic_cast<TabletMenu*>(made);
        EXPECT_NE(menu, nullptr) << "\"TowerUpgradeMenu\" is not registered";
        if (menu == nullptr)
        {
            delete made;
            return nullptr;
        }
        STowerUpgradeData data;
        data.tower = tower;
        Hud()->Load(menu, &data, -3.0f, {});
        return menu;
    }

    void Frame(TabletMenu* menu)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        menu->Process(time);
    }
    void Press(TabletMenu* menu, unsigned key)
    {
        SGameTime time;
        if (key >= CInput::kFirstSpecialKey)
            input.KeyPressed(static_cast<eSpecialKeyCodes>(key));
        else
            input.KeyPressed(key);
        menu->Input(time);
        if (key >= CInput::kFirstSpecialKey)
            input.KeyReleased(static_cast<eSpecialKeyCodes>(key));
        else
            input.KeyReleased(key);
        input.EndOfFrame();
    }
    bool IsOpen(TabletMenu* menu) const
    {
        return menu->GetState() != SCREEN_UNLOAD_REQUESTED && menu->GetState() != SCREEN_UNINITIALISED;
    }

    // The input outlives the world, whose screens' buttons listen to it.
    CInput input;
    CGameScreenWorld world;
    CProfileAnalytics analytics;
};
} // namespace

TEST_F(TowerUpgradeScreenTest, AvailabilityFollowsTheOtherPathTheRulesLimitAndTheLastTier)
{
    struct SCase
    {
        const char* name;
        uint32_t levels[2];
        int limitPath0; // -1 keeps the rules as they are
        unsigned expected[2];
        const char* text0;
    };
    const SCase cases[] = {
        {"two and three close the first path",
         {2, 3},
         -1,
         {TabletMenu::UPGRADE_PATH_CLOSED, TabletMenu::UPGRADE_AVAILABLE},
         "No further upgrades can be bought."},
        {"two and two keep both open",
         {2, 2},
         -1,
         {TabletMenu::UPGRADE_AVAILABLE, TabletMenu::UPGRADE_AVAILABLE},
         nullptr},
        {"a rules limit of two closes that path",
         {2, 0},
         2,
         {TabletMenu::UPGRADE_PATH_CLOSED, TabletMenu::UPGRADE_AVAILABLE},
         "No further upgrades can be bought."},
        {"a bought path is complete",
         {4, 0},
         -1,
         {TabletMenu::UPGRADE_MAX, TabletMenu::UPGRADE_AVAILABLE},
         "All upgrades for this path have been purchased."},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CBaseTower* tower = Place("TackTower");
        ASSERT_NE(tower, nullptr);
        tower->m_UpgradeLevels[0] = row.levels[0];
        tower->m_UpgradeLevels[1] = row.levels[1];
        SGameRulesInfo& rules = Side()->m_pGameRules->GetInfo();
        const int32_t savedLimit = rules.MaxUpgradePath1;
        if (row.limitPath0 >= 0)
            rules.MaxUpgradePath1 = row.limitPath0;
        TabletMenu* menu = Open(tower);
        ASSERT_NE(menu, nullptr);
        STowerInfo* info = Side()->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
        for (unsigned path = 0; path < 2; ++path)
            EXPECT_EQ(menu->CheckUpgradeAvailability(tower, info, path), row.expected[path]) << "path " << path;
        if (row.text0 != nullptr)
        {
            EXPECT_EQ(menu->GetInfoBox(0)->GetDescription(), row.text0);
        }
        if (row.expected[0] == TabletMenu::UPGRADE_MAX)
        {
            EXPECT_EQ(menu->CalculateUpgradeCost(tower, info, 0), 0u);
        }
        rules.MaxUpgradePath1 = savedLimit;
        Hud()->Unload(menu);
        tower->m_bMarkedForRemoval = true;
    }
}

TEST_F(TowerUpgradeScreenTest, TheWidgetShowsEachStateAndAnUnaffordableTierIgnoresPressesAndKeys)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    TabletWidget* widget = menu->GetPathWidget(0);
    EXPECT_EQ(widget->GetCurrentLabel()->GetText(), "NOT UPGRADED");
    EXPECT_FALSE(widget->GetCurrentIcon()->m_bVisible);

    struct SCase
    {
        unsigned state;
        const char* stateText;
        bool disabled;
    };
    const SCase cases[] = {
        {TabletWidget::UPGRADE_AVAILABLE, "", false},
        {TabletWidget::UPGRADE_CANT_AFFORD, "", true},
        {TabletWidget::UPGRADE_PATH_CLOSED, "UPGRADE\nPATH\nCLOSED", true},
        {TabletWidget::UPGRADE_LOCKED, "LOCKED", true},
        {TabletWidget::UPGRADE_MAX, "MAX\nUPGRADES", true},
        {TabletWidget::UPGRADE_AVAILABLE, "", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.state);
        widget->SetAvailability(row.state);
        EXPECT_EQ(widget->GetStateText()->GetText(), row.stateText);
        EXPECT_EQ(widget->GetButton()->IsDisabled(), row.disabled);
    }

    // Too poor: the price in red, the words on two lines, and nothing bought by a key.
    Profile().SetMoney(0.0);
    Frame(menu);
    EXPECT_EQ(widget->GetNextName()->GetText(), "CAN'T\nAFFORD");
    EXPECT_EQ(widget->GetCostText()->GetColourTop(), g_UIRedText);
    EXPECT_TRUE(widget->GetButton()->IsDisabled());
    Press(menu, SPECIAL_KEY_PAGE_UP);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 0u);
    EXPECT_EQ(world.CountSent(eNET_OpponentUpgradedATower), 0u);
}

TEST_F(TowerUpgradeScreenTest, ASandboxOffersEveryUnlockedTierWhateverTheCash)
{
    Side()->m_pGameRules->GetInfo().SandboxGame = 1;
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    Profile().SetMoney(0.0);
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    STowerInfo* info = Side()->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
    EXPECT_EQ(menu->CheckUpgradeAvailability(tower, info, 0), TabletMenu::UPGRADE_AVAILABLE);
    EXPECT_EQ(menu->CheckUpgradeAvailability(tower, info, 1), TabletMenu::UPGRADE_AVAILABLE);
}

TEST_F(TowerUpgradeScreenTest, TheSameDescriptionTwiceIsLaidOutOnce)
{
    CTowerUpgradeInfoBox box(Side(), CVec2(0.0f, -1.0f));
    box.SetDescriptionText("Sharper spikes.");
    const int layouts = box.GetLayoutCount();
    const float distance = box.GetSlideDistance();
    box.OverrideOffset(distance + 40.0f);
    box.SetDescriptionText("Sharper spikes.");
    EXPECT_EQ(box.GetLayoutCount(), layouts);
    EXPECT_FLOAT_EQ(box.GetSlideDistance(), distance + 40.0f) << "an overridden distance stays until a new text";
}

TEST_F(TowerUpgradeScreenTest, PageUpAndCommaBuyTheFirstPathAndTellTheOpponent)
{
    for (const unsigned key : {static_cast<unsigned>(SPECIAL_KEY_PAGE_UP), static_cast<unsigned>(',')})
    {
        SCOPED_TRACE(key);
        CBaseTower* tower = Place("TackTower");
        ASSERT_NE(tower, nullptr);
        TabletMenu* menu = Open(tower);
        ASSERT_NE(menu, nullptr);
        Frame(menu);
        STowerInfo* info = Side()->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
        const unsigned price = menu->CalculateUpgradeCost(tower, info, 0);
        const double money = Profile().GetMoney();
        const size_t sent = world.CountSent(eNET_OpponentUpgradedATower);
        const size_t logged = analytics.Named("towerUpgraded").size();
        Press(menu, key);
        EXPECT_EQ(tower->m_UpgradeLevels[0], 1u);
        EXPECT_DOUBLE_EQ(Profile().GetMoney(), money - price);
        EXPECT_EQ(world.CountSent(eNET_OpponentUpgradedATower), sent + 1);
        const auto events = analytics.Named("towerUpgraded");
        ASSERT_EQ(events.size(), logged + 1);
        EXPECT_EQ(events.back().pairs.at("pathIndex"), "0");
        EXPECT_EQ(events.back().pairs.at("firstUpgradePath"), "1");
        Hud()->Unload(menu);
    }
}

TEST_F(TowerUpgradeScreenTest, DeleteSellsForTheShownValueUnlessTheOpponentDisablesSelling)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    tower->m_TotalSpend = 400;
    Profile().AddMoneyMult(MS_SellTower, 2.0f);
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    const unsigned value = menu->CalculateTowerSellCost(tower);
    ASSERT_GT(value, 0u);
    menu->RefreshSellPrice();
    EXPECT_EQ(menu->GetSellText()->GetText(),
              "Sell: $" + std::to_string(static_cast<int>(value * Profile().GetMoneyMult(MS_SellTower))));

    // Disabled selling: the key does nothing and the button loses its colour.
    Profile().m_UIFeatureLocks[GameUIFeature_SellingTowers] = 1;
    Frame(menu);
    EXPECT_FLOAT_EQ(menu->GetSaturation(), 0.0f);
    Press(menu, SPECIAL_KEY_BACKSPACE);
    EXPECT_FALSE(tower->m_bMarkedForRemoval);

    Profile().m_UIFeatureLocks[GameUIFeature_SellingTowers] = 0;
    const double money = Profile().GetMoney();
    Press(menu, SPECIAL_KEY_BACKSPACE);
    EXPECT_TRUE(tower->m_bMarkedForRemoval);
    EXPECT_FALSE(IsOpen(menu));
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), money + value * Profile().GetMoneyMult(MS_SellTower));
    const auto sold = analytics.Named("towerSold");
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].pairs.at("sellPrice"), std::to_string(value));
    // The manager takes it off next step and the opponent hears of the sale.
    SGameTime step;
    Side()->m_pTowerManager->Process(step);
    EXPECT_EQ(world.CountSent(eNET_OpponentSoldATower), 1u);
}

TEST_F(TowerUpgradeScreenTest, TheTemplesFourthTierAsksFirstAndOnlyTheYesButtonBuys)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    tower->m_UpgradeLevels[0] = 3;
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    STowerInfo* info = Side()->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
    info->confirmLevel4FirstUpgrade = true;
    Frame(menu);
    Press(menu, SPECIAL_KEY_PAGE_UP);
    info->confirmLevel4FirstUpgrade = false;
    EXPECT_EQ(tower->m_UpgradeLevels[0], 3u) << "the question comes first";
    auto* popup = world.screen->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
    ASSERT_NE(popup, nullptr);

    CSpriteButton no(&input, "ConfirmNo", CVec2(), nullptr, false);
    SButtonCB cb;
    menu->ButtonPressed(&no, cb);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 3u) << "CANCEL buys nothing";
    CSpriteButton yes(&input, "ConfirmYes", CVec2(), nullptr, false);
    menu->ButtonPressed(&yes, cb);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 4u) << "DO IT! buys";
}

TEST_F(TowerUpgradeScreenTest, WithCardsThePanelStartsBesideTheHandForTheFirstPlayer)
{
    Side()->m_pGameRules->GetInfo().UseCards = true;
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->GetPanel().GetX(), 295.0f);
    ASSERT_NE(menu->GetCardLevelsText(), nullptr);
    EXPECT_EQ(menu->GetCardLevelsText()->GetText(), "0-0");
    EXPECT_EQ(menu->GetInfoButton(), nullptr);
}

TEST_F(TowerUpgradeScreenTest, TargetModesWrapBothWaysAndTellTheOpponent)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    tower->m_AvailableTargetModes = {1, 2, 4, 8};
    tower->m_TargetMode = 1;
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    menu->ChangeTargetMode(-1);
    EXPECT_EQ(tower->m_TargetMode, 8u) << "backwards from the first is the last";
    menu->ChangeTargetMode(1);
    EXPECT_EQ(tower->m_TargetMode, 1u);
    const auto sent = world.Sent<SOpponentTowerTargetModeChanged>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].towerId, tower->m_Id);
    EXPECT_EQ(sent[0].targetMode, 8u);
    ASSERT_NE(menu->GetModeLabel(), nullptr);
    EXPECT_EQ(menu->GetModeLabel()->GetText().rfind("Target: ", 0), 0u);
}

TEST_F(TowerUpgradeScreenTest, TheHandSwitchesOnceForTwoQuickPressesAndTellsTheOpponent)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    tower->m_bCanSwitchHand = true;
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    Frame(menu);
    Press(menu, 'q');
    Frame(menu);
    Press(menu, 'q');
    EXPECT_TRUE(tower->m_bHandSwitched);
    const auto sent = world.Sent<SOpponentTowerSwitchedHand>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].hand);
    for (int i = 0; i < 20; ++i)
        Frame(menu);
    Press(menu, 'q');
    EXPECT_FALSE(tower->m_bHandSwitched) << "after the cooldown the key works again";
}

TEST_F(TowerUpgradeScreenTest, ATowerRemovedWhileItsMenuIsOpenClosesTheMenu)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    TabletMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    // Destroyed by an opponent's power: the manager takes it off and tells everyone.
    tower->m_bSendRemovalToOpponent = false;
    tower->m_bMarkedForRemoval = true;
    SGameTime step;
    Side()->m_pTowerManager->Process(step);
    EXPECT_FALSE(IsOpen(menu));
    EXPECT_EQ(menu->GetTower(), nullptr);
    Frame(menu);
    Press(menu, SPECIAL_KEY_PAGE_UP);
}

TEST_F(TowerUpgradeScreenTest, OpeningWithoutATowerClosesWithALog)
{
    TabletMenu* menu = Open(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(IsOpen(menu));
}
