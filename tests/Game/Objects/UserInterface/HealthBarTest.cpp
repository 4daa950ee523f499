// The lives bar, its easing fill and the plain fill bar: the number, the fill's target and speed,
// the red flash, and where the parts sit on the shipped bar art.
#include "Game/Objects/UserInterface/HealthBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Lightning.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/FillBar.h"
#include "Game/Objects/UserInterface/ScaledBar.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"

TEST(HealthBar, LivesReadAsANumberBelowAThousandAndAsWholeThousandsAbove)
{
    struct SCase
    {
        int lives;
        const char* text;
    };
    const SCase cases[] = {{999, "999"}, {1000, "1k"}, {1500, "1k"}, {25999, "25k"}, {0, "0"}, {-3, "-3"}};
    for (const SCase& row : cases)
        EXPECT_EQ(CHealthBar::FormatLives(row.lives), row.text) << row.lives;
}

TEST(HealthBar, TheFillIsTheShareOfTheMaximumClampedAndWiderOnTheTablet)
{
    struct SCase
    {
        eUserInterfaceParadigm paradigm;
        float lives;
        float maximum;
        float target;
    };
    const SCase cases[] = {
        {UIParadigm_Tablet, 75.0f, 150.0f, 0.5f * 1.05f},
        {UIParadigm_Phone, 75.0f, 150.0f, 0.5f},
        {UIParadigm_Tablet, 400.0f, 150.0f, 1.05f},
        {UIParadigm_Phone, 400.0f, 150.0f, 1.0f},
        {UIParadigm_Tablet, -20.0f, 150.0f, 0.0f},
        {UIParadigm_Phone, 100.0f, 200.0f, 0.5f},
        // A maximum of nothing never divides by zero.
        {UIParadigm_Phone, 0.0f, 0.0f, 0.0f},
        {UIParadigm_Phone, 5.0f, 0.0f, 1.0f},
    };
    for (const SCase& row : cases)
    {
        CGlobalVariables::Instance()->uiParadigm = row.paradigm;
        const float target = CHealthBar::FillTarget(row.lives, row.maximum);
        EXPECT_FALSE(std::isnan(target));
        EXPECT_FLOAT_EQ(target, row.target) << row.lives << " of " << row.maximum;
    }
    CGlobalVariables::DestroyInstance();
}

TEST(HealthBar, PartsSitAtTheAnchoredEndOfTheShippedBarArt)
{
    CHudWidgetWorld world;
    const SSpriteInfo& art = world.Cell("in_game_hud", "energy_bar_bg");
    world.profile.m_Health = 120;
    for (SPRITE_ALIGNMENT alignment : {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT})
    {
        CHealthBar bar(world.bag.get(), 100.0f, alignment, 150.0f);
        const float end = art.fW / 2.0f * (alignment == SPRITE_ALIGNMENT_LEFT ? -1.0f : 1.0f);
        EXPECT_EQ(bar.GetSize(), CVec2(art.fW, art.fH));
        EXPECT_FLOAT_EQ(bar.GetFill()->GetX(), end);
        EXPECT_FLOAT_EQ(bar.GetFill()->GetScale().x, 0.0f) << "a match starts with an empty bar";
        EXPECT_FLOAT_EQ(bar.GetLivesText()->GetX(), std::round(end + (alignment == SPRITE_ALIGNMENT_LEFT ? 7 : -7)));
        EXPECT_EQ(bar.GetFillQuad()->GetAlignmentX(), alignment);
        EXPECT_FLOAT_EQ(bar.GetFillQuad()->GetSize().y, art.fH - 4.0f);
        EXPECT_EQ(bar.GetLivesText()->GetText(), "120");
    }
}

TEST(HealthBar, LosingLivesShrinksTheFillAtOnceAndGainingGrowsItAtHalfABarASecond)
{
    CHudWidgetWorld world(UIParadigm_Phone);
    world.profile.m_Health = 150;
    CHealthBar bar(world.bag.get(), 100.0f, SPRITE_ALIGNMENT_LEFT, 150.0f);

    // From empty the fill rises at 0.5 a second.
    bar.Process(world.Step(1.0f));
    EXPECT_FLOAT_EQ(bar.GetFill()->GetScale().x, 0.5f);
    bar.Process(world.Step(1.5f));
    EXPECT_FLOAT_EQ(bar.GetFill()->GetScale().x, 1.0f) << "never past the target";

    world.profile.m_Health = 30;
    bar.Process(world.Step(0.016f));
    EXPECT_FLOAT_EQ(bar.GetFill()->GetScale().x, 0.2f);

    world.profile.m_Health = -40;
    bar.Process(world.Step(0.016f));
    EXPECT_FLOAT_EQ(bar.GetFill()->GetScale().x, 0.0f);
    EXPECT_EQ(bar.GetLivesText()->GetText(), "-40");
}

