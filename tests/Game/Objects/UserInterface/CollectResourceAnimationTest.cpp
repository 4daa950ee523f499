// Collected items bursting out of a point and flying to their counter.
#include "Game/Objects/UserInterface/CollectResourceAnimation.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Objects/UserInterface/CollectResourceContainer.h"

namespace
{
class CollectResource : public ::testing::Test
{
protected:
    CollectResource() { CGlobalRandom::Reset(); }

    // One frame: the item reads its tween, then the table advances, as the screen's frame does.
    void Frame(CBasePositionableObject& node, float dt)
    {
        SGameTime time;
        time.fDeltaTime = dt;
        node.Process_r(time);
        transitions.ProcessTransitions(dt);
    }

    CTransitions transitions;
    const CVec2 points[4] = {CVec2(60.0f, 40.0f), CVec2(80.0f, 60.0f), CVec2(200.0f, 220.0f), CVec2(200.0f, 200.0f)};
};
} // namespace

TEST_F(CollectResource, CountZeroAddsNothingButStillDrawsOnce)
{
    CCollectResourceContainer container(&transitions);
    container.AddAnimation(nullptr, CVec2(0.0f, 0.0f), CVec2(100.0f, 0.0f), 0, false, true);
    EXPECT_FALSE(container.IsPlaying());
    EXPECT_TRUE(container.GetChildren().empty());
    // The second draw of a fresh sequence: the first was taken.
    CGlobalRandom::Reset();
    CGlobalRandom::Rand();
    const int32_t second = CGlobalRandom::Rand();
    CGlobalRandom::Reset();
    container.AddAnimation(nullptr, CVec2(0.0f, 0.0f), CVec2(100.0f, 0.0f), 0, false, true);
    EXPECT_EQ(CGlobalRandom::Rand(), second);
}

TEST_F(CollectResource, AHopHidesThenBouncesThreeTimesWithShrinkingDurations)
{
    auto* animation = new CCollectResourceAnimation(&transitions, new CSprite(CVec2(0.0f, 0.0f), nullptr, false),
                                                    CVec2(0.0f, 0.0f), points, true, false);
    CBasePositionableObject holder;
    holder.AddChild(animation);
    animation->Play();
    ASSERT_EQ(animation->GetPhase(), CCollectResourceAnimation::PHASE_HOP);
    EXPECT_FALSE(animation->m_bVisible);

    // Frames of 5 ms.
    const float dt = 0.005f;
    float elapsed = 0.0f;
    float firstVisible = -1.0f;
    while (animation->GetPhase() == CCollectResourceAnimation::PHASE_HOP && elapsed < 3.0f)
    {
        Frame(holder, dt);
        elapsed += dt;
        if (firstVisible < 0.0f && animation->m_bVisible)
            firstVisible = elapsed;
    }
    EXPECT_EQ(animation->GetPhase(), CCollectResourceAnimation::PHASE_FLIGHT);
    // Hidden for 0.35 s, then 0.3 + 0.15 + 0.075 s of bounces and 0.5 s of rest.
    EXPECT_NEAR(firstVisible, 0.35f, 0.02f);
    EXPECT_NEAR(elapsed, 0.35f + 0.3f + 0.15f + 0.075f + 0.5f, 0.03f);
    // The hop ends at the flight's start.
    EXPECT_FLOAT_EQ(animation->GetFlightPoints()[0].x, 60.0f);
    holder.DeleteChildren();
}

TEST_F(CollectResource, TheBouncesLandOnTheCutsOfTheWay)
{
    auto* animation = new CCollectResourceAnimation(&transitions, nullptr, CVec2(0.0f, 0.0f), points, true, false);
    CBasePositionableObject holder;
    holder.AddChild(animation);
    animation->Play();
    // Through the hidden wait and the first bounce: 0.35 + 0.3 s.
    for (int i = 0; i < 130; ++i)
        Frame(holder, 0.005f);
    Frame(holder, 0.0f);
    EXPECT_NEAR(animation->GetXY().x, 30.0f, 1.5f) << "the first bounce ends half way";
    EXPECT_NEAR(animation->GetXY().y, 20.0f, 1.5f);
    holder.DeleteChildren();
}

