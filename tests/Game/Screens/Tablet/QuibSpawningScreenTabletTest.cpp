// The tablet's quib sending strip in a headless match: its columns from the set list, its page
// arrows, where it stands, and what a press on its buttons and toggles sends.
#include "Game/Screens/Tablet/QuibSpawningScreen_Tablet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/CamoPressed.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/QuibButtonTexts.h"
#include "Game/Objects/UserInterface/QuibButtonScrollerItem.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Settings/GameSettings.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using SStripColumns = CQuibSpawningScreen::SQuibSetColumns;

// The strip over a set list of the test's own.
class CListedQuibStrip : public CQuibSpawningScreen_Tablet
{
public:
    CListedQuibStrip(CGameSystemPointers* pointers, SStripColumns columns)
        : CQuibSpawningScreen_Tablet(pointers), m_Columns(std::move(columns))
    {
    }
    SStripColumns LoadQuibSets() const override { return m_Columns; }

private:
    SStripColumns m_Columns;
};

SButtonCB StripPress(eButtonMode mode)
{
    return SButtonCB(TOUCH_FLAG_0, BUTTON_STATE_NONE, mode, nullptr);
}

SGameTime StripFrame(float delta)
{
    SGameTime time;
    time.fDeltaTime = delta;
    return time;
}

class QuibSpawningScreenTabletTest : public ::testing::Test
{
protected:
    QuibSpawningScreenTabletTest()
    {
        CQuibSpawningScreen::ResetWaveIds();
        CQuibSpawningScreen::ResetToggleChoices();
        Game::Settings::bSpamQuibsOnHold = false;
        world.Open(CGameScreenWorld::OfflinePacket());
        world.bag.m_pRoundManager->SetCurrentRound(60);
        TargetBag().m_pGameRules->GetInfo().QuibSendQueueLimit = 1000;
    }
    ~QuibSpawningScreenTabletTest() override
    {
        Game::Settings::bSpamQuibsOnHold = false;
        CQuibSpawningScreen::ResetToggleChoices();
    }

    // A strip for the local side 0, sending to side 1; the shipped set list unless one is given.
    CQuibSpawningScreen_Tablet* OpenStrip(int side = 1, std::optional<SStripColumns> columns = std::nullopt)
    {
        CQuibSpawningScreen_Tablet* strip = nullptr;
        if (columns)
            strip = new CListedQuibStrip(&world.bag, *columns);
        else
            strip = dynamic_cast<CQuibSpawningScreen_Tablet*>(
                GetScreenForParadigm("QuibSpawningScreen", UIParadigm_Tablet, &world.bag));
        EXPECT_NE(strip, nullptr);
        SQuibSpawningScreenData data;
        data.game = world.screen->GetSideGame(1);
        data.side = side;
        world.screen->Load(strip, &data, 0.0f, {});
        return strip;
    }

    static CQuibButton* ButtonOfSet(const CQuibSpawningScreen& strip, uint32_t quibType, uint32_t quantity)
    {
        for (CQuibButton* button : strip.GetQuibButtons())
            if (button->GetSet()->QuibType == quibType && button->GetSet()->Quantity == quantity)
                return button;
        return nullptr;
    }

    // One frame of the strip while the button is held (when given).
    static void HeldFrame(CQuibSpawningScreen& strip, CQuibButton* held, float delta)
    {
        strip.Input(StripFrame(delta));
        if (held != nullptr)
        {
            SButtonCB cb = StripPress(BUTTON_MODE_HELD_INSIDE);
            strip.ButtonPressed(held, cb);
        }
        strip.Process(StripFrame(delta));
    }

    CGameProfile& Sender() { return *world.Profile(0); }
    CGameSystemPointers& TargetBag() { return *world.screen->GetSideGame(1)->GetGameSystemPointers(); }
    size_t TargetQueue() { return TargetBag().m_pRoundManager->GetSendQueue().size(); }

    CGameScreenWorld world;
};

constexpr uint32_t kStripRed = 2;
constexpr uint32_t kStripCeramic = 2048;
constexpr uint32_t kStripDivu = 4096;
} // namespace

