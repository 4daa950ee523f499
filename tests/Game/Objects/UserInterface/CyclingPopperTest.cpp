// The cycling popper: one item shown at a time, swapped after each cycle.
#include "Game/Objects/UserInterface/CyclingPopper.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
class CyclingPopperTest : public ::testing::Test
{
protected:
    ~CyclingPopperTest() override { scene.DeleteChildren(); }

    void Step(float seconds)
    {
        transitions.ProcessTransitions(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        scene.Process_r(time);
        popper.Process(time);
    }

    CBasePositionableObject* AddNode()
    {
        auto* node = new CBasePositionableObject();
        node->SetParent(&scene);
        popper.AddItem(node);
        return node;
    }

    CTransitions transitions;
    CBasePositionableObject scene; // owns the wrapped nodes
    CCyclingPopper popper{&transitions, 5.0f};
};
} // namespace

TEST_F(CyclingPopperTest, OneItemIsShownAndNeverSwapped)
{
    AddNode();
    CPoppingObject* only = popper.GetCurrentItem();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->GetPoppingState(), POPPED_IN);
    for (int i = 0; i < 12; ++i)
        Step(1.0f);
    EXPECT_EQ(popper.GetCurrentItem(), only);
    EXPECT_EQ(only->GetPoppingState(), POPPED_IN);
}

TEST_F(CyclingPopperTest, TheSwapComesAfterMoreThanTheCycleAndTheCountRestarts)
{
    AddNode();
    AddNode();
    CPoppingObject* first = popper.GetItems()[0];
    CPoppingObject* second = popper.GetItems()[1];
    EXPECT_EQ(second->GetPoppingState(), POPPED_OUT);
    EXPECT_FLOAT_EQ(second->GetScale().x, 0.0f);

    for (int i = 0; i < 5; ++i)
        Step(1.0f);
    EXPECT_EQ(popper.GetCurrentItem(), first) << "exactly the cycle is not yet past it";
    Step(1.5f);
    EXPECT_EQ(popper.GetCurrentItem(), second);
    EXPECT_EQ(first->GetPoppingState(), POPPING_OUT);
    EXPECT_EQ(second->GetPoppingState(), POPPING_IN);

    // The next grows only after the previous has shrunk for 0.2 s.
    Step(0.1f);
    EXPECT_FLOAT_EQ(second->GetScale().x, 0.0f);
    for (int i = 0; i < 4; ++i)
        Step(1.0f);
    EXPECT_EQ(popper.GetCurrentItem(), second) << "the 0.5 s overshoot was dropped";
    EXPECT_EQ(second->GetPoppingState(), POPPED_IN);
    EXPECT_EQ(first->GetPoppingState(), POPPED_OUT);
    Step(1.0f);
    EXPECT_EQ(popper.GetCurrentItem(), first) << "after the last comes the first";
}

TEST_F(CyclingPopperTest, WithoutATableNothingIsWrapped)
{
    CCyclingPopper bare(nullptr, 1.0f);
    CBasePositionableObject node;
    bare.AddItem(&node);
    bare.AddItem(nullptr);
    EXPECT_TRUE(bare.GetItems().empty());
    EXPECT_EQ(node.GetParent(), nullptr);
}
