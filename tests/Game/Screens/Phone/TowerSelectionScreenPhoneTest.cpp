// The phone's and the wide phone's tower panels in a headless match: where the panel, its rows and
// its power buttons stand by the shipped sheet, what opens and closes the phone panel, and that a
// tower dragged off a row starts its placement.
#include "Game/Screens/Phone/TowerSelectionScreen_Phone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Phone/QuibSpawningScreen_Phone.h"
#include "Game/Screens/Phone/QuibSpawningScreen_Widescreen.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Widescreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/QuibSpawningScreen_Tablet.h"
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"
#include "tests/Game/Screens/Phone/PhoneSidePanelWorld.h"

namespace
{
SGameTime PanelFrame(float delta)
{
    SGameTime time;
    time.fDeltaTime = delta;
    return time;
}

class TowerSelectionScreenPhoneTest : public ::testing::Test
{
protected:
    // The panel the HUD's "Towers" button opens.
    CTowerSelectionScreen* PressTowers()
    {
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        CSpriteButton towers(&phone.input, "Towers", CVec2(), nullptr, false);
        phone.hud->ButtonPressed(&towers, cb);
        return dynamic_cast<CTowerSelectionScreen*>(phone.hud->GetScreen("TowerSelectionScreen"));
    }
    // The screen tree's clean-up of a closed panel, as the next frame does it.
    void Remove(CBaseScreen* screen)
    {
        screen->Hide();
        phone.hud->_Cleanup();
    }
    // The centre of a row's item in screen points.
    static CVec2 ItemOnScreen(const CDynamicScroller& row, int index)
    {
        return row.GetItems()[static_cast<size_t>(index)]->GetXYConcat();
    }
    std::vector<CVec2> PowerPositions(const std::vector<CPowerButton*>& buttons) const
    {
        std::vector<CVec2> at;
        for (const CPowerButton* button : buttons)
            at.push_back(button->GetXY());
        return at;
    }

    CPhoneSidePanelWorld phone;
};
} // namespace

TEST_F(TowerSelectionScreenPhoneTest, TheRegistryPicksTheSidePanelsByParadigmAndWidth)
{
    struct SCase
    {
        eUserInterfaceParadigm paradigm;
        int width;
        const char* towers;
        const char* sends;
    };
    const SCase cases[] = {{UIParadigm_Tablet, 568, "tablet", "tablet"},
                           {UIParadigm_Phone, 480, "phone", "phone"},
                           {UIParadigm_Phone, 511, "phone", "phone"},
                           {UIParadigm_Phone, 512, "wide", "wide"},
                           {UIParadigm_Phone, 568, "wide", "wide"}};
    for (const SCase& row : cases)
    {
        CGlobalVariables::Instance()->screenWidth = row.width;
        CGlobalVariables::Instance()->layoutScale = 1.0f;
        std::unique_ptr<CQuibsBaseScreen> towers(
            GetScreenForParadigm("TowerSelectionScreen", row.paradigm, &phone.world.bag));
        std::unique_ptr<CQuibsBaseScreen> sends(
            GetScreenForParadigm("QuibSpawningScreen", row.paradigm, &phone.world.bag));
        const std::string towerLayout = dynamic_cast<CTowerSelectionScreen_Tablet*>(towers.get())       ? "tablet"
                                        : dynamic_cast<CTowerSelectionScreen_Widescreen*>(towers.get()) ? "wide"
                                        : dynamic_cast<CTowerSelectionScreen_Phone*>(towers.get())      ? "phone"
                                                                                                        : "none";
        const std::string sendLayout = dynamic_cast<CQuibSpawningScreen_Tablet*>(sends.get())       ? "tablet"
                                       : dynamic_cast<CQuibSpawningScreen_Widescreen*>(sends.get()) ? "wide"
                                       : dynamic_cast<CQuibSpawningScreen_Phone*>(sends.get())      ? "phone"
                                                                                                    : "none";
        EXPECT_EQ(towerLayout, row.towers) << row.width;
        EXPECT_EQ(sendLayout, row.sends) << row.width;
        ASSERT_NE(towers, nullptr);
        EXPECT_EQ(towers->GetName(), "TowerSelectionScreen");
        ASSERT_NE(sends, nullptr);
        EXPECT_EQ(sends->GetName(), "QuibSpawningScreen");
    }
}

