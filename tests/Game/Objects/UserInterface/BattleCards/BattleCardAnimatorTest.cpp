// The card animator: the presets' steps, queues running side by side, face swaps at a step's end,
// delays, drifting and clearing.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"

namespace
{
class BattleCardAnimatorTest : public ::testing::Test
{
protected:
    ~BattleCardAnimatorTest() override { CLogging::DestroySingleton(); }

    // One frame: the animator applies, then the table advances.
    void Frame(float dt)
    {
        animator.Process();
        transitions.ProcessTransitions(dt);
    }
    float DurationOf(const SBattleCardAnimation& step) const
    {
        return transitions.GetTransition(step.transitionId)->GetCurrentCore()->duration;
    }

    CTransitions transitions;
    CBasePositionableObject parent;
    CBasePositionableObject front;
    CBasePositionableObject back;
    CBattleCardAnimator animator{&transitions};
};
} // namespace

TEST_F(BattleCardAnimatorTest, AFlipQueuesFiveScaleStepsAndSwapsAfterTheSecond)
{
    front.SetParent(&parent);
    front.SetXY(5.0f, 6.0f);
    animator.SetCard(&front);
    animator.AddPresetAnimation(eBCAT_Flip, CVec2(2.0f, 2.0f), 1.0f, &back);

    const auto& queue = animator.GetQueue(eBCT_Scale);
    ASSERT_EQ(queue.size(), 5u);
    const float durations[] = {0.25f, 0.25f, 0.25f, 0.125f, 0.125f};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(DurationOf(queue[i]), durations[i]) << "step " << i;
        EXPECT_EQ(queue[i].swapCard, i == 1 ? &back : nullptr) << "step " << i;
    }
    EXPECT_TRUE(animator.IsSwapping());
    EXPECT_FALSE(animator.IsAnimating(eBCT_Position));

    // Run it through: the back face takes over at the second step's end and ends at scale v.
    int swappedAtStep = -1;
    for (int frame = 0; frame < 200 && animator.IsAnimating(); ++frame)
    {
        const size_t before = queue.size();
        Frame(1.0f / 64.0f);
        if (swappedAtStep < 0 && animator.GetCard() == &back)
            swappedAtStep = static_cast<int>(5 - before);
    }
    EXPECT_EQ(swappedAtStep, 1);
    EXPECT_EQ(animator.GetCard(), &back);
    EXPECT_FALSE(front.m_bVisible);
    EXPECT_TRUE(back.m_bVisible);
    EXPECT_EQ(back.GetParent(), &parent);
    EXPECT_FLOAT_EQ(back.GetXY().x, 5.0f);
    EXPECT_FLOAT_EQ(back.GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(back.GetScale().y, 2.0f);
    EXPECT_EQ(transitions.GetNumTransitions(), 0) << "every tween is deleted";
}

TEST_F(BattleCardAnimatorTest, PresetsQueueTheirStepsAndUnknownOnesNothing)
{
    animator.SetCard(&front);
    struct SCase
    {
        int type;
        size_t scale, position;
    };
    const SCase cases[] = {
        {eBCAT_FlipOut, 2, 0},
        {eBCAT_FlipIn, 3, 0},
        {eBCAT_ShrinkGrow, 0 + 2, 0},
        {eBCAT_ShrinkOut, 1, 0},
        {eBCAT_GrowIn, 1, 0},
        {eBCAT_MoveBy, 0, 1},
        {eBCAT_MoveTo, 0, 1},
        {8, 0, 0},
        {9, 0, 0},
        {-1, 0, 0},
        {13, 0, 0},
        {eBCAT_Shake, 0, 1},
        {eBCAT_ScaleTo, 1, 0},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.type);
        animator.AddPresetAnimation(row.type, CVec2(1.0f, 1.0f), 0.4f, nullptr);
        EXPECT_EQ(animator.GetQueue(eBCT_Scale).size(), row.scale);
        EXPECT_EQ(animator.GetQueue(eBCT_Position).size(), row.position);
        animator.ClearAnimations();
    }
    EXPECT_EQ(transitions.GetNumTransitions(), 0);
}

