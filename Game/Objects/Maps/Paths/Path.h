#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

class CDebugLines;

// Where a path distance lies: the answer of CPath::Move.
struct SMoveResult
{
    // The end was reached on a path whose end does not loop.
    static constexpr int32_t kFlagEndReached = 0x100;
    // The bracket spans two route nodes: the distance lies in a link's gap.
    static constexpr int32_t kFlagChangedSegment = 0x200;

    // Next point minus previous point of the bracket, not normalised.
    CVec2 direction;
    CVec2 position;
    // The link flags in force (active, underground, teleport) plus the two bits above.
    int32_t flags = 0;
    // Between the previous point (0) and the next point (1).
    float fraction = 0.0f;
    int32_t drawLayer = 0;
    // The distance moved to, after wrapping at a looping end.
    float distance = 0.0f;
    // Points as (route position, point index); (-1, -1) for none.
    CVec2i previousPoint{-1, -1};
    CVec2i nextPoint{-1, -1};
    // (start node, end node) of the link by which the route entered the node of the next point.
    CVec2i linkNodes{-1, -1};
    // The path's layout of segments this move lies in (0: none) and its segment there: a later
    // forward move that stays in that segment is advanced from the segment's record alone.
    uint32_t segmentLayout = 0;
    uint32_t segment = 0;
};

// One route through a side's path graph measured as a single polyline: the route's nodes one
// after the other, each joined to the next by its link's gap (no gap over a teleport link).
// Everything that moves along a path works in path distance from its start.
class CPath
{
public:
    explicit CPath(CSparseGraph& graph);
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // Takes a route of graph node indices and measures it.
    void Setup(const std::vector<int32_t>& nodes);

    // The path distance of the route's last point (0 without one); every quib asks each step.
    float GetPathLength() const { return m_PathLength; }
    // (-1, -1), logged, on a path without nodes.
    CVec2 GetStartPosition() const;
    CVec2 GetEndPosition() const;
    const std::vector<int32_t>& GetNodes() const { return m_Nodes; }

    // The point at a distance, searched from the path's start; the result's point pairs stay unset.
    SMoveResult Move(const float& distance) const;
    // The same, searched from an earlier result, so a mover keeps the branch it is on.
    SMoveResult Move(const float& distance, const SMoveResult& previous) const;
    // state = Move(distance, state), written into the state in place: a mover that keeps its
    // last move steps without copying a whole result back, and one that stays in the segment of
    // its last move rewrites only the distance, the fraction, the position and the draw layer.
    // Inline: every quib of a side makes this move each step, nearly always inside its segment.
    void MoveOn(float distance, SMoveResult& state) const
    {
        if (!AdvanceInSegment(distance, state))
            MoveOnByNode(distance, state);
    }
    // MoveOn for a state without a bracket (a search from the start), answered from an earlier
    // result instead while the route's distances never fall and the distance is short of the end:
    // from the segments of the earlier result's route node, where the distance lies inside one of
    // them (a popped quib's children about its place), else by a forward search from the earlier
    // result when its previous point lies below the distance. Either finds the start's bracket
    // without the walk to it. MoveOn for every other move.
    void MoveOnFromBelow(float distance, SMoveResult& state, const SMoveResult& below) const;

    // The bracket of a distance: previous and next point and the link pair. The caller sets the
    // three pairs before the search from the start.
    void LocatePositionOnPath(const float& distance, CVec2i& previousPoint, CVec2i& nextPoint, CVec2i& linkNodes) const;
    void LocatePositionOnPath(const float& distance, const SMoveResult& from, CVec2i& previousPoint, CVec2i& nextPoint,
                              CVec2i& linkNodes) const;
    // (path distance of the bracket's previous point, of its next point).
    CVec2 GetNearbyPointDistance(const float& distance) const;

