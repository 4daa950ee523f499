#include "Game/Objects/Maps/Paths/Path.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

namespace
{
// A quib far beyond the end of a short loop would otherwise wrap many times in one move.
constexpr int kPathMaxWraps = 64;
constexpr float kPathLargestFloat = 3.4028235e38f;
constexpr float kPathPi = 3.14159265358979323846f;

// The segment layouts of every path of the process; 0 is never handed out.
std::atomic<uint32_t> gLastSegmentLayout{0};
uint32_t NewSegmentLayout()
{
    uint32_t layout = gLastSegmentLayout.fetch_add(1, std::memory_order_relaxed) + 1;
    if (layout == 0)
        layout = gLastSegmentLayout.fetch_add(1, std::memory_order_relaxed) + 1;
    return layout;
}
} // namespace

CPath::CPath(CSparseGraph& graph)
    : m_Graph(graph), m_pDebugLines(std::make_unique<CDebugLines>(CVec2(0.0f, 0.0f), 0xFFFFFFFFu))
{
}

CPath::~CPath() = default;

void CPath::Setup(const std::vector<int32_t>& nodes)
{
    // Take the route.
    if (&nodes != &m_Nodes)
        m_Nodes = nodes;
    m_Distances.clear();

    // Path distance of every point: the node's own distance plus the length before the node.
    float sum = 0.0f;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        m_Distances.emplace_back();
        const SGraphNode* node = m_Graph.GetNode(m_Nodes[i]);
        if (node == nullptr)
            continue;
        for (float own : node->distances)
            m_Distances.back().push_back(own + sum);
        if (!node->distances.empty())
            sum += node->distances.back();
        if (i + 1 < m_Nodes.size() && IsGraphNode(m_Nodes[i]))
        {
            const SGraphLink link = m_Graph.GetNodeLinkTo(m_Nodes[i], m_Nodes[i + 1]);
            if ((link.Flags & SGraphLink::kFlagTeleport) == 0)
                sum += link.length;
        }
    }

    m_PathLength = MeasurePathLength();
    m_bDistancesRise = true;
    float least = -std::numeric_limits<float>::infinity();
    for (const std::vector<float>& distances : m_Distances)
    {
        for (const float distance : distances)
        {
            if (!(distance >= least))
                m_bDistancesRise = false;
            least = distance;
        }
    }
    m_bRouteNodesBuilt = false;
    m_SegmentLayout = 0;

    // The debug drawing is rebuilt on the next draw.
    m_bDebugLinesBuilt = false;
    m_pDebugLines->Clear();
}

float CPath::MeasurePathLength() const
{
    for (auto it = m_Distances.rbegin(); it != m_Distances.rend(); ++it)
    {
        if (!it->empty())
            return it->back();
    }
    return 0.0f;
}

CVec2 CPath::GetStartPosition() const
{
    if (m_Nodes.empty() || PointCount(0) == 0)
    {
        LOG_ERROR("No nodes in path");
        return CVec2(-1.0f, -1.0f);
    }
    // PointAt's answer for the first point, read from the route node the moves keep: every quib
    // that enters asks. The node holds the graph's node while the graph's stamp holds.
    const SRouteNode* node = GetRouteNode(0);
    if (node == nullptr || node->graphNode == nullptr || node->graphNode->Points.empty())
        return CVec2();
    return node->graphNode->Points[0];
}

CVec2 CPath::GetEndPosition() const
{
    const int32_t last = static_cast<int32_t>(m_Nodes.size()) - 1;
    if (m_Nodes.empty() || PointCount(last) == 0)
    {
        LOG_ERROR("No nodes in path");
        return CVec2(-1.0f, -1.0f);
    }
    return PointAt(CVec2i(last, PointCount(last) - 1));
}

bool CPath::IsGraphNode(int32_t node) const
{
    return node >= 0 && static_cast<uint32_t>(node) < m_Graph.GetNodeCount();
}

int32_t CPath::PointCount(int32_t routePosition) const
{
    if (routePosition < 0 || static_cast<size_t>(routePosition) >= m_Distances.size())
        return 0;
    return static_cast<int32_t>(m_Distances[static_cast<size_t>(routePosition)].size());
}

