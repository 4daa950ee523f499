#include "Game/Objects/Maps/Paths/Path.h"

#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "tests/Support/CaptureLog.h"

namespace
{
SGraphNode PathNodeOf(std::initializer_list<CVec2> points)
{
    SGraphNode node;
    node.Points = points;
    return node;
}

// Nodes for two routes: 0 (three points) linked to 1 (two) with the flags and draw layer given,
// and 2 (three) alone.
void AddTwoRoutes(CSparseGraph& graph, int32_t linkFlags, int32_t drawLayer)
{
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}, {20, 0}}));
    graph.AddNode(PathNodeOf({{20, 5}, {20, 15}}));
    graph.AddNode(PathNodeOf({{0, 10}, {0, 30}, {10, 30}}));
    graph.AddLink(0, 1, linkFlags, drawLayer);
}

// A runs (0,0) to (10,0); B runs (10,5) to (10,15); the link A -> B spans the 5 between them.
struct SRouteAB
{
    explicit SRouteAB(int32_t linkFlags, bool loopAtB = false)
    {
        graph.AddNode(PathNodeOf({{0, 0}, {10, 0}}));
        graph.AddNode(PathNodeOf({{10, 5}, {10, 15}}));
        graph.AddLink(0, 1, linkFlags, 2);
        if (loopAtB)
            graph.AddLink(1, 1, 1, 1);
        path.Setup({0, 1});
    }
    CSparseGraph graph;
    CPath path{graph};
};
} // namespace

TEST(Path, MoveIntoALinkGapInterpolatesAcrossIt)
{
    SRouteAB route(1);
    EXPECT_FLOAT_EQ(route.path.GetPathLength(), 25.0f);

    const SMoveResult move = route.path.Move(12.0f);
    EXPECT_EQ(move.position, CVec2(10, 2));
    EXPECT_FLOAT_EQ(move.fraction, 0.4f);
    EXPECT_EQ(move.flags, 0x201);
    EXPECT_EQ(move.direction, CVec2(0, 5));
    EXPECT_EQ(move.drawLayer, 2);
    EXPECT_FLOAT_EQ(move.distance, 12.0f);
    // The search from the start keeps its bracket to itself.
    EXPECT_EQ(move.previousPoint, CVec2i(-1, -1));

    // A search from an unset result reports its bracket.
    const SMoveResult tracked = route.path.Move(12.0f, SMoveResult());
    EXPECT_EQ(tracked.previousPoint, CVec2i(0, 1));
    EXPECT_EQ(tracked.nextPoint, CVec2i(1, 0));
    EXPECT_EQ(tracked.linkNodes, CVec2i(0, 1));
    EXPECT_EQ(tracked.position, CVec2(10, 2));
}

TEST(Path, TeleportLinkAddsNoLength)
{
    SRouteAB route(5);
    EXPECT_FLOAT_EQ(route.path.GetPathLength(), 20.0f);

    const SMoveResult move = route.path.Move(12.0f, SMoveResult());
    EXPECT_EQ(move.position, CVec2(10, 7));
    EXPECT_FLOAT_EQ(move.fraction, 0.2f);
    EXPECT_EQ(move.flags, 5);
    EXPECT_EQ(move.previousPoint, CVec2i(1, 0));
    EXPECT_EQ(move.nextPoint, CVec2i(1, 1));
}

TEST(Path, StartAndEndOfAPathThatDoesNotLoop)
{
    SRouteAB route(1);
    const SMoveResult start = route.path.Move(0.0f);
    EXPECT_EQ(start.position, CVec2(0, 0));
    EXPECT_FLOAT_EQ(start.fraction, 0.0f);
    EXPECT_EQ(start.direction, CVec2(0, 0));
    EXPECT_EQ(start.flags & SMoveResult::kFlagEndReached, 0);

    for (float distance : {25.0f, 40.0f})
    {
        SCOPED_TRACE(distance);
        const SMoveResult end = route.path.Move(distance);
        EXPECT_EQ(end.position, CVec2(10, 15));
        EXPECT_NE(end.flags & SMoveResult::kFlagEndReached, 0);
        const SMoveResult tracked = route.path.Move(distance, route.path.Move(20.0f, SMoveResult()));
        EXPECT_EQ(tracked.position, CVec2(10, 15));
        EXPECT_NE(tracked.flags & SMoveResult::kFlagEndReached, 0);
    }
    EXPECT_EQ(route.path.GetStartPosition(), CVec2(0, 0));
    EXPECT_EQ(route.path.GetEndPosition(), CVec2(10, 15));
}

