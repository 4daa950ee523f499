#include "Game/Objects/Maps/Paths/DepthFirstPathFinder.h"

#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"

bool CDepthFirstPathFinder::FindPath(const int32_t& start, const int32_t& end, CPath& path)
{
    // Both ends must be in range (end may be -1).
    const int32_t nodeCount = static_cast<int32_t>(m_Graph.GetNodeCount());
    if (start < 0 || start >= nodeCount)
        return false;
    if (end < -1 || end >= nodeCount)
        return false;

    // Search; 3. the route, start first.
    std::vector<int32_t> route;
    if (!Search(start, end, route))
        return false;

    // Measure it.
    path.Setup(route);
    return true;
}

bool CDepthFirstPathFinder::IsRouteEnd(int32_t node, int32_t end) const
{
    if (node == end)
        return true;
    if (end != -1)
        return false;
    // A natural end: no links at all, or a first link back to itself (active or not).
    const std::vector<SGraphLink>& links = m_Graph.GetNodeLinks(node);
    return links.empty() || links.front().End == node;
}

bool CDepthFirstPathFinder::Search(int32_t start, int32_t end, std::vector<int32_t>& route) const
{
    const size_t nodeCount = m_Graph.GetNodeCount();
    std::vector<bool> visited(nodeCount, false);

    // Each frame: a node on the current route and the next of its links to try.
    struct SFrame
    {
        int32_t node;
        size_t nextLink;
    };
    std::vector<SFrame> stack;

    visited[static_cast<size_t>(start)] = true;
    stack.push_back({start, 0});
    if (IsRouteEnd(start, end))
    {
        route.push_back(start);
        return true;
    }

    while (!stack.empty())
    {
        SFrame& frame = stack.back();
        const std::vector<SGraphLink>& links = m_Graph.GetNodeLinks(frame.node);
        bool entered = false;
        while (frame.nextLink < links.size())
        {
            const SGraphLink& link = links[frame.nextLink++];
            const bool active = (link.Flags & SGraphLink::kFlagActive) != 0;
            if (!active || link.End < 0 || static_cast<size_t>(link.End) >= nodeCount ||
                visited[static_cast<size_t>(link.End)])
                continue;

            // Enter the link's end node.
            visited[static_cast<size_t>(link.End)] = true;
            if (IsRouteEnd(link.End, end))
            {
                for (const SFrame& onRoute : stack)
                    route.push_back(onRoute.node);
                route.push_back(link.End);
                return true;
            }
            stack.push_back({link.End, 0});
            entered = true;
            break;
        }
        // Every way on from this node failed: back out (it stays visited).
        if (!entered)
            stack.pop_back();
    }
    return false;
}
