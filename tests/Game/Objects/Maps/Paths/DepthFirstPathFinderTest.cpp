#include "Game/Objects/Maps/Paths/DepthFirstPathFinder.h"

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"

namespace
{
struct SLinkSpec
{
    int32_t start;
    int32_t end;
    bool active;
};

// Nodes of one point each (node i at (i, 0)), linked in the order given.
void BuildGraph(CSparseGraph& graph, int32_t nodes, std::initializer_list<SLinkSpec> links)
{
    for (int32_t i = 0; i < nodes; ++i)
    {
        SGraphNode node;
        node.Points = {CVec2(static_cast<float>(i), 0.0f)};
        graph.AddNode(node);
    }
    for (const SLinkSpec& link : links)
    {
        graph.AddLink(link.start, link.end, 0, 1);
        if (!link.active)
            graph.RemoveLink(link.start, link.end);
    }
}
} // namespace

TEST(DepthFirstPathFinder, FindsTheFirstRouteInLinkOrder)
{
    struct SCase
    {
        const char* name;
        int32_t nodes;
        std::initializer_list<SLinkSpec> links;
        int32_t start;
        int32_t end;
        std::vector<int32_t> route; // empty: no route
    };
    const SCase cases[] = {
        {"start is the end", 3, {{0, 1, true}}, 1, 1, {1}},
        {"inactive link skipped", 5, {{0, 1, true}, {1, 2, false}, {1, 3, true}, {3, 4, true}}, 0, -1, {0, 1, 3, 4}},
        {"first link looping back ends the route",
         6,
         {{0, 1, true}, {1, 3, true}, {3, 3, true}, {3, 5, true}},
         0,
         -1,
         {0, 1, 3}},
        {"two-node cycle has no natural end", 2, {{0, 1, true}, {1, 0, true}}, 0, -1, {}},
        {"node whose links are all inactive is no end", 3, {{0, 1, true}, {1, 2, false}}, 0, -1, {}},
        {"explicit end", 4, {{0, 1, true}, {0, 2, true}, {2, 3, true}, {1, 3, true}}, 0, 3, {0, 1, 3}},
        {"dead end backs out to the next link",
         5,
         {{0, 1, true}, {0, 2, true}, {1, 3, true}, {3, 1, true}, {2, 3, true}, {2, 4, true}},
         0,
         -1,
         {0, 2, 4}},
        {"start out of range", 3, {}, 3, -1, {}},
        {"end below -1", 3, {}, 0, -2, {}},
        {"end out of range", 3, {}, 0, 3, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSparseGraph graph;
        BuildGraph(graph, c.nodes, c.links);
        CPath path(graph);
        path.Setup({2});
        CDepthFirstPathFinder finder(graph);
        const bool found = finder.FindPath(c.start, c.end, path);
        EXPECT_EQ(found, !c.route.empty());
        // A failed search leaves the path as it was.
        EXPECT_EQ(path.GetNodes(), found ? c.route : std::vector<int32_t>{2});
    }
}

TEST(DepthFirstPathFinder, LongChainDoesNotExhaustTheStack)
{
    CSparseGraph graph;
    constexpr int32_t kNodes = 200000;
    for (int32_t i = 0; i < kNodes; ++i)
    {
        SGraphNode node;
        node.Points = {CVec2(static_cast<float>(i), 0.0f)};
        graph.AddNode(node);
    }
    for (int32_t i = 0; i + 1 < kNodes; ++i)
        graph.AddLink(i, i + 1, 0, 1);
    CPath path(graph);
    CDepthFirstPathFinder finder(graph);
    ASSERT_TRUE(finder.FindPath(0, -1, path));
    EXPECT_EQ(path.GetNodes().size(), static_cast<size_t>(kNodes));
    EXPECT_FLOAT_EQ(path.GetPathLength(), static_cast<float>(kNodes - 1));
}
