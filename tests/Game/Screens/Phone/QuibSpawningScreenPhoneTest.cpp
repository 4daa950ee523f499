// The phone's and the wide phone's quib sending panels in a headless match: where the panel, its
// list, power buttons and toggles stand by the shipped sheet, with and without powers; what
// closes the phone panel; paging; and that a send button sends.
#include "Game/Screens/Phone/QuibSpawningScreen_Phone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Screens/Phone/QuibSpawningScreen_Widescreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/GameSettings.h"
#include "tests/Game/Screens/Phone/PhoneSidePanelWorld.h"

namespace
{
SGameTime SendPanelFrame(float delta)
{
    SGameTime time;
    time.fDeltaTime = delta;
    return time;
}

class QuibSpawningScreenPhoneTest : public ::testing::Test
{
protected:
    QuibSpawningScreenPhoneTest()
    {
        CQuibSpawningScreen::ResetWaveIds();
        CQuibSpawningScreen::ResetToggleChoices();
        Game::Settings::bSpamQuibsOnHold = false;
    }
    ~QuibSpawningScreenPhoneTest() override { CQuibSpawningScreen::ResetToggleChoices(); }

    // The panel of the paradigm, loaded under the HUD with the side value given.
    CQuibSpawningScreen_SidePanel* OpenPanel(CPhoneSidePanelWorld& world, int side)
    {
        CQuibsBaseScreen* made = GetScreenForParadigm("QuibSpawningScreen", UIParadigm_Phone, world.LocalBag());
        auto* panel = dynamic_cast<CQuibSpawningScreen_SidePanel*>(made);
        EXPECT_NE(panel, nullptr);
        SQuibSpawningScreenData data;
        data.game = world.hud->GetSideGame(1 - world.hud->GetLocalSide());
        data.side = side;
        world.hud->Load(made, &data, -2.0f, {});
        return panel;
    }
    static float ToggleHeight(const CToggleButton& toggle) { return toggle.GetH() * toggle.GetScale().y; }

    CPhoneSidePanelWorld phone;
};
} // namespace

TEST_F(QuibSpawningScreenPhoneTest, ThePhonePanelStandsByTheManifestAndDisabledPowersLowerTheToggles)
{
    const CVec2 background = PhoneHudCellSize("side_hud_bg");
    const float e = PhoneHudCellSize("energy_bar_bg").y;
    ASSERT_GT(background.x, 0.0f);
    struct SCase
    {
        bool disablePowers;
        int rows;
        float fraction;
        float scrollerY;
        float lift;
        size_t powers;
    };
    const SCase cases[] = {{false, 3, 0.35f, -80.0f, 59.0f, 3}, {true, 4, 0.45f, -60.0f, 0.0f, 0}};
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);
    const RectStruct& play = phone.hud->GetPlayRect();
    float toggleYWithPowers = 0.0f;
    for (const SCase& row : cases)
    {
        phone.LocalBag()->m_pGameRules->GetInfo().DisablePowers = row.disablePowers;
        // Side 0 counts as the left: the panel hugs the play area's left bound.
        auto* panel = dynamic_cast<CQuibSpawningScreen_Phone*>(OpenPanel(phone, 0));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->GetBackground(), nullptr);
        EXPECT_EQ(panel->GetBackground()->GetXY(),
                  CVec2(std::round(play.minX + background.x / 2.0f), CPhoneSidePanelWorld::kHeight / 2 + e));

        // The list: its share of the panel's height, one row per item, the page arrows about it.
        CDynamicScroller* list = panel->GetScroller();
        ASSERT_NE(list, nullptr);
        const float height = std::round(background.y * row.fraction);
        EXPECT_EQ(list->GetSize(), CVec2(std::round(0.9f * background.x), height));
        EXPECT_EQ(list->GetXY(), CVec2(0.0f, row.scrollerY));
        EXPECT_FLOAT_EQ(list->m_vStep.y, height / static_cast<float>(row.rows)) << row.rows << " rows in view";
        EXPECT_GE(list->GetItemCount(), row.rows);
        ASSERT_NE(panel->GetPrevPageButton(), nullptr);
        EXPECT_LT(panel->GetPrevPageButton()->GetY(), list->GetY() - height / 2.0f);
        EXPECT_GT(panel->GetNextPageButton()->GetY(), list->GetY() + height / 2.0f);

        // Each row holds the "Top" set on the left and the "Bottom" set on the right.
        const std::vector<CQuibButton*> buttons = panel->GetQuibButtons();
        ASSERT_GE(buttons.size(), 2u);
        EXPECT_EQ(buttons[0]->GetXY(), CVec2(-22.0f, 0.0f));
        EXPECT_EQ(buttons[1]->GetXY(), CVec2(22.0f, 0.0f));

        // The power buttons and the toggles.
        EXPECT_EQ(panel->GetPowerButtons().size(), row.powers);
        if (row.powers != 0)
            EXPECT_EQ(panel->GetPowerButtons().front()->GetXY(), CVec2(22.0f, 71.0f));
        else
            EXPECT_EQ(panel->GetPowerButtonForCategory(4), nullptr);
        const CToggleButton* camo = panel->GetCamoToggle();
        ASSERT_NE(camo, nullptr);
        const float toggleY =
            std::round(background.y / 2.0f - e - ToggleHeight(*camo) / 2.0f - ToggleHeight(*camo) - row.lift);
        EXPECT_EQ(camo->GetXY(), CVec2(std::round(-0.25f * background.x), toggleY));
        EXPECT_EQ(panel->GetRegenToggle()->GetXY(), CVec2(std::round(0.25f * background.x), toggleY));
        if (!row.disablePowers)
            toggleYWithPowers = toggleY;
        else
            EXPECT_FLOAT_EQ(toggleY - toggleYWithPowers, 59.0f) << "without powers the toggles stand 59 lower";
        ASSERT_NE(panel->GetIncomeTextContainer(), nullptr);
        EXPECT_EQ(panel->GetIncomeTextContainer()->GetXY(), CVec2(0.0f, -60.0f));
        panel->Hide();
        phone.hud->_Cleanup();
    }
}

