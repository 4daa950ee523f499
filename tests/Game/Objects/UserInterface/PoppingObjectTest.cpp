// The popping node: its scale follows the tween in and out, reversals start from the current
// scale, delays hold the start, and the node snaps to its end state.
#include "Game/Objects/UserInterface/PoppingObject.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace
{
class PoppingObjectTest : public ::testing::Test
{
protected:
    void Step(CPoppingObject& node, float seconds)
    {
        transitions.ProcessTransitions(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        node.Process(time);
    }

    CTransitions transitions;
};
} // namespace

TEST_F(PoppingObjectTest, PoppingInGrowsAlongTheTweenAndSnapsToFullSize)
{
    CPoppingObject node(&transitions, POPPED_OUT, TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
    EXPECT_FLOAT_EQ(node.GetScale().x, 0.0f);
    node.PopIn();
    EXPECT_EQ(node.GetPoppingState(), POPPING_IN);
    Step(node, 0.1f);
    EXPECT_NEAR(node.GetScale().x, 0.5f, 1e-5f);
    Step(node, 0.11f);
    Step(node, 0.0f);
    EXPECT_EQ(node.GetPoppingState(), POPPED_IN);
    EXPECT_FLOAT_EQ(node.GetScale().x, 1.0f);
    node.PopIn();
    EXPECT_EQ(node.GetPoppingState(), POPPED_IN) << "already in";
}

TEST_F(PoppingObjectTest, AReversalStartsFromTheCurrentScaleAndTakesTheWholeDuration)
{
    CPoppingObject node(&transitions, POPPED_OUT, TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
    node.PopIn();
    Step(node, 0.1f);
    node.PopOut();
    EXPECT_EQ(node.GetPoppingState(), POPPING_OUT);
    Step(node, 0.1f);
    EXPECT_NEAR(node.GetScale().x, 0.25f, 1e-5f);
    Step(node, 0.11f);
    Step(node, 0.0f);
    EXPECT_EQ(node.GetPoppingState(), POPPED_OUT);
    EXPECT_FLOAT_EQ(node.GetScale().x, 0.0f);
}

TEST_F(PoppingObjectTest, ADelayHoldsTheStartAndInitialStatesSetTheScale)
{
    CPoppingObject node(&transitions, POPPED_OUT, TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
    node.PopIn(0.3f);
    Step(node, 0.2f);
    EXPECT_FLOAT_EQ(node.GetScale().x, 0.0f);

    CPoppingObject shown(&transitions, POPPED_IN, TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
    EXPECT_FLOAT_EQ(shown.GetScale().x, 1.0f);
    CPoppingObject popping(&transitions, POPPING_IN, TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
    EXPECT_EQ(popping.GetPoppingState(), POPPING_IN);
    EXPECT_FLOAT_EQ(popping.GetScale().x, 0.0f) << "a pop always starts from nothing";
}

TEST_F(PoppingObjectTest, DestroyingTheNodeFreesItsTweenAndItsSubtree)
{
    const int before = transitions.GetNumTransitions();
    {
        CPoppingObject node(&transitions, POPPED_OUT, TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
        EXPECT_EQ(transitions.GetNumTransitions(), before + 1);
        (new CBasePositionableObject())->SetParent(&node);
    }
    EXPECT_EQ(transitions.GetNumTransitions(), before);
}
