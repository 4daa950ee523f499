#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/BehaviourTree/Loop.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"
#include "tests/Framework/NewFramework/Utilities/BehaviourTree/ScriptedLeaf.h"

using namespace BehaviourTree;

namespace
{
// Runs a tree the way its owners do: start, update while running, stop. Answers the final status.
int RunToEnd(Action& root, int maximumFrames = 100)
{
    root.Start(nullptr);
    for (int frame = 0; frame < maximumFrames && root.GetStatus() == Running; ++frame)
        root.Update(nullptr, 0.1f);
    const int status = root.GetStatus();
    root.Stop(nullptr);
    return status;
}
} // namespace

TEST(LoopTest, RunsItsChildMaximumPlusOneTimesThenSucceeds)
{
    CScriptedLeaf* leaf;
    Loop loop(MakeLeaf(Success, &leaf), LoopAlways, 2);

    loop.Start(nullptr);
    EXPECT_EQ(loop.GetStatus(), Running);
    EXPECT_EQ(leaf->starts, 2); // restarted at once; its result is read on the next update
    loop.Update(nullptr, 0.1f);
    EXPECT_EQ(loop.GetStatus(), Running);
    loop.Update(nullptr, 0.1f);
    EXPECT_EQ(loop.GetStatus(), Success);
    EXPECT_EQ(leaf->starts, 3);
}

TEST(LoopTest, AReusedTreeRunsTheSameWayAgain)
{
    CScriptedLeaf* leaf;
    auto root = Sequence::Create(NoLoop);
    root->AddChild(std::make_unique<Loop>(MakeLeaf(Success, &leaf), LoopAlways, 2));

    EXPECT_EQ(RunToEnd(*root), Success);
    EXPECT_EQ(leaf->starts, 3);

    EXPECT_EQ(RunToEnd(*root), Success);
    EXPECT_EQ(leaf->starts, 6);
}

TEST(LoopTest, RestartsOnlyOnTheResultsItsConditionNames)
{
    struct SCase
    {
        int condition;
        int childResult;
        int expectedStatus;
        int expectedStarts;
    };
    const SCase cases[] = {
        {LoopOnSuccess, Success, Success, 2}, {LoopOnSuccess, Failure, Failure, 1},
        {LoopOnFailure, Failure, Success, 2}, {LoopOnFailure, Success, Success, 1},
        {NoLoop, Failure, Failure, 1},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "condition " << row.condition << ", child " << row.childResult);
        CScriptedLeaf* leaf;
        Loop loop(MakeLeaf(row.childResult, &leaf), row.condition, 1);
        EXPECT_EQ(RunToEnd(loop), row.expectedStatus);
        EXPECT_EQ(leaf->starts, row.expectedStarts);
    }
}

TEST(LoopTest, WithoutMaximumKeepsRestartingUntilTheChildStopsRepeating)
{
    CScriptedLeaf* leaf;
    Loop loop(MakeLeaf(Failure, &leaf), LoopOnFailure, 0);
    loop.Start(nullptr);
    for (int frame = 0; frame < 10; ++frame)
        loop.Update(nullptr, 0.1f);
    EXPECT_EQ(loop.GetStatus(), Running);
    EXPECT_EQ(leaf->starts, 12); // started, restarted at once, then once per update

    leaf->SetStartStatus(Success);
    loop.Update(nullptr, 0.1f); // the restart made here succeeds
    loop.Update(nullptr, 0.1f);
    EXPECT_EQ(loop.GetStatus(), Success);
}

TEST(LoopTest, CloneStartsWithAFreshCount)
{
    CScriptedLeaf* leaf;
    Loop loop(MakeLeaf(Success, &leaf), LoopAlways, 1);
    RunToEnd(loop);

    std::unique_ptr<Action> copy = loop.clone();
    EXPECT_EQ(copy->GetStatus(), NotRunning);
    EXPECT_EQ(RunToEnd(*copy), Success);
    EXPECT_EQ(copy->DebugString(), "Looping\\n1 times");
}