TEST_F(QuibSpawningScreenTabletTest, TheLongerListDecidesTheColumnsAndTheShorterLeavesItsSlotsEmpty)
{
    const SStripColumns list{{"RedGroup1", "BlueGroup1", "GreenGroup1"},
                             {"BlueSpaced1", "PinkSpaced1", "BlackSpaced1", "WhiteSpaced1", "LeadSpaced1"}};
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, list);
    ASSERT_NE(strip->GetScroller(), nullptr);
    ASSERT_EQ(strip->GetScroller()->GetItemCount(), 5);

    for (int column = 0; column < 5; ++column)
    {
        std::vector<CQuibButton*> slots;
        for (const CBasePositionableObject& child : strip->GetScroller()->GetItem(column)->GetChildren())
            if (auto* button = dynamic_cast<const CQuibButton*>(&child))
                slots.push_back(const_cast<CQuibButton*>(button));
        const bool upper = column < 3;
        ASSERT_EQ(slots.size(), upper ? 2u : 1u) << "column " << column;
        EXPECT_EQ(slots.back()->GetXY(), CVec2(0.0f, 15.0f)) << "column " << column;
        EXPECT_EQ(slots.back()->GetName(), "QuibSet");
        if (upper)
        {
            EXPECT_EQ(slots.front()->GetXY(), CVec2(0.0f, -15.0f)) << "column " << column;
        }
    }
    // Column 0: "RedGroup1" above "BlueSpaced1".
    const auto buttons = strip->GetQuibButtons();
    EXPECT_EQ(buttons[0]->GetSet()->QuibType, kStripRed);
    EXPECT_EQ(buttons[0]->GetSet()->Quantity, 8u);
    EXPECT_EQ(buttons[1]->GetSet()->Quantity, 6u);
}

TEST_F(QuibSpawningScreenTabletTest, ShortListsAreFilledToFourColumnsAndUnknownNamesLeaveTheirSlotsEmpty)
{
    struct SCase
    {
        const char* name;
        SStripColumns list;
        int items;
        size_t buttons;
    };
    const SCase cases[] = {
        {"no columns at all", {}, 4, 0},
        {"one column", {{"RedGroup1"}, {}}, 4, 1},
        {"a name without a set", {{"RedGroup1", "NoSuchSet"}, {"BlueSpaced1"}}, 4, 2},
    };
    for (const SCase& row : cases)
    {
        CCaptureLog log;
        CQuibSpawningScreen_Tablet* strip = OpenStrip(1, row.list);
        EXPECT_EQ(strip->GetScroller()->GetItemCount(), row.items) << row.name;
        EXPECT_EQ(strip->GetQuibButtons().size(), row.buttons) << row.name;
        EXPECT_FLOAT_EQ(strip->GetScroller()->GetScrollPosition(), -1.5f) << row.name;
        SButtonCB cb = StripPress(BUTTON_MODE_CLICK);
        strip->ButtonPressed(strip->GetNextPageButton(), cb);
        EXPECT_FLOAT_EQ(strip->GetScroller()->GetScrollPosition(), -1.5f) << row.name;
    }
}

TEST_F(QuibSpawningScreenTabletTest, ThePageArrowsMoveFourColumnsAndStopShortOfTheEnd)
{
    SStripColumns nine;
    for (const char* name : {"RedGroup1", "BlueGroup1", "GreenGroup1", "YellowGroup1", "PinkGroup1", "WhiteGroup1",
                             "BlackGroup1", "ZebraGroup1", "LeadGroup1"})
        nine.top.push_back(name);
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, nine);
    ASSERT_EQ(strip->GetScroller()->GetItemCount(), 9);

    struct SStep
    {
        const char* arrow;
        float scroll;
    };
    const SStep steps[] = {
        {"NextPage", -5.5f},  {"NextPage", -6.49f}, {"NextPage", -6.49f},
        {"PrevPage", -2.49f}, {"PrevPage", -1.5f},  {"PrevPage", -1.5f},
    };
    EXPECT_FLOAT_EQ(strip->GetScroller()->GetScrollPosition(), -1.5f);
    for (const SStep& step : steps)
    {
        CBaseButton* arrow = std::string(step.arrow) == "NextPage"
                                 ? static_cast<CBaseButton*>(strip->GetNextPageButton())
                                 : static_cast<CBaseButton*>(strip->GetPrevPageButton());
        SButtonCB cb = StripPress(BUTTON_MODE_CLICK);
        strip->ButtonPressed(arrow, cb);
        EXPECT_NEAR(strip->GetScroller()->GetScrollPosition(), step.scroll, 1e-4f) << step.arrow;
    }

    // The tutorial's button filter leaves the arrows working.
    strip->m_sAllowedButtonName = "QuibSet";
    SButtonCB cb = StripPress(BUTTON_MODE_CLICK);
    strip->ButtonPressed(strip->GetNextPageButton(), cb);
    EXPECT_NEAR(strip->GetScroller()->GetScrollPosition(), -5.5f, 1e-4f);
}

