#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/BHTreeDebugger.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Conditional.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Loop.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Parallel.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Wait.h"
#include "tests/Support/CaptureLog.h"

using namespace BehaviourTree;

namespace
{
} // namespace

TEST(BHTreeDebuggerTest, ClassNamesDropTheNamespace)
{
    Conditional<ABool> conditional(true);
    Wait wait(1.0f, 0.0f);
    EXPECT_EQ(BHTreeDebugger::ClassName(&conditional), "Conditional<ABool>");
    EXPECT_EQ(BHTreeDebugger::ClassName(&wait), "Wait");
}

TEST(BHTreeDebuggerTest, PrintWritesTheStatusIntoTheMargin)
{
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(std::make_unique<Wait>(1.0f, 0.0f)).AddChild(std::make_unique<Conditional<ABool>>(true));
    sequence->Start(nullptr);

    std::vector<std::string> lines;
    CLogLineSink log(&lines);
    sequence->PrintTreeUsingThisAsRoot(&log);

    const std::vector<std::string> expected = {
        "Running Sequence", "        {", "Running     Wait", "            Conditional<ABool>", "        }",
    };
    EXPECT_EQ(lines, expected);
}

TEST(BHTreeDebuggerTest, GraphDrawsNodesAndEdgesFromTheLastStatus)
{
    auto sequence = Sequence::Create(NoLoop);
    sequence->AddChild(std::make_unique<Loop>(std::make_unique<Conditional<ABool>>(false), LoopOnSuccess, 3));
    sequence->Start(nullptr);
    sequence->Stop(nullptr);

    std::vector<std::string> lines;
    CLogLineSink log(&lines);
    sequence->GraphTreeUsingThisAsRoot(&log, true);

    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind("\nGenerating graph using dot notation.", 0), 0u);
    EXPECT_EQ(lines[1], std::string(39, '='));
    EXPECT_EQ(lines[2], "digraph g{");
    EXPECT_EQ(lines[3],
              "\t0[label=\"Sequence\",shape=triangle,fillcolor=aquamarine,style=\"filled,rounded,bold,solid\"];");
    EXPECT_EQ(lines[4], "\t1[label=\"Loop\\nLoop on success\\n3 times\",shape=invtrapezium,fillcolor=bisque,"
                        "style=\"filled,rounded,bold,solid\"];");
    EXPECT_EQ(lines[5], "\t0 -> 1[color=red,style=\"bold,solid\"];");
    EXPECT_EQ(lines[6], "\t2[label=\"Conditional<ABool>\",shape=box,fillcolor=aliceblue,"
                        "style=\"filled,rounded,bold,solid\"];");
    EXPECT_EQ(lines[7], "\t1 -> 2[color=red,style=\"bold,solid\"];");
    EXPECT_EQ(lines[8], "}");
    EXPECT_EQ(lines[9], "\n" + std::string(39, '='));

    // Drawn again from the current status, the stopped nodes are dotted and black; ids restart at 0.
    lines.clear();
    sequence->GraphTreeUsingThisAsRoot(&log, false);
    EXPECT_EQ(lines[5], "\t0 -> 1[color=black,style=\"dotted\"];");
}

TEST(BHTreeDebuggerTest, ParallelDescribesItsPolicies)
{
    EXPECT_EQ(Parallel(NoLoop, true, false).DebugString(), "Succeed on one\\nFail on all");
    EXPECT_EQ(Parallel(LoopAlways, false, true).DebugString(), "Looping\\nSucceed on all\\nFail on one");
}