TEST_F(QuibSpawningScreenPhoneTest, ThePhonePanelClosesOnlyOnTouchesOutsideItTheBackKeyAndTheMatchsEnd)
{
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kPhoneWidth), nullptr);
    auto* panel = dynamic_cast<CQuibSpawningScreen_Phone*>(OpenPanel(phone, 1));
    ASSERT_NE(panel, nullptr);
    const CVec2 inside = panel->GetBackground()->GetXYConcat();
    const CVec2 outside(20.0f, 20.0f);
    const CVec2 marker = panel->GetCloseMarker()->GetXYConcat();
    struct STap
    {
        CVec2 from;
        CVec2 to;
        bool closes;
        const char* what;
    };
    const STap taps[] = {{inside, outside, false, "starts inside"},
                         {outside, inside, false, "ends inside"},
                         {marker, marker, true, "on the close marker"}};
    for (const STap& tap : taps)
    {
        phone.Tap(tap.from, tap.to);
        panel->Input(SendPanelFrame(0.016f));
        phone.EndFrame();
        EXPECT_EQ(panel->GetState() == SCREEN_UNLOAD_REQUESTED, tap.closes) << tap.what;
    }

    // The back key while hiding is left to others; shown, it closes the panel.
    auto* hidden = dynamic_cast<CQuibSpawningScreen_Phone*>(OpenPanel(phone, 1));
    ASSERT_NE(hidden, nullptr);
    hidden->Hide();
    EXPECT_FALSE(hidden->HandleBackButton());
    EXPECT_EQ(hidden->GetState(), SCREEN_HIDDEN);
    hidden->Show();
    EXPECT_TRUE(hidden->HandleBackButton());
    EXPECT_EQ(hidden->GetState(), SCREEN_UNLOAD_REQUESTED);

    // The match's end closes it.
    using tSend = void (*)(CEventManager*);
    const std::pair<const char*, tSend> closers[] = {
        {"lost", [](CEventManager* bus) { CEventManager::SendEvent(bus, std::make_unique<CLostGameEvent>(0)); }},
        {"disconnect",
         [](CEventManager* bus) { CEventManager::SendEvent(bus, std::make_unique<CDisconnectGameEvent>()); }},
    };
    for (const auto& [what, send] : closers)
    {
        auto* open = dynamic_cast<CQuibSpawningScreen_Phone*>(OpenPanel(phone, 1));
        ASSERT_NE(open, nullptr);
        send(phone.LocalBag()->m_pEventManager);
        EXPECT_EQ(open->GetState(), SCREEN_UNLOAD_REQUESTED) << what;
    }
}