TEST(QuibStripPagingTest, PagesFollowTheScrollAndTheNumberOfItems)
{
    struct SCase
    {
        float s;
        int n;
        float next;
        float prev;
    };
    const SCase cases[] = {
        {-1.5f, 4, -1.5f, -1.5f},  // exactly one page
        {-1.5f, 9, -5.5f, -1.5f},  // a full page on
        {-5.5f, 9, -6.49f, -1.5f}, // the last page stops a hair short of the bound
        {-6.49f, 9, -6.49f, -2.49f}, {-1.5f, 5, -2.49f, -1.5f},
    };
    for (const SCase& row : cases)
    {
        EXPECT_NEAR(CQuibSpawningScreen_Tablet::NextPageScroll(row.s, row.n), row.next, 1e-4f) << row.s << " " << row.n;
        EXPECT_NEAR(CQuibSpawningScreen_Tablet::PrevPageScroll(row.s), row.prev, 1e-4f) << row.s;
    }
}

TEST_F(QuibSpawningScreenTabletTest, TheStripStandsInTheBottomCornerOfItsSide)
{
    struct SCase
    {
        int side;
        float x;
    };
    const SCase cases[] = {{1, 108.0f}, {0, 108.0f}, {-1, 1024.0f - 108.0f}};
    for (const SCase& row : cases)
    {
        CQuibSpawningScreen_Tablet* strip = OpenStrip(row.side, SStripColumns{{"RedGroup1"}, {}});
        ASSERT_NE(strip->GetPanel(), nullptr);
        EXPECT_EQ(strip->GetPanel()->GetXY(), CVec2(row.x, 768.0f - 65.0f + 35.0f)) << row.side;
        EXPECT_EQ(strip->GetPanel()->GetWH(), CVec2(216.0f, 65.0f));
        EXPECT_EQ(strip->GetScroller()->GetXY(), CVec2(-17.0f, 0.0f));
        EXPECT_EQ(strip->GetScroller()->GetWH(), CVec2(133.0f, 65.0f));
        EXPECT_EQ(strip->GetPrevPageButton()->GetXY(), CVec2(-86.0f, 0.0f));
        EXPECT_EQ(strip->GetNextPageButton()->GetXY(), CVec2(50.0f, 0.0f));
        const float half = strip->GetCamoToggle()->GetH() / 2.0f;
        EXPECT_EQ(strip->GetCamoToggle()->GetXY(), CVec2(85.0f, std::floor(-half + 0.5f)));
        EXPECT_EQ(strip->GetRegenToggle()->GetXY(), CVec2(85.0f, std::floor(half + 0.5f)));
        EXPECT_EQ(strip->GetCamoToggle()->GetName(), "Camo");
        EXPECT_EQ(strip->GetRegenToggle()->GetName(), "Regen");
    }
}

