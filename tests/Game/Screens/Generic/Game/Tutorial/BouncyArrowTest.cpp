// The tutorial's pointer arrow.
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"

TEST(BouncyArrow, StartsItsTimelineFromTheBeginningLoopingAndTurned)
{
    // A layout whose clock stands somewhere in its timeline.
    SCompoundSprite layout;
    layout.pAnimation = new CAnimationSystem(nullptr);
    layout.pAnimation->SetTime(7.5f, false);
    CBouncyArrow arrow(&layout);
    ASSERT_NE(arrow.GetSprite(), nullptr);
    EXPECT_EQ(arrow.GetSprite()->GetParent(), &arrow);
    EXPECT_EQ(arrow.GetSprite()->GetAngle(), -90.0f);
    const CAnimationSystem* animation = arrow.GetSprite()->GetAnimationSystem();
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->GetTime(), 0.00001f);
    EXPECT_EQ(animation->GetPlayMode(), CAnimationSystem::PLAY_LOOPING);
    EXPECT_TRUE(arrow.m_bVisible);
}

TEST(BouncyArrow, HidesItselfOnlyOnceASetLifetimeHasPassed)
{
    struct SCase
    {
        std::optional<float> lifetime; // none: the arrow's own default
        int frames;
        bool visible;
    };
    // Frames of a tenth of a second.
    const SCase cases[] = {
        {std::nullopt, 100000, true}, {-1.0f, 100000, true}, {1.0f, 9, true}, {1.0f, 11, false}, {0.0f, 1, false}};
    for (const SCase& row : cases)
    {
        CBouncyArrow arrow(nullptr);
        if (row.lifetime)
            arrow.SetLifetime(*row.lifetime);
        SGameTime time;
        time.fDeltaTime = 0.1f;
        for (int frame = 0; frame < row.frames; ++frame)
            arrow.Process_r(time);
        EXPECT_EQ(arrow.m_bVisible, row.visible)
            << (row.lifetime ? std::to_string(*row.lifetime) : std::string("the default lifetime")) << " after "
            << row.frames;
    }
}