TEST_F(BattleCardAnimatorTest, ADelayHoldsItsQueueOnlyAndTheValuesAreReadWhenAdded)
{
    animator.SetCard(&front);
    front.SetXY(10.0f, 0.0f);
    animator.AddDelay(eBCT_Position, 0.5f, nullptr);
    animator.AddPresetAnimation(eBCAT_MoveTo, CVec2(20.0f, 0.0f), 0.25f, nullptr);
    animator.AddPresetAnimation(eBCAT_ScaleTo, CVec2(3.0f, 3.0f), 0.25f, nullptr);
    front.SetXY(15.0f, 0.0f); // too late: the move starts from 10

    for (int frame = 0; frame < 16; ++frame)
        Frame(1.0f / 32.0f); // half a second
    EXPECT_FALSE(animator.IsAnimating(eBCT_Scale)) << "another transform runs at once";
    EXPECT_FLOAT_EQ(front.GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(front.GetXY().x, 15.0f) << "the delay leaves the card alone";
    // The delay's tween ends in the table's next pass; the move starts in the frame after.
    for (int frame = 0; frame < 3 && animator.GetQueue(eBCT_Position).front().isDelay; ++frame)
        Frame(0.0f);
    ASSERT_FALSE(animator.GetQueue(eBCT_Position).front().isDelay);
    EXPECT_FLOAT_EQ(front.GetXY().x, 15.0f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(front.GetXY().x, 10.0f) << "the move starts where the card stood when it was added";
    for (int frame = 0; frame < 16; ++frame)
        Frame(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(front.GetXY().x, 20.0f);
    EXPECT_FALSE(animator.IsAnimating());
}

TEST_F(BattleCardAnimatorTest, SwappingToNullLeavesTheAnimatorIdle)
{
    animator.SetCard(&front);
    animator.SwapCard(&front);
    EXPECT_TRUE(front.m_bVisible) << "the current card again does nothing";
    animator.AddPresetAnimation(eBCAT_ScaleTo, CVec2(2.0f, 2.0f), 0.1f, nullptr);
    animator.SwapCard(nullptr);
    EXPECT_FALSE(front.m_bVisible);
    EXPECT_EQ(animator.GetCard(), nullptr);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_TRUE(animator.IsAnimating()) << "without a card nothing runs";
    EXPECT_FLOAT_EQ(front.GetScale().x, 1.0f);
}

TEST_F(BattleCardAnimatorTest, DeleteOnSwapDeletesSwappedOutAndDroppedCards)
{
    auto* first = new CBasePositionableObject();
    auto* second = new CBasePositionableObject();
    auto* third = new CBasePositionableObject();
    animator.SetDeleteOnSwap(true);
    animator.SetCard(first);
    animator.AddPresetAnimation(eBCAT_ShrinkOut, CVec2(), 0.1f, second);
    animator.SwapSwapCard(third); // second goes now
    for (int frame = 0; frame < 10 && animator.IsAnimating(); ++frame)
        Frame(0.05f);
    EXPECT_EQ(animator.GetCard(), third) << "first was deleted when swapped out";
    animator.AddPresetAnimation(eBCAT_ShrinkOut, CVec2(), 0.1f, new CBasePositionableObject());
    animator.ClearAnimations(); // the dropped swap card goes too
    animator.SetCard(nullptr);
    delete third;
    // Under the address sanitizer a leak or a double deletion fails the run.
    EXPECT_FALSE(animator.IsSwapping());
}

TEST_F(BattleCardAnimatorTest, DriftingWandersAroundItsOriginUntilCleared)
{
    animator.SetCard(&front);
    front.SetXY(100.0f, 50.0f);
    animator.AddPresetAnimation(eBCAT_Drift, CVec2(4.0f, 2.0f), 0.1f, nullptr);
    EXPECT_TRUE(animator.IsDrifting());
    ASSERT_EQ(animator.GetQueue(eBCT_Position).size(), 1u);
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(0.02f);
        EXPECT_NEAR(front.GetXY().x, 100.0f, 4.0f + 1e-3f);
        EXPECT_NEAR(front.GetXY().y, 50.0f, 2.0f + 1e-3f);
        EXPECT_EQ(animator.GetQueue(eBCT_Position).size(), 1u) << "always one drift step";
    }

    // Clearing the position queue keeps the drift going.
    animator.ClearAnimations(eBCT_Position);
    Frame(0.0f);
    EXPECT_EQ(animator.GetQueue(eBCT_Position).size(), 1u);

    animator.ClearDrift();
    EXPECT_FALSE(animator.IsDrifting());
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.02f);
    EXPECT_FLOAT_EQ(front.GetXY().x, 100.0f);
    EXPECT_FLOAT_EQ(front.GetXY().y, 50.0f);
    EXPECT_FALSE(animator.IsAnimating());
}
