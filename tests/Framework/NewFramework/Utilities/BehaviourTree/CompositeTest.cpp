#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/BehaviourTree/Selector.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"
#include "tests/Framework/NewFramework/Utilities/BehaviourTree/ScriptedLeaf.h"

using namespace BehaviourTree;

TEST(SequenceTest, PassesThroughChildrenThatSucceedAtOnce)
{
    CScriptedLeaf *a, *b, *c;
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(MakeLeaf(Success, &a)).AddChild(MakeLeaf(Success, &b)).AddChild(MakeLeaf(Success, &c));

    sequence->Start(nullptr);

    EXPECT_EQ(sequence->GetStatus(), Success);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    // The last child keeps its result until the sequence itself is stopped.
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->stops, 0);
    EXPECT_EQ(c->GetStatus(), Success);

    sequence->Stop(nullptr);
    EXPECT_EQ(c->stops, 1);
    EXPECT_EQ(sequence->GetStatus(), NotRunning);
    EXPECT_EQ(sequence->GetLastStatus(), Success);
}

TEST(SequenceTest, StopsAtTheFirstFailureWithoutStartingTheRest)
{
    CScriptedLeaf *a, *b, *c;
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(MakeLeaf(Success, &a)).AddChild(MakeLeaf(Failure, &b)).AddChild(MakeLeaf(Success, &c));

    sequence->Start(nullptr);

    EXPECT_EQ(sequence->GetStatus(), Failure);
    EXPECT_EQ(c->starts, 0);
}

TEST(SequenceTest, WaitsOnARunningChildAndMovesOnWhenItSucceeds)
{
    CScriptedLeaf *a, *b;
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(MakeLeaf(Running, &a)).AddChild(MakeLeaf(Running, &b));

    sequence->Start(nullptr);
    EXPECT_EQ(sequence->GetStatus(), Running);

    sequence->Update(nullptr, 0.25f);
    EXPECT_EQ(a->updates, 1);
    EXPECT_FLOAT_EQ(a->lastDt, 0.25f);
    EXPECT_EQ(b->starts, 0);

    a->Finish(Success);
    sequence->Update(nullptr, 0.25f);
    EXPECT_EQ(a->updates, 1); // a finished child is not updated again
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(sequence->GetStatus(), Running);

    b->Finish(Success);
    sequence->Update(nullptr, 0.25f);
    EXPECT_EQ(sequence->GetStatus(), Success);
}

TEST(SequenceTest, AChildLeftNotRunningByItsStartFailsTheSequence)
{
    CScriptedLeaf* a;
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(MakeLeaf(NotRunning, &a));
    sequence->Start(nullptr);
    EXPECT_EQ(sequence->GetStatus(), Failure);
}

TEST(SequenceTest, LoopingSequenceRunsAgainOnTheNextUpdate)
{
    CScriptedLeaf *a, *b;
    auto sequence = Sequence::Create(LoopOnSuccess);
    sequence->AddChild(MakeLeaf(Success, &a)).AddChild(MakeLeaf(Success, &b));

    sequence->Start(nullptr);
    EXPECT_EQ(sequence->GetStatus(), Running);
    EXPECT_EQ(a->starts, 1);

    sequence->Update(nullptr, 0.1f);
    EXPECT_EQ(sequence->GetStatus(), Running);
    EXPECT_EQ(a->starts, 2);
    EXPECT_EQ(b->starts, 2);
    EXPECT_EQ(sequence->GetLastStatus(), Success); // the restart went through Stop
}

TEST(CompositeTest, EmptyCompositesFailEvenWhenLooping)
{
    auto sequence = Sequence::Create(LoopAlways);
    sequence->Start(nullptr);
    EXPECT_EQ(sequence->GetStatus(), Failure);

    auto selector = Selector::Create(LoopOnFailure);
    selector->Start(nullptr);
    EXPECT_EQ(selector->GetStatus(), Failure);
}

TEST(CompositeTest, EmptySlotsFailInsteadOfBeingRun)
{
    CScriptedLeaf* a;
    auto nullFirst = Sequence::Create(NoLoop);
    nullFirst->AddChild(nullptr).AddChild(MakeLeaf(Success, &a));
    nullFirst->Start(nullptr);
    EXPECT_EQ(nullFirst->GetStatus(), Failure);
    EXPECT_EQ(a->starts, 0);

    CScriptedLeaf* b;
    auto nullSecond = Sequence::Create(NoLoop);
    nullSecond->AddChild(MakeLeaf(Success, &b)).AddChild(nullptr);
    nullSecond->Start(nullptr);
    EXPECT_EQ(nullSecond->GetStatus(), Failure);

    // A looping selector that ran into an empty slot restarts instead of touching it.
    CScriptedLeaf* c;
    auto selector = Selector::Create(LoopOnFailure);
    selector->AddChild(MakeLeaf(Failure, &c)).AddChild(nullptr);
    selector->Start(nullptr);
    EXPECT_EQ(selector->GetStatus(), Running);
    selector->Update(nullptr, 0.1f);
    EXPECT_EQ(selector->GetStatus(), Running);
    EXPECT_EQ(c->starts, 2);
}

TEST(SelectorTest, SucceedsWithTheFirstChildThatDoesNotFail)
{
    CScriptedLeaf *a, *b, *c;
    auto selector = Selector::Create(NoLoop);
    selector->AddChild(MakeLeaf(Failure, &a)).AddChild(MakeLeaf(Success, &b)).AddChild(MakeLeaf(Success, &c));

    selector->Start(nullptr);

    EXPECT_EQ(selector->GetStatus(), Success);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(c->starts, 0);
}

TEST(SelectorTest, FailsWhenEveryChildFails)
{
    CScriptedLeaf *a, *b;
    auto selector = Selector::Create(NoLoop);
    selector->AddChild(MakeLeaf(Failure, &a)).AddChild(MakeLeaf(Running, &b));

    selector->Start(nullptr);
    EXPECT_EQ(selector->GetStatus(), Running);

    b->Finish(Failure);
    selector->Update(nullptr, 0.1f);
    EXPECT_EQ(selector->GetStatus(), Failure);
}

TEST(CompositeTest, StopAbortsTheRunningChildAndKeepsTheLastStatus)
{
    CScriptedLeaf* a;
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(MakeLeaf(Running, &a));
    sequence->Start(nullptr);

    sequence->Stop(nullptr);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(a->GetStatus(), NotRunning);
    EXPECT_EQ(a->GetLastStatus(), Running);
    EXPECT_EQ(sequence->GetLastStatus(), Running);

    // Stopping again leaves the remembered status alone.
    sequence->Stop(nullptr);
    EXPECT_EQ(sequence->GetLastStatus(), Running);
}

TEST(CompositeTest, CloneCopiesSettingsAndChildrenButNotState)
{
    CScriptedLeaf* a;
    auto sequence = Sequence::Create(LoopOnSuccess);
    sequence->AddChild(MakeLeaf(Running, &a));
    sequence->Start(nullptr);

    std::unique_ptr<Action> copy = sequence->clone();
    auto* copied = dynamic_cast<Sequence*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetStatus(), NotRunning);
    EXPECT_EQ(copied->GetLoopCondition(), LoopOnSuccess);
    ASSERT_EQ(copied->GetChildCount(), 1u);
    EXPECT_NE(copied->GetChild(0), a);
    EXPECT_EQ(copied->GetChild(0)->GetStatus(), NotRunning);

    copied->Start(nullptr);
    EXPECT_EQ(copied->GetStatus(), Running);
    EXPECT_EQ(a->starts, 1); // the original's leaf is untouched
}
