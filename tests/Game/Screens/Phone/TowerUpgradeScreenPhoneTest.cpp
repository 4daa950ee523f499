// The phone's tower menu in a headless phone match, narrow and wide: where its panel and paths
// stand by the shipped sheet, buying and selling with taps (no keys), and what closes it.
#include "Game/Screens/Phone/TowerUpgradeScreen_Phone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/TowerUpgradeButtons.h"
#include "Game/Objects/UserInterface/TowerUpgradeInfoBox.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/Phone/PhoneSidePanelWorld.h"

namespace
{
using PhoneUpgradeMenu = CTowerUpgradeScreen_Phone;

class TowerUpgradeScreenPhoneTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(phone.Open(GetParam()), nullptr);
        Side()->m_pGameProfile->SetMoney(100000.0);
    }
    CGameSystemPointers* Side() const { return phone.LocalBag(); }
    CGameProfile& Profile() const { return *Side()->m_pGameProfile; }

    CBaseTower* Place(const std::string& type)
    {
        CBaseTower* tower = Side()->m_pTowerFactory->Construct(type + ".tower");
        EXPECT_NE(tower, nullptr) << type;
        if (tower == nullptr)
            return nullptr;
        tower->SetGameSystemPointers(Side());
        const RectStruct& play = phone.hud->GetPlayRect();
        tower->SetXY(CVec2((play.minX + play.maxX) * 0.5f, 100.0f));
        Side()->m_pTowerManager->Add(tower);
        Profile().m_UnlockedUpgrades.push_back({tower->m_TowerType, 4});
        return tower;
    }
    // The menu as the registry builds it for the phone, opened on the HUD like a tap does.
    PhoneUpgradeMenu* Open(CBaseTower* tower)
    {
        CQuibsBaseScreen* made = GetScreenForParadigm("TowerUpgradeMenu", UIParadigm_Phone, Side());
        auto* menu = dynamic_cast<PhoneUpgradeMenu*>(made);
        EXPECT_NE(menu, nullptr) << "the phone's \"TowerUpgradeMenu\" is not the phone menu";
        if (menu == nullptr)
        {
            delete made;
            return nullptr;
        }
        STowerUpgradeData data;
        data.tower = tower;
        phone.hud->Load(menu, &data, -1.0f, {});
        return menu;
    }
    static bool IsOpen(const PhoneUpgradeMenu* menu)
    {
        return menu->GetState() != SCREEN_UNLOAD_REQUESTED && menu->GetState() != SCREEN_UNINITIALISED;
    }
    void Press(PhoneUpgradeMenu* menu, CSpriteButton* button)
    {
        ASSERT_NE(button, nullptr);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        menu->ButtonPressed(button, cb);
    }
    void Key(PhoneUpgradeMenu* menu, eSpecialKeyCodes key)
    {
        phone.input.KeyPressed(key);
        menu->Input(SGameTime());
        phone.input.KeyReleased(key);
        phone.EndFrame();
    }

    CPhoneSidePanelWorld phone;
};
} // namespace