CVec2 CPath::PointAt(const CVec2i& point) const
{
    if (point.y < 0 || point.y >= PointCount(point.x))
        return CVec2();
    const SGraphNode* node = m_Graph.GetNode(m_Nodes[static_cast<size_t>(point.x)]);
    if (node == nullptr || static_cast<size_t>(point.y) >= node->Points.size())
        return CVec2();
    return node->Points[static_cast<size_t>(point.y)];
}

float CPath::DistanceAt(const CVec2i& point) const
{
    if (point.y < 0 || point.y >= PointCount(point.x))
        return 0.0f;
    return m_Distances[static_cast<size_t>(point.x)][static_cast<size_t>(point.y)];
}

float CPath::RouteNodeLength(int32_t routePosition) const
{
    const int32_t count = PointCount(routePosition);
    if (count == 0)
        return 0.0f;
    const std::vector<float>& distances = m_Distances[static_cast<size_t>(routePosition)];
    return distances.back() - distances.front();
}

bool CPath::DoesEndLoop(int32_t routePosition) const
{
    // The graph node at that route position, so a route that does not visit nodes 0, 1, 2 … in
    // order still asks about the node it ends on.
    if (routePosition < 0 || static_cast<size_t>(routePosition) >= m_Nodes.size())
        return false;
    const int32_t node = m_Nodes[static_cast<size_t>(routePosition)];
    return IsGraphNode(node) && m_Graph.HasLinkTo(node, node);
}

void CPath::ScanForward(float distance, int32_t i0, int32_t j0, CVec2i& previousPoint, CVec2i& nextPoint,
                        CVec2i& linkNodes) const
{
    // The first point in route order at or beyond the distance is next; the one before it previous.
    for (int32_t i = i0; i < static_cast<int32_t>(m_Distances.size()); ++i)
    {
        const int32_t count = PointCount(i);
        if (count == 0)
            continue;
        const int32_t k = count - 1;
        if (distance > DistanceAt(CVec2i(i, k)))
        {
            previousPoint = CVec2i(i, k);
            continue;
        }
        linkNodes =
            i == 0 ? CVec2i(-1, -1) : CVec2i(m_Nodes[static_cast<size_t>(i - 1)], m_Nodes[static_cast<size_t>(i)]);
        for (int32_t j = (i == i0 ? j0 : 0); j < count; ++j)
        {
            if (DistanceAt(CVec2i(i, j)) >= distance)
            {
                nextPoint = CVec2i(i, j);
                if (i == 0 && j == 0)
                    previousPoint = CVec2i(0, 0);
                return;
            }
            previousPoint = CVec2i(i, j);
        }
    }

    // Every node ended below the distance: both are the last point.
    nextPoint = previousPoint;
}

void CPath::LocatePositionOnPath(const float& distance, CVec2i& previousPoint, CVec2i& nextPoint,
                                 CVec2i& linkNodes) const
{
    ScanForward(distance, 0, 0, previousPoint, nextPoint, linkNodes);
}

void CPath::ScanBackward(float distance, const SMoveResult& from, CVec2i& previousPoint, CVec2i& nextPoint,
                         CVec2i& linkNodes) const
{
    const int32_t lastRoutePosition = static_cast<int32_t>(m_Nodes.size()) - 1;
    const int32_t startPosition = std::min(from.nextPoint.x, lastRoutePosition);
    for (int32_t n = startPosition; n >= 0; --n)
    {
        const int32_t count = PointCount(n);
        if (count == 0)
            continue;
        if (DistanceAt(CVec2i(n, 0)) > distance)
        {
            nextPoint = CVec2i(n, 0);
            continue;
        }
        const int32_t last = count - 1;
        int32_t f = last;
        while (DistanceAt(CVec2i(n, f)) > distance)
        {
            nextPoint = CVec2i(n, f);
            --f;
        }
        previousPoint = CVec2i(n, f);
        if (f == last && n != lastRoutePosition)
        {
            linkNodes = CVec2i(m_Nodes[static_cast<size_t>(n)], m_Nodes[static_cast<size_t>(n + 1)]);
        }
        else if (n > 0)
        {
            linkNodes = CVec2i(m_Nodes[static_cast<size_t>(n - 1)], m_Nodes[static_cast<size_t>(n)]);
            if (n == lastRoutePosition && f == last)
                nextPoint = CVec2i(n, f);
        }
        return;
    }

    // Below 0: both are the path's first point.
    previousPoint = nextPoint;
}