TEST_F(QuibSpawningScreenPhoneTest, ASendButtonOfThePhonePanelQueuesItsSetOnTheOpponent)
{
    for (int width : {CPhoneSidePanelWorld::kPhoneWidth, CPhoneSidePanelWorld::kWideWidth})
    {
        CPhoneSidePanelWorld world;
        ASSERT_NE(world.Open(width), nullptr);
        CGameSystemPointers* bag = world.LocalBag();
        bag->m_pRoundManager->SetCurrentRound(60);
        bag->m_pGameProfile->SetMoney(100000.0);
        CGame* target = world.hud->GetSideGame(1);
        ASSERT_NE(target, nullptr);
        target->GetGameSystemPointers()->m_pGameRules->GetInfo().QuibSendQueueLimit = 1000;
        CQuibSpawningScreen_SidePanel* panel = OpenPanel(world, 1);
        ASSERT_NE(panel, nullptr);
        panel->Process(SendPanelFrame(0.0f));
        const std::vector<CQuibButton*> buttons = panel->GetQuibButtons();
        ASSERT_FALSE(buttons.empty());
        const size_t before = target->GetGameSystemPointers()->m_pRoundManager->GetSendQueue().size();
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        panel->ButtonPressed(buttons.front(), cb);
        EXPECT_EQ(target->GetGameSystemPointers()->m_pRoundManager->GetSendQueue().size(), before + 1) << width;
    }
}

TEST_F(QuibSpawningScreenPhoneTest, TheWidePanelSitsMirroredAtTheRightEdgeAndKeepsItsControlsWithoutItsBackground)
{
    const CVec2 background = PhoneHudCellSize("side_hud_bg");
    const float w = static_cast<float>(CPhoneSidePanelWorld::kWideWidth);
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kWideWidth), nullptr);

    auto* panel = dynamic_cast<CQuibSpawningScreen_Widescreen*>(OpenPanel(phone, 0));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetContainer(), nullptr);
    EXPECT_EQ(panel->GetContainer()->GetXY(),
              CVec2(std::round(w - background.x / 2.0f), CPhoneSidePanelWorld::kHeight / 2));
    EXPECT_EQ(panel->GetContainer()->GetSize(), background);
    EXPECT_FLOAT_EQ(panel->GetBackground()->GetScale().x, -1.0f);
    EXPECT_TRUE(panel->GetBackground()->m_bVisible);
    ASSERT_FALSE(panel->GetPowerButtons().empty());
    EXPECT_EQ(panel->GetPowerButtons().front()->GetXY(), CVec2(-22.0f, 92.0f));
    EXPECT_EQ(panel->GetIncomeTextContainer()->GetXY(), CVec2(-(background.x / 2.0f + 5.0f), -60.0f))
        << "the income texts rise on the panel's left, towards the middle";
    EXPECT_EQ(panel->GetTitle()->GetText(), "Spawn Quibs");
    EXPECT_FLOAT_EQ(panel->GetScroller()->GetY(), -62.0f);
    const float toggleHeight = ToggleHeight(*panel->GetCamoToggle());
    EXPECT_FLOAT_EQ(panel->GetCamoToggle()->GetY(),
                    std::round(background.y / 2.0f - toggleHeight / 2.0f - toggleHeight - 53.0f));

    // The side-bar flag hides the background; every control keeps its place.
    const CVec2 camo = panel->GetCamoToggle()->GetXYConcat();
    const CVec2 next = panel->GetNextPageButton()->GetXYConcat();
    const CVec2 power = panel->GetPowerButtons().front()->GetXYConcat();
    panel->GetParent()->Unload(panel);
    CGlobalVariables::Instance()->preferScreenSize = true;
    auto* bare = dynamic_cast<CQuibSpawningScreen_Widescreen*>(OpenPanel(phone, 0));
    CGlobalVariables::Instance()->preferScreenSize = false;
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->GetBackground()->m_bVisible);
    EXPECT_EQ(bare->GetCamoToggle()->GetXYConcat(), camo);
    EXPECT_EQ(bare->GetNextPageButton()->GetXYConcat(), next);
    EXPECT_EQ(bare->GetPowerButtons().front()->GetXYConcat(), power);

    // It takes no input-blocking property and leaves the back key to others.
    EXPECT_FALSE(bare->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FALSE(bare->HandleBackButton());
}

