// Animated objects: frame lists, named ranges and the frame-by-frame player.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/AnimatedObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Writes down every frame it is asked to show.
class CRecordingAnimation : public CAnimatedObject
{
public:
    void FrameChanged() override { shown.push_back(GetFrame()); }
    void Step(float dt)
    {
        SGameTime time;
        time.fDeltaTime = dt;
        Process(time);
    }
    std::vector<unsigned> shown;
};

class AnimatedObjectTest : public ::testing::Test
{
protected:
    // count frames of the given length, each with a cell.
    void AddFrames(CRecordingAnimation& animation, size_t count, float length)
    {
        for (size_t i = 0; i < count; ++i)
        {
            auto frame = std::make_unique<SAnimationFrame>();
            frame->fLength = length;
            frame->pSprite = &cell;
            animation.AddFrame(frame.get());
            frames.push_back(std::move(frame));
        }
    }

    SSpriteInfo cell;
    std::vector<std::unique_ptr<SAnimationFrame>> frames;
};

SSpriteAnimation* Range(uint32_t start, uint32_t end)
{
    auto* range = new SSpriteAnimation;
    range->nStartFrame = start;
    range->nEndFrame = end;
    return range;
}

TEST_F(AnimatedObjectTest, ARangePlayedOnceShowsEachFrameForItsTimeThenEnds)
{
    CRecordingAnimation animation;
    AddFrames(animation, 5, 0.1f);
    EXPECT_EQ(animation.shown, std::vector<unsigned>{0}); // the first frame added becomes current
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_IDLE);
    animation.AddAnimation("walk", Range(1, 3));
    animation.shown.clear();

    animation.Play("walk");
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_PLAYING);
    EXPECT_EQ(animation.GetCurrentName(), "walk");
    animation.Step(0.05f);
    EXPECT_EQ(animation.GetFrame(), 1u);
    animation.Step(0.05f);
    EXPECT_EQ(animation.GetFrame(), 2u);
    // A long frame time still moves one frame only.
    animation.Step(1.0f);
    EXPECT_EQ(animation.GetFrame(), 3u);
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_PLAYING);
    animation.Step(0.1f);
    EXPECT_EQ(animation.GetFrame(), 3u);
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_ENDED);
    EXPECT_EQ(animation.shown, (std::vector<unsigned>{1, 2, 3}));
}

TEST_F(AnimatedObjectTest, LoopingRestartsAndBackwardWrapsToTheLastFrame)
{
    CRecordingAnimation animation;
    AddFrames(animation, 4, 0.1f);
    animation.AddAnimation("spin", Range(1, 2));
    animation.Play("spin", true);
    animation.Step(0.1f);
    animation.Step(0.1f);
    EXPECT_EQ(animation.GetFrame(), 1u);
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_PLAYING);

    animation.Play(false, 0, 2, ANIM_DIRECTION_BACKWARD);
    EXPECT_EQ(animation.GetFrame(), 0u);
    animation.Step(0.1f);
    EXPECT_EQ(animation.GetFrame(), 3u);
}

TEST_F(AnimatedObjectTest, CountingModeAdvancesPerCallAndSpeedScalesTime)
{
    CRecordingAnimation animation;
    AddFrames(animation, 3, 2.0f);
    animation.m_nTimingMode = 0;
    animation.Play(ANIM_DIRECTION_FORWARD, false);
    animation.Step(0.0f);
    EXPECT_EQ(animation.GetFrame(), 0u);
    animation.Step(0.0f);
    EXPECT_EQ(animation.GetFrame(), 1u);

    animation.m_nTimingMode = 1;
    animation.m_dSpeed = 4.0;
    animation.Step(0.5f);
    EXPECT_EQ(animation.GetFrame(), 2u);
}

TEST_F(AnimatedObjectTest, RangesBeyondTheFramesAreRefusedAndUnknownNamesLogged)
{
    CRecordingAnimation animation;
    AddFrames(animation, 3, 0.1f);
    animation.AddAnimation("bad", Range(0, 3));
    EXPECT_EQ(animation.GetAnimationStartFrame("bad"), 0xFFFFFFFFu);

    CCaptureLog log;
    animation.Play("bad");
    EXPECT_TRUE(log.HasLineEndingWith("Could not find animation with name 'bad'"));
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_IDLE);
}

TEST_F(AnimatedObjectTest, DescriptionsAppendTheirFramesAndDurationsAreShared)
{
    CRecordingAnimation animation;
    AddFrames(animation, 2, 0.1f);
    SAnimationInfo info;
    info.name = "jump";
    for (int i = 0; i < 3; ++i)
    {
        info.frames.push_back(std::make_unique<SAnimationFrame>());
        info.frames.back()->pSprite = &cell;
    }
    animation.AddAnimation(&info);
    EXPECT_EQ(animation.GetAnimationStartFrame("jump"), 2u);
    EXPECT_EQ(animation.GetAnimationEndFrame("jump"), 4u);

    animation.SetAnimationDuration("jump", 0.9f);
    EXPECT_FLOAT_EQ(info.frames[1]->fLength, 0.3f);

    SAnimationInfo empty;
    empty.name = "none";
    animation.AddAnimation(&empty);
    EXPECT_EQ(animation.GetAnimationStartFrame("none"), 0xFFFFFFFFu);

    // A frame without a cell never becomes current.
    info.frames[2]->pSprite = nullptr;
    EXPECT_FALSE(animation.SetFrame(4));
    EXPECT_TRUE(animation.SetFrame(3));
    EXPECT_EQ(animation.GetFrame(), 3u);

    animation.ClearAnimations();
    EXPECT_EQ(animation.GetFrameCount(), 0u);
    EXPECT_EQ(animation.GetState(), CAnimatedObject::STATE_IDLE);
}
} // namespace