void CPath::LocatePositionOnPath(const float& distance, const SMoveResult& from, CVec2i& previousPoint,
                                 CVec2i& nextPoint, CVec2i& linkNodes) const
{
    // Without an earlier bracket, search from the start.
    if (HasNoBracket(from))
    {
        LocatePositionOnPath(distance, previousPoint, nextPoint, linkNodes);
        return;
    }

    // Start from the earlier bracket.
    previousPoint = from.previousPoint;
    nextPoint = from.nextPoint;
    linkNodes = from.linkNodes;

    // Forward or standing: the forward scan from the earlier previous point.
    if (distance >= from.distance)
    {
        ScanForward(distance, from.previousPoint.x, std::max(from.previousPoint.y, 0), previousPoint, nextPoint,
                    linkNodes);
        return;
    }

    // Backward.
    ScanBackward(distance, from, previousPoint, nextPoint, linkNodes);
}

CVec2 CPath::GetNearbyPointDistance(const float& distance) const
{
    CVec2i previousPoint(0, 0);
    CVec2i nextPoint(0, 0);
    CVec2i linkNodes(0, 0);
    LocatePositionOnPath(distance, previousPoint, nextPoint, linkNodes);
    return CVec2(DistanceAt(previousPoint), DistanceAt(nextPoint));
}

void CPath::FillMove(SMoveResult& result, float distance, const CVec2i& previousPoint, const CVec2i& nextPoint,
                     const CVec2i& linkNodes) const
{
    // The flags and draw layer of the link pair.
    result.flags = 0;
    result.drawLayer = 1;
    result.distance = distance;
    if (IsGraphNode(linkNodes.x) && IsGraphNode(linkNodes.y))
    {
        const SGraphLink link = m_Graph.GetNodeLinkTo(linkNodes.x, linkNodes.y);
        result.flags = link.Flags;
        result.drawLayer = link.DrawLayer;
    }

    // The position between the two points.
    const CVec2 from = PointAt(previousPoint);
    if (previousPoint == nextPoint)
    {
        result.fraction = 0.0f;
        result.position = from;
    }
    else
    {
        const CVec2 to = PointAt(nextPoint);
        const float span = DistanceAt(nextPoint) - DistanceAt(previousPoint);
        result.fraction = span > 0.0f ? (distance - DistanceAt(previousPoint)) / span : 0.0f;
        result.position = from + (to - from) * result.fraction;
        result.direction = to - from;
    }

    // A bracket across two route nodes lies in a gap.
    if (previousPoint.x != nextPoint.x)
        result.flags |= SMoveResult::kFlagChangedSegment;
}

SMoveResult CPath::Move(const float& distance) const
{
    // Search from the start into pairs of its own; the result's pairs stay unset.
    SMoveResult result;
    CVec2i previousPoint(0, 0);
    CVec2i nextPoint(0, 0);
    CVec2i linkNodes(-1, -1);
    LocatePositionOnPath(distance, previousPoint, nextPoint, linkNodes);
    FillMove(result, distance, previousPoint, nextPoint, linkNodes);

    // At the end: wrap on a loop (the position stays at the end), else report the end.
    if (distance >= GetPathLength())
    {
        const float loopLength = RouteNodeLength(nextPoint.x);
        if (DoesEndLoop(nextPoint.x) && loopLength > 0.0f)
            result.distance = distance - loopLength;
        else
            result.flags |= SMoveResult::kFlagEndReached;
    }
    return result;
}

