#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Debug/TimerTrackerListener.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CDebugLines;
class CFont;
struct SGameTime;

// One timer's bar graph: a column per report, newest first, each a stack of the timer's children
// in their colours.
struct SGraphInformation
{
    CBasePositionableObject* pNode = nullptr; // owned; a child of the graph object
    float fWidth = 0.0f;                      // in units; one column per unit
    float fPeak = -1000000.0f;                // running peak, reset after each report
    std::list<CDebugLines*> columns;          // newest first; children of pNode
    std::shared_ptr<CFont> font;
    float fLargestHeight = 0.0f; // the largest column seen, in graph units
    float fLastPeak = 0.0f;      // the last report's peak, in graph units
};

// Draws the timer tracker's reports as bar graphs, one per timer added to the output. Its Draw
// draws nothing: the application's debug draw calls it, and nothing calls that.
class CTimerTrackerGraph : public CBasePositionableObject, public ITimerTrackerListener
{
public:
    // Units a column is tall for a timer total of one second.
    static constexpr float kUnitsPerSecond = 50.0f;

    explicit CTimerTrackerGraph(std::shared_ptr<CFont> font);
    ~CTimerTrackerGraph() override;

    // Shows the named timer's graph at the position, width units wide.
    void AddToOutput(const CVec2& position, const std::string& timerName, float width, std::shared_ptr<CFont> font);
    // The graph of the name, made (with its node) when there is none.
    SGraphInformation* CreateGraph(const std::string& timerName);
    SGraphInformation* FindGraph(const std::string& timerName) const;
    // The colour given to the child name, or the next colour of the table, kept for the name.
    uint32_t GetColour(SGraphInformation* graph, const std::string& childName);

    // Moves every column on and stacks the report's children into a new or reused column.
    void Print(STimerSnapshot& snapshot) override;

    using CBasePositionableObject::Draw;
    void Draw(const SGameTime& time);
    void Load();

private:
    std::map<std::string, SGraphInformation*> m_graphs; // owned
    std::map<std::string, uint32_t> m_colours;          // per child name, packed RGBA
    std::shared_ptr<CFont> m_font;
};