    // The nearest point on the path's segments (gaps included); a later segment wins a tie.
    // With skipUnderground, nodes entered underground and underground or teleport gaps are left out.
    void GetNearestPointOnPath(const CVec2& point, float& distanceToPath, float& pathDistance, CVec2& direction,
                               bool skipUnderground) const;
    // The nearest path point whose heading lies within tolerance of angle (both in degrees).
    void GetNearestPointOnPath(const CVec2& point, CVec2& nearestPoint, CVec2& direction, float angle,
                               float tolerance) const;

    void Draw();

private:
    // The forward scan shared by both searches, from route position i0 and point j0.
    void ScanForward(float distance, int32_t i0, int32_t j0, CVec2i& previousPoint, CVec2i& nextPoint,
                     CVec2i& linkNodes) const;
    void ScanBackward(float distance, const SMoveResult& from, CVec2i& previousPoint, CVec2i& nextPoint,
                      CVec2i& linkNodes) const;
    // Move's answer for a forward (or standing) move short of the path's end that stays inside the
    // route node of the earlier result's previous point, advanced from that point instead of
    // searched: written into the result (which may be the earlier one) and true; false, nothing
    // written, for every other move, which the search answers.
    bool MoveInNode(float distance, const SMoveResult& from, SMoveResult& result) const;
    // The route node of the earlier result's previous point, when a move to the distance is one
    // MoveInNode answers as far as that node tells; else null.
    struct SRouteNode;
    const SRouteNode* GetNodeToAdvanceIn(float distance, const SMoveResult& from) const;
    // MoveInNode's result once it found the next point (the one after the previous point is the
    // one before it).
    void FillMoveInNode(SMoveResult& result, const SRouteNode& node, int32_t routePosition, int32_t next,
                        float distance) const;
    // MoveOn for a state that stays in the segment of its last move, which a move inside its node
    // filled while the graph was as it is now: every other field of the state holds what that move
    // would write again. False, nothing written, for every other move.
    bool AdvanceInSegment(float distance, SMoveResult& state) const;
    // MoveOnFromBelow's answer from the segments of the near result's route node, walked from the
    // near result's own segment: written into the state and true where the distance lies after a
    // segment's start and not beyond its limit; false, nothing written, otherwise. The caller has
    // checked that the distances never fall.
    bool MoveInSegmentNear(float distance, SMoveResult& state, const SMoveResult& near) const;
    // MoveOn for a state not advanced inside its segment.
    void MoveOnByNode(float distance, SMoveResult& state) const;
    // state = Move(distance, state), for the moves MoveOn does not settle itself.
    void MoveOnBySearch(float distance, SMoveResult& state) const;
    // Fills a move's result from the bracket its scan found.
    void FillMove(SMoveResult& result, float distance, const CVec2i& previousPoint, const CVec2i& nextPoint,
                  const CVec2i& linkNodes) const;
    // Whether a state holds no bracket to move on from, so that a move from it searches from the
    // path's start.
    bool HasNoBracket(const SMoveResult& state) const;
    // Whether the route loops at the node of the given route position.
    bool DoesEndLoop(int32_t routePosition) const;
    // Length of the route node at a route position (its last path distance minus its first).
    float RouteNodeLength(int32_t routePosition) const;
    int32_t PointCount(int32_t routePosition) const;
    // Safe reads: (0, 0) and 0 for a point the route does not have.
    CVec2 PointAt(const CVec2i& point) const;
    float DistanceAt(const CVec2i& point) const;
    bool IsGraphNode(int32_t node) const;
    float MeasurePathLength() const;

    // What a move inside a route node reads of it: its points' path distances and the link by
    // which the route enters it, kept while the graph's edit stamp stays the one it was read at.
    struct SRouteNode
    {
        const float* distances = nullptr; // m_Distances' of the route position
        // Null for a node the graph does not have. The graph takes a new stamp when it lends a
        // node for writing, so its points too stay as they were read while the stamp holds.
        const SGraphNode* graphNode = nullptr;
        int32_t pointCount = 0;
        int32_t flags = 0;
        int32_t drawLayer = 1;
        // 0: no link is read (the first route node, or one that is not the graph's); 1: read, and
        // kept here; 2: the graph has none, and the lookup (which logs it) runs every time.
        uint8_t entryKind = 0;
    };
    static_assert(sizeof(SRouteNode) == 32, "a route node is found by a shift");
    // Null for a route position the route does not have.
    const SRouteNode* GetRouteNode(int32_t routePosition) const;
    void BuildRouteNodes() const;