// Apart from the moves, which call it once after each change of the graph.
[[gnu::noinline]] void CPath::BuildRouteNodes() const
{
    m_RouteNodes.assign(m_Nodes.size(), SRouteNode());
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        SRouteNode& node = m_RouteNodes[i];
        if (i < m_Distances.size())
        {
            node.distances = m_Distances[i].data();
            node.pointCount = static_cast<int32_t>(m_Distances[i].size());
        }
        node.graphNode = m_Graph.GetNode(m_Nodes[i]);
        if (i == 0 || !IsGraphNode(m_Nodes[i - 1]) || !IsGraphNode(m_Nodes[i]))
            continue;
        node.entryKind = 2;
        for (uint32_t l = 0; l < m_Graph.GetNodeLinkCount(m_Nodes[i - 1]); ++l)
        {
            const SGraphLink& link = m_Graph.GetNodeLink(m_Nodes[i - 1], l);
            if (link.End == m_Nodes[i])
            {
                node.flags = link.Flags;
                node.drawLayer = link.DrawLayer;
                node.entryKind = 1;
                break;
            }
        }
    }
    m_RouteNodesStamp = m_Graph.GetEditStamp();
    m_bRouteNodesBuilt = true;
    BuildSegments();
    m_StartMoveKind = eStartMove::NotMade;
}

bool CPath::HasNoBracket(const SMoveResult& state) const
{
    return state.previousPoint == CVec2i(-1, -1) || state.previousPoint.x >= static_cast<int32_t>(m_Nodes.size()) ||
           state.nextPoint.x < 0;
}

void CPath::BuildSegments() const
{
    constexpr float kNever = std::numeric_limits<float>::quiet_NaN();
    m_FirstSegment.assign(m_RouteNodes.size(), 0);
    m_Segments.clear();
    for (size_t i = 0; i < m_RouteNodes.size(); ++i)
    {
        const SRouteNode& node = m_RouteNodes[i];
        m_FirstSegment[i] = static_cast<uint32_t>(m_Segments.size());
        for (int32_t next = 1; next < node.pointCount; ++next)
        {
            // The values FillMoveInNode works out, by the same operations.
            SPathSegment segment;
            segment.startDistance = node.distances[next - 1];
            segment.endDistance = node.distances[next];
            segment.nodeEndDistance = node.distances[node.pointCount - 1];
            segment.span = segment.endDistance - segment.startDistance;
            segment.flags = node.entryKind == 1 ? node.flags : 0;
            segment.drawLayer = node.entryKind == 1 ? node.drawLayer : 1;
            if (node.entryKind == 2 || node.graphNode == nullptr ||
                static_cast<size_t>(next) >= node.graphNode->Points.size())
            {
                segment.endDistance = kNever;
            }
            else
            {
                const CVec2 start = node.graphNode->Points[static_cast<size_t>(next - 1)];
                const CVec2 end = node.graphNode->Points[static_cast<size_t>(next)];
                segment.start = start;
                segment.direction = end - start;
            }
            segment.limit = FoldSegmentLimit(segment.endDistance, segment.nodeEndDistance, m_PathLength);
            m_Segments.push_back(segment);
        }
    }
    m_SegmentLayout = NewSegmentLayout();
}

float CPath::FoldSegmentLimit(float endDistance, float nodeEndDistance, float pathLength)
{
    // The float just below the path's end stands for "below the end". Where it cannot (an end
    // under twice the least normal float, whose neighbours a flush of denormals reads as zero) or
    // a bound is not a number, no move is advanced here: MoveOnByNode tests the bounds one by one.
    constexpr float kNever = std::numeric_limits<float>::quiet_NaN();
    if (std::isnan(endDistance) || std::isnan(nodeEndDistance) ||
        !(pathLength >= 2.0f * std::numeric_limits<float>::min()))
        return kNever;
    const float belowEnd = std::nextafter(pathLength, -std::numeric_limits<float>::infinity());
    return std::min(std::min(endDistance, nodeEndDistance), belowEnd);
}