TEST_F(TowerSelectionScreenPhoneTest, ThePhonePanelAndItsRowsStandWhereTheManifestPutsThem)
{
    // Local side 0: the HUD hands the side value -1, so the panel hugs the play area's left edge.
    CGameHudScreen_Phone* hud = phone.Open(CPhoneSidePanelWorld::kPhoneWidth, 0);
    ASSERT_NE(hud, nullptr);
    auto* panel = dynamic_cast<CTowerSelectionScreen_Phone*>(PressTowers());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSide(), -1);
    ASSERT_NE(panel->GetPanel(), nullptr);

    const CVec2 background = PhoneHudCellSize("side_hud_bg");
    const CVec2 box = PhoneHudCellSize("tower_thumbs_box");
    const CVec2 marker = PhoneHudCellSize("close_button");
    const float eh = PhoneHudCellSize("energy_bar_bg").y;
    ASSERT_GT(background.x, 0.0f);
    ASSERT_GT(box.y, 0.0f);
    const RectStruct& play = hud->GetPlayRect();

    EXPECT_EQ(panel->GetPanel()->GetXY(),
              CVec2(std::round(play.minX + background.x / 2.0f), CPhoneSidePanelWorld::kHeight / 2 + eh));
    ASSERT_NE(panel->GetCloseMarker(), nullptr);
    EXPECT_EQ(panel->GetCloseMarker()->GetXY(), CVec2(std::round(background.x / 2.0f + marker.x / 2.0f),
                                                      std::round(background.y / 2.0f - marker.y / 2.0f - eh)))
        << "the marker stands right of the panel, towards the middle";

    // The three loadout towers: the tower row along the panel's right edge, the abilities' left.
    const float h = std::round(box.y * 1.35f);
    EXPECT_FLOAT_EQ(panel->GetItemHeight(), h);
    const float n = 3.0f;
    const float rowHalf = box.x * 1.1f / 2.0f;
    const float y = std::round(-10.0f - h * (3.0f - n / 2.0f));
    CDynamicScroller* towers = panel->GetTowerScroller();
    CDynamicScroller* abilities = panel->GetAbilityScroller();
    ASSERT_NE(towers, nullptr);
    ASSERT_NE(abilities, nullptr);
    EXPECT_EQ(towers->GetXY(), CVec2(std::round(-(rowHalf - background.x / 2.0f + 2.0f)), y));
    EXPECT_EQ(abilities->GetXY(), CVec2(std::round(-(background.x / 2.0f - rowHalf - 2.0f)), y));
    ASSERT_EQ(towers->GetItemCount(), 3);
    const CVec2 origin = panel->GetPanel()->GetXY();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ItemOnScreen(*towers, i), origin + towers->GetXY() + CVec2(0.0f, (static_cast<float>(i) - 1.0f) * h))
            << "item " << i << " of a row held with every slot filled";
    EXPECT_FLOAT_EQ(towers->m_fDragOffTolerance, 20.0f);
    EXPECT_FLOAT_EQ(abilities->m_fDragOffTolerance, 45.0f);
    for (CBaseScrollerItem* item : towers->GetItems())
        EXPECT_FALSE(item->m_bHasShortcut) << "the phone rows answer no number keys";

    // The loadout's three powers, in the slots of the left side.
    const std::vector<CVec2> left = {CVec2(22.0f, 65.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)};
    EXPECT_EQ(PowerPositions(panel->GetPowerButtons()), left);
}

