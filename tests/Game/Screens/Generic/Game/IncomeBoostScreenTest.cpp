// Income boosts: the definitions file, the button's readiness, price and cooldown, the purchase,
// and the tablet row laid out from the shipped sheet.
#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/IncomeBoostButton.h"
#include "Game/Screens/Phone/IncomeBoostScreen_Phone.h"
#include "Game/Screens/Phone/IncomeBoostScreen_Widescreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/IncomeBoostScreen_Tablet.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class IncomeBoostTest : public ::testing::Test
{
protected:
    IncomeBoostTest() { world.rules.GetInfo().MaxGiveCashAmount = 100.0; }

    // The screen of the paradigm, loaded under the screen manager for the side.
    CIncomeBoostScreen* Load(int side)
    {
        CQuibsBaseScreen* screen =
            GetScreenForParadigm("IncomeBoostScreen", CGlobalVariables::Instance()->uiParadigm, world.bag.get());
        SIncomeBoostScreenData data;
        data.side = side;
        world.manager->Load(screen, &data, -2.0f, 0);
        return dynamic_cast<CIncomeBoostScreen*>(screen);
    }
    void Press(CIncomeBoostScreen& screen, CIncomeBoostButton& button)
    {
        SButtonCB cb;
        screen.ButtonPressed(&button, cb);
    }
    CIncomeBoostButton Button(unsigned boost, unsigned cost, float cooldown)
    {
        return CIncomeBoostButton(&world.input, "Income", world.bag.get(), boost, cost, cooldown);
    }

    CHudWidgetWorld world;
};
} // namespace

TEST_F(IncomeBoostTest, AnEntryLackingAKeyIsRefusedAndTheOthersKept)
{
    CCaptureLog log;
    const auto definitions = CIncomeBoostScreen::ReadDefinitions(
        R"({"Buttons": [{"Cost": 100, "Boost": 2, "Cooldown": 5.5},
                        {"Cost": 300, "Cooldown": 10},
                        {"Cost": "cheap", "Boost": 4, "Cooldown": 10},
                        {"Cost": 900, "Boost": 9, "Cooldown": 20, "Name": "ignored"}]})",
        "boosts.json");
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0].cost, 100u);
    EXPECT_EQ(definitions[0].boost, 2u);
    EXPECT_FLOAT_EQ(definitions[0].cooldown, 5.5f);
    EXPECT_EQ(definitions[1].boost, 9u);
    EXPECT_TRUE(log.HasLineContaining("boosts.json: income boost 1 refused"));
    EXPECT_TRUE(log.HasLineContaining("boosts.json: income boost 2 refused"));

    EXPECT_TRUE(CIncomeBoostScreen::ReadDefinitions("{not json", "broken.json").empty());
    EXPECT_TRUE(CIncomeBoostScreen::ReadDefinitions(R"({"Other": []})", "empty.json").empty());
}

TEST_F(IncomeBoostTest, ABoostIsReadyUnderTheMaximumIncomeOnceItsCooldownHasPassed)
{
    struct SCase
    {
        const char* name;
        double income;
        double maximum;
        unsigned boost;
        bool underMax;
    };
    const SCase cases[] = {
        {"fits", 50.0, 100.0, 20, true},
        {"reaches the maximum", 80.0, 100.0, 20, true},
        {"passes the maximum", 81.0, 100.0, 20, false},
        {"one short takes a boost of 2", 99.0, 100.0, 2, true},
        {"one short refuses other boosts", 99.0, 100.0, 5, false},
        {"no maximum", 0.0, 0.0, 2, false},
        {"negative maximum", 0.0, -1.0, 2, false},
    };
    for (const SCase& row : cases)
    {
        world.profile.SetIncome(row.income);
        world.rules.GetInfo().MaxGiveCashAmount = row.maximum;
        CIncomeBoostButton button = Button(row.boost, 100, 30.0f);
        EXPECT_EQ(button.IsUnderMaxIncome(), row.underMax) << row.name;
        EXPECT_EQ(button.IsReady(), row.underMax) << row.name << ": never bought is ready at once";
    }
}

TEST_F(IncomeBoostTest, ButtonsOfOneAmountShareTheirCooldownAndTheFillRisesWithIt)
{
    world.profile.SetIncome(10.0);
    CIncomeBoostButton first = Button(5, 100, 20.0f);
    CIncomeBoostButton second = Button(5, 300, 40.0f);
    CIncomeBoostButton other = Button(2, 100, 20.0f);
    world.profile.m_TimePlayed = 100.0;
    first.Use();
    EXPECT_FALSE(first.IsReady());
    EXPECT_FALSE(second.IsReady());
    EXPECT_TRUE(other.IsReady());
    EXPECT_FLOAT_EQ(first.GetCooldownProgress(), 0.0f);

    world.profile.m_TimePlayed = 110.0;
    EXPECT_FLOAT_EQ(first.GetCooldownProgress(), 0.5f);
    world.profile.m_TimePlayed = 120.0;
    EXPECT_TRUE(first.IsReady());
    EXPECT_FALSE(second.IsReady()) << "its own cooldown is longer";

    CIncomeBoostButton instant = Button(7, 100, 0.0f);
    instant.Use();
    EXPECT_FLOAT_EQ(instant.GetCooldownProgress(), 1.0f) << "a cooldown of 0 never divides by it";
}