TEST_P(TowerUpgradeScreenPhoneTest, ThePanelAndItsPathsStandWhereTheStripAndTheSheetPutThem)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    PhoneUpgradeMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(IsOpen(menu));

    // The strip over the play area's width, standing on the bottom edge.
    const RectStruct& play = phone.hud->GetPlayRect();
    const CVec2 strip = PhoneHudCellSize("lower_hud_bg");
    const float height = std::max(strip.y, PhoneUpgradeMenu::kMinPanelHeight);
    EXPECT_FLOAT_EQ(menu->GetPanel().GetX(), play.minX);
    EXPECT_FLOAT_EQ(menu->GetPanel().GetY(), CPhoneSidePanelWorld::kHeight - height);
    EXPECT_FLOAT_EQ(menu->GetPanelSize().x, play.maxX - play.minX + 1.0f);
    EXPECT_FLOAT_EQ(menu->GetPanelSize().y, height);
    ASSERT_NE(menu->GetClip(), nullptr);
    EXPECT_FLOAT_EQ(menu->GetClip()->m_vClipPosition.x, play.minX);
    EXPECT_FLOAT_EQ(menu->GetClip()->m_vClipSize.x, menu->GetPanelSize().x);

    // The paths share what is left past the sell button, three equal gaps around them.
    const float widget = PhoneHudCellSize("upgrade_box_red").x + PhoneHudCellSize("upgrade_path_bg_phone").x;
    const float available = std::min(static_cast<float>(GetParam()) - 10.0f, play.maxX - play.minX);
    const float gap = (available - PhoneUpgradeMenu::kPathsStart - 2.0f * widget) / 3.0f;
    ASSERT_NE(menu->GetPathWidget(0), nullptr);
    ASSERT_NE(menu->GetPathWidget(1), nullptr);
    EXPECT_FLOAT_EQ(menu->GetPathWidget(0)->GetW(), widget);
    EXPECT_FLOAT_EQ(menu->GetPathWidget(0)->GetX(), PhoneUpgradeMenu::kPathsStart + gap);
    EXPECT_FLOAT_EQ(menu->GetPathWidget(1)->GetX(), PhoneUpgradeMenu::kPathsStart + 2.0f * gap + widget);
    EXPECT_FLOAT_EQ(menu->GetPathWidget(1)->GetY(), 3.0f);

    // The sell button at the strip's fixed spot, with its two-line text; the tack tower can be sold.
    ASSERT_NE(menu->GetSellButton(), nullptr);
    EXPECT_EQ(menu->GetSellButton()->GetXY(), CVec2(234.0f, 2.0f));
    const unsigned value = menu->CalculateTowerSellCost(tower);
    EXPECT_EQ(menu->GetSellText()->GetText(),
              "Sell\n$" + std::to_string(static_cast<int>(value * Profile().GetMoneyMult(MS_SellTower))));
    tower->m_bSellable = false;
    menu->RefreshSellPrice();
    EXPECT_EQ(menu->GetSellText()->GetText(), "Can't\nSell");
    tower->m_bSellable = true;

    // Each description box stands at the play area's right end, above its path.
    for (unsigned path = 0; path < 2; ++path)
    {
        CTowerUpgradeInfoBox* box = menu->GetInfoBox(path);
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->GetX(), play.maxX - box->GetW() * static_cast<float>(2 - path) + 1.0f);
        EXPECT_FLOAT_EQ(box->GetY(), menu->GetPanel().GetY() + 4.0f);
    }
}

TEST_P(TowerUpgradeScreenPhoneTest, TapsBuyAndSellWhileKeysDoNothing)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    PhoneUpgradeMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    CTowerUpgradeButtons* first = menu->GetPathWidget(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetButtonImage(), first->GetGreenBox());

    // The tablet's keys buy and sell; the phone's menu has none.
    Key(menu, SPECIAL_KEY_PAGE_UP);
    Key(menu, SPECIAL_KEY_BACKSPACE);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 0u);
    EXPECT_FALSE(tower->m_bMarkedForRemoval);

    // A tap on the first path buys its tier for its price.
    STowerInfo* info = Side()->m_pTowerFactory->GetTowerInfo(tower->m_TowerType);
    const unsigned price = menu->CalculateUpgradeCost(tower, info, 0);
    ASSERT_GT(price, 0u);
    const double before = Profile().GetMoney();
    Press(menu, first->GetButton());
    EXPECT_EQ(tower->m_UpgradeLevels[0], 1u);
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), before - price);
    EXPECT_TRUE(first->GetTierCells()[0]->m_bVisible);

    // Money is looked at again when the tap comes: too little buys nothing, and the box turns red.
    Profile().SetMoney(0.0);
    Press(menu, first->GetButton());
    EXPECT_EQ(tower->m_UpgradeLevels[0], 1u);
    menu->RefreshUpgradeButtons();
    EXPECT_EQ(first->GetButtonImage(), first->GetRedBox());
    EXPECT_TRUE(first->GetButton()->IsDisabled());

    // A tap on the sell button sells it and closes the menu.
    const unsigned value = menu->CalculateTowerSellCost(tower);
    Press(menu, menu->GetSellButton());
    EXPECT_TRUE(tower->m_bMarkedForRemoval);
    EXPECT_DOUBLE_EQ(Profile().GetMoney(), value * Profile().GetMoneyMult(MS_SellTower));
    EXPECT_FALSE(IsOpen(menu));
}

