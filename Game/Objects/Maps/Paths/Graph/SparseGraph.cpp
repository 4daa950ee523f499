#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

#include <atomic>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// The stamps of every graph of the process; 0 is never handed out.
std::atomic<uint64_t> gLastEditStamp{0};
} // namespace

void CSparseGraph::Edited()
{
    m_EditStamp = gLastEditStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

CSparseGraph::CSparseGraph()
{
    Edited();
}

CSparseGraph::CSparseGraph(const CSparseGraph& other) : m_Nodes(other.m_Nodes), m_Links(other.m_Links)
{
    Edited();
}

CSparseGraph::CSparseGraph(CSparseGraph&& other) noexcept
    : m_Nodes(std::move(other.m_Nodes)), m_Links(std::move(other.m_Links))
{
    Edited();
    other.Edited();
}

CSparseGraph& CSparseGraph::operator=(const CSparseGraph& other)
{
    if (this != &other)
    {
        m_Nodes = other.m_Nodes;
        m_Links = other.m_Links;
    }
    Edited();
    return *this;
}

CSparseGraph& CSparseGraph::operator=(CSparseGraph&& other) noexcept
{
    if (this != &other)
    {
        m_Nodes = std::move(other.m_Nodes);
        m_Links = std::move(other.m_Links);
        other.Edited();
    }
    Edited();
    return *this;
}

void CSparseGraph::Clear()
{
    m_Nodes.clear();
    m_Links.clear();
    Edited();
}

void CSparseGraph::AddNode(const SGraphNode& node)
{
    // Append a copy of the node, and an empty link list at the same index.
    Edited();
    m_Nodes.push_back(node);
    m_Links.emplace_back();

    // Fill the cumulative distances along the polyline.
    SGraphNode& added = m_Nodes.back();
    added.distances.clear();
    float sum = 0.0f;
    for (size_t i = 0; i < added.Points.size(); ++i)
    {
        added.distances.push_back(sum);
        if (i + 1 < added.Points.size())
            sum += (added.Points[i + 1] - added.Points[i]).Length();
    }
}

void CSparseGraph::AddLink(int32_t start, int32_t end, int32_t flags, int32_t drawLayer)
{
    // Both ends must name nodes.
    const int nodeCount = static_cast<int>(m_Nodes.size());
    if (!IsNodeIndex(start))
    {
        LOG_ERROR("Start Node Index (%d) Out Of Range (%d)", start, nodeCount);
        return;
    }
    if (!IsNodeIndex(end))
    {
        LOG_ERROR("End Node Index (%d) Out Of Range (%d)", end, nodeCount);
        return;
    }

    // A second link between the same nodes only replaces the flags of the first.
    Edited();
    std::vector<SGraphLink>& links = m_Links[static_cast<size_t>(start)];
    for (SGraphLink& link : links)
    {
        if (link.End == end)
        {
            link.Flags = flags | SGraphLink::kFlagActive;
            return;
        }
    }

    // A new link, always active, measured from the start's last point to the end's first.
    SGraphLink link(start, end, flags | SGraphLink::kFlagActive);
    link.DrawLayer = drawLayer;
    const std::vector<CVec2>& from = m_Nodes[static_cast<size_t>(start)].Points;
    const std::vector<CVec2>& to = m_Nodes[static_cast<size_t>(end)].Points;
    if (!from.empty() && !to.empty())
        link.length = (to.front() - from.back()).Length();
    links.push_back(link);
}

void CSparseGraph::AddLink(const SGraphLink& link)
{
    AddLink(link.Start, link.End, link.Flags, link.DrawLayer);
}

void CSparseGraph::RemoveLink(int32_t start, int32_t end)
{
    const int nodeCount = static_cast<int>(m_Nodes.size());
    if (!IsNodeIndex(start))
    {
        LOG_ERROR("Start Node Index (%d) Out Of Range (%d)", start, nodeCount);
        return;
    }
    if (!IsNodeIndex(end))
    {
        LOG_ERROR("End Node Index (%d) Out Of Range (%d)", end, nodeCount);
        return;
    }
    for (SGraphLink& link : m_Links[static_cast<size_t>(start)])
    {
        if (link.End == end)
        {
            link.Flags &= ~SGraphLink::kFlagActive;
            Edited();
            return;
        }
    }
}

const SGraphNode* CSparseGraph::GetNode(int32_t index) const
{
    return IsNodeIndex(index) ? &m_Nodes[static_cast<size_t>(index)] : nullptr;
}

SGraphNode* CSparseGraph::GetNode(int32_t index)
{
    if (!IsNodeIndex(index))
        return nullptr;
    Edited();
    return &m_Nodes[static_cast<size_t>(index)];
}

uint32_t CSparseGraph::GetNodeLinkCount(int32_t node) const
{
    if (!IsNodeIndex(node))
    {
        LOG_ERROR("Node Index (%d) Out Of Range (%d)", node, static_cast<int>(m_Nodes.size()));
        return 0;
    }
    return static_cast<uint32_t>(m_Links[static_cast<size_t>(node)].size());
}

const SGraphLink* CSparseGraph::FindLink(int32_t start, int32_t end) const
{
    // Callers are trusted with the start index, but a bad one must not read outside the lists.
    if (!IsNodeIndex(start))
        return nullptr;
    for (const SGraphLink& link : m_Links[static_cast<size_t>(start)])
    {
        if (link.End == end)
            return &link;
    }
    return nullptr;
}

SGraphLink CSparseGraph::GetNodeLinkTo(int32_t start, int32_t end) const
{
    if (const SGraphLink* link = FindLink(start, end))
        return *link;
    LOG_ERROR("Failed to find a node link from %d to %d", start, end);
    return SGraphLink();
}

bool CSparseGraph::HasLinkTo(int32_t start, int32_t end) const
{
    if (!IsNodeIndex(start))
    {
        LOG_ERROR("Start Node Index (%d) Out Of Range (%d)", start, static_cast<int>(m_Nodes.size()));
        return false;
    }
    return FindLink(start, end) != nullptr;
}

bool CSparseGraph::HasActiveLinkTo(int32_t start, int32_t end) const
{
    if (!IsNodeIndex(start))
    {
        LOG_ERROR("Start Node Index (%d) Out Of Range (%d)", start, static_cast<int>(m_Nodes.size()));
        return false;
    }
    const SGraphLink* link = FindLink(start, end);
    return link != nullptr && (link->Flags & SGraphLink::kFlagActive) != 0;
}

uint32_t CSparseGraph::GetLinkCount() const
{
    size_t count = 0;
    for (const std::vector<SGraphLink>& links : m_Links)
        count += links.size();
    return static_cast<uint32_t>(count);
}