TEST(Path, TheStartPositionFollowsTheGraphAndTheRouteWithoutLogging)
{
    // Asked between moves: after the first node's point was changed through the graph, along
    // another route, once that route's first node lost its points, and in a graph put in the
    // path's graph's place.
    CSparseGraph graph;
    AddTwoRoutes(graph, 0, 1);
    CPath path(graph);
    path.Setup({0, 1});
    CCaptureLog log;
    SMoveResult state;
    path.MoveOn(3.0f, state);
    EXPECT_EQ(path.GetStartPosition(), CVec2(0, 0));

    graph.GetNode(0)->Points[0] = CVec2(5, 5);
    EXPECT_EQ(path.GetStartPosition(), CVec2(5, 5));
    path.MoveOn(4.0f, state);
    EXPECT_EQ(path.GetStartPosition(), CVec2(5, 5));

    path.Setup({2});
    EXPECT_EQ(path.GetStartPosition(), CVec2(0, 10));
    graph.GetNode(2)->Points.clear();
    EXPECT_EQ(path.GetStartPosition(), CVec2(0, 0));

    CSparseGraph other;
    AddTwoRoutes(other, 0, 1);
    other.GetNode(2)->Points[0] = CVec2(4, 4);
    graph = other;
    EXPECT_EQ(path.GetStartPosition(), CVec2(4, 4));
    EXPECT_FALSE(log.HasLineContaining("No nodes in path"));
}

TEST(Path, MovingBackFromAnEarlierResultFindsTheSamePosition)
{
    SRouteAB route(1);
    const SMoveResult at12 = route.path.Move(12.0f, SMoveResult());
    for (float distance : {3.0f, 10.0f, 0.0f, -2.0f})
    {
        SCOPED_TRACE(distance);
        const SMoveResult back = route.path.Move(distance, at12);
        EXPECT_EQ(back.position, route.path.Move(distance).position);
    }
    // Forward again from a result in the first node.
    const SMoveResult at3 = route.path.Move(3.0f, SMoveResult());
    EXPECT_EQ(route.path.Move(20.0f, at3).position, CVec2(10, 10));
}

// A move from an earlier result that keeps its bracket ends exactly where the search from the
// start ends: same bracket, entry link, flags, layer and interpolation, at the points, at the end
// and going back included. (Beyond the end the two keep different link pairs, as they always did.)
TEST(Path, AMoveFromAnEarlierResultMatchesTheSearchFromTheStart)
{
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}, {20, 0}}));
    graph.AddNode(PathNodeOf({{20, 5}, {20, 15}, {20, 25}}));
    graph.AddLink(0, 1, 3, 2);
    CPath path(graph);
    path.Setup({0, 1});
    const float end = path.GetPathLength();
    ASSERT_GT(end, 40.0f);

    struct SStep
    {
        float from;
        float to;
    };
    const SStep steps[] = {
        {2.0f, 7.0f},      {2.0f, 10.0f},  {5.0f, 5.0f},   {10.0f, 10.0f}, {10.0f, 13.0f}, {2.0f, 12.0f},
        {19.0f, 22.0f},    {27.0f, 29.0f}, {27.0f, 35.0f}, {35.0f, 36.0f}, {31.0f, 44.0f}, {44.0f, end - 0.5f},
        {end - 0.5f, end}, {12.0f, 8.0f},  {29.0f, 26.0f}, {0.0f, 0.0f},   {0.0f, 1.0f},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.from << " -> " << step.to);
        const SMoveResult earlier = path.Move(step.from, SMoveResult());
        const SMoveResult moved = path.Move(step.to, earlier);
        const SMoveResult fresh = path.Move(step.to, SMoveResult());
        EXPECT_EQ(moved.position, fresh.position);
        EXPECT_EQ(moved.direction, fresh.direction);
        EXPECT_EQ(moved.fraction, fresh.fraction);
        EXPECT_EQ(moved.flags, fresh.flags);
        EXPECT_EQ(moved.drawLayer, fresh.drawLayer);
        EXPECT_EQ(moved.distance, fresh.distance);
        EXPECT_EQ(moved.previousPoint, fresh.previousPoint);
        EXPECT_EQ(moved.nextPoint, fresh.nextPoint);
        EXPECT_EQ(moved.linkNodes, fresh.linkNodes);
    }
    // Inside the second node the bracket carries the link the route entered it by.
    const SMoveResult inB = path.Move(29.0f, path.Move(27.0f, SMoveResult()));
    EXPECT_EQ(inB.linkNodes, CVec2i(0, 1));
    EXPECT_EQ(inB.flags, 3);
    EXPECT_EQ(inB.drawLayer, 2);
    EXPECT_EQ(path.Move(end, path.Move(end - 0.5f, SMoveResult())).flags & SMoveResult::kFlagEndReached,
              SMoveResult::kFlagEndReached);
}