[[gnu::always_inline]] inline const CPath::SRouteNode* CPath::GetRouteNode(int32_t routePosition) const
{
    if (!m_bRouteNodesBuilt || m_RouteNodesStamp != m_Graph.GetEditStamp())
        BuildRouteNodes();
    if (routePosition < 0 || static_cast<size_t>(routePosition) >= m_RouteNodes.size())
        return nullptr;
    return &m_RouteNodes[static_cast<size_t>(routePosition)];
}

// The three below are inlined into the moves: a side moves thousands of quibs a step through here.
[[gnu::always_inline]] inline const CPath::SRouteNode* CPath::GetNodeToAdvanceIn(float distance,
                                                                                 const SMoveResult& from) const
{
    // The search's forward scan from the earlier bracket, for a distance short of the end, starts
    // at the bracket's previous point and ends in that point's node when the node's last point is
    // not below the distance.
    const CVec2i previous = from.previousPoint;
    if (!(distance >= from.distance) || !(distance < m_PathLength) || previous.x < 0 || previous.y < 0 ||
        from.nextPoint.x < 0)
        return nullptr;
    const SRouteNode* node = GetRouteNode(previous.x);
    if (node == nullptr || node->pointCount == 0 || distance > node->distances[node->pointCount - 1])
        return nullptr;
    return node;
}

[[gnu::always_inline]] inline void CPath::FillMoveInNode(SMoveResult& result, const SRouteNode& node,
                                                         int32_t routePosition, int32_t next, float distance) const
{
    // The bracket's link (by which the route entered the node), its points and the point between,
    // as FillMove works them out.
    const CVec2i linkNodes = routePosition == 0 ? CVec2i(-1, -1)
                                                : CVec2i(m_Nodes[static_cast<size_t>(routePosition - 1)],
                                                         m_Nodes[static_cast<size_t>(routePosition)]);
    int32_t flags = 0;
    int32_t drawLayer = 1;
    if (node.entryKind == 1)
    {
        flags = node.flags;
        drawLayer = node.drawLayer;
    }
    else if (node.entryKind == 2)
    {
        const SGraphLink link = m_Graph.GetNodeLinkTo(linkNodes.x, linkNodes.y);
        flags = link.Flags;
        drawLayer = link.DrawLayer;
    }
    result.previousPoint = CVec2i(routePosition, next - 1);
    result.nextPoint = CVec2i(routePosition, next);
    result.linkNodes = linkNodes;
    result.segmentLayout = m_SegmentLayout;
    result.segment = SegmentIndex(routePosition, next);
    result.flags = flags;
    result.drawLayer = drawLayer;
    result.distance = distance;
    const float previousDistance = node.distances[next - 1];
    const CVec2* points = node.graphNode->Points.data();
    const CVec2 start = points[next - 1];
    const CVec2 end = points[next];
    const float span = node.distances[next] - previousDistance;
    result.fraction = span > 0.0f ? (distance - previousDistance) / span : 0.0f;
    result.position = start + (end - start) * result.fraction;
    result.direction = end - start;
}

[[gnu::always_inline]] inline void CPath::FillMoveInSegment(SMoveResult& result, const SPathSegment& segment,
                                                            uint32_t index, int32_t routePosition, int32_t next,
                                                            float distance) const
{
    // What FillMoveInNode writes, from the values it works out kept in the segment.
    result.previousPoint = CVec2i(routePosition, next - 1);
    result.nextPoint = CVec2i(routePosition, next);
    result.linkNodes = routePosition == 0 ? CVec2i(-1, -1)
                                          : CVec2i(m_Nodes[static_cast<size_t>(routePosition - 1)],
                                                   m_Nodes[static_cast<size_t>(routePosition)]);
    result.segmentLayout = m_SegmentLayout;
    result.segment = index;
    result.flags = segment.flags;
    result.drawLayer = segment.drawLayer;
    result.distance = distance;
    result.fraction = segment.span > 0.0f ? (distance - segment.startDistance) / segment.span : 0.0f;
    result.position = segment.start + segment.direction * result.fraction;
    result.direction = segment.direction;
}

