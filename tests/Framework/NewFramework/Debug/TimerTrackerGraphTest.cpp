#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Debug/TimerTrackerGraph.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

namespace
{
// A report of one timer with the given children's totals.
STimerSnapshot Report(const std::map<std::string, double>& children)
{
    STimerSnapshot snapshot;
    STimer& frame = snapshot.timers["frame"];
    for (const auto& [name, total] : children)
        frame.children[name].dTotal = total;
    return snapshot;
}
} // namespace

TEST(TimerTrackerGraphTest, ChildrenStackDownwardsInNameOrderAndTheirOwnColours)
{
    CTimerTrackerGraph graph(std::make_shared<CFont>("graph", 1.0f, nullptr, false, CRGBA(), 0.0f));
    graph.AddToOutput(CVec2(10.0f, 20.0f), "frame", 30.0f, nullptr);
    SGraphInformation* info = graph.FindGraph("frame");
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->pNode->GetX(), 10.0f);

    STimerSnapshot report = Report({{"logic", 0.5}, {"draw", 0.25}});
    graph.Print(report);
    ASSERT_EQ(info->columns.size(), 1u);
    const auto& points = info->columns.front()->GetPoints();
    ASSERT_EQ(points.size(), 4u);
    // "draw" sorts first and takes the first colour.
    EXPECT_FLOAT_EQ(points[0].y, 0.0f);
    EXPECT_FLOAT_EQ(points[1].y, -12.5f);
    EXPECT_EQ(points[0].colour, CRGBA(255, 0, 0, 255).rgba);
    EXPECT_FLOAT_EQ(points[2].y, -12.5f);
    EXPECT_FLOAT_EQ(points[3].y, -37.5f);
    EXPECT_EQ(points[3].colour, CRGBA(255, 255, 0, 255).rgba);
    EXPECT_EQ(info->columns.front()->GetParent(), info->pNode);
}

TEST(TimerTrackerGraphTest, TheTallestColumnIsScaledToFiftyUnits)
{
    CTimerTrackerGraph graph(nullptr);
    graph.AddToOutput(CVec2(0.0f, 0.0f), "frame", 30.0f, nullptr);
    SGraphInformation* info = graph.FindGraph("frame");

    STimerSnapshot tall = Report({{"draw", 2.0}});
    graph.Print(tall);
    STimerSnapshot low = Report({{"draw", 0.5}});
    graph.Print(low); // measures the columns so far: one of 100 units
    EXPECT_FLOAT_EQ(info->fLastPeak, 2.0f);
    EXPECT_FLOAT_EQ(info->fLargestHeight, 2.0f);
    EXPECT_FLOAT_EQ(info->pNode->GetScale().y, 0.5f);
    EXPECT_FLOAT_EQ(info->fPeak, -1000000.0f);

    // Columns have moved one unit on per report.
    ASSERT_EQ(info->columns.size(), 2u);
    EXPECT_FLOAT_EQ(info->columns.back()->GetX(), 1.0f);
    EXPECT_FLOAT_EQ(info->columns.front()->GetX(), 0.0f);
}

TEST(TimerTrackerGraphTest, ColumnsOfNoHeightLeaveAFiniteScale)
{
    CTimerTrackerGraph graph(nullptr);
    graph.AddToOutput(CVec2(0.0f, 0.0f), "frame", 30.0f, nullptr);
    STimerSnapshot idle = Report({});
    graph.Print(idle);
    graph.Print(idle);
    EXPECT_FLOAT_EQ(graph.FindGraph("frame")->pNode->GetScale().y, 0.0f);
}

TEST(TimerTrackerGraphTest, AColumnThatLeftTheGraphIsReused)
{
    CTimerTrackerGraph graph(nullptr);
    // Width 0.2 over an interval of 0.1: columns past x = 2 are reused.
    graph.AddToOutput(CVec2(0.0f, 0.0f), "frame", 0.2f, nullptr);
    SGraphInformation* info = graph.FindGraph("frame");
    for (int i = 0; i < 8; ++i)
    {
        STimerSnapshot report = Report({{"draw", 0.1 * (i + 1)}});
        graph.Print(report);
    }
    EXPECT_EQ(info->columns.size(), 3u);
    // Newest first, with only its own report's points.
    EXPECT_FLOAT_EQ(info->columns.front()->GetX(), 0.0f);
    EXPECT_EQ(info->columns.front()->GetPoints().size(), 2u);
    EXPECT_FLOAT_EQ(info->columns.front()->GetPoints().back().y, -40.0f);
}

TEST(TimerTrackerGraphTest, TimersWithoutAGraphAreIgnored)
{
    CTimerTrackerGraph graph(nullptr);
    STimerSnapshot report = Report({{"draw", 1.0}});
    graph.Print(report);
    EXPECT_EQ(graph.FindGraph("frame"), nullptr);
    EXPECT_TRUE(graph.GetChildren().empty());
}

TEST(TimerTrackerGraphTest, ColoursGoInTurnAndStayWithTheirNames)
{
    CTimerTrackerGraph graph(nullptr);
    SGraphInformation* info = graph.CreateGraph("frame");
    EXPECT_EQ(graph.CreateGraph("frame"), info);
    const uint32_t expected[] = {CRGBA(255, 0, 0, 255).rgba, CRGBA(255, 255, 0, 255).rgba, CRGBA(255, 0, 255, 255).rgba,
                                 CRGBA(0, 0, 255, 255).rgba, CRGBA(0, 255, 0, 255).rgba,   CRGBA(0, 255, 255, 255).rgba,
                                 CRGBA(255, 0, 0, 255).rgba};
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(graph.GetColour(info, names[i]), expected[i]) << names[i];
    EXPECT_EQ(graph.GetColour(nullptr, "b"), expected[1]);
}
