#include "Framework/NewFramework/Debug/TimerTrackerGraph.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

namespace
{
// Handed out to new child names in turn; the seventh name starts the table again.
constexpr CRGBA kColourTable[] = {
    CRGBA(255, 0, 0, 255), CRGBA(255, 255, 0, 255), CRGBA(255, 0, 255, 255),
    CRGBA(0, 0, 255, 255), CRGBA(0, 255, 0, 255),   CRGBA(0, 255, 255, 255),
};
constexpr float kNoPeak = -1000000.0f;
constexpr uint32_t kWhiteWord = 0xFFFFFFFFu;

// How tall a column is: the distance of its last point from the base line.
float ColumnHeight(const CDebugLines& column)
{
    const auto& points = column.GetPoints();
    return points.empty() ? 0.0f : std::fabs(points.back().y);
}
} // namespace

CTimerTrackerGraph::CTimerTrackerGraph(std::shared_ptr<CFont> font) : m_font(std::move(font)) {}

CTimerTrackerGraph::~CTimerTrackerGraph()
{
    for (auto& [name, graph] : m_graphs)
    {
        graph->pNode->DeleteChildren();
        delete graph->pNode;
        delete graph;
    }
}

void CTimerTrackerGraph::AddToOutput(const CVec2& position, const std::string& timerName, float width,
                                     std::shared_ptr<CFont> font)
{
    SGraphInformation* graph = CreateGraph(timerName);
    graph->pNode->SetXY(position);
    graph->fWidth = width;
    graph->font = std::move(font);
    graph->fLargestHeight = 0.0f;
}

SGraphInformation* CTimerTrackerGraph::CreateGraph(const std::string& timerName)
{
    if (SGraphInformation* known = FindGraph(timerName))
        return known;
    auto* graph = new SGraphInformation;
    graph->pNode = new CBasePositionableObject();
    graph->pNode->SetParent(this);
    graph->fPeak = kNoPeak;
    m_graphs[timerName] = graph;
    return graph;
}

SGraphInformation* CTimerTrackerGraph::FindGraph(const std::string& timerName) const
{
    const auto found = m_graphs.find(timerName);
    return found == m_graphs.end() ? nullptr : found->second;
}

uint32_t CTimerTrackerGraph::GetColour(SGraphInformation* /*graph*/, const std::string& childName)
{
    const auto known = m_colours.find(childName);
    if (known != m_colours.end())
        return known->second;
    const uint32_t colour = kColourTable[m_colours.size() % std::size(kColourTable)].rgba;
    m_colours[childName] = colour;
    return colour;
}

void CTimerTrackerGraph::Print(STimerSnapshot& snapshot)
{
    // Every column moves on; the tallest sets the graph's vertical scale.
    for (auto& [name, graph] : m_graphs)
    {
        for (CDebugLines* column : graph->columns)
        {
            column->MoveX(1.0f);
            const float height = ColumnHeight(*column);
            graph->fPeak = std::max(graph->fPeak, height);
            graph->fLargestHeight = std::max(graph->fLargestHeight, height / kUnitsPerSecond);
        }
        const float peak = graph->fPeak;
        graph->fLastPeak = peak / kUnitsPerSecond;
        graph->fPeak = kNoPeak;
        // Columns of no height have nothing to scale to; an infinite scale would poison the
        // node's matrix.
        graph->pNode->SetScaleY(peak > 0.0f ? std::max(0.0f, kUnitsPerSecond / peak) : 0.0f);
    }

    // A column per timer shown, reused once it has moved out of the graph.
    for (auto& [name, timer] : snapshot.timers)
    {
        SGraphInformation* graph = FindGraph(name);
        if (!graph)
            continue;

        CDebugLines* column = nullptr;
        const float limit = graph->fWidth / snapshot.fInterval;
        for (auto it = graph->columns.begin(); it != graph->columns.end(); ++it)
        {
            if ((*it)->GetX() > limit)
            {
                column = *it;
                // Back to the front, so the list stays newest first.
                graph->columns.erase(it);
                column->Clear();
                column->SetX(0.0f);
                break;
            }
        }
        if (!column)
        {
            column = new CDebugLines(CVec2(0.0f, 0.0f), kWhiteWord);
            column->SetParent(graph->pNode);
        }
        graph->columns.push_front(column);

        // Stacked downwards from the base line, children in name order.
        double sum = 0.0;
        for (auto& [childName, child] : timer.children)
        {
            const uint32_t colour = GetColour(graph, childName);
            column->AddPoint(CVec2(0.0f, static_cast<float>(sum * kUnitsPerSecond)), colour);
            column->AddPoint(CVec2(0.0f, static_cast<float>((sum - child.dTotal) * kUnitsPerSecond)), colour);
            sum -= child.dTotal;
        }
    }
}

void CTimerTrackerGraph::Draw(const SGameTime& /*time*/) {}

void CTimerTrackerGraph::Load() {}