[[gnu::always_inline]] inline bool CPath::MoveInNode(float distance, const SMoveResult& from, SMoveResult& result) const
{
    const SRouteNode* node = GetNodeToAdvanceIn(distance, from);
    if (node == nullptr)
        return false;

    // The first point from the previous one on at or beyond the distance is next. One found at
    // the previous point itself, or none (a distance that is not a number), is left to the search,
    // and so is a node whose points do not match its distances, for its fallbacks.
    const int32_t first = from.previousPoint.y;
    int32_t next = first;
    while (next < node->pointCount && !(node->distances[next] >= distance))
        ++next;
    if (next == first || next == node->pointCount || node->graphNode == nullptr ||
        static_cast<size_t>(next) >= node->graphNode->Points.size())
        return false;
    FillMoveInNode(result, *node, from.previousPoint.x, next, distance);
    return true;
}

// Apart, so that the moves inside a segment do not pay for this one's registers.
[[gnu::noinline]] void CPath::MoveOnByNode(float distance, SMoveResult& state) const
{
    // A state the search filled (a mover's first, at the start) may still lie between the same two
    // points: MoveInNode's scan would stop at the point after the previous one, and the segment
    // there holds what it would work out. A segment that move never answers (its node's entry
    // link missing, for one) fails the test by its end distance, and the search takes it.
    const CVec2i previous = state.previousPoint;
    if (distance >= state.distance && distance < m_PathLength && previous.x >= 0 && previous.y >= 0 &&
        state.nextPoint.x >= 0)
    {
        const SRouteNode* node = GetRouteNode(previous.x);
        const int32_t next = previous.y + 1;
        if (node != nullptr && next < node->pointCount)
        {
            const uint32_t index = SegmentIndex(previous.x, next);
            const SPathSegment& segment = m_Segments[index];
            if (!(segment.startDistance >= distance) && segment.endDistance >= distance &&
                !(distance > segment.nodeEndDistance))
            {
                FillMoveInSegment(state, segment, index, previous.x, next, distance);
                return;
            }
        }
    }
    MoveOnBySearch(distance, state);
}

// Apart, so that the moves MoveOn settles itself do not pay for this one's registers.
[[gnu::noinline]] void CPath::MoveOnBySearch(float distance, SMoveResult& state) const
{
    // Every mover entering at the start makes the same first move (the search from the start
    // knows nothing else of the state): the first one since the route nodes were built is kept.
    // Only a distance of +0 bit for bit is that move, and only one that ends in the route's first
    // node read no link, whose lookup would log each time it fails.
    if (std::bit_cast<uint32_t>(distance) == 0 && 0.0f < m_PathLength && HasNoBracket(state))
    {
        if (!m_bRouteNodesBuilt || m_RouteNodesStamp != m_Graph.GetEditStamp())
            BuildRouteNodes();
        if (m_StartMoveKind == eStartMove::Kept)
        {
            state = m_StartMove;
            return;
        }
        if (m_StartMoveKind == eStartMove::NotMade)
        {
            state = Move(distance, state);
            m_StartMoveKind = state.nextPoint.x == 0 ? eStartMove::Kept : eStartMove::Searched;
            m_StartMove = state;
            return;
        }
    }
    state = Move(distance, state);
}

bool CPath::MoveInSegmentNear(float distance, SMoveResult& state, const SMoveResult& near) const
{
    // The near result's segment, where it is one of the layout in force and of its route node.
    if (near.segmentLayout == 0 || near.segmentLayout != m_SegmentLayout || m_RouteNodesStamp != m_Graph.GetEditStamp())
        return false;
    const int32_t routePosition = near.previousPoint.x;
    const SRouteNode* node = GetRouteNode(routePosition);
    if (node == nullptr || node->pointCount < 2)
        return false;
    const uint32_t first = m_FirstSegment[static_cast<size_t>(routePosition)];
    const uint32_t last = first + static_cast<uint32_t>(node->pointCount - 2);
    uint32_t index = near.segment;
    if (index < first || index > last)
        return false;

    // Back while the distance is not after the segment's start, on while it is beyond its end.
    // Where the distances never fall, the first point at or beyond a distance after a segment's
    // start and not beyond its end is the segment's end point: the search from the start ends
    // there too. A segment that move never answers holds an end and a limit that are not numbers,
    // which stop the walk and fail the test.
    while (index > first && !(m_Segments[index].startDistance < distance))
        --index;
    while (index < last && distance > m_Segments[index].endDistance)
        ++index;
    const SPathSegment& segment = m_Segments[index];
    if (!(segment.startDistance < distance) || !(distance <= segment.limit))
        return false;
    FillMoveInSegment(state, segment, index, routePosition, static_cast<int32_t>(index - first) + 1, distance);
    return true;
}