// A quib new to the path (popped children, a replacement) is placed by the search from the start;
// searched on from an earlier move whose previous point lies below the distance, it lands where
// that search does, bit for bit, and on the same bracket. Moves the forward search cannot answer so
// (a distance at or below that point, one at or past the end) are the search from the start.
TEST(Path, AMoveOnFromBelowIsTheSearchFromTheStart)
{
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}, {20, 0}}));
    graph.AddNode(PathNodeOf({{20, 5}, {20, 15}, {20, 25}}));
    graph.AddNode(PathNodeOf({{20, 25}, {30, 25}}));
    graph.AddLink(0, 1, 3, 2);
    graph.AddLink(1, 2, SGraphLink::kFlagTeleport, 4);
    CPath path(graph);
    path.Setup({0, 1, 2});
    const float end = path.GetPathLength();
    ASSERT_GT(end, 50.0f);

    struct SCase
    {
        float below;
        float to;
    };
    const SCase cases[] = {
        {2.0f, 7.0f},  {2.0f, 10.0f},    {5.0f, 5.0f},   {17.0f, 12.0f}, {17.0f, 10.0f}, {12.0f, 8.0f},
        {3.0f, 22.0f}, {19.0f, 28.0f},   {27.0f, 26.0f}, {27.0f, 45.0f}, {44.0f, 45.0f}, {31.0f, end - 0.25f},
        {44.0f, end},  {44.0f, end + 3}, {0.0f, 0.0f},   {0.0f, -4.0f},  {0.0f, 1.0f},   {35.0f, 3.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.below << " -> " << c.to);
        SMoveResult searched;
        path.MoveOn(c.to, searched);
        SMoveResult placed;
        path.MoveOnFromBelow(c.to, placed, path.Move(c.below, SMoveResult()));
        EXPECT_EQ(std::bit_cast<uint64_t>(placed.position), std::bit_cast<uint64_t>(searched.position));
        EXPECT_EQ(placed.direction, searched.direction);
        EXPECT_EQ(std::bit_cast<uint32_t>(placed.fraction), std::bit_cast<uint32_t>(searched.fraction));
        EXPECT_EQ(placed.flags, searched.flags);
        EXPECT_EQ(placed.drawLayer, searched.drawLayer);
        EXPECT_EQ(std::bit_cast<uint32_t>(placed.distance), std::bit_cast<uint32_t>(searched.distance));
        EXPECT_EQ(placed.previousPoint, searched.previousPoint);
        EXPECT_EQ(placed.nextPoint, searched.nextPoint);
        EXPECT_EQ(placed.linkNodes, searched.linkNodes);
    }
}

namespace
{
// Where a mover that walked from the start to the distance in steps of one stands, as a quib on
// the path does: its last move advanced inside its segment where it could.
SMoveResult MoverAt(const CPath& path, float distance)
{
    SMoveResult state;
    path.MoveOn(0.0f, state);
    for (float at = 1.0f; at < distance; at += 1.0f)
        path.MoveOn(at, state);
    path.MoveOn(distance, state);
    return state;
}

// A curve: node 0 a quarter circle of radius 40 in nine points, then node 1 a line beyond a gap.
void AddCurve(CSparseGraph& graph)
{
    SGraphNode arc;
    for (int i = 0; i <= 8; ++i)
    {
        const double angle = 1.5707963267948966 * i / 8.0;
        arc.Points.push_back(
            CVec2(static_cast<float>(40.0 * std::cos(angle)), static_cast<float>(40.0 * std::sin(angle))));
    }
    graph.AddNode(arc);
    graph.AddNode(PathNodeOf({{0, 45}, {-10, 45}, {-30, 45}}));
    graph.AddLink(0, 1, 1, 3);
}

// A fork: node 0 leads to node 1 (off the route) and to node 2 (on it, entered by a link of its
// own flags and layer), which leads underground to node 3.
void AddFork(CSparseGraph& graph)
{
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}}));
    graph.AddNode(PathNodeOf({{15, -5}, {30, -20}}));
    graph.AddNode(PathNodeOf({{15, 5}, {20, 12}, {24, 20}, {40, 20}, {41, 21}}));
    graph.AddNode(PathNodeOf({{50, 30}, {60, 30}}));
    graph.AddLink(0, 1, 1, 1);
    graph.AddLink(0, 2, 5, 2);
    graph.AddLink(2, 3, 3, 4);
}
} // namespace

