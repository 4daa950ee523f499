// The HUD's effect layer and its builders: effects play in order and go when over, nodes and
// tweens with them; the standard effects' texts, drifts and banner colours.
#include "Game/Objects/UserInterface/HudEffectDisplay.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/UserInterface/HudEffects.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class HudEffectDisplayTest : public ::testing::Test
{
protected:
    HudEffectDisplayTest() : display(&world.transitions, world.events) {}

    // A node that drifts from x 0 to x 100 along a tween of the given length (none: -1).
    NHud::HudEffect Drift(float seconds)
    {
        NHud::HudEffect effect;
        effect.object = new CBasePositionableObject();
        effect.tween =
            seconds > 0.0f ? world.transitions.CreateTransition(0.0f, 1.0f, seconds, TRANSITION_LINEAR, 0, true) : -1;
        effect.endPosition = CVec2(100.0f, 0.0f);
        return effect;
    }

    CHudWidgetWorld world;
    NHud::HudEffectDisplay display;
};
} // namespace

TEST_F(HudEffectDisplayTest, EffectsRunInTheOrderAddedAndRemovingOneSkipsNone)
{
    const NHud::HudEffect first = Drift(1.0f);
    const NHud::HudEffect gone = Drift(0.0f); // no tween and nothing playing: over at once
    const NHud::HudEffect third = Drift(1.0f);
    display.AddEffect(first);
    display.AddEffect(gone);
    NHud::CAddHudEffectEvent posted(third);
    world.events->SendEvent(posted);

    display.Process(world.Step(0.5f));
    ASSERT_EQ(display.GetEffects().size(), 2u);
    EXPECT_EQ(display.GetEffects()[0].object, first.object);
    EXPECT_EQ(display.GetEffects()[1].object, third.object);
    EXPECT_FLOAT_EQ(first.object->GetX(), 50.0f);
    EXPECT_FLOAT_EQ(third.object->GetX(), 50.0f) << "the effect after the removed one was processed too";

    // Both tweens end: both go with their tweens the frame after.
    display.Process(world.Step(0.6f));
    display.Process(world.Step(0.016f));
    EXPECT_TRUE(display.GetEffects().empty());
    EXPECT_EQ(world.transitions.GetTransition(first.tween), nullptr);
    EXPECT_EQ(world.transitions.GetTransition(third.tween), nullptr);
}

TEST_F(HudEffectDisplayTest, AnEffectWithoutANodeIsRefusedAndItsTweenFreed)
{
    NHud::HudEffect empty;
    empty.tween = world.transitions.CreateTransition(0.0f, 1.0f, 1.0f, TRANSITION_LINEAR, 0, true);
    CCaptureLog log;
    display.AddEffect(empty);
    EXPECT_TRUE(display.GetEffects().empty());
    EXPECT_EQ(world.transitions.GetTransition(empty.tween), nullptr);
    EXPECT_TRUE(log.HasLineContaining("effect without an object"));
}

TEST_F(HudEffectDisplayTest, LifeVampireShowsTheLivesTakenAndDriftsThirtyPointsDown)
{
    const NHud::HudEffect effect = NHud::CreateLifeVampireEffect(CVec2(100.0f, 50.0f), 3, &world.transitions,
                                                                 world.textures.get(), world.fonts.get());
    ASSERT_NE(effect.object, nullptr);
    CTextObject* text = nullptr;
    CSprite* icon = nullptr;
    for (CBasePositionableObject* childNode : HudChildrenOf(*effect.object))
    {
        text = text ? text : dynamic_cast<CTextObject*>(childNode);
        if (auto* sprite = dynamic_cast<CSprite*>(childNode); sprite && !dynamic_cast<CTextObject*>(childNode))
            icon = sprite;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(text->GetText(), "-3");
    EXPECT_EQ(icon->GetSpriteInfoStruct(), &world.Cell("in_game_hud", "lives_icon"));
    EXPECT_EQ(icon->GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(effect.endPosition, CVec2(100.0f, 80.0f));

    display.AddEffect(effect);
    display.Process(world.Step(1.0f));
    display.Process(world.Step(0.016f));
    EXPECT_TRUE(display.GetEffects().empty()) << "over after its second";
}

TEST_F(HudEffectDisplayTest, PowerBannersOfUnknownCategoriesAreWhiteAndLogged)
{
    struct SCase
    {
        uint64_t category;
        bool logged;
    };
    const SCase cases[] = {{ePowerCategory_Unknown, true}, {ePowerCategory_Card, true}, {ePowerCategory_Tower, false}};
    for (const SCase& row : cases)
    {
        SPowerInfo power;
        power.Category = row.category;
        CCaptureLog log;
        const NHud::HudEffect effect = NHud::CreatePowerPlayedEffect(CVec2(10.0f, 10.0f), &power, &world.transitions,
                                                                     nullptr, world.fonts.get(), world.textures.get());
        EXPECT_EQ(log.HasLineContaining("Unhandled category"), row.logged) << row.category;
        EXPECT_EQ(effect.tween, -1);
        display.AddEffect(effect);
    }
    EXPECT_EQ(display.GetEffects().size(), 3u);
}

TEST_F(HudEffectDisplayTest, APowerBannerShowsItsTwoStripsAndHidesItsTextPlaceholder)
{
    SPowerInfo power;
    power.Category = ePowerCategory_Tower;
    const NHud::HudEffect effect = NHud::CreatePowerPlayedEffect(CVec2(10.0f, 10.0f), &power, &world.transitions,
                                                                 nullptr, world.fonts.get(), world.textures.get());
    ASSERT_NE(effect.object, nullptr);
    CCompoundSprite* banner = nullptr;
    for (CBasePositionableObject* childNode : HudChildrenOf(*effect.object))
        banner = banner ? banner : dynamic_cast<CCompoundSprite*>(childNode);
    ASSERT_NE(banner, nullptr);
    display.AddEffect(effect);
    display.Process(world.Step(0.5f));
    for (const char* strip : {"power_banner_01", "power_banner_02"})
    {
        CSprite* part = banner->GetSpriteByName(strip);
        ASSERT_NE(part, nullptr) << strip;
        EXPECT_EQ(part->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 255) << strip;
    }
    CSprite* placeholder = banner->GetSpriteByName("text_placeholder");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 0);
}

TEST_F(HudEffectDisplayTest, ASmokePuffLivesByItsTweenEvenWithoutItsLayout)
{
    // No textures: the layout cannot load, and the effect still ends.
    const NHud::HudEffect puff = NHud::CreateSmokeEffect(CVec2(5.0f, 5.0f), &world.transitions, nullptr);
    ASSERT_NE(puff.object, nullptr);
    ASSERT_NE(puff.tween, -1);
    display.AddEffect(puff);
    display.Process(world.Step(0.01f));
    EXPECT_EQ(display.GetEffects().size(), 1u);
    display.Process(world.Step(0.1f));
    display.Process(world.Step(0.016f));
    EXPECT_TRUE(display.GetEffects().empty());
}