TEST_F(QuibSpawningScreenTabletTest, TheHudOpensTheStripAgainstTheOtherSide)
{
    auto* strip = dynamic_cast<CQuibSpawningScreen_Tablet*>(world.screen->GetScreenRecursive("QuibSpawningScreen"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetTargetGame(), world.screen->GetSideGame(1));
    EXPECT_EQ(strip->GetSide(), -1);
    EXPECT_EQ(strip->GetPanel()->GetX(), 1024.0f - 108.0f);
    // The shipped list: 25 sets in 13 columns.
    EXPECT_EQ(strip->GetScroller()->GetItemCount(), 13);
    EXPECT_EQ(strip->GetQuibButtons().size(), 25u);
}

TEST_F(QuibSpawningScreenTabletTest, AClickSendsTheSetToTheOtherSideAndFloatsItsIncome)
{
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"RedGroup1"}, {}});
    CQuibButton* red = ButtonOfSet(*strip, kStripRed, 8);
    ASSERT_NE(red, nullptr);
    const float cost = red->GetSet()->Cost;

    // Money equal to the cost: available, sent, nothing left.
    Sender().SetMoney(static_cast<double>(cost));
    strip->Process(StripFrame(0.0f));
    EXPECT_EQ(red->m_uAvailability, eQuibSet_Available);
    EXPECT_FALSE(red->GetPadlock()->m_bVisible);
    EXPECT_TRUE(red->GetCostText()->m_bVisible);
    const size_t queued = TargetQueue();
    const size_t announced = world.CountSent(eNET_OpponentSentQuibWave);
    SButtonCB click = StripPress(BUTTON_MODE_CLICK);
    strip->ButtonPressed(red, click);
    EXPECT_DOUBLE_EQ(Sender().GetMoney(), 0.0);
    EXPECT_EQ(TargetQueue(), queued + 1);
    EXPECT_EQ(world.CountSent(eNET_OpponentSentQuibWave), announced + 1);
    ASSERT_EQ(strip->GetIncomeTexts().size(), 1u);

    // Now too expensive: red background, red cost, and a click sends nothing.
    strip->Process(StripFrame(0.0f));
    EXPECT_EQ(red->m_uAvailability, eQuibSet_TooExpensive);
    EXPECT_EQ(red->GetCostText()->GetColourTop().R(), g_UIRedText.R());
    strip->ButtonPressed(red, click);
    EXPECT_EQ(TargetQueue(), queued + 1);

    // The floating text is gone after a second.
    for (int frame = 0; frame < 70; ++frame)
        strip->Process(StripFrame(1.0f / 60.0f));
    EXPECT_TRUE(strip->GetIncomeTexts().empty());
}

TEST_F(QuibSpawningScreenTabletTest, AFullQueueOrALockedSetRefusesTheClick)
{
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"RedGroup1"}, {}});
    CQuibButton* red = ButtonOfSet(*strip, kStripRed, 8);
    ASSERT_NE(red, nullptr);
    Sender().SetMoney(100000.0);
    SButtonCB click = StripPress(BUTTON_MODE_CLICK);

    // A full queue on the target.
    TargetBag().m_pGameRules->GetInfo().QuibSendQueueLimit = static_cast<uint32_t>(TargetQueue());
    ASSERT_TRUE(TargetBag().m_pRoundManager->IsQuibSendQueueFull());
    strip->Process(StripFrame(0.0f));
    strip->ButtonPressed(red, click);
    EXPECT_DOUBLE_EQ(Sender().GetMoney(), 100000.0);
    EXPECT_TRUE(strip->GetIncomeTexts().empty());

    // A round before the set unlocks: the padlock with the computed round.
    TargetBag().m_pGameRules->GetInfo().QuibSendQueueLimit = 1000;
    world.bag.m_pRoundManager->SetCurrentRound(0);
    strip->Process(StripFrame(0.0f));
    EXPECT_EQ(red->m_uAvailability, eQuibSet_Locked);
    EXPECT_TRUE(red->GetPadlock()->m_bVisible);
    EXPECT_FALSE(red->GetCostText()->m_bVisible);
    const uint32_t unlock = SQuibSetInfo::CalculateUnlockRound(*world.bag.m_pGameRules, 0, red->GetSet()->UnlockRound);
    EXPECT_EQ(red->GetUnlockRoundText()->GetText(), std::to_string(unlock));
    strip->ButtonPressed(red, click);
    EXPECT_DOUBLE_EQ(Sender().GetMoney(), 100000.0);
}