TEST_F(TowerSelectionScreenPhoneTest, PowerButtonsFollowThePowerListAndTheRules)
{
    struct SCase
    {
        std::vector<std::string> powers;
        bool disablePowers;
        size_t buttons;
    };
    const SCase cases[] = {
        {{"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost", "TowerPower_Slow"}, false, 3},
        {{"TowerPower_Boost"}, false, 1},
        {{"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"}, true, 0},
    };
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);
    CGameSystemPointers* bag = phone.LocalBag();
    ASSERT_NE(bag, nullptr);
    for (const SCase& row : cases)
    {
        bag->m_pGameProfile->m_Powers = row.powers;
        bag->m_pGameRules->GetInfo().DisablePowers = row.disablePowers;
        auto* panel = dynamic_cast<CTowerSelectionScreen_Phone*>(PressTowers());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetPowerButtons().size(), row.buttons) << row.powers.size() << " powers";
        if (row.buttons == 0)
        {
            EXPECT_EQ(panel->GetPowerButtonForCategory(3), nullptr);
            EXPECT_EQ(panel->GetPowerButtonForCategory(0), nullptr);
        }
        else
        {
            CPowerButton* first = panel->GetPowerButtons().front();
            EXPECT_EQ(panel->GetPowerButtonForCategory(first->GetPowerCategory()), first);
        }
        // The second press closes it again.
        PressTowers();
        EXPECT_EQ(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
        Remove(panel);
    }
}

TEST_F(TowerSelectionScreenPhoneTest, OnlyATapThatBeginsAndEndsOffThePanelClosesIt)
{
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);
    auto* panel = dynamic_cast<CTowerSelectionScreen_Phone*>(PressTowers());
    ASSERT_NE(panel, nullptr);
    const CVec2 inside = panel->GetPanel()->GetXYConcat();
    const CVec2 outside(400.0f, 40.0f);
    const CVec2 marker = panel->GetCloseMarker()->GetXYConcat();

    struct SCase
    {
        CVec2 from;
        CVec2 to;
        bool closes;
        const char* what;
    };
    const SCase cases[] = {{inside, outside, false, "begins on the panel"},
                           {outside, inside, false, "ends on the panel"},
                           {inside, inside, false, "on the panel"},
                           {marker, marker, true, "on the close marker"}};
    for (const SCase& row : cases)
    {
        phone.Tap(row.from, row.to);
        panel->Input(PanelFrame(0.016f));
        phone.EndFrame();
        EXPECT_EQ(panel->GetState() == SCREEN_UNLOAD_REQUESTED, row.closes) << row.what;
    }
}