void CPath::MoveOnFromBelow(float distance, SMoveResult& state, const SMoveResult& below) const
{
    // The segment the distance lies in, near the earlier result's.
    const bool fromStart = m_bDistancesRise && HasNoBracket(state) && state.segmentLayout == 0;
    if (fromStart && MoveInSegmentNear(distance, state, below))
        return;

    // The search from the start finds the first point at or beyond the distance. Where the
    // distances never fall, no point before one below the distance is that point, and a forward
    // search from there finds it too, with the point before it and its link; short of the end
    // there is such a point, and no wrap. A search from the earlier result's previous point, as
    // Move makes it for a mover standing there, is that forward search.
    const CVec2i previous = below.previousPoint;
    const bool placed = fromStart && distance < m_PathLength && !HasNoBracket(below) && previous.y >= 0;
    // DistanceAt of the previous point, read once, where the route has that point.
    const std::vector<float>* distances = placed && static_cast<size_t>(previous.x) < m_Distances.size()
                                              ? &m_Distances[static_cast<size_t>(previous.x)]
                                              : nullptr;
    if (distances == nullptr || static_cast<size_t>(previous.y) >= distances->size() ||
        !((*distances)[static_cast<size_t>(previous.y)] < distance))
    {
        MoveOn(distance, state);
        return;
    }
    SMoveResult from = below;
    from.distance = (*distances)[static_cast<size_t>(previous.y)];
    state = Move(distance, from);
}

SMoveResult CPath::Move(const float& distance, const SMoveResult& previous) const
{
    SMoveResult result;
    if (MoveInNode(distance, previous, result))
        return result;
    float target = distance;
    const SMoveResult* from = &previous;
    SMoveResult built;
    for (int wrap = 0;; ++wrap)
    {
        // Search from the earlier result straight into the result's pairs.
        result = SMoveResult();
        LocatePositionOnPath(target, *from, result.previousPoint, result.nextPoint, result.linkNodes);
        FillMove(result, target, result.previousPoint, result.nextPoint, result.linkNodes);

        // Below the end there is nothing more to do.
        if (target < GetPathLength())
            return result;

        // A looping end node of no length could never bring the distance back below the end: the
        // mover stops at the end instead of wrapping for ever.
        const float loopLength = RouteNodeLength(result.nextPoint.x);
        if (!DoesEndLoop(result.nextPoint.x) || loopLength <= 0.0f || wrap >= kPathMaxWraps)
        {
            result.flags |= SMoveResult::kFlagEndReached;
            return result;
        }

        // Move again, to the reduced distance, from the result built so far. That result keeps
        // the distance it was built at, so the second search runs backward from the end.
        built = result;
        from = &built;
        target -= loopLength;
    }
}

