#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Support/CaptureLog.h"

namespace
{
SGraphNode NodeOf(std::initializer_list<CVec2> points, int32_t flags = 0)
{
    SGraphNode node;
    node.Points = points;
    node.Flags = flags;
    return node;
}

// Three nodes: (0,0)-(10,0), (10,5)-(10,15), and a single point (20,20).
CSparseGraph ThreeNodes()
{
    CSparseGraph graph;
    graph.AddNode(NodeOf({{0, 0}, {10, 0}}));
    graph.AddNode(NodeOf({{10, 5}, {10, 15}}));
    graph.AddNode(NodeOf({{20, 20}}));
    return graph;
}
} // namespace

TEST(SparseGraph, AddedNodeStoresCumulativeDistances)
{
    CSparseGraph graph;
    graph.AddNode(NodeOf({{0, 0}, {3, 4}, {3, 10}}, 1));
    graph.AddNode(NodeOf({}));

    ASSERT_EQ(graph.GetNodeCount(), 2u);
    const SGraphNode* node = graph.GetNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->distances, (std::vector<float>{0.0f, 5.0f, 11.0f}));
    EXPECT_EQ(node->Flags, 1);
    EXPECT_TRUE(graph.GetNode(1)->distances.empty());
    EXPECT_EQ(graph.GetNode(2), nullptr);
    EXPECT_EQ(graph.GetNode(-1), nullptr);
}

TEST(SparseGraph, SecondLinkBetweenTheSameNodesOnlyReplacesTheFlags)
{
    CSparseGraph graph = ThreeNodes();
    graph.AddLink(0, 1, 2, 3);
    graph.AddLink(0, 1, 4, 7);

    ASSERT_EQ(graph.GetNodeLinkCount(0), 1u);
    const SGraphLink& link = graph.GetNodeLink(0, 0);
    EXPECT_EQ(link.Flags, 5);
    EXPECT_FLOAT_EQ(link.length, 5.0f);
    EXPECT_EQ(link.DrawLayer, 3);
    EXPECT_EQ(graph.GetLinkCount(), 1u);
}

TEST(SparseGraph, LinksAreAddedActiveAndRemovalOnlyDeactivates)
{
    CSparseGraph graph = ThreeNodes();
    graph.AddLink(SGraphLink(0, 1, 0));
    EXPECT_TRUE(graph.HasActiveLinkTo(0, 1));

    graph.RemoveLink(0, 1);
    EXPECT_FALSE(graph.HasActiveLinkTo(0, 1));
    EXPECT_TRUE(graph.HasLinkTo(0, 1));
    EXPECT_EQ(graph.GetLinkCount(), 1u);
    EXPECT_EQ(graph.GetNodeLinkTo(0, 1).Flags, 0);

    // Removing a link that is not there changes nothing.
    graph.RemoveLink(1, 0);
    EXPECT_EQ(graph.GetLinkCount(), 1u);
}

TEST(SparseGraph, LinkToItselfMeasuresFromLastPointBackToFirst)
{
    CSparseGraph graph = ThreeNodes();
    graph.AddLink(1, 1, 0, 1);
    graph.AddLink(2, 2, 0, 1);
    EXPECT_FLOAT_EQ(graph.GetNodeLinkTo(1, 1).length, 10.0f);
    EXPECT_FLOAT_EQ(graph.GetNodeLinkTo(2, 2).length, 0.0f);
    EXPECT_TRUE(graph.HasLinkTo(2, 2));
}