TEST_P(TowerUpgradeScreenPhoneTest, TheEndOfTheMatchClosesTheMenuAndADisconnectClearsTheSelection)
{
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<IEvent>()> make;
        bool clearsSelection;
    };
    const SCase cases[] = {
        {"won", [] { return std::make_unique<CWonGameEvent>(0, 0, 0); }, false},
        {"lost", [] { return std::make_unique<CLostGameEvent>(0); }, false},
        {"disconnect", [] { return std::make_unique<CDisconnectGameEvent>(); }, true},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A match ends once: each ending in a match of its own.
        ASSERT_NE(phone.Open(GetParam()), nullptr);
        CBaseTower* tower = Place("TackTower");
        ASSERT_NE(tower, nullptr);
        tower->SetSelected(true);
        PhoneUpgradeMenu* menu = Open(tower);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(IsOpen(menu));
        CEventManager::SendEvent(Side()->m_pEventManager, row.make());
        EXPECT_FALSE(IsOpen(menu));
        if (row.clearsSelection)
        {
            EXPECT_FALSE(tower->m_bSelected);
        }
    }
}

TEST_P(TowerUpgradeScreenPhoneTest, OnlyAPatrolOpensTheAircraftPathScreen)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    auto plane = std::make_unique<CAircraft>();
    plane->m_FlightMode = CAircraft::eFlightMode_Pursuit;
    plane->m_AvailableFlightModes = {CAircraft::eFlightMode_Pursuit, CAircraft::eFlightMode_LockInPlace,
                                     CAircraft::eFlightMode_Patrol};
    tower->m_Aircraft.push_back(plane.get());
    PhoneUpgradeMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    CBaseScreen* game = phone.world.screen;

    menu->ChangeFlightMode(1);
    EXPECT_EQ(plane->m_FlightMode, CAircraft::eFlightMode_LockInPlace);
    EXPECT_EQ(game->GetScreenRecursive("AircraftPathScreen"), nullptr) << "holding a spot asks for no points";

    menu->ChangeFlightMode(1);
    EXPECT_EQ(plane->m_FlightMode, CAircraft::eFlightMode_Patrol);
    EXPECT_NE(game->GetScreenRecursive("AircraftPathScreen"), nullptr) << "a patrol asks for its points";

    if (CBaseScreen* path = game->GetScreenRecursive("AircraftPathScreen"))
        game->Unload(path);
    phone.hud->Unload(menu);
    tower->m_Aircraft.clear();
}

TEST_P(TowerUpgradeScreenPhoneTest, AnAgentsInfoButtonIsDisabledAndInfoShowsNothingWithoutUpgrades)
{
    CBaseTower* tower = Place("TackTower");
    ASSERT_NE(tower, nullptr);
    PhoneUpgradeMenu* menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetInfoButton(), nullptr);
    EXPECT_FALSE(menu->GetInfoButton()->IsDisabled());
    EXPECT_NE(menu->GetCloseDecoration(), nullptr);

    // Info slides the descriptions out while the tower may be upgraded from the menu...
    Press(menu, menu->GetInfoButton());
    EXPECT_NE(menu->GetInfoBox(0)->GetState(), CTowerUpgradeInfoBox::STATE_HIDDEN);
    Press(menu, menu->GetInfoButton());
    SGameTime frame;
    frame.fDeltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)
        menu->Process(frame);
    ASSERT_EQ(menu->GetInfoBox(0)->GetState(), CTowerUpgradeInfoBox::STATE_HIDDEN);
    EXPECT_FALSE(menu->GetInfoBox(0)->m_bVisible);

    // ... and not when it may not.
    tower->m_bCanUpgradeInMenu = false;
    Press(menu, menu->GetInfoButton());
    EXPECT_EQ(menu->GetInfoBox(0)->GetState(), CTowerUpgradeInfoBox::STATE_HIDDEN);
    tower->m_bCanUpgradeInMenu = true;

    // An agent's menu keeps the button but disables it.
    tower->m_bIsAgent = true;
    menu->RefreshScreen();
    EXPECT_TRUE(menu->GetInfoButton()->IsDisabled());
}

INSTANTIATE_TEST_SUITE_P(Widths, TowerUpgradeScreenPhoneTest,
                         ::testing::Values(CPhoneSidePanelWorld::kPhoneWidth, CPhoneSidePanelWorld::kWideWidth),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == CPhoneSidePanelWorld::kPhoneWidth ? "phone" : "wide"; });