// A popped quib's children are placed about it from its own move: one whose distance lies in a
// segment of the parent's route node, before or after the parent's own, is filled from that
// segment without a search; any other (a parent in a gap between nodes among them) is left to the
// searches. Either way it lands where the search from the start puts it, bit for bit, on the same
// bracket, on curves and forks alike.
TEST(Path, AChildPlacedNearItsParentIsTheSearchFromTheStart)
{
    CSparseGraph curveGraph;
    AddCurve(curveGraph);
    CPath curve(curveGraph);
    curve.Setup({0, 1});
    CSparseGraph forkGraph;
    AddFork(forkGraph);
    CPath fork(forkGraph);
    fork.Setup({0, 2, 3});
    // Points' distances, which a child may land on exactly.
    const CVec2 curvePoints = curve.GetNearbyPointDistance(30.0f);
    const CVec2 forkPoints = fork.GetNearbyPointDistance(25.0f);
    const float curveEnd = curve.GetPathLength();
    const float forkEnd = fork.GetPathLength();
    ASSERT_GT(curvePoints.y, curvePoints.x);
    ASSERT_GT(forkPoints.y, forkPoints.x);

    struct SCase
    {
        const char* name;
        const CPath* path;
        float parent;
        float child;
        bool fromSegments; // filled from a segment of the parent's route node
    };
    const SCase cases[] = {
        {"curve, same segment, behind", &curve, 30.0f, 29.0f, true},
        {"curve, same segment, ahead", &curve, 30.0f, 31.5f, true},
        {"curve, segments back", &curve, 30.0f, 6.0f, true},
        {"curve, segments ahead", &curve, 30.0f, 55.0f, true},
        {"curve, on the segment's start", &curve, 30.0f, curvePoints.x, true},
        {"curve, on the segment's end", &curve, 30.0f, curvePoints.y, true},
        {"curve, the path's first point", &curve, 3.0f, 0.0f, false},
        {"curve, below the start", &curve, 3.0f, -4.0f, false},
        {"curve, in the gap", &curve, 60.0f, 64.0f, false},
        {"curve, in the next node", &curve, 60.0f, 75.0f, false},
        {"curve, at the end", &curve, curveEnd - 2.0f, curveEnd, false},
        {"curve, beyond the end", &curve, curveEnd - 2.0f, curveEnd + 5.0f, false},
        {"fork, same segment", &fork, 25.0f, 24.0f, true},
        {"fork, segments about", &fork, 25.0f, 36.0f, true},
        {"fork, on a point", &fork, 25.0f, forkPoints.y, true},
        {"fork, back across the link", &fork, 25.0f, 8.0f, false},
        {"fork, on into the gap", &fork, 38.0f, forkEnd - 12.0f, false},
        {"fork, underground node", &fork, forkEnd - 8.0f, forkEnd - 4.0f, true},
        {"curve, parent in the gap, child in the next node", &curve, 65.0f, 70.0f, false},
        {"curve, parent in the gap, child back in the node before", &curve, 65.0f, 58.0f, false},
        {"fork, parent in the underground gap, child in the node after", &fork, forkEnd - 11.0f, forkEnd - 5.0f, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SMoveResult parent = MoverAt(*c.path, c.parent);
        SMoveResult searched;
        c.path->MoveOn(c.child, searched);
        SMoveResult placed;
        c.path->MoveOnFromBelow(c.child, placed, parent);
        EXPECT_EQ(std::bit_cast<uint64_t>(placed.position), std::bit_cast<uint64_t>(searched.position));
        EXPECT_EQ(std::bit_cast<uint64_t>(placed.direction), std::bit_cast<uint64_t>(searched.direction));
        EXPECT_EQ(std::bit_cast<uint32_t>(placed.fraction), std::bit_cast<uint32_t>(searched.fraction));
        EXPECT_EQ(placed.flags, searched.flags);
        EXPECT_EQ(placed.drawLayer, searched.drawLayer);
        EXPECT_EQ(std::bit_cast<uint32_t>(placed.distance), std::bit_cast<uint32_t>(searched.distance));
        EXPECT_EQ(placed.previousPoint, searched.previousPoint);
        EXPECT_EQ(placed.nextPoint, searched.nextPoint);
        EXPECT_EQ(placed.linkNodes, searched.linkNodes);
        if (c.fromSegments)
        {
            EXPECT_NE(parent.segmentLayout, 0u) << "the parent moved inside its segment";
            EXPECT_EQ(placed.segmentLayout, parent.segmentLayout);
            EXPECT_EQ(placed.previousPoint.x, parent.previousPoint.x);
        }
    }
}

TEST(Path, DistanceOnAPointBracketsTheSegmentEndingThereGoingForward)
{
    SRouteAB route(1);
    CVec2i previous(0, 0);
    CVec2i next(0, 0);
    CVec2i link(-1, -1);
    route.path.LocatePositionOnPath(10.0f, previous, next, link);
    EXPECT_EQ(previous, CVec2i(0, 0));
    EXPECT_EQ(next, CVec2i(0, 1));
    EXPECT_EQ(route.path.GetNearbyPointDistance(12.0f), CVec2(10, 15));
}

TEST(Path, LoopingEndWrapsByTheLengthOfTheLastNode)
{
    SRouteAB route(1, true);
    const SMoveResult before = route.path.Move(20.0f, SMoveResult());
    const SMoveResult wrapped = route.path.Move(27.0f, before);
    EXPECT_FLOAT_EQ(wrapped.distance, 17.0f);
    EXPECT_EQ(wrapped.position, CVec2(10, 7));
    EXPECT_EQ(wrapped.flags & SMoveResult::kFlagEndReached, 0);

    // The search from the start reports the reduced distance but stays at the end.
    const SMoveResult fromStart = route.path.Move(27.0f);
    EXPECT_FLOAT_EQ(fromStart.distance, 17.0f);
    EXPECT_EQ(fromStart.position, CVec2(10, 15));
}

TEST(Path, LoopingEndNodeOfNoLengthStopsAtTheEnd)
{
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}}));
    graph.AddNode(PathNodeOf({{10, 5}}));
    graph.AddLink(0, 1, 1, 1);
    graph.AddLink(1, 1, 1, 1);
    CPath path(graph);
    path.Setup({0, 1});

    const SMoveResult move = path.Move(100.0f, path.Move(14.0f, SMoveResult()));
    EXPECT_EQ(move.position, CVec2(10, 5));
    EXPECT_NE(move.flags & SMoveResult::kFlagEndReached, 0);
    EXPECT_NE(path.Move(100.0f).flags & SMoveResult::kFlagEndReached, 0);
}