TEST(SparseGraph, OutOfRangeIndicesAreLoggedAndChangeNothing)
{
    struct SCase
    {
        int32_t start;
        int32_t end;
        const char* message;
    };
    const SCase cases[] = {
        {0, -1, "End Node Index (-1) Out Of Range (3)"},
        {0, 3, "End Node Index (3) Out Of Range (3)"},
        {-1, 0, "Start Node Index (-1) Out Of Range (3)"},
        {3, 3, "Start Node Index (3) Out Of Range (3)"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        CSparseGraph graph = ThreeNodes();
        CCaptureLog log;
        graph.AddLink(c.start, c.end, 1, 1);
        EXPECT_EQ(graph.GetLinkCount(), 0u);
        EXPECT_TRUE(log.HasLineEndingWith(c.message));

        CCaptureLog removeLog;
        graph.RemoveLink(c.start, c.end);
        EXPECT_TRUE(removeLog.HasLineEndingWith(c.message));
    }
}

TEST(SparseGraph, LookupsOutsideTheGraphAnswerNothing)
{
    CSparseGraph graph = ThreeNodes();
    graph.AddLink(0, 1, 1, 1);
    CCaptureLog log;

    EXPECT_EQ(graph.GetNodeLinkCount(5), 0u);
    EXPECT_TRUE(log.HasLineEndingWith("Node Index (5) Out Of Range (3)"));
    EXPECT_FALSE(graph.HasLinkTo(-2, 1));
    EXPECT_TRUE(log.HasLineEndingWith("Start Node Index (-2) Out Of Range (3)"));
    EXPECT_FALSE(graph.HasActiveLinkTo(3, 1));

    const SGraphLink missing = graph.GetNodeLinkTo(1, 0);
    EXPECT_TRUE(log.HasLineEndingWith("Failed to find a node link from 1 to 0"));
    EXPECT_EQ(missing.Start, -1);
    EXPECT_EQ(missing.End, -1);
    EXPECT_EQ(missing.Flags, 0);
    EXPECT_EQ(missing.DrawLayer, 1);
    // A start the caller got wrong reads nothing outside the graph.
    EXPECT_EQ(graph.GetNodeLinkTo(9, 0).Start, -1);
}

TEST(SparseGraph, ClearForgetsNodesAndLinks)
{
    CSparseGraph graph = ThreeNodes();
    graph.AddLink(0, 1, 1, 1);
    graph.Clear();
    EXPECT_EQ(graph.GetNodeCount(), 0u);
    EXPECT_EQ(graph.GetLinkCount(), 0u);
    EXPECT_EQ(graph.GetNode(0), nullptr);
}

TEST(SparseGraph, EveryChangeOfNodesOrLinksGivesANewEditStamp)
{
    CSparseGraph graph;
    std::vector<uint64_t> stamps{graph.GetEditStamp()};
    auto changed = [&stamps](const CSparseGraph& g)
    {
        const bool fresh = std::find(stamps.begin(), stamps.end(), g.GetEditStamp()) == stamps.end();
        stamps.push_back(g.GetEditStamp());
        return fresh;
    };
    graph.AddNode(NodeOf({{0, 0}, {10, 0}}));
    EXPECT_TRUE(changed(graph));
    graph.AddNode(NodeOf({{10, 5}, {10, 15}}));
    EXPECT_TRUE(changed(graph));
    graph.AddLink(0, 1, 0, 1);
    EXPECT_TRUE(changed(graph));
    graph.AddLink(0, 1, 2, 1); // only the flags change
    EXPECT_TRUE(changed(graph));
    graph.RemoveLink(0, 1);
    EXPECT_TRUE(changed(graph));
    graph.GetNode(1)->Points[0] = CVec2(10, 6); // lent for writing
    EXPECT_TRUE(changed(graph));

    // Lookups and refused changes keep the stamp.
    const uint64_t before = graph.GetEditStamp();
    EXPECT_EQ(std::as_const(graph).GetNode(1)->Points[0], CVec2(10, 6));
    EXPECT_EQ(graph.GetNode(7), nullptr);
    {
        CCaptureLog log;
        graph.AddLink(0, 7, 0, 1);
        graph.RemoveLink(7, 0);
        graph.RemoveLink(1, 0);
    }
    EXPECT_EQ(graph.GetNodeLinkTo(0, 1).Flags, 2);
    EXPECT_EQ(graph.GetEditStamp(), before);

    // Copies and moves hold stamps of their own, and so does the graph moved from.
    CSparseGraph copy(graph);
    EXPECT_TRUE(changed(copy));
    CSparseGraph moved(std::move(copy));
    EXPECT_TRUE(changed(moved));
    EXPECT_TRUE(changed(copy));
    CSparseGraph assigned;
    EXPECT_TRUE(changed(assigned));
    assigned = graph;
    EXPECT_TRUE(changed(assigned));
    assigned = std::move(moved);
    EXPECT_TRUE(changed(assigned));
    EXPECT_TRUE(changed(moved));
    graph.Clear();
    EXPECT_TRUE(changed(graph));
    EXPECT_EQ(assigned.GetNodeLinkTo(0, 1).Flags, 2);
}
