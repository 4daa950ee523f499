#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/BehaviourTree/Parallel.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Wait.h"
#include "tests/Framework/NewFramework/Utilities/BehaviourTree/ScriptedLeaf.h"

using namespace BehaviourTree;

namespace
{
struct SPolicyCase
{
    bool succeedOnOne;
    bool failOnOne;
    int first;
    int second;
    int expected;
};

// Failure is decided before success.
const SPolicyCase kPolicyCases[] = {
    {false, false, Success, Running, Running}, {false, false, Success, Success, Success},
    {false, false, Failure, Failure, Failure}, {false, false, Failure, Success, Running},
    {true, true, Success, Running, Success},   {true, true, Failure, Running, Failure},
    {true, true, Failure, Success, Failure},   {true, true, Running, Running, Running},
    {true, false, Failure, Success, Success},  {true, false, Failure, Running, Running},
    {true, false, Failure, Failure, Failure},  {false, true, Success, Running, Running},
    {false, true, Success, Failure, Failure},  {false, true, Success, Success, Success},
};
} // namespace

TEST(ParallelTest, PolicyTableDecidesTheResult)
{
    for (const SPolicyCase& row : kPolicyCases)
    {
        SCOPED_TRACE(testing::Message() << "succeedOnOne " << row.succeedOnOne << ", failOnOne " << row.failOnOne
                                        << ", children " << row.first << " " << row.second);
        CScriptedLeaf *a, *b;
        auto parallel = Parallel::Create(NoLoop, row.succeedOnOne, row.failOnOne);
        parallel->AddChild(MakeLeaf(Running, &a)).AddChild(MakeLeaf(Running, &b));
        parallel->Start(nullptr);
        ASSERT_EQ(parallel->GetStatus(), Running);

        // Reached both at Start and through Update.
        a->Finish(row.first);
        b->Finish(row.second);
        parallel->Update(nullptr, 0.1f);
        EXPECT_EQ(parallel->GetStatus(), row.expected);

        auto atStart = Parallel::Create(NoLoop, row.succeedOnOne, row.failOnOne);
        atStart->AddChild(std::make_unique<CScriptedLeaf>(row.first))
            .AddChild(std::make_unique<CScriptedLeaf>(row.second));
        atStart->Start(nullptr);
        EXPECT_EQ(atStart->GetStatus(), row.expected);
    }
}

TEST(ParallelTest, TimeOutRaceEndsWhenTheWaitRunsOut)
{
    CScriptedLeaf* work;
    auto timeout = Sequence::Create(NoLoop);
    timeout->AddChild(std::make_unique<Wait>(15.0f, 0.0f));
    auto race = Parallel::Create(NoLoop, true, true);
    race->AddChild(MakeLeaf(Running, &work)).AddChild(std::move(timeout));

    race->Start(nullptr);
    for (int frame = 0; frame < 14; ++frame)
        race->Update(nullptr, 1.0f);
    EXPECT_EQ(race->GetStatus(), Running);
    race->Update(nullptr, 1.0f);
    EXPECT_EQ(race->GetStatus(), Success);
    EXPECT_EQ(work->updates, 15);
}

TEST(ParallelTest, AFailureWinsOverAnEarlierSuccess)
{
    CScriptedLeaf *a, *b, *c;
    auto race = Parallel::Create(NoLoop, true, true);
    race->AddChild(MakeLeaf(Running, &a)).AddChild(MakeLeaf(Running, &b)).AddChild(MakeLeaf(Running, &c));
    race->Start(nullptr);

    a->Finish(Failure);
    c->Finish(Success);
    race->Update(nullptr, 0.1f);
    EXPECT_EQ(race->GetStatus(), Failure);
}

TEST(ParallelTest, UpdatesOnlyRunningChildrenAndStopsThemAll)
{
    CScriptedLeaf *a, *b;
    auto parallel = Parallel::Create(NoLoop, false, false);
    parallel->AddChild(MakeLeaf(Running, &a)).AddChild(MakeLeaf(Success, &b));
    parallel->Start(nullptr);
    parallel->Update(nullptr, 0.1f);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);

    parallel->Stop(nullptr);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_EQ(parallel->GetLastStatus(), Running);
}

TEST(ParallelTest, NeverLoopsAndFailsWhenEmpty)
{
    CScriptedLeaf* a;
    auto parallel = Parallel::Create(LoopAlways, true, true);
    parallel->AddChild(MakeLeaf(Success, &a));
    parallel->Start(nullptr);
    EXPECT_EQ(parallel->GetStatus(), Success);
    parallel->Update(nullptr, 0.1f);
    EXPECT_EQ(a->starts, 1);

    auto empty = Parallel::Create(LoopAlways, true, true);
    empty->Start(nullptr);
    EXPECT_EQ(empty->GetStatus(), Failure);
}