TEST_F(CollectResource, WithoutPopInTheItemWaitsAtItsStartFullSize)
{
    auto* animation = new CCollectResourceAnimation(&transitions, nullptr, CVec2(10.0f, 10.0f), points, false, false);
    CBasePositionableObject holder;
    holder.AddChild(animation);
    animation->Play();
    EXPECT_EQ(animation->GetPhase(), CCollectResourceAnimation::PHASE_FLIGHT);
    Frame(holder, 0.0f);
    EXPECT_FLOAT_EQ(animation->GetXY().x, 10.0f);
    EXPECT_FLOAT_EQ(animation->GetXY().y, 10.0f);
    EXPECT_FLOAT_EQ(animation->GetScale().x, 1.0f);
    EXPECT_TRUE(animation->m_bVisible);
    holder.DeleteChildren();
}

TEST_F(CollectResource, PauseFreezesTheItemAndPlayResumesIt)
{
    auto* animation = new CCollectResourceAnimation(&transitions, nullptr, CVec2(0.0f, 0.0f), points, false, true);
    CBasePositionableObject holder;
    holder.AddChild(animation);
    animation->Play();
    for (int i = 0; i < 80; ++i)
        Frame(holder, 0.005f);
    const float scale = animation->GetScale().x;
    ASSERT_GT(scale, 0.0f);
    animation->Pause();
    for (int i = 0; i < 40; ++i)
        Frame(holder, 0.005f);
    EXPECT_FLOAT_EQ(animation->GetScale().x, scale);
    animation->Play();
    for (int i = 0; i < 10; ++i)
        Frame(holder, 0.005f);
    EXPECT_NE(animation->GetScale().x, scale);
    holder.DeleteChildren();
}

TEST_F(CollectResource, TheContainerEmptiesOneFrameAfterTheLastItemFinished)
{
    CCollectResourceContainer container(&transitions);
    container.AddAnimation(nullptr, CVec2(0.0f, 0.0f), CVec2(100.0f, 50.0f), 3, false, true);
    ASSERT_EQ(container.GetAnimations().size(), 3u);
    EXPECT_TRUE(container.IsPlaying());
    int frames = 0;
    bool allDone = false;
    while (container.IsPlaying() && frames < 1000)
    {
        bool done = true;
        for (const CCollectResourceAnimation* item : container.GetAnimations())
            done = done && !item->IsPlaying();
        if (done)
        {
            allDone = true;
            break;
        }
        Frame(container, 0.01f);
        ++frames;
    }
    ASSERT_TRUE(allDone);
    EXPECT_TRUE(container.IsPlaying()) << "still listed in the frame they finished";
    Frame(container, 0.01f);
    EXPECT_FALSE(container.IsPlaying());
    EXPECT_TRUE(container.GetChildren().empty());
    // Pop in 0.6 s, wait at most 0.5 s, fly 0.5 s, finish 0.5 s.
    EXPECT_LE(frames, 215);
    EXPECT_GE(frames, 155);
}

TEST_F(CollectResource, ItemsBurstSidewaysAndDownwardAndComeInFromBelow)
{
    CCollectResourceContainer container(&transitions);
    container.AddAnimation(nullptr, CVec2(0.0f, 0.0f), CVec2(100.0f, 50.0f), 6, false, true);
    for (const CCollectResourceAnimation* item : container.GetAnimations())
    {
        const auto& q = item->GetFlightPoints();
        EXPECT_GE(q[1].y, 0.0f) << "downward";
        EXPECT_FLOAT_EQ(q[2].x, 100.0f);
        EXPECT_FLOAT_EQ(q[2].y, 70.0f);
        EXPECT_FLOAT_EQ(q[3].y, 50.0f);
        // Without a hop the flight starts where the item appears.
        EXPECT_FLOAT_EQ(q[0].x, 0.0f);
    }
}