TEST_F(QuibSpawningScreenPhoneTest, PagingStepsByLayoutAndNextThenPrevReturnsToTheSameRow)
{
    struct SCase
    {
        float s;
        int n;
        int rows;
        float next;
        float prev;
    };
    // The phone goes forward four rows, the wide phone three; both go back three.
    const SCase cases[] = {{-1.5f, 13, 4, -5.5f, -1.0f},
                           {-1.5f, 13, 3, -4.5f, -1.0f},
                           {-8.0f, 13, 4, -11.49f, -5.0f},
                           {-1.5f, 3, 3, -1.5f, -1.0f}};
    for (const SCase& row : cases)
    {
        EXPECT_NEAR(CQuibSpawningScreen_SidePanel::NextPageScroll(row.s, row.n, row.rows), row.next, 1e-4f)
            << row.s << " of " << row.n;
        EXPECT_FLOAT_EQ(CQuibSpawningScreen_SidePanel::PrevPageScroll(row.s), row.prev) << row.s;
    }

    // On the wide panel with the shipped list, a page down and back up is where it began.
    ASSERT_NE(phone.Open(CPhoneSidePanelWorld::kWideWidth), nullptr);
    CQuibSpawningScreen_SidePanel* panel = OpenPanel(phone, 1);
    ASSERT_NE(panel, nullptr);
    CDynamicScroller* list = panel->GetScroller();
    ASSERT_GT(list->GetItemCount(), 6);
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    panel->ButtonPressed(panel->GetNextPageButton(), cb);
    const float start = list->GetScrollPosition();
    panel->ButtonPressed(panel->GetNextPageButton(), cb);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), start - 3.0f);
    panel->ButtonPressed(panel->GetPrevPageButton(), cb);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), start);
}

TEST_F(QuibSpawningScreenPhoneTest, ThePowersTheToggleLabelsAndTheTitleKeepInsideThePanel)
{
    for (const int width : {CPhoneSidePanelWorld::kPhoneWidth, CPhoneSidePanelWorld::kWideWidth})
    {
        SCOPED_TRACE(width);
        CPhoneSidePanelWorld world;
        ASSERT_NE(world.Open(width), nullptr);
        world.LocalBag()->m_pGameProfile->m_Powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
        CQuibSpawningScreen_SidePanel* panel = OpenPanel(world, 0);
        ASSERT_NE(panel, nullptr);
        // Every power button stands inside the panel's height.
        ASSERT_EQ(panel->GetPowerButtons().size(), 3u);
        const float panelHalfHeight = PhoneHudCellSize("side_hud_bg").y * 0.5f;
        for (const CPowerButton* button : panel->GetPowerButtons())
        {
            EXPECT_LE(button->GetY() + button->GetH() * 0.5f * button->GetScale().y, panelHalfHeight)
                << "a power button hangs below the panel";
        }
        // The label of a toggle, and its left and right edges on screen.
        auto label = [](const CToggleButton& toggle) -> const CTextObject*
        {
            for (const CBasePositionableObject& child : toggle.GetChildren())
            {
                if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                    return text;
            }
            return nullptr;
        };
        auto edges = [](const CTextObject& text)
        {
            const float half = text.GetW() * 0.5f * text.GetScaleConcat().x;
            return std::pair<float, float>(text.GetXYConcat().x - half, text.GetXYConcat().x + half);
        };
        const CTextObject* camo = label(*panel->GetCamoToggle());
        const CTextObject* regen = label(*panel->GetRegenToggle());
        ASSERT_NE(camo, nullptr);
        ASSERT_NE(regen, nullptr);
        EXPECT_EQ(camo->GetText(), "Camo");
        EXPECT_EQ(regen->GetText(), "Regen");
        const auto [camoLeft, camoRight] = edges(*camo);
        const auto [regenLeft, regenRight] = edges(*regen);
        EXPECT_LT(std::min(camoRight, regenRight), std::max(camoLeft, regenLeft)) << "the labels run together";

        // The wide panel's title fits across it.
        if (auto* wide = dynamic_cast<CQuibSpawningScreen_Widescreen*>(panel))
        {
            const auto [left, right] = edges(*wide->GetTitle());
            const float centre = wide->GetContainer()->GetXYConcat().x;
            const float half = wide->GetContainer()->GetSize().x * 0.5f;
            EXPECT_GE(left, centre - half);
            EXPECT_LE(right, centre + half);
            EXPECT_LE(right, static_cast<float>(width)) << "the title is cut at the screen's edge";
        }
    }
}