TEST(Path, NearestPointSkipsNodesEnteredUnderground)
{
    SRouteAB open(1);
    SRouteAB underground(3);
    const CVec2 nearB(12, 10);

    float distanceToPath = 0.0f;
    float pathDistance = 0.0f;
    CVec2 direction;
    open.path.GetNearestPointOnPath(nearB, distanceToPath, pathDistance, direction, true);
    EXPECT_FLOAT_EQ(distanceToPath, 2.0f);
    EXPECT_FLOAT_EQ(pathDistance, 20.0f);
    EXPECT_EQ(direction, CVec2(0, 10));

    underground.path.GetNearestPointOnPath(nearB, distanceToPath, pathDistance, direction, true);
    EXPECT_LE(pathDistance, 10.0f);
    EXPECT_EQ(direction, CVec2(10, 0));

    // Without skipping, the underground node counts.
    underground.path.GetNearestPointOnPath(nearB, distanceToPath, pathDistance, direction, false);
    EXPECT_FLOAT_EQ(pathDistance, 20.0f);
}

TEST(Path, NearestPointWithAHeadingIgnoresPointsFacingAway)
{
    SRouteAB route(1);
    CVec2 nearest;
    CVec2 direction;
    // Heading down the screen (90 degrees): only B's points match.
    route.path.GetNearestPointOnPath(CVec2(9, 1), nearest, direction, 90.0f, 10.0f);
    EXPECT_EQ(nearest, CVec2(10, 5));
    EXPECT_EQ(direction, CVec2(0, 1));

    // Heading along A (0 degrees, also reached as 360): A's nearest point.
    route.path.GetNearestPointOnPath(CVec2(9, 1), nearest, direction, 360.0f, 10.0f);
    EXPECT_EQ(nearest, CVec2(10, 0));
    EXPECT_EQ(direction, CVec2(1, 0));
}

TEST(Path, EmptyPathLogsItsMissingEnds)
{
    CSparseGraph graph;
    CPath path(graph);
    path.Setup({});
    CCaptureLog log;
    EXPECT_EQ(path.GetStartPosition(), CVec2(-1, -1));
    EXPECT_EQ(path.GetEndPosition(), CVec2(-1, -1));
    EXPECT_TRUE(log.HasLineEndingWith("No nodes in path"));
    EXPECT_FLOAT_EQ(path.GetPathLength(), 0.0f);
    EXPECT_EQ(path.Move(5.0f).position, CVec2(0, 0));
}

namespace
{
// Every field of two move results.
void ExpectSameMove(const SMoveResult& a, const SMoveResult& b)
{
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.fraction, b.fraction);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.drawLayer, b.drawLayer);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.previousPoint, b.previousPoint);
    EXPECT_EQ(a.nextPoint, b.nextPoint);
    EXPECT_EQ(a.linkNodes, b.linkNodes);
}
} // namespace