    // One segment of a route node, from a point to the next, as a move inside the node works it
    // out: the move's start point and direction, the path distances of both ends and of the
    // node's last point, their span and the flags and draw layer of the node's entry link. A segment that
    // move never answers (its node's entry link missing, or points short of its distances) holds
    // an end distance that is not a number, which no distance lies below.
    struct SPathSegment
    {
        CVec2 start;
        CVec2 direction;
        float startDistance = 0.0f;
        float endDistance = 0.0f;
        float nodeEndDistance = 0.0f;
        float span = 0.0f;
        int32_t flags = 0;
        int32_t drawLayer = 1;
        // The three upper bounds of a move inside the segment in one: a distance not above it is
        // not above the segment's end nor its node's, and below the path's end. Not a number
        // where one bound cannot be folded so (the move is then left to MoveOnByNode's tests).
        float limit = 0.0f;
    };
    // SPathSegment::limit of the three bounds.
    static float FoldSegmentLimit(float endDistance, float nodeEndDistance, float pathLength);
    // FillMoveInNode's result for the segment at index of its route position, to its next point.
    void FillMoveInSegment(SMoveResult& result, const SPathSegment& segment, uint32_t index, int32_t routePosition,
                           int32_t next, float distance) const;
    // The records of the route nodes' segments, laid out with the route nodes.
    void BuildSegments() const;
    // The segment of a move inside a route node to the node's given next point.
    uint32_t SegmentIndex(int32_t routePosition, int32_t next) const
    {
        return m_FirstSegment[static_cast<size_t>(routePosition)] + static_cast<uint32_t>(next - 1);
    }

    const CSparseGraph& m_Graph;
    std::vector<int32_t> m_Nodes;
    std::vector<std::vector<float>> m_Distances;
    float m_PathLength = 0.0f;     // measured by Setup
    bool m_bDistancesRise = false; // no point's distance is below the one before it's, nor not a number
    // By route position; rebuilt from the graph when its stamp moves (or after Setup).
    mutable std::vector<SRouteNode> m_RouteNodes;
    mutable uint64_t m_RouteNodesStamp = 0;
    mutable bool m_bRouteNodesBuilt = false;
    // By route position, its first segment; the segments; and the layout they form, a number no
    // other layout of the process had (never 0), taken at each build.
    mutable std::vector<uint32_t> m_FirstSegment;
    mutable std::vector<SPathSegment> m_Segments;
    mutable uint32_t m_SegmentLayout = 0;
    // Move(+0, a state without a bracket): not made since the route nodes were built, kept, or
    // searched every time.
    enum class eStartMove : uint8_t
    {
        NotMade,
        Kept,
        Searched
    };
    mutable SMoveResult m_StartMove;
    mutable eStartMove m_StartMoveKind = eStartMove::NotMade;
    bool m_bDebugLinesBuilt = false;
    std::unique_ptr<CDebugLines> m_pDebugLines;
};

inline bool CPath::AdvanceInSegment(float distance, SMoveResult& state) const
{
    if (state.segmentLayout == 0 || state.segmentLayout != m_SegmentLayout ||
        m_RouteNodesStamp != m_Graph.GetEditStamp())
        return false;
    const SPathSegment& segment = m_Segments[state.segment];
    if (!(distance >= state.distance) || segment.startDistance >= distance || !(distance <= segment.limit))
        return false;
    state.drawLayer = segment.drawLayer;
    state.distance = distance;
    state.fraction = segment.span > 0.0f ? (distance - segment.startDistance) / segment.span : 0.0f;
    state.position = segment.start + segment.direction * state.fraction;
    return true;
}
