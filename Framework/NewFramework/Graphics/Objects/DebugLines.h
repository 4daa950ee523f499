#pragma once

#include <vector>

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/DebugRenderObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

// A drawable list of coloured points in the node's own frame, drawn as separate lines (every two
// points one segment), a line strip or points. Each change marks the vertices for rebuilding
// before the next draw.
class CDebugLines : public CDebugRenderObject
{
public:
    // One point and its colour (a 32-bit RGBA word, red in the low byte).
    struct SLinePoint
    {
        float x = 0.0f;
        float y = 0.0f;
        unsigned int colour = 0;
    };

    // Empty, in line mode 2, at the position, with the colour for points added without one.
    CDebugLines(const CVec2& position, const unsigned int& colour);

    // Accepts 2 (lines), 3 (line strip) and 4 (points); any other mode is logged and ignored.
    void SetLineMode(eDebugRenderType mode);
    // Appends a point in the default colour.
    void AddPoint(const CVec2& point);
    void AddPoint(const CVec2& point, const unsigned int& colour);
    // Moves a point, keeping its colour; clean vertices are moved in place without a rebuild.
    void ChangePoint(uint32_t index, const CVec2& point);
    // New default colour, given to every existing point as well.
    void SetColour(const unsigned int& colour);
    // Removes every point.
    void Clear();
    // The vertices become a copy of the points (none without points).
    void GenerateVertices();

    // Without points nothing is drawn, not even the children.
    void Draw(bool drawChildren) override;

    eDebugRenderType GetLineMode() const { return m_eLineMode; }
    unsigned int GetColour() const { return m_colour; }
    const std::vector<SLinePoint>& GetPoints() const { return m_points; }
    bool AreVerticesDirty() const { return m_bVerticesDirty; }

private:
    eDebugRenderType m_eLineMode = DEBUG_RENDER_LINES;
    unsigned int m_colour;
    std::vector<SLinePoint> m_points;
    bool m_bVerticesDirty = true;
};