TEST(Path, AMoveInPlaceIsTheMoveFromTheEarlierResult)
{
    // Three nodes joined by a plain, an underground and a looping link; a mover steps forward in
    // small and large steps, stands, steps back and past the end.
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}, {20, 0}}));
    graph.AddNode(PathNodeOf({{20, 5}, {20, 15}, {20, 25}, {30, 25}}));
    graph.AddNode(PathNodeOf({{35, 25}, {45, 25}}));
    graph.AddLink(0, 1, 0, 3);
    graph.AddLink(1, 2, 2, 5);
    graph.AddLink(2, 2, 0, 1);
    CPath path(graph);
    path.Setup({0, 1, 2});
    const float steps[] = {0.0f,  0.5f,  3.0f,  3.0f,  9.99f, 10.0f, 10.01f, 19.0f, 22.0f, 24.0f, 28.0f,  28.5f,
                           36.0f, 44.0f, 47.0f, 51.0f, 52.0f, 53.0f, 30.0f,  31.0f, 60.0f, 61.0f, 200.0f, 1.0f};
    SMoveResult inPlace;
    SMoveResult copied;
    for (const float distance : steps)
    {
        SCOPED_TRACE(testing::Message() << "to " << distance);
        copied = path.Move(distance, copied);
        path.MoveOn(distance, inPlace);
        ExpectSameMove(inPlace, copied);
    }
}

TEST(Path, AMoveInsideANodeReadsItsLinkAfterTheGraphChanges)
{
    // The link a node was entered by is read again once the graph changes: its flags turned, the
    // link taken away (the move then logs the missing link as the search does) and added back.
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}}));
    graph.AddNode(PathNodeOf({{10, 5}, {10, 15}, {10, 25}}));
    graph.AddLink(0, 1, 0, 2);
    CPath path(graph);
    path.Setup({0, 1});
    SMoveResult state = path.Move(16.0f, SMoveResult());
    path.MoveOn(17.0f, state);
    EXPECT_EQ(state.flags, 1);
    EXPECT_EQ(state.drawLayer, 2);

    graph.AddLink(0, 1, 2, 4); // the same link: only its flags change
    path.MoveOn(18.0f, state);
    EXPECT_EQ(state.flags, 3);
    EXPECT_EQ(state.drawLayer, 2);
    ExpectSameMove(state, path.Move(18.0f, SMoveResult()));

    graph.RemoveLink(0, 1);
    path.MoveOn(19.0f, state);
    EXPECT_EQ(state.flags, 2);

    // A graph of another content in the path's graph's place.
    CSparseGraph other;
    other.AddNode(PathNodeOf({{0, 0}, {10, 0}}));
    other.AddNode(PathNodeOf({{10, 5}, {10, 15}, {10, 25}}));
    graph = other;
    {
        CCaptureLog log;
        path.MoveOn(20.0f, state);
        EXPECT_EQ(state.flags, 0);
        EXPECT_EQ(state.drawLayer, 1);
        EXPECT_TRUE(log.HasLineContaining("Failed to find a node link from 0 to 1"));
    }
    graph.AddLink(0, 1, 4, 6);
    path.MoveOn(21.0f, state);
    EXPECT_EQ(state.flags, 5);
    EXPECT_EQ(state.drawLayer, 6);
    ExpectSameMove(state, path.Move(21.0f, SMoveResult()));
}

TEST(Path, AMoverAdvancingAcrossPointsOfANodeEndsWhereTheSearchEnds)
{
    // A node of many points, one of them twice (a segment of no length), then a link into a
    // second node; a mover steps in place across none, one and several points at once, onto
    // points, onto the repeated one, onto the node's last point and on through the gap.
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {3, 0}, {3, 0}, {7, 0}, {7, 4}, {9, 4}, {12, 4}}));
    graph.AddNode(PathNodeOf({{12, 8}, {12, 18}, {22, 18}}));
    graph.AddLink(0, 1, 2, 3);
    CPath path(graph);
    path.Setup({0, 1});
    ASSERT_FLOAT_EQ(path.GetPathLength(), 40.0f);
    const float steps[] = {0.5f,  2.0f,  3.0f,  3.0f,  3.5f,  10.0f, 10.5f, 15.9f,
                           16.0f, 17.0f, 20.0f, 21.0f, 23.0f, 29.5f, 30.0f, 39.0f};
    SMoveResult inPlace;
    for (const float distance : steps)
    {
        SCOPED_TRACE(testing::Message() << "to " << distance);
        path.MoveOn(distance, inPlace);
        ExpectSameMove(inPlace, path.Move(distance, SMoveResult()));
    }
}

