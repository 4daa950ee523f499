#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

namespace
{
// A layout with no parts and a one-second timeline, with or without a "FirePosition".
std::unique_ptr<SCompoundSprite> Layout(bool withFirePosition)
{
    auto layout = std::make_unique<SCompoundSprite>();
    layout->pAnimation = new CAnimationSystem(nullptr);
    layout->pAnimation->SetLength(1.0f);
    if (withFirePosition)
    {
        auto& variable = layout->variableStore.emplace_back(std::make_unique<SCustomVariable>());
        variable->name = "FirePosition";
        variable->valueType = 4;
        variable->point = CVec2(0.0f, -10.0f);
        layout->pAnimation->AddVariable(variable.get());
    }
    return layout;
}

class WeaponSpriteTest : public ::testing::Test
{
protected:
    // A weapon on a placed tower, with a sprite of the layout.
    CWeapon* Armed(SCompoundSprite* layout)
    {
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        weapon->SetLaunchOffset(CVec2(5.0f, 0.0f));
        weapon->SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr));
        world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
        return weapon;
    }

    // The layouts outlive the sprites made from them.
    std::unique_ptr<SCompoundSprite> plain = Layout(false);
    std::unique_ptr<SCompoundSprite> firing = Layout(true);
    CTowerTestWorld world;
};
} // namespace

TEST_F(WeaponSpriteTest, TheSpritesFirePositionReplacesTheLaunchOffsetAndItsAbsenceZeroesIt)
{
    CWeapon* withPoint = Armed(firing.get());
    EXPECT_FLOAT_EQ(withPoint->m_LaunchOffset.y, -10.0f);
    EXPECT_NEAR(withPoint->m_LaunchAngle, 4.712389f, 1e-5f);
    const CVec2 launch = withPoint->GetLaunchPosition();
    EXPECT_NEAR(launch.x, 100.0f, 1e-4f);
    EXPECT_NEAR(launch.y, 90.0f, 1e-4f);

    CWeapon* without = Armed(plain.get());
    EXPECT_FLOAT_EQ(without->m_LaunchOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(without->m_LaunchAngle, 0.0f);

    CWeapon bare;
    bare.SetLaunchOffset(CVec2(5.0f, 0.0f));
    bare.SetSprite(nullptr);
    EXPECT_FLOAT_EQ(bare.m_LaunchOffset.x, 5.0f) << "a weapon without a sprite keeps its offset";
}

TEST_F(WeaponSpriteTest, AfterAShotTheSpriteRewindsUnlessItKeepsItsLastFrame)
{
    for (const bool keepLastFrame : {false, true})
    {
        CWeapon* weapon = Armed(plain.get());
        weapon->m_bDontResetAnimation = keepLastFrame;
        weapon->BeginAnimation();
        EXPECT_TRUE(weapon->m_bAnimationPlaying);
        weapon->UpdateAnimation(CTowerTestWorld::Step(2.0f));
        const CAnimationSystem* animation = weapon->GetSprite()->GetAnimationSystem();
        EXPECT_EQ(animation->GetPlayMode(), CAnimationSystem::PLAY_STOPPED);
        EXPECT_FALSE(weapon->m_bAnimationPlaying);
        EXPECT_FLOAT_EQ(animation->GetTime(), keepLastFrame ? 1.0f : 0.0f) << keepLastFrame;
    }
}

TEST_F(WeaponSpriteTest, BecomingIdleStopsAndRewindsTheFiringAnimation)
{
    CWeapon* weapon = Armed(plain.get());
    weapon->BeginAnimation();
    weapon->UpdateAnimation(CTowerTestWorld::Step(0.5f));
    weapon->BecomeIdle();
    const CAnimationSystem* animation = weapon->GetSprite()->GetAnimationSystem();
    EXPECT_EQ(animation->GetPlayMode(), CAnimationSystem::PLAY_STOPPED);
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.0f);
    EXPECT_FALSE(weapon->m_bAnimationPlaying);
}

TEST_F(WeaponSpriteTest, ACopyHasASpriteOfItsOwnFromTheSameLayoutAndTheSourcesLaunchOffset)
{
    CWeapon* source = Armed(firing.get());
    source->SetLaunchOffset(CVec2(3.0f, 4.0f));
    std::unique_ptr<CWeapon> copy(source->Clone());
    ASSERT_NE(copy->GetSprite(), nullptr);
    EXPECT_NE(copy->GetSprite(), source->GetSprite());
    EXPECT_EQ(copy->GetSprite()->GetDefinition(), firing.get());
    EXPECT_FLOAT_EQ(copy->m_LaunchOffset.x, 3.0f) << "the source's offset overwrites what the layout gave";
    EXPECT_FLOAT_EQ(copy->m_LaunchAngle, source->m_LaunchAngle);
}
