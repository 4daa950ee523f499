#include <gtest/gtest.h>

#include <cstdlib>

#include "Framework/NewFramework/Utilities/BehaviourTree/Conditional.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Decider.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Wait.h"

using namespace BehaviourTree;

TEST(WaitTest, RunsUntilTheMinimumHasPassed)
{
    Wait wait(2.0f, 0.0f);
    wait.Start(nullptr);
    EXPECT_EQ(wait.GetStatus(), Running);
    wait.Update(nullptr, 1.5f);
    wait.Update(nullptr, 0.375f);
    EXPECT_EQ(wait.GetStatus(), Running); // 1.875 s
    wait.Update(nullptr, 0.125f);
    EXPECT_EQ(wait.GetStatus(), Success); // exactly 2 s

    // A new start waits the whole time again.
    wait.Start(nullptr);
    EXPECT_EQ(wait.GetStatus(), Running);
    EXPECT_EQ(wait.DebugString(), "min: 2, max: 0");
}

TEST(WaitTest, DrawsItsTimeBetweenMinimumAndMaximum)
{
    std::srand(7);
    for (int run = 0; run < 50; ++run)
    {
        Wait wait(1.0f, 3.0f);
        wait.Start(nullptr);
        wait.Update(nullptr, 0.999f);
        EXPECT_EQ(wait.GetStatus(), Running);
        wait.Update(nullptr, 2.001f);
        EXPECT_EQ(wait.GetStatus(), Success);
    }
}

TEST(WaitTest, CloneKeepsTheElapsedTime)
{
    Wait wait(2.0f, 0.0f);
    wait.Start(nullptr);
    wait.Update(nullptr, 1.5f);
    std::unique_ptr<Action> copy = wait.clone();
    EXPECT_EQ(copy->GetStatus(), Running);
    copy->Update(nullptr, 0.5f);
    EXPECT_EQ(copy->GetStatus(), Success);
}

TEST(LeafTest, ConditionalAnswersItsValueAtOnce)
{
    Conditional<ABool> yes(true);
    Conditional<ABool> no(false);
    yes.Start(nullptr);
    no.Start(nullptr);
    EXPECT_EQ(yes.GetStatus(), Success);
    EXPECT_EQ(no.GetStatus(), Failure);
    EXPECT_EQ(yes.clone()->GetStatus(), Success); // leaves copy their statuses
}

TEST(LeafTest, DeciderFollowsItsProbability)
{
    std::srand(3);
    Decider certain(1.0f);
    Decider impossible(-1.0f);
    for (int run = 0; run < 20; ++run)
    {
        certain.Start(nullptr);
        impossible.Start(nullptr);
        EXPECT_EQ(certain.GetStatus(), Success);
        EXPECT_EQ(impossible.GetStatus(), Failure);
    }
    EXPECT_EQ(Decider(0.25f).DebugString(), "P = 0.25");
}

TEST(LeafTest, StopRemembersTheStatusOnlyWhileRunningOrFinished)
{
    Conditional<ABool> leaf(true);
    leaf.Start(nullptr);
    leaf.Stop(nullptr);
    EXPECT_EQ(leaf.GetStatus(), NotRunning);
    EXPECT_EQ(leaf.GetLastStatus(), Success);
    leaf.Stop(nullptr);
    EXPECT_EQ(leaf.GetLastStatus(), Success);
}