TEST(Path, AMoverSteppingInsideASegmentEndsWhereTheSearchEnds)
{
    // Small steps inside segments, across points, through a gap and past the end, the mover
    // marking its draw layer between steps as a quib entering a tunnel does: each step rewrites
    // what the move from the earlier result writes, the layer included.
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {4, 0}, {4, 6}, {9, 6}}));
    graph.AddNode(PathNodeOf({{9, 9}, {9, 19}}));
    graph.AddLink(0, 1, 2, 3);
    CPath path(graph);
    path.Setup({0, 1});
    SMoveResult inPlace;
    SMoveResult copied;
    for (float distance = 0.0f; distance < 30.0f; distance += 0.37f)
    {
        SCOPED_TRACE(testing::Message() << "to " << distance);
        copied = path.Move(distance, copied);
        path.MoveOn(distance, inPlace);
        ExpectSameMove(inPlace, copied);
        inPlace.drawLayer |= 8;
    }
}

TEST(Path, AMoveInPlaceFollowsPointsChangedAndRoutesChanged)
{
    // A node's points changed through the graph while a mover stands in one of its segments, the
    // path set up again along another route, and a state taken from the mover of another path
    // over the same graph: each next move is the search's.
    CSparseGraph graph;
    AddTwoRoutes(graph, 0, 1);
    CPath path(graph);
    path.Setup({0, 1});
    SMoveResult state;
    path.MoveOn(3.0f, state);
    path.MoveOn(4.0f, state);
    EXPECT_EQ(state.position, CVec2(4, 0));

    graph.GetNode(0)->Points[0] = CVec2(0, 10);
    path.MoveOn(5.0f, state);
    ExpectSameMove(state, path.Move(5.0f, SMoveResult()));
    EXPECT_EQ(state.position, CVec2(5, 5));

    path.Setup({2});
    path.MoveOn(6.0f, state);
    ExpectSameMove(state, path.Move(6.0f, SMoveResult()));
    EXPECT_EQ(state.position, CVec2(0, 16));

    CPath other(graph);
    other.Setup({0, 1});
    SMoveResult otherState;
    other.MoveOn(6.0f, otherState);
    other.MoveOn(7.0f, otherState);
    path.MoveOn(7.0f, otherState);
    ExpectSameMove(otherState, path.Move(7.0f, SMoveResult()));
    EXPECT_EQ(otherState.position, CVec2(0, 17));
}

TEST(Path, AMoverEnteringAtTheStartMovesAsTheSearchWhateverChanged)
{
    // Every mover's first move is the search's from the start: a new state, a state that kept
    // other fields but no bracket, a distance of -0, after a node's points changed through the
    // graph and after the path was set up along another route.
    CSparseGraph graph;
    AddTwoRoutes(graph, 2, 3);
    CPath path(graph);
    path.Setup({0, 1});
    const auto expectFirstMove = [&](float distance, const SMoveResult& from, const CVec2& position)
    {
        SMoveResult state = from;
        path.MoveOn(distance, state);
        ExpectSameMove(state, path.Move(distance, from));
        EXPECT_EQ(state.position, position);
        EXPECT_EQ(std::signbit(state.distance), std::signbit(distance));
    };

    expectFirstMove(0.0f, SMoveResult(), CVec2(0, 0));
    SMoveResult unbracketed;
    unbracketed.distance = 7.0f;
    unbracketed.flags = 2;
    unbracketed.drawLayer = 9;
    unbracketed.position = CVec2(3, 4);
    expectFirstMove(0.0f, unbracketed, CVec2(0, 0));
    expectFirstMove(-0.0f, SMoveResult(), CVec2(0, 0));
    expectFirstMove(12.0f, SMoveResult(), CVec2(12, 0));

    graph.GetNode(0)->Points[0] = CVec2(0, 10);
    expectFirstMove(0.0f, SMoveResult(), CVec2(0, 10));

    path.Setup({2});
    expectFirstMove(0.0f, SMoveResult(), CVec2(0, 10));
    graph.GetNode(2)->Points[0] = CVec2(5, 10);
    expectFirstMove(0.0f, SMoveResult(), CVec2(5, 10));
}

TEST(Path, AFirstMoveThatLooksUpAMissingLinkLogsItEveryTime)
{
    // The route's first node has no points, so a first move ends in the second, entered by a
    // link the graph does not have: each such move logs it, as the search does.
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({}));
    graph.AddNode(PathNodeOf({{0, 0}, {10, 0}}));
    CPath path(graph);
    path.Setup({0, 1});
    for (int move = 0; move < 2; ++move)
    {
        SCOPED_TRACE(testing::Message() << "move " << move);
        CCaptureLog log;
        SMoveResult state;
        path.MoveOn(0.0f, state);
        EXPECT_TRUE(log.HasLineEndingWith("Failed to find a node link from 0 to 1"));
        ExpectSameMove(state, path.Move(0.0f, SMoveResult()));
    }
}