TEST_F(IncomeBoostTest, TheFrameAndPriceFollowTheStateEveryFrame)
{
    world.profile.SetIncome(10.0);
    CIncomeBoostButton button = Button(5, 200, 20.0f);
    struct SCase
    {
        const char* name;
        double money;
        double maximum;
        bool cooling;
        const char* frame;
        const char* fill;
        CRGBA price;
    };
    const SCase cases[] = {
        {"ready", 200.0, 100.0, false, "income_button_yellow", "income_button_green_timer_fill", g_UIWhiteText},
        {"short of money", 199.0, 100.0, false, "income_button_red", "income_button_green_timer_fill", g_UIRedText},
        {"cooling down", 500.0, 100.0, true, "income_button_greyed", "income_button_red_timer_fill", g_UIWhiteText},
        {"cooling and short", 10.0, 100.0, true, "income_button_greyed", "income_button_red_timer_fill", g_UIRedText},
        {"no maximum", 500.0, 0.0, false, "income_button_greyed", "income_button_red_timer_fill", g_UIWhiteText},
    };
    for (const SCase& row : cases)
    {
        world.profile.SetMoney(row.money);
        world.rules.GetInfo().MaxGiveCashAmount = row.maximum;
        world.profile.m_IncomeChangeUseTimes.clear();
        world.profile.m_TimePlayed = 50.0;
        if (row.cooling)
            button.Use();
        button.Process(world.Step(0.016f));
        EXPECT_EQ(button.GetSpriteInfoStruct(), &world.Cell("in_game_hud", row.frame)) << row.name;
        EXPECT_EQ(button.GetCooldownFill()->GetSpriteInfoStruct(), &world.Cell("in_game_hud", row.fill)) << row.name;
        EXPECT_EQ(button.GetCostText()->GetColourTop(), row.price) << row.name;
    }
    EXPECT_EQ(button.GetCostText()->GetText(), "$200");
    EXPECT_EQ(button.GetBoostText()->GetText(), "+5");
}

TEST_F(IncomeBoostTest, TheTabletRowHoldsTheShippedBoostsFiftyOnePointsApart)
{
    CIncomeBoostScreen* screen = Load(1);
    ASSERT_NE(dynamic_cast<CIncomeBoostScreen_Tablet*>(screen), nullptr);
    const auto& buttons = screen->GetButtons();
    ASSERT_EQ(buttons.size(), 4u);

    // Side +1: the panel sits in the bottom-left corner, the row 5 points below its middle, centred on it.
    auto* tablet = static_cast<CIncomeBoostScreen_Tablet*>(screen);
    EXPECT_EQ(tablet->GetPanel()->GetXY(), CVec2(102.0f, std::round(384.0f - 32.5f)));
    const CVec2 panel = tablet->GetPanel()->GetXYConcat();
    const SSpriteInfo& fill = world.Cell("in_game_hud", "income_button_green_timer_fill");
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const CVec2 at = buttons[i]->GetXYConcat();
        EXPECT_FLOAT_EQ(at.x - panel.x, (static_cast<float>(i) - 1.5f) * 51.0f) << i;
        EXPECT_FLOAT_EQ(at.y - panel.y, 5.0f) << i;
        EXPECT_EQ(buttons[i]->GetSize(), CVec2(fill.fW, fill.fH)) << "the button takes its fill's size";
        EXPECT_EQ(buttons[i]->GetName(), "Income");
    }
    world.manager->Unload(screen);
}

TEST_F(IncomeBoostTest, ThePanelMirrorsToTheCornerOfTheSide)
{
    CIncomeBoostScreen* screen = Load(-1);
    auto* tablet = dynamic_cast<CIncomeBoostScreen_Tablet*>(screen);
    ASSERT_NE(tablet, nullptr);
    EXPECT_FLOAT_EQ(tablet->GetPanel()->GetX(), 512.0f - 102.0f);
}