TEST(HealthBar, AnEscapedQuibFlashesTheBarRedUnlessTheSidesGameIsOver)
{
    CHudWidgetWorld world;
    world.profile.m_Health = 100;
    CHealthBar bar(world.bag.get(), 100.0f, SPRITE_ALIGNMENT_LEFT, 150.0f);

    CQuibEscapedEvent escaped(nullptr);
    world.events->SendEvent(escaped);
    EXPECT_FLOAT_EQ(bar.GetFlashTime(), CHealthBar::kFlashSeconds);
    bar.Process(world.Step(0.0f));
    EXPECT_EQ(bar.GetFillQuad()->GetCornerColour(SPRITE_CORNER_TOP_LEFT).R(), g_UIRedText.R());

    // Halfway the colour is halfway back to green; then green again.
    bar.Process(world.Step(0.1f));
    EXPECT_NEAR(bar.GetFillQuad()->GetCornerColour(SPRITE_CORNER_TOP_LEFT).G(), g_UIGreenText.G() / 2, 2);
    bar.Process(world.Step(0.5f));
    EXPECT_FLOAT_EQ(bar.GetFlashTime(), 0.0f);
    EXPECT_EQ(bar.GetFillQuad()->GetCornerColour(SPRITE_CORNER_TOP_LEFT).G(), g_UIGreenText.G());

    world.profile.m_bGameOver = true;
    world.events->SendEvent(escaped);
    EXPECT_FLOAT_EQ(bar.GetFlashTime(), 0.0f);
}

TEST(HealthBar, LightningRunsAlongTheFillTowardTheMiddle)
{
    CHudWidgetWorld world;
    for (int side : {0, 1})
    {
        world.profile.m_PlayerIndex = side;
        CHealthBar bar(world.bag.get(), 100.0f, side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, 150.0f);
        bar.SetXY(200.0f, 30.0f);
        bar.AddLightningEffect();
        std::vector<CLightning*> bolts;
        for (CBasePositionableObject* childNode : HudChildrenOf(*bar.GetFill()))
        {
            if (auto* bolt = dynamic_cast<CLightning*>(childNode))
                bolts.push_back(bolt);
        }
        ASSERT_EQ(bolts.size(), 2u) << side;
        const CVec2 fill = bar.GetFill()->GetXYConcat();
        const CVec2 expected =
            side == 1 ? CVec2(fill.x - 100.0f, fill.y - 1.0f) : CVec2(fill.x + 100.0f, fill.y + 1.0f);
        EXPECT_EQ(bolts[0]->m_vTarget, expected) << side;
        EXPECT_EQ(bolts[0]->GetXY(), CVec2(0.0f, 1.0f));
    }
}

TEST(ScaledBar, RisesAtItsSpeedAndDropsAtOnce)
{
    CScaledBar bar(0.5f);
    EXPECT_FLOAT_EQ(bar.m_fTarget, 1.0f);
    bar.SetScaleX(0.0f);
    bar.m_fTarget = 0.8f;
    SGameTime time;
    time.fDeltaTime = 1.0f;
    bar.Process(time);
    EXPECT_FLOAT_EQ(bar.GetScale().x, 0.5f);
    bar.Process(time);
    EXPECT_FLOAT_EQ(bar.GetScale().x, 0.8f);
    bar.m_fTarget = 0.1f;
    time.fDeltaTime = 0.0f;
    bar.Process(time);
    EXPECT_FLOAT_EQ(bar.GetScale().x, 0.1f);
}

TEST(FillBar, FillsOnlyAFillPartAndClampsTheFraction)
{
    CFillBar empty(nullptr);
    empty.SetFill(0.5f);
    EXPECT_EQ(empty.GetFill(), nullptr);
    EXPECT_TRUE(empty.GetChildren().empty());

    CFillBar bar(nullptr);
    auto* fill = new CBasePositionableObject();
    bar.SetParts(nullptr, fill);
    struct SCase
    {
        float fraction;
        float scale;
    };
    const SCase cases[] = {
        {0.25f, 0.25f}, {1.7f, 1.0f}, {-0.3f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const SCase& row : cases)
    {
        bar.SetFill(row.fraction);
        EXPECT_EQ(fill->GetScale(), CVec2(row.scale, 1.0f)) << row.fraction;
    }
}