TEST(Path, AMoveOnFromASearchedStateInsideItsSegmentIsTheSearchFromIt)
{
    // States the search filled, at the start and inside each segment of a first node and of a
    // second one entered by an underground link of its own draw layer, each moved on inside its
    // segment, onto the segment's end and past it: every field is what the move from the state
    // writes (the second node's flags and layer, its link pair, the new bracket).
    CSparseGraph graph;
    graph.AddNode(PathNodeOf({{0, 0}, {4, 0}, {4, 6}}));
    graph.AddNode(PathNodeOf({{4, 9}, {4, 19}, {14, 19}}));
    graph.AddLink(0, 1, 2, 5);
    CPath path(graph);
    path.Setup({0, 1});
    struct SCase
    {
        float from;
        float to;
    };
    const SCase cases[] = {{0.0f, 0.5f},   {0.0f, 4.0f},   {1.0f, 3.5f},   {4.5f, 9.0f},   {4.5f, 10.0f},
                           {10.5f, 12.0f}, {13.0f, 23.0f}, {13.0f, 24.0f}, {23.5f, 30.0f}, {23.5f, 33.5f}};
    for (const SCase& move : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << move.from << " to " << move.to);
        const SMoveResult searched = path.Move(move.from, SMoveResult());
        SMoveResult state = searched;
        path.MoveOn(move.to, state);
        ExpectSameMove(state, path.Move(move.to, searched));
        // Short of the end that is the search from the start as well; past it, the search from
        // an empty state ends with no link pair of its own.
        if (move.to < path.GetPathLength())
            ExpectSameMove(state, path.Move(move.to, SMoveResult()));
    }
}

TEST(Path, AMoverAtTheBoundsOfItsSegmentEndsWhereTheSearchEnds)
{
    // Routes whose segment ends, node ends and path ends fall on floats of no round value, whose
    // last segment ends the path, whose node ends past a point repeated, or whose first node is
    // one point. A mover steps in place to just below, onto and just past each point's distance
    // and the path's end, as a search from its last move goes.
    struct SCase
    {
        const char* what;
        std::vector<std::vector<CVec2>> nodes;
    };
    const SCase cases[] = {
        {"lengths of no round numbers", {{{0.0f, 0.0f}, {0.1f, 0.0f}, {0.1f, 0.7f}}, {{0.3f, 0.9f}, {1.3f, 1.1f}}}},
        {"a last segment that ends the path", {{{0.0f, 0.0f}, {3.0f, 4.0f}}}},
        {"a point repeated", {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 2.5f}}, {{1.0f, 3.0f}, {7.0f, 3.0f}}}},
        {"a first node of one point", {{{0.0f, 0.0f}}, {{0.0f, 0.3f}, {0.0f, 1.9f}, {2.2f, 1.9f}}}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CSparseGraph graph;
        std::vector<int32_t> route;
        for (const auto& points : row.nodes)
        {
            SGraphNode node;
            node.Points = points;
            graph.AddNode(node);
            if (!route.empty())
                graph.AddLink(route.back(), static_cast<int32_t>(route.size()), 0, 1);
            route.push_back(static_cast<int32_t>(route.size()));
        }
        CPath path(graph);
        path.Setup(route);
        // Every point's path distance, and the path's end, each approached from below.
        std::vector<float> bounds;
        for (float d = 0.0f; d < path.GetPathLength();)
        {
            const CVec2 near = path.GetNearbyPointDistance(d);
            bounds.push_back(near.y);
            const float next = std::nextafter(near.y, std::numeric_limits<float>::infinity());
            if (!(next > d))
                break;
            d = next;
        }
        bounds.push_back(path.GetPathLength());
        std::vector<float> steps;
        for (const float bound : bounds)
        {
            const float below = std::nextafter(bound, -std::numeric_limits<float>::infinity());
            for (const float step : {below, bound, std::nextafter(bound, std::numeric_limits<float>::infinity())})
            {
                if (steps.empty() || step >= steps.back())
                    steps.push_back(step);
            }
        }
        SMoveResult inPlace;
        SMoveResult copied;
        path.MoveOn(0.0f, inPlace);
        copied = path.Move(0.0f, copied);
        for (const float distance : steps)
        {
            SCOPED_TRACE(testing::Message() << "to " << distance);
            copied = path.Move(distance, copied);
            path.MoveOn(distance, inPlace);
            ExpectSameMove(inPlace, copied);
        }
    }
}