TEST_F(QuibSpawningScreenTabletTest, HoldingACeramicSetRepeatsWhileMoneyLastsAndADivuSetSendsOnlyOnRelease)
{
    Game::Settings::bSpamQuibsOnHold = true;
    struct SCase
    {
        const char* name;
        uint32_t quibType;
        int affordable; // sends the money pays for
        int repeats;    // sends during 79 frames of holding
    };
    // Frames of 1/64 s: the hold passes 0.8 s at frame 52, then a send every fourth frame.
    const SCase cases[] = {
        {"Ceramic with money for many", kStripCeramic, 100, 7},
        {"Ceramic with money for two", kStripCeramic, 2, 2},
        {"DIVU", kStripDivu, 100, 0},
    };
    for (const SCase& row : cases)
    {
        CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"CeramicGroup1", "DIVUGroup1"}, {}});
        ASSERT_TRUE(strip->IsHoldToRepeat());
        CQuibButton* button = ButtonOfSet(*strip, row.quibType, row.quibType == kStripDivu ? 2 : 8);
        ASSERT_NE(button, nullptr) << row.name;
        const double cost = static_cast<double>(button->GetSet()->Cost);
        Sender().SetMoney(cost * row.affordable);
        strip->Process(StripFrame(0.0f));
        const size_t queued = TargetQueue();

        int firstSend = -1;
        for (int frame = 1; frame <= 79; ++frame)
        {
            HeldFrame(*strip, button, 1.0f / 64.0f);
            if (firstSend < 0 && TargetQueue() > queued)
                firstSend = frame;
        }
        EXPECT_EQ(TargetQueue() - queued, static_cast<size_t>(row.repeats)) << row.name;
        if (row.repeats > 0)
        {
            EXPECT_EQ(firstSend, 52 + 4 - 1) << row.name;
        }

        // The touch ends on the button: the click sends once more, then the release ends the hold.
        strip->Input(StripFrame(1.0f / 64.0f));
        SButtonCB click = StripPress(BUTTON_MODE_CLICK);
        strip->ButtonPressed(button, click);
        SButtonCB release = StripPress(BUTTON_MODE_RELEASED_INSIDE);
        strip->ButtonPressed(button, release);
        strip->Process(StripFrame(1.0f / 64.0f));
        const int last = row.repeats < row.affordable ? 1 : 0;
        EXPECT_EQ(TargetQueue() - queued, static_cast<size_t>(row.repeats + last)) << row.name;
        EXPECT_FALSE(strip->GetRepeater().IsHolding()) << row.name;
        EXPECT_EQ(strip->GetHeldButton(), nullptr) << row.name;
    }
}

TEST_F(QuibSpawningScreenTabletTest, WithoutHoldToRepeatAButtonListensForClicksAlone)
{
    struct SCase
    {
        bool hold;
        size_t listeners;
    };
    for (const SCase& row : {SCase{false, 1}, SCase{true, 4}})
    {
        Game::Settings::bSpamQuibsOnHold = row.hold;
        CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"RedGroup1"}, {}});
        EXPECT_EQ(strip->GetQuibButtons().front()->GetListenerCount(), row.listeners) << row.hold;
    }
}

TEST_F(QuibSpawningScreenTabletTest, TheCamoToggleUnlocksAtItsRoundRaisesSmallSetsAndIsRemembered)
{
    world.bag.m_pGameRules->GetInfo().CamoUnlockRound = 5;
    world.bag.m_pGameRules->GetInfo().CamoCostMod = 1.5f;
    world.bag.m_pRoundManager->SetCurrentRound(3);
    CEventRecorder<CCamoPressed> camoEvents(&world.events);
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"RedGroup1"}, {"DIVUGroup1"}});
    CToggleButton* camo = strip->GetCamoToggle();
    ASSERT_NE(camo, nullptr);
    EXPECT_TRUE(camo->IsLocked());
    EXPECT_EQ(camo->GetRoundText()->GetText(), "5");

    // Pressing it while locked changes nothing but remembers "off".
    CQuibSpawningScreen::s_bCamoEnabled = true;
    SButtonCB click = StripPress(BUTTON_MODE_CLICK);
    strip->ButtonPressed(camo, click);
    EXPECT_FALSE(camo->IsOn());
    EXPECT_FALSE(CQuibSpawningScreen::s_bCamoEnabled);
    EXPECT_TRUE(camoEvents.seen.empty());

    // At its round it unlocks, off; a press turns it on and prices the small set only.
    world.bag.m_pRoundManager->SetCurrentRound(5);
    strip->Process(StripFrame(0.0f));
    EXPECT_FALSE(camo->IsLocked());
    EXPECT_FALSE(camo->IsOn());
    strip->ButtonPressed(camo, click);
    EXPECT_TRUE(camo->IsOn());
    EXPECT_TRUE(CQuibSpawningScreen::s_bCamoEnabled);
    ASSERT_EQ(camoEvents.seen.size(), 1u);
    EXPECT_TRUE(camoEvents.seen[0].m_bOn);
    CQuibButton* red = ButtonOfSet(*strip, kStripRed, 8);
    CQuibButton* divu = ButtonOfSet(*strip, kStripDivu, 2);
    EXPECT_EQ(red->GetCostText()->GetText(), quib_button_texts::FormatCost(red->GetSet()->Cost * 1.5f));
    EXPECT_EQ(divu->GetCostText()->GetText(), quib_button_texts::FormatCost(divu->GetSet()->Cost));

    // A strip opened later starts with the toggle as the player left it.
    CQuibSpawningScreen_Tablet* again = OpenStrip(1, SStripColumns{{"RedGroup1"}, {}});
    EXPECT_TRUE(again->GetCamoToggle()->IsOn());
    CQuibSpawningScreen::ResetToggleChoices();
    CQuibSpawningScreen_Tablet* fresh = OpenStrip(1, SStripColumns{{"RedGroup1"}, {}});
    EXPECT_FALSE(fresh->GetCamoToggle()->IsOn());
}

