#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

// One node of a path graph: a polyline in side coordinates.
struct SGraphNode
{
    // Quibs may start at the first point of a node with this flag.
    static constexpr int32_t kFlagSpawn = 1;

    std::vector<CVec2> Points;
    // Filled by the graph when the node is added: the length along the polyline to each point.
    std::vector<float> distances;
    int32_t Flags = 0;
};

// One link from the last point of a node to the first point of another (or the same) node.
struct SGraphLink
{
    static constexpr int32_t kFlagActive = 1;
    static constexpr int32_t kFlagUnderground = 2;
    // The gap has no length on a path: quibs jump to the next node.
    static constexpr int32_t kFlagTeleport = 4;

    SGraphLink() = default;
    SGraphLink(int32_t start, int32_t end, int32_t flags) : Start(start), End(end), Flags(flags) {}

    int32_t Start = -1;
    int32_t End = -1;
    int32_t Flags = 0;
    // Set only by the graph.
    float length = 0.0f;
    int32_t DrawLayer = 1;
};

// The routes of one side's map as a directed graph of polylines. Links are never erased, only
// deactivated, so node and link indices stay valid until the next Clear.
class CSparseGraph
{
public:
    CSparseGraph();
    // A copy or a move holds its own content: each graph then takes a stamp of its own.
    CSparseGraph(const CSparseGraph& other);
    CSparseGraph(CSparseGraph&& other) noexcept;
    CSparseGraph& operator=(const CSparseGraph& other);
    CSparseGraph& operator=(CSparseGraph&& other) noexcept;

    void Clear();

    // Appends a copy of the node and fills the copy's distances.
    void AddNode(const SGraphNode& node);
    // Adds the link active; a second link between the same nodes only replaces the first one's
    // flags. Out-of-range indices are logged and add nothing.
    void AddLink(int32_t start, int32_t end, int32_t flags, int32_t drawLayer);
    void AddLink(const SGraphLink& link);
    // Clears the active flag of the first link from start to end.
    void RemoveLink(int32_t start, int32_t end);

    // Null when the index is out of range.
    const SGraphNode* GetNode(int32_t index) const;
    // The node lent for writing: the graph counts it as changed (a new edit stamp).
    SGraphNode* GetNode(int32_t index);
    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_Nodes.size()); }

    // These two trust their indices: the caller keeps them in range.
    const std::vector<SGraphLink>& GetNodeLinks(int32_t node) const { return m_Links[static_cast<size_t>(node)]; }
    const SGraphLink& GetNodeLink(int32_t node, uint32_t i) const { return m_Links[static_cast<size_t>(node)][i]; }
    // Links of the node, active or not; 0 (logged) for an index out of range.
    uint32_t GetNodeLinkCount(int32_t node) const;
    // A copy of the first link from start to end, or a default link (logged) when there is none.
    // The start index is trusted.
    SGraphLink GetNodeLinkTo(int32_t start, int32_t end) const;
    bool HasLinkTo(int32_t start, int32_t end) const;
    bool HasActiveLinkTo(int32_t start, int32_t end) const;
    // Links of all nodes together.
    uint32_t GetLinkCount() const;
    // Changes whenever the nodes or links may have changed (a node added or lent for writing, a
    // link added, removed or changed, the graph cleared, copied or moved), to a value no graph of
    // the process had before: what a path keeps of the nodes and links stays good while the stamp
    // is the one it read.
    uint64_t GetEditStamp() const { return m_EditStamp; }

private:
    bool IsNodeIndex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_Nodes.size(); }
    const SGraphLink* FindLink(int32_t start, int32_t end) const;

    // A new stamp from the process's counter.
    void Edited();

    std::vector<SGraphNode> m_Nodes;
    // One list per node, parallel to m_Nodes, links in the order added.
    std::vector<std::vector<SGraphLink>> m_Links;
    uint64_t m_EditStamp = 0;
};
