#include <gtest/gtest.h>

#include <cstdlib>

#include "Framework/NewFramework/Utilities/BehaviourTree/Blackboard.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/ForceState.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/LoopOnCondition.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/NotDecorator.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/RandomDecorator.h"
#include "tests/Framework/NewFramework/Utilities/BehaviourTree/ScriptedLeaf.h"

using namespace BehaviourTree;

TEST(DecoratorTest, PlainDecoratorPassesTheChildThrough)
{
    CScriptedLeaf* leaf;
    Decorator decorator(MakeLeaf(Running, &leaf));
    decorator.Start(nullptr);
    EXPECT_EQ(decorator.GetStatus(), Running);
    leaf->Finish(Failure);
    decorator.Update(nullptr, 0.1f);
    EXPECT_EQ(decorator.GetStatus(), Failure);
    decorator.Stop(nullptr);
    EXPECT_EQ(leaf->stops, 1);
}

TEST(DecoratorTest, DecoratorsWithoutAChildFail)
{
    Decorator plain(nullptr);
    NotDecorator inverted(nullptr);
    ForceState forced(nullptr, Success);
    RandomDecorator random(nullptr, 1.0f);
    for (Action* action : std::initializer_list<Action*>{&plain, &inverted, &forced, &random})
    {
        action->Start(nullptr);
        EXPECT_EQ(action->GetStatus(), Failure);
        action->Update(nullptr, 0.1f);
        EXPECT_EQ(action->GetStatus(), Failure);
    }
}

TEST(DecoratorTest, NotDecoratorInvertsFinishedResults)
{
    struct SCase
    {
        int child;
        int expected;
    };
    const SCase cases[] = {{NotRunning, Failure}, {Success, Failure}, {Failure, Success}, {Running, Running}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.child);
        NotDecorator decorator(std::make_unique<CScriptedLeaf>(row.child));
        decorator.Start(nullptr);
        EXPECT_EQ(decorator.GetStatus(), row.expected);
    }
}

TEST(DecoratorTest, ForceStateReplacesAnythingButRunning)
{
    struct SCase
    {
        int child;
        int expected;
    };
    const SCase cases[] = {{NotRunning, Success}, {Success, Success}, {Failure, Success}, {Running, Running}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.child);
        ForceState decorator(std::make_unique<CScriptedLeaf>(row.child), Success);
        decorator.Start(nullptr);
        EXPECT_EQ(decorator.GetStatus(), row.expected);
    }
    EXPECT_EQ(ForceState(nullptr, Failure).DebugString(), "Failure");
    EXPECT_EQ(ForceState(nullptr, 7).DebugString(), "");
}

TEST(DecoratorTest, RandomDecoratorRunsItsChildOnlyWhenTheDrawAllows)
{
    std::srand(1);
    CScriptedLeaf* always;
    RandomDecorator certain(MakeLeaf(Success, &always), 1.0f);
    CScriptedLeaf* never;
    RandomDecorator impossible(MakeLeaf(Success, &never), -1.0f);
    for (int run = 0; run < 20; ++run)
    {
        certain.Start(nullptr);
        EXPECT_EQ(certain.GetStatus(), Success);
        certain.Stop(nullptr);
        impossible.Start(nullptr);
        EXPECT_EQ(impossible.GetStatus(), Failure);
        impossible.Stop(nullptr);
    }
    EXPECT_EQ(always->starts, 20);
    EXPECT_EQ(never->starts, 0);
    EXPECT_EQ(certain.DebugString(), "P = 1");
}

namespace
{
struct SCountingBlackboard : IBlackboard
{
    int restartsLeft = 2;
};
} // namespace

TEST(DecoratorTest, LoopOnConditionRestartsWhileTheConditionHolds)
{
    SCountingBlackboard blackboard;
    CScriptedLeaf* leaf;
    auto loop = LoopOnCondition::Create([](IBlackboard* bb)
                                        { return static_cast<SCountingBlackboard*>(bb)->restartsLeft-- > 0; },
                                        MakeLeaf(Failure, &leaf));

    loop->Start(&blackboard);
    EXPECT_EQ(loop->GetStatus(), Running);
    loop->Update(&blackboard, 0.1f);
    EXPECT_EQ(loop->GetStatus(), Running);
    loop->Update(&blackboard, 0.1f);
    EXPECT_EQ(loop->GetStatus(), Failure);
    EXPECT_EQ(leaf->starts, 3);

    CScriptedLeaf* other;
    LoopOnCondition noCondition(nullptr, MakeLeaf(Success, &other));
    noCondition.Start(nullptr);
    EXPECT_EQ(noCondition.GetStatus(), Success);
}

TEST(DecoratorTest, CloneCopiesTheSettingsAndAFreshChild)
{
    CScriptedLeaf* leaf;
    ForceState original(MakeLeaf(Failure, &leaf), Success);
    original.Start(nullptr);

    std::unique_ptr<Action> copy = original.clone();
    EXPECT_EQ(copy->GetStatus(), NotRunning);
    copy->Start(nullptr);
    EXPECT_EQ(copy->GetStatus(), Success);
    EXPECT_EQ(leaf->starts, 1);
}