void CPath::GetNearestPointOnPath(const CVec2& point, float& distanceToPath, float& pathDistance, CVec2& direction,
                                  bool skipUnderground) const
{
    // Nothing to measure on a path without nodes.
    if (m_Nodes.empty())
        return;
    float best = kPathLargestFloat;

    const int32_t routeLength = static_cast<int32_t>(m_Nodes.size());
    for (int32_t i = 0; i < routeLength; ++i)
    {
        // Nodes entered underground are left out when asked.
        if (skipUnderground && i > 0 && IsGraphNode(m_Nodes[static_cast<size_t>(i - 1)]))
        {
            const SGraphLink entry =
                m_Graph.GetNodeLinkTo(m_Nodes[static_cast<size_t>(i - 1)], m_Nodes[static_cast<size_t>(i)]);
            if ((entry.Flags & SGraphLink::kFlagUnderground) != 0)
                continue;
        }

        // Each segment from a point: to the next point, or across the gap to the next node.
        const int32_t count = PointCount(i);
        for (int32_t j = 0; j < count; ++j)
        {
            CVec2i end(i, j + 1);
            if (j + 1 >= count)
            {
                if (i + 1 >= routeLength || PointCount(i + 1) == 0)
                    continue;
                end = CVec2i(i + 1, 0);
                if (skipUnderground && IsGraphNode(m_Nodes[static_cast<size_t>(i)]))
                {
                    const SGraphLink gap =
                        m_Graph.GetNodeLinkTo(m_Nodes[static_cast<size_t>(i)], m_Nodes[static_cast<size_t>(i + 1)]);
                    if ((gap.Flags & (SGraphLink::kFlagUnderground | SGraphLink::kFlagTeleport)) != 0)
                        continue;
                }
            }

            // The nearest point of the segment; a later segment wins a tie.
            const CVec2 a = PointAt(CVec2i(i, j));
            const CVec2 b = PointAt(end);
            const CVec2 nearest = ClosestPointOnLine(a, b, point, true);
            const float squared = (nearest - point).LengthSquared();
            if (squared > best)
                continue;
            best = squared;
            distanceToPath = std::sqrt(squared);
            direction = b - a;
            const float segmentLength = (b - a).Length();
            const float along = segmentLength > 0.0f ? (nearest - a).Length() / segmentLength : 0.0f;
            const float startDistance = DistanceAt(CVec2i(i, j));
            pathDistance = startDistance + (DistanceAt(end) - startDistance) * along;
        }
    }
}

void CPath::GetNearestPointOnPath(const CVec2& point, CVec2& nearestPoint, CVec2& direction, float angle,
                                  float tolerance) const
{
    // Start from the first point and the first segment's direction.
    if (m_Nodes.empty() || PointCount(0) == 0)
        return;
    nearestPoint = PointAt(CVec2i(0, 0));
    direction = PointCount(0) > 1 ? PointAt(CVec2i(0, 1)) - nearestPoint : CVec2();
    float best = (nearestPoint - point).LengthSquared();

    // Points whose heading matches the angle.
    const float a = angle * kPathPi / 180.0f;
    const float t = tolerance * kPathPi / 180.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(m_Nodes.size()); ++i)
    {
        const int32_t count = PointCount(i);
        // A single point has no heading to compare.
        if (count < 2)
            continue;
        for (int32_t j = 0; j < count; ++j)
        {
            const CVec2 p = PointAt(CVec2i(i, j));
            const float squared = (p - point).LengthSquared();
            if (squared > best)
                continue;
            CVec2 heading = j + 1 < count ? PointAt(CVec2i(i, j + 1)) - p : p - PointAt(CVec2i(i, j - 1));
            heading = heading.Normalised();
            float h = std::atan2(heading.y, heading.x);
            if (h < 0.0f)
                h += 2.0f * kPathPi;
            // Whole turns until h lies within half a turn of a (fmod, so a huge angle cannot spin).
            float offset = std::fmod(h - a, 2.0f * kPathPi);
            if (offset < -kPathPi)
                offset += 2.0f * kPathPi;
            else if (offset > kPathPi)
                offset -= 2.0f * kPathPi;
            h = a + offset;
            if (std::fabs(h - a) < t)
            {
                nearestPoint = p;
                direction = heading;
                best = squared;
            }
        }
    }
}

void CPath::Draw()
{
    if (!m_bDebugLinesBuilt)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(m_Nodes.size()); ++i)
        {
            for (int32_t j = 0; j < PointCount(i); ++j)
                m_pDebugLines->AddPoint(PointAt(CVec2i(i, j)));
        }
        m_pDebugLines->GenerateVertices();
        m_bDebugLinesBuilt = true;
    }
    m_pDebugLines->Draw(true);
}