TEST_F(QuibSpawningScreenTabletTest, TheTutorialsFiltersLetOneSetOrOneButtonThrough)
{
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"RedGroup1"}, {"BlueSpaced1"}});
    Sender().SetMoney(100000.0);
    strip->Process(StripFrame(0.0f));
    CQuibButton* red = ButtonOfSet(*strip, kStripRed, 8);
    CQuibButton* blue = ButtonOfSet(*strip, 4, 6);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    SButtonCB click = StripPress(BUTTON_MODE_CLICK);
    const size_t queued = TargetQueue();

    // The set filter: only the named set goes, and the list cannot be dragged.
    strip->m_uAllowedQuibSetType = red->GetSet()->Type;
    strip->ButtonPressed(blue, click);
    EXPECT_EQ(TargetQueue(), queued);
    strip->Input(StripFrame(0.0f));
    EXPECT_FALSE(strip->GetScroller()->IsDragging());
    strip->ButtonPressed(red, click);
    EXPECT_EQ(TargetQueue(), queued + 1);

    // The button filter: the toggles do nothing while it names the quib buttons.
    strip->m_uAllowedQuibSetType = 0;
    strip->m_sAllowedButtonName = "QuibSet";
    strip->ButtonPressed(strip->GetCamoToggle(), click);
    EXPECT_FALSE(strip->GetCamoToggle()->IsOn());
    strip->ButtonPressed(blue, click);
    EXPECT_EQ(TargetQueue(), queued + 2);
    strip->m_sAllowedButtonName = "Camo";
    strip->ButtonPressed(red, click);
    EXPECT_EQ(TargetQueue(), queued + 2);
}

TEST_F(QuibSpawningScreenTabletTest, ShowAndUninitTellTheTutorial)
{
    CEventRecorder<STutorialEvent> tutorial(&world.events);
    CQuibSpawningScreen_Tablet* strip = OpenStrip(1, SStripColumns{{"RedGroup1"}, {}});
    strip->Show();
    strip->Uninit();
    std::vector<int> ids;
    for (const STutorialEvent& event : tutorial.seen)
        ids.push_back(event.m_iId);
    EXPECT_EQ(ids, (std::vector<int>{31, 32}));
    EXPECT_EQ(strip->GetScroller(), nullptr);
    EXPECT_EQ(strip->GetCamoToggle(), nullptr);
    EXPECT_TRUE(strip->GetRoot().GetChildren().empty());
}

TEST(QuibSetListTest, ReadsTopAndBottomAndLeavesBadEntriesEmpty)
{
    struct SCase
    {
        const char* name;
        const char* json;
        size_t columns;
        std::vector<std::string> top;
        std::vector<std::string> bottom;
        bool logged;
    };
    const SCase cases[] = {
        {"both lists",
         R"({"Top":["A","B","C"],"Bottom":["D","E","F","G","H"]})",
         5,
         {"A", "B", "C"},
         {"D", "E", "F", "G", "H"},
         false},
        {"an entry that is no string", R"({"Top":["A",7],"Bottom":[]})", 2, {"A", ""}, {}, true},
        {"no bottom list", R"({"Top":["A"]})", 1, {"A"}, {}, true},
        {"not an object", R"([1,2])", 0, {}, {}, true},
        {"not JSON", "{", 0, {}, {}, true},
    };
    for (const SCase& row : cases)
    {
        CCaptureLog log;
        const SStripColumns columns = CQuibSpawningScreen::ReadQuibSets(row.json, "QuibSets.json");
        EXPECT_EQ(columns.Columns(), row.columns) << row.name;
        EXPECT_EQ(columns.top, row.top) << row.name;
        EXPECT_EQ(columns.bottom, row.bottom) << row.name;
        EXPECT_EQ(!log.lines.empty(), row.logged) << row.name;
    }
}