TEST_F(IncomeBoostTest, BuyingTakesExactlyTheCostRaisesTheIncomeAndShowsTheAmountOverTheButton)
{
    CEventRecorder<CIncomeChangedEvent, std::pair<float, int32_t>> heard{
        world.events, [](const CIncomeChangedEvent& event) { return std::make_pair(event.m_Change, event.m_Kind); }};
    CIncomeBoostScreen* screen = Load(-1);
    ASSERT_NE(screen, nullptr);
    CIncomeBoostButton& cheapest = *screen->GetButtons()[0];
    world.profile.SetIncome(10.0);
    world.profile.SetMoney(static_cast<double>(cheapest.GetCost()));
    world.profile.m_TimePlayed = 12.0;

    Press(*screen, cheapest);
    EXPECT_DOUBLE_EQ(world.profile.GetMoney(), 0.0);
    EXPECT_DOUBLE_EQ(world.profile.GetBaseIncome(), 10.0 + cheapest.GetBoost());
    ASSERT_EQ(heard.seen.size(), 1u);
    EXPECT_EQ(heard.seen[0], std::make_pair(static_cast<float>(cheapest.GetBoost()), 1));
    EXPECT_DOUBLE_EQ(world.profile.GetIncomeChangeUseTime(cheapest.GetBoost()), 12.0);

    ASSERT_EQ(screen->GetFloatingTexts().size(), 1u);
    CTextObject* text = screen->GetFloatingTexts()[0].first;
    EXPECT_EQ(text->GetText(), "+$" + std::to_string(cheapest.GetBoost()));
    EXPECT_EQ(text->GetColourTop(), g_UIGreenText);
    EXPECT_EQ(text->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
    EXPECT_FLOAT_EQ(text->GetXYConcat().x, cheapest.GetXYConcat().x);

    // Not again while cooling down, nor without the money.
    world.profile.SetMoney(10000.0);
    Press(*screen, cheapest);
    EXPECT_DOUBLE_EQ(world.profile.GetMoney(), 10000.0);
    world.profile.SetMoney(0.0);
    Press(*screen, *screen->GetButtons()[1]);
    EXPECT_EQ(heard.seen.size(), 1u);

    // The text stays half a second, fades rising 30 points and is gone after a second.
    screen->Process(world.Step(0.5f));
    EXPECT_FLOAT_EQ(text->GetY(), 0.0f);
    screen->Process(world.Step(0.25f));
    EXPECT_FLOAT_EQ(text->GetY(), -15.0f);
    screen->Process(world.Step(0.3f));
    EXPECT_TRUE(screen->GetFloatingTexts().empty());
}

TEST_F(IncomeBoostTest, OneBelowTheMaximumABoostOfTwoStillBuysAndStopsAtTheMaximum)
{
    CIncomeBoostScreen* screen = Load(-1);
    ASSERT_NE(screen, nullptr);
    CIncomeBoostButton* two = nullptr;
    for (CIncomeBoostButton* button : screen->GetButtons())
        two = button->GetBoost() == 2 ? button : two;
    ASSERT_NE(two, nullptr) << "the shipped boosts have one of 2";
    world.profile.SetIncome(99.0);
    world.profile.SetMoney(5000.0);
    Press(*screen, *two);
    EXPECT_DOUBLE_EQ(world.profile.GetBaseIncome(), 100.0);
}

TEST_F(IncomeBoostTest, TheRegistryPicksTheLayoutByParadigmAndWidth)
{
    struct SCase
    {
        eUserInterfaceParadigm paradigm;
        int width;
        const char* layout;
    };
    const SCase cases[] = {
        {UIParadigm_Tablet, 512, "tablet"}, {UIParadigm_Phone, 480, "phone"}, {UIParadigm_Phone, 568, "wide"}};
    for (const SCase& row : cases)
    {
        CGlobalVariables::Instance()->screenWidth = row.width;
        std::unique_ptr<CQuibsBaseScreen> screen(
            GetScreenForParadigm("IncomeBoostScreen", row.paradigm, world.bag.get()));
        const std::string layout = dynamic_cast<CIncomeBoostScreen_Tablet*>(screen.get())       ? "tablet"
                                   : dynamic_cast<CIncomeBoostScreen_Widescreen*>(screen.get()) ? "wide"
                                   : dynamic_cast<CIncomeBoostScreen_Phone*>(screen.get())      ? "phone"
                                                                                                : "none";
        EXPECT_EQ(layout, row.layout) << row.width;
        EXPECT_EQ(screen->GetName(), "IncomeBoostScreen");
    }
}

TEST_F(IncomeBoostTest, APhonePanelClosesOnATapOutsideItButNotOnOneThatStartsInside)
{
    CGlobalVariables::Instance()->uiParadigm = UIParadigm_Phone;
    CGlobalVariables::Instance()->screenWidth = 480;
    auto* screen = dynamic_cast<CIncomeBoostScreen_Phone*>(Load(1));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetBackground(), nullptr);
    const CVec2 inside = screen->GetBackground()->GetXYConcat();
    const CVec2 outside(470.0f, 20.0f);

    int finger = 0;
    const auto tap = [&](CVec2 from, CVec2 to)
    {
        world.input.SetFirstTouch(0, from.x, from.y, &finger, POINTER_NONE, 1.0f);
        world.input.SetContinuedTouch(0, to.x, to.y, &finger, POINTER_NONE, 1.0f);
        world.input.SetReleasedTouch(0, to.x, to.y, &finger, POINTER_NONE);
        screen->Input(world.Step(0.016f));
        world.input.EndOfFrame();
    };
    tap(inside, outside);
    EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED) << "it started inside";
    tap(outside, outside);
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}
