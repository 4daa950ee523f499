#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Maps/Paths/PathFinder.h"

class CSparseGraph;

// Depth-first search over the active links, in the order they were added. A node entered once is
// never entered again, so the route found is the first in link order under that rule, not the
// shortest.
class CDepthFirstPathFinder : public IPathFinder
{
public:
    explicit CDepthFirstPathFinder(CSparseGraph& graph) : m_Graph(graph) {}

    // From start to end, or to any natural end (a node without links, or whose first link loops
    // back to itself) when end is -1.
    bool FindPath(const int32_t& start, const int32_t& end, CPath& path) override;

private:
    // Whether the search may stop at the node it has just entered.
    bool IsRouteEnd(int32_t node, int32_t end) const;
    // The search itself; the route found, start first. Kept off the call stack so a long chain
    // of nodes in a file cannot exhaust it.
    bool Search(int32_t start, int32_t end, std::vector<int32_t>& route) const;

    CSparseGraph& m_Graph;
};