TEST_F(TowerSelectionScreenPhoneTest, TheBackKeyClosesThePhonePanelUnlessItIsHidden)
{
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);

    auto* panel = dynamic_cast<CTowerSelectionScreen_Phone*>(PressTowers());
    ASSERT_NE(panel, nullptr);
    panel->Hide();
    EXPECT_FALSE(panel->HandleBackButton()) << "a hidden panel leaves the key to others";
    EXPECT_NE(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
    panel->Show();
    EXPECT_TRUE(panel->HandleBackButton());
    EXPECT_EQ(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
    Remove(panel);
}

TEST_F(TowerSelectionScreenPhoneTest, TheMatchsEndAndAFinishedPlacementCloseAHiddenPhonePanel)
{
    using tSend = void (*)(CEventManager*);
    const std::pair<const char*, tSend> closers[] = {
        {"won", [](CEventManager* bus) { CEventManager::SendEvent(bus, std::make_unique<CWonGameEvent>(0, 0, 0)); }},
        {"lost", [](CEventManager* bus) { CEventManager::SendEvent(bus, std::make_unique<CLostGameEvent>(0)); }},
        {"placement done", [](CEventManager* bus)
         { CEventManager::SendEvent(bus, std::make_unique<CTowerPlacementDone>(nullptr, false, false)); }},
    };
    for (const auto& [what, send] : closers)
    {
        // A match of its own for each: the in-game screen hears the end of the match too.
        CPhoneSidePanelWorld match;
        ASSERT_NE(match.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        CSpriteButton towers(&match.input, "Towers", CVec2(), nullptr, false);
        match.hud->ButtonPressed(&towers, cb);
        auto* open = dynamic_cast<CTowerSelectionScreen_Phone*>(match.hud->GetScreen("TowerSelectionScreen"));
        ASSERT_NE(open, nullptr) << what;
        open->HideUntilTowerPlacementDone();
        EXPECT_FALSE(open->IsShown());
        EXPECT_FALSE(open->TakesInput());
        send(match.LocalBag()->m_pEventManager);
        EXPECT_EQ(open->GetState(), SCREEN_UNLOAD_REQUESTED) << what;
    }
}

TEST_F(TowerSelectionScreenPhoneTest, DraggingAnAffordableTowerOffTheRowStartsItsPlacementAndClosesThePanel)
{
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);
    phone.LocalBag()->m_pGameProfile->SetMoney(100000.0);
    auto* panel = dynamic_cast<CTowerSelectionScreen_Phone*>(PressTowers());
    ASSERT_NE(panel, nullptr);
    panel->Process(PanelFrame(0.0f));
    CDynamicScroller* row = panel->GetTowerScroller();
    ASSERT_GT(row->GetItemCount(), 0);
    ASSERT_EQ(dynamic_cast<CTowerSelectionButtons*>(row->GetItem(0))->m_Availability, CTowerTileTexts::eAvailable);

    // While the tutorial names a button, the drag starts nothing.
    panel->m_sTutorialButtonFilter = "Power_1";
    panel->ScrollerDraggedOffItem(row, 0);
    EXPECT_EQ(phone.world.screen->GetScreen("TowerPlacementScreen"), nullptr);
    EXPECT_NE(panel->GetState(), SCREEN_UNLOAD_REQUESTED);

    panel->m_sTutorialButtonFilter.clear();
    panel->ScrollerDraggedOffItem(row, 0);
    EXPECT_NE(phone.world.screen->GetScreen("TowerPlacementScreen"), nullptr);
    EXPECT_TRUE(panel->IsPlacementInProgress());
    EXPECT_EQ(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(TowerSelectionScreenPhoneTest, TheWidePanelDocksAtTheScreenEdgeOfItsSideMirroredOnTheRight)
{
    struct SCase
    {
        int localSide;
        int side;
        float x;
        float mirror;
        CVec2 firstPower;
    };
    const CVec2 background = PhoneHudCellSize("side_hud_bg");
    const float w = static_cast<float>(CPhoneSidePanelWorld::kWideWidth);
    const SCase cases[] = {{1, 1, w - background.x / 2.0f, -1.0f, CVec2(-22.0f, 92.0f)},
                           {0, -1, background.x / 2.0f, 1.0f, CVec2(22.0f, 92.0f)}};
    for (const SCase& row : cases)
    {
        CPhoneSidePanelWorld wide;
        CGameHudScreen_Phone* hud = wide.Open(CPhoneSidePanelWorld::kWideWidth, row.localSide);
        ASSERT_NE(hud, nullptr);
        // The wide HUD opens the panel itself.
        auto* panel = dynamic_cast<CTowerSelectionScreen_Widescreen*>(hud->GetScreen("TowerSelectionScreen"));
        ASSERT_NE(panel, nullptr) << row.localSide;
        ASSERT_EQ(panel->GetSide(), row.side);
        ASSERT_NE(panel->GetContainer(), nullptr);
        EXPECT_EQ(panel->GetContainer()->GetXY(), CVec2(std::round(row.x), CPhoneSidePanelWorld::kHeight / 2));
        EXPECT_EQ(panel->GetContainer()->GetSize(), background);
        EXPECT_FLOAT_EQ(panel->GetPanel()->GetScale().x, row.mirror);
        ASSERT_FALSE(panel->GetPowerButtons().empty());
        EXPECT_EQ(panel->GetPowerButtons().front()->GetXY(), row.firstPower);
        ASSERT_NE(panel->GetTitle(), nullptr);
        EXPECT_EQ(panel->GetTitle()->GetText(), "Towers");

        // The rows hang on the container, their tops five points below its middle less three items.
        const float h = panel->GetItemHeight();
        EXPECT_FLOAT_EQ(panel->GetTowerScroller()->GetY(), std::round(5.0f - h * (3.0f - 3.0f / 2.0f)));
        EXPECT_EQ(panel->GetTowerScroller()->GetItemCount(), 3);

        // It stays through the end of the match and the back key.
        CEventManager::SendEvent(wide.LocalBag()->m_pEventManager, std::make_unique<CWonGameEvent>(0, 0, 0));
        EXPECT_FALSE(panel->HandleBackButton());
        EXPECT_NE(panel->GetState(), SCREEN_UNLOAD_REQUESTED);
    }
}
