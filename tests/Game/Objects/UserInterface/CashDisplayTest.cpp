// The cash display: money, income and multiplier texts, the income popups it posts to the HUD's
// effect layer, the highlight pulses and the tax popups that queue one after the other.
#include "Game/Objects/UserInterface/CashDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TransitioningObject.h"
#include "Game/Application/GlobalGameValues.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"

namespace
{
class CashDisplayTest : public ::testing::Test
{
protected:
    CashDisplayTest() : posted(&hudEvents, &world.transitions) {}

    // Frames until the popup window has closed.
    void RunFrames(CCashDisplay& display, int frames, float seconds = 0.1f)
    {
        for (int i = 0; i < frames; ++i)
            display.Process_r(world.Step(seconds));
    }

    void SendIncome(float amount, int32_t kind)
    {
        CIncomeChangedEvent event(amount, kind);
        world.events->SendEvent(event);
    }

    CHudWidgetWorld world;
    CEventManager hudEvents;
    CPostedHudEffects posted;
};

CTextObject* PopupText(const NHud::HudEffect& effect)
{
    return dynamic_cast<CTextObject*>(effect.object);
}
} // namespace

TEST_F(CashDisplayTest, MultipliersReadTruncatedToOneDecimalAndOneShowsNothing)
{
    struct SCase
    {
        float multiplier;
        const char* text; // empty: hidden
    };
    const SCase cases[] = {{2.0f, "x2"}, {1.5f, "x1.5"}, {1.25f, "x1.2"}, {3.99f, "x3.9"}, {1.0f, ""}};
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    for (const SCase& row : cases)
    {
        world.profile.m_IncomeMultiplier = row.multiplier;
        display.Process_r(world.Step(0.016f));
        CTextObject* text = display.GetMultiplierText();
        EXPECT_EQ(text->m_bVisible, row.text[0] != '\0') << row.multiplier;
        if (row.text[0] != '\0')
        {
            EXPECT_EQ(text->GetText(), row.text) << row.multiplier;
            EXPECT_EQ(CCashDisplay::FormatMultiplier(row.multiplier), row.text);
        }
    }
}

TEST_F(CashDisplayTest, MoneyAndIncomeShowTheirWholePart)
{
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    world.profile.SetMoney(1234.9);
    world.profile.SetIncome(56.7);
    display.Process_r(world.Step(0.016f));
    EXPECT_EQ(display.GetCashText()->GetText(), "$1234");
    EXPECT_EQ(display.GetIncomeText()->GetText(), "$56");
}

TEST_F(CashDisplayTest, IncomeChangesInOneWindowPopUpOnceAsTheirSum)
{
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    SendIncome(30.0f, CIncomeChangedEvent::eKind_IncomeBoostScreen);
    display.Process_r(world.Step(0.1f));
    SendIncome(40.0f, CIncomeChangedEvent::eKind_IncomeBoostScreen);
    RunFrames(display, 4);

    ASSERT_EQ(posted.effects.size(), 1u);
    const NHud::HudEffect& popup = posted.effects[0];
    ASSERT_NE(PopupText(popup), nullptr);
    EXPECT_EQ(PopupText(popup)->GetText(), "$70");
    EXPECT_EQ(PopupText(popup)->GetColourTop(), g_UIGreenText);
    EXPECT_EQ(popup.startPosition, display.GetIncomeText()->GetXY());
    EXPECT_EQ(popup.endPosition, popup.startPosition + CVec2(0.0f, -15.0f)) << "a gain drifts up";
}

TEST_F(CashDisplayTest, SmallChangesFromASendShowNoPopupUnlessTheMatchPlaysCards)
{
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    for (float amount : {5.0f, 10.0f, 8.0f})
        SendIncome(amount, CIncomeChangedEvent::eKind_QuibSend);
    RunFrames(display, 5);
    EXPECT_TRUE(posted.effects.empty());

    world.rules.GetInfo().UseCards = true;
    SendIncome(5.0f, CIncomeChangedEvent::eKind_QuibSend);
    RunFrames(display, 5);
    ASSERT_EQ(posted.effects.size(), 1u);
    EXPECT_EQ(PopupText(posted.effects[0])->GetText(), "$5");
}

TEST_F(CashDisplayTest, ALossFromAnIncomeTaskDriftsDownInRedWithTheTurnedArrow)
{
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    SendIncome(-2.5f, CIncomeChangedEvent::eKind_IncomeChangeTask);
    RunFrames(display, 5);
    ASSERT_EQ(posted.effects.size(), 1u);
    CTextObject* text = PopupText(posted.effects[0]);
    EXPECT_EQ(text->GetText(), "$2.5");
    EXPECT_EQ(text->GetColourTop(), g_UIRedText);
    EXPECT_EQ(posted.effects[0].endPosition, posted.effects[0].startPosition + CVec2(0.0f, 15.0f));
    auto* arrow = FirstChildAs<CSprite>(*text);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetSpriteInfoStruct(), &world.Cell("in_game_hud", "cash_bonus_arrow_red"));
    EXPECT_FLOAT_EQ(arrow->GetAngle(), 180.0f);
}

