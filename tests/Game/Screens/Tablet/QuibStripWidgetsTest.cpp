// The widgets of quib sending: a set's button (locked, costs, income texts), the lockable toggle,
// and the scroller column that fades and disables its buttons at the view's edges.
#include "Game/Objects/UserInterface/QuibButton.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/UserInterface/QuibButtonScrollerItem.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

namespace
{
SQuibSetInfo WidgetSet(uint32_t quibType, float cost, float income, uint32_t unlockRound = 4)
{
    SQuibSetInfo set;
    set.Type = 2;
    set.QuibType = quibType;
    set.Quantity = 8;
    set.Cost = cost;
    set.IncomeChange = income;
    set.UnlockRound = unlockRound;
    return set;
}

class QuibWidgetsTest : public ::testing::Test
{
protected:
    QuibWidgetsTest()
    {
        // The quibs' layouts take their sizes from the desktop's sheets.
        CGlobalVariables* globals = CGlobalVariables::Instance();
        m_PreviousScale = globals->deviceScale;
        globals->deviceScale = DeviceScale_Tablet;
        EXPECT_TRUE(world.textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        world.Open(CGameScreenWorld::OfflinePacket());
    }
    ~QuibWidgetsTest() override { CGlobalVariables::Instance()->deviceScale = m_PreviousScale; }

    std::unique_ptr<CQuibButton> Button(SQuibSetInfo& set)
    {
        return std::make_unique<CQuibButton>(nullptr, "QuibSet", &world.textures, &set, &world.quibs, nullptr, nullptr);
    }

    CGameScreenWorld world;

private:
    int32_t m_PreviousScale = DeviceScale_Tablet;
};
} // namespace

TEST_F(QuibWidgetsTest, ANewQuibButtonIsLockedAndShowsTheSetsOwnUnlockRound)
{
    SQuibSetInfo set = WidgetSet(2, 20.0f, 0.8f, 4);
    auto button = Button(set);
    EXPECT_EQ(button->m_uAvailability, 3u);
    EXPECT_TRUE(button->GetPadlock()->m_bVisible);
    EXPECT_TRUE(button->GetUnlockRoundText()->m_bVisible);
    EXPECT_EQ(button->GetUnlockRoundText()->GetText(), "4");
    EXPECT_EQ(button->GetUnlockRoundText()->GetXY(), CVec2(0.0f, 5.0f));
    EXPECT_FALSE(button->GetCostText()->m_bVisible);
    EXPECT_FALSE(button->GetCountText()->m_bVisible);
    EXPECT_EQ(button->GetCountText()->GetText(), "8");
    EXPECT_EQ(button->GetCostText()->GetText(), "$20");
    ASSERT_NE(button->GetQuib(), nullptr);
    EXPECT_FALSE(button->GetQuib()->m_bVisible);

    button->Unlock();
    EXPECT_FALSE(button->GetPadlock()->m_bVisible);
    EXPECT_FALSE(button->GetUnlockRoundText()->m_bVisible);
    EXPECT_TRUE(button->GetCostText()->m_bVisible);
    EXPECT_TRUE(button->GetCountText()->m_bVisible);
    EXPECT_TRUE(button->GetQuib()->m_bVisible);
    EXPECT_FALSE(button->GetIncomeText()->m_bVisible);

    button->HideCostAndCount();
    EXPECT_FALSE(button->GetCostText()->m_bVisible);
    EXPECT_FALSE(button->GetCountText()->m_bVisible);
    button->Lock();
    EXPECT_TRUE(button->GetPadlock()->m_bVisible);
    EXPECT_FALSE(button->GetQuib()->m_bVisible);
    button->UpdateUnlockRound(12);
    EXPECT_EQ(button->GetUnlockRoundText()->GetText(), "12");
}

TEST_F(QuibWidgetsTest, CostsShortenThousandsAndIncomeTextsCarrySignAndColour)
{
    struct SCase
    {
        float cost;
        const char* costText;
        float income;
        const char* incomeText;
        bool green;
    };
    const SCase cases[] = {
        {999.9f, "$999", 2.0f, "+$2", true},
        {1000.0f, "$1.0K", -0.5f, "-$0.5", false},
        {2500.0f, "$2.5K", 0.0f, "+$0", true},
    };
    for (const SCase& row : cases)
    {
        SQuibSetInfo set = WidgetSet(2, row.cost, row.income);
        auto button = Button(set);
        EXPECT_EQ(button->GetCostText()->GetText(), row.costText) << row.cost;
        EXPECT_EQ(button->GetIncomeText()->GetText(), row.incomeText) << row.income;
        const CRGBA expected = row.green ? g_UIGreenText : g_UIRedText;
        EXPECT_EQ(button->GetIncomeText()->GetColourTop().R(), expected.R()) << row.income;
        EXPECT_EQ(button->GetIncomeText()->GetColourTop().G(), expected.G()) << row.income;
        button->UpdateCost(row.cost * 2.0f);
        button->UpdateIncomeChange(-row.income);
        // The colour stays as built.
        EXPECT_EQ(button->GetIncomeText()->GetColourTop().R(), expected.R()) << row.income;
    }
}

TEST_F(QuibWidgetsTest, SetsUpToCeramicRepeatWhileHeld)
{
    struct SCase
    {
        uint32_t quibType;
        bool repeatable;
    };
    const SCase cases[] = {{2, true}, {2048, true}, {4096, false}, {16384, false}};
    for (const SCase& row : cases)
    {
        SQuibSetInfo set = WidgetSet(row.quibType, 10.0f, 1.0f);
        EXPECT_EQ(Button(set)->IsRepeatable(), row.repeatable) << row.quibType;
    }
}

TEST(QuibButtonFitTest, ATallQuibIsShrunkToElevenTenthsOfTheBoxAndASmallOneKeepsScaleOne)
{
    struct SCase
    {
        float quibHeight;
        float boxHeight;
        float scale;
    };
    const SCase cases[] = {
        {51.0f, 34.0f, 1.1f / 1.5f}, // 1.5 boxes tall: 1.1 boxes after
        {37.4f, 34.0f, 1.0f},        // exactly 1.1 boxes: kept
        {36.0f, 34.0f, 1.0f},
        {0.0f, 34.0f, 1.0f}, // a quib without bounds
    };
    for (const SCase& row : cases)
        EXPECT_NEAR(CQuibButton::FitQuibScale(row.quibHeight, row.boxHeight), row.scale, 1e-6f) << row.quibHeight;
}

TEST_F(QuibWidgetsTest, TheShippedQuibsFitTheBoxAtTheirOwnScale)
{
    // The tallest shipped quib is under 1.1 boxes, so every button shows its quib unscaled.
    for (const uint32_t quibType : {2u, 2048u, 16384u})
    {
        SQuibSetInfo set = WidgetSet(quibType, 10.0f, 1.0f);
        auto button = Button(set);
        ASSERT_NE(button->GetQuib(), nullptr) << quibType;
        const float height = button->GetQuib()->GetLocalMaxXY().y - button->GetQuib()->GetLocalMinXY().y;
        EXPECT_GT(height, 0.0f) << quibType;
        EXPECT_EQ(button->GetQuib()->GetScale(), CVec2(1.0f, 1.0f)) << quibType;
    }
}

TEST(ToggleButtonTest, BuiltLockedAndOffUnlockingLeavesItOffAndOnlyToggleTurnsItOn)
{
    CToggleButton toggle(nullptr, "Camo", nullptr, nullptr, 7);
    EXPECT_TRUE(toggle.IsLocked());
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(toggle.GetUnlockRound(), 7u);
    EXPECT_EQ(toggle.GetRoundText()->GetText(), "7");
    EXPECT_EQ(toggle.GetRoundText()->GetXY(), CVec2(0.0f, 5.0f));

    toggle.Unlock();
    EXPECT_FALSE(toggle.IsLocked());
    EXPECT_FALSE(toggle.IsOn());
    toggle.Toggle();
    EXPECT_TRUE(toggle.IsOn());
    // Unlocking a toggle that was on turns it off.
    toggle.Unlock();
    EXPECT_FALSE(toggle.IsOn());
    toggle.Toggle();
    toggle.Lock();
    EXPECT_TRUE(toggle.IsLocked());
    EXPECT_FALSE(toggle.IsOn());
}

TEST_F(QuibWidgetsTest, AColumnFadesPastTheMarginAndDisablesItsButtonsBelowHalf)
{
    // A view 133 points wide centred on 0: the margin ends 5 points inside its edge, at 61.5.
    auto* scroller = new CDynamicScroller(&world.bag, CVec2(0.0f, 0.0f), CVec2(133.0f, 65.0f));
    std::unique_ptr<CDynamicScroller> owner(scroller);
    auto* item = new CQuibButtonScrollerItem();
    SQuibSetInfo set = WidgetSet(2, 10.0f, 1.0f);
    auto* button = new CQuibButton(nullptr, "QuibSet", &world.textures, &set, &world.quibs, nullptr, nullptr);
    button->SetParent(item);
    scroller->AddItem(item);

    struct SCase
    {
        float x;
        float opacity;
        bool disabled;
    };
    const SCase cases[] = {
        {0.0f, 1.0f, false},          {61.5f, 1.0f, false},
        {61.5f + 7.5f, 0.5f, false},  {61.5f + 8.0f, 7.0f / 15.0f, true},
        {61.5f + 15.0f, 0.0f, true},  {-61.5f - 7.5f, 0.5f, false},
        {-61.5f - 30.0f, 0.0f, true},
    };
    for (const SCase& row : cases)
    {
        item->m_bInView = true;
        item->SetX(row.x);
        item->UpdateTransform(true);
        item->Process(SGameTime());
        EXPECT_NEAR(item->ComputeOpacity(), row.opacity, 1e-5f) << row.x;
        EXPECT_EQ(button->IsDisabled(), row.disabled) << row.x;
        EXPECT_NEAR(button->GetCostText()->GetColourTop().A(), row.opacity * 255.0f, 1.0f) << row.x;
        EXPECT_TRUE(item->m_bVisible) << row.x;
    }

    // Out of view: hidden and disabled; back in view the fade rule enables it again.
    item->m_bInView = false;
    item->SetX(0.0f);
    item->UpdateTransform(true);
    item->Process(SGameTime());
    EXPECT_FALSE(item->m_bVisible);
    EXPECT_TRUE(button->IsDisabled());
    item->m_bInView = true;
    item->Process(SGameTime());
    EXPECT_TRUE(item->m_bVisible);
    EXPECT_FALSE(button->IsDisabled());
}

TEST(QuibButtonFitTest, APriceWiderThanTheBoxIsSqueezedInsideItAndANarrowOneKeepsItsWidth)
{
    struct SCase
    {
        float textWidth;
        float boxWidth;
        float scale;
    };
    const SCase cases[] = {
        {28.5f, 34.0f, 1.0f},          // "$25" fits
        {32.0f, 34.0f, 1.0f},          // exactly the room a point from each edge
        {38.0f, 34.0f, 32.0f / 38.0f}, // "$990" would run past the left edge
        {54.5f, 34.0f, 32.0f / 54.5f}, // "$26.8K"
        {0.0f, 34.0f, 1.0f},           // a text not laid out yet
        {10.0f, 0.0f, 1.0f},           // no box to fit
    };
    for (const SCase& c : cases)
    {
        const float scale = CQuibButton::FitCostScale(c.textWidth, c.boxWidth);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.textWidth << " in " << c.boxWidth;
        if (c.boxWidth > 0.0f)
        {
            EXPECT_LE(c.textWidth * scale, c.boxWidth - 2.0f * CQuibButton::kCostMargin + 1e-4f) << c.textWidth;
        }
    }
}

TEST_F(QuibWidgetsTest, TheCountSitsInTheBoxCornerClearOfTheQuib)
{
    SQuibSetInfo set = WidgetSet(2, 25.0f, 1.0f);
    auto button = Button(set);
    ASSERT_NE(button->GetQuib(), nullptr);
    const CVec2 half(button->GetW() * 0.5f, button->GetH() * 0.5f);
    const CVec2 count = button->GetCountText()->GetXY();
    // Inside the box, at its upper left corner, away from the quib in its middle.
    EXPECT_GE(count.x, -half.x);
    EXPECT_GE(count.y, -half.y);
    EXPECT_LT(count.x, -half.x * 0.5f);
    EXPECT_LT(count.y, -half.y * 0.5f);
    EXPECT_NE(count, button->GetQuib()->GetXY());
}