TEST_F(CashDisplayTest, TaxesReadWithTheirSignInTheirColourAndPlayOneAfterTheOther)
{
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    CTaxEffectEvent loss(-12.0);
    world.events->SendEvent(loss);
    EXPECT_EQ(display.GetTaxPopupText(), "-$12");
    EXPECT_FALSE(display.IsTaxPopupGain());
    CBasePositionableObject* first = display.GetTaxHolder()->GetItem();
    ASSERT_NE(first, nullptr);
    auto* firstText = FirstChildAs<CTextObject>(*first);
    ASSERT_NE(firstText, nullptr);
    EXPECT_EQ(firstText->GetText(), "-$12");
    EXPECT_EQ(firstText->GetColourTop(), g_UIRedText);

    CTaxEffectEvent gain(12.0);
    world.events->SendEvent(gain);
    EXPECT_EQ(display.GetTaxPopupText(), "+$12");
    EXPECT_EQ(display.GetTaxHolder()->GetItem(), first) << "the second waits for the first";

    // In, stay and out take 2.5 s; then the second comes.
    float waited = 0.0f;
    while (display.GetTaxHolder()->GetItem() == first && waited < 5.0f)
    {
        RunFrames(display, 1);
        waited += 0.1f;
    }
    EXPECT_GE(waited, 2.5f);
    EXPECT_LT(waited, 3.5f);
    CBasePositionableObject* second = display.GetTaxHolder()->GetItem();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    auto* secondText = FirstChildAs<CTextObject>(*second);
    ASSERT_NE(secondText, nullptr);
    EXPECT_EQ(secondText->GetText(), "+$12");
    EXPECT_EQ(secondText->GetColourTop(), g_UIGreenText);
}

// A HUD deletes its tree from the root: the display's children go before the display, so a
// display with a tax popup queued must not reach them from its destructor.
TEST_F(CashDisplayTest, ATreeDeletedFromItsRootTakesADisplayWithTaxesQueued)
{
    CBasePositionableObject root;
    auto* display = new CCashDisplay(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    display->SetParent(&root);
    CTaxEffectEvent loss(-12.0);
    world.events->SendEvent(loss);
    CTaxEffectEvent gain(12.0);
    world.events->SendEvent(gain);
    ASSERT_TRUE(display->GetTaxHolder()->IsAnimating());
    root.DeleteChildren();
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(CashDisplayTest, AHighlightOfTwoPulsesPulsesOnTheNextTwoGainsOnly)
{
    CCashDisplay display(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    CHighlightCashGain highlight(true, 2);
    world.events->SendEvent(highlight);
    int pulses = 0;
    for (int gain = 0; gain < 4; ++gain)
    {
        world.profile.SetMoney(world.profile.GetMoney() + 10.0);
        display.Process_r(world.Step(0.016f));
        pulses += display.IsPulsing() ? 1 : 0;
        RunFrames(display, 4);
        EXPECT_FALSE(display.IsPulsing());
    }
    EXPECT_EQ(pulses, 2);
    EXPECT_NE(display.GetHighlightCopy(), nullptr) << "the copy stays until switched off";

    CHighlightCashGain off(false, -1);
    world.events->SendEvent(off);
    display.Process_r(world.Step(0.016f));
    EXPECT_EQ(display.GetHighlightCopy(), nullptr);
}

TEST_F(CashDisplayTest, TheMirroredLayoutEndsItsTextsRightOfTheOrigin)
{
    CCashDisplay left(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, false);
    CCashDisplay shifted(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_CENTRE, true);
    CCashDisplay right(world.bag.get(), &hudEvents, SPRITE_ALIGNMENT_RIGHT, false);
    EXPECT_EQ(left.GetCashText()->GetXY(), CVec2(-15.0f, 0.0f));
    EXPECT_EQ(left.GetIncomeText()->GetXY(), CVec2(-15.0f, 20.0f));
    EXPECT_EQ(shifted.GetIncomeText()->GetXY(), CVec2(-11.0f, 15.0f));
    EXPECT_EQ(right.GetCashText()->GetXY(), CVec2(15.0f, 0.0f));
    EXPECT_EQ(right.GetIncomeText()->GetXY(), CVec2(15.0f, 15.0f));
    EXPECT_EQ(right.GetCashText()->GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);

    // The icon ends 3 points before the figure.
    const SSpriteInfo& icon = world.Cell("in_game_hud", "cash_icon");
    auto* leftIcon = FirstChildAs<CSprite>(*left.GetCashText());
    ASSERT_NE(leftIcon, nullptr);
    EXPECT_FLOAT_EQ(leftIcon->GetX(), std::round(-(icon.fW / 2.0f + 3.0f)));
}
