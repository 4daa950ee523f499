#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"

#include "Framework/NewFramework/Debug/Logging.h"

CDebugLines::CDebugLines(const CVec2& position, const unsigned int& colour) : m_colour(colour)
{
    m_eBaseObjectType = BASE_OBJECT_DEBUG_LINES;
    SetXY(position);
}

void CDebugLines::SetLineMode(eDebugRenderType mode)
{
    switch (mode)
    {
    case DEBUG_RENDER_LINES:
        m_eBaseObjectType = BASE_OBJECT_DEBUG_LINES;
        break;
    case DEBUG_RENDER_LINE_STRIP:
        m_eBaseObjectType = BASE_OBJECT_DEBUG_LINE_STRIP;
        break;
    case DEBUG_RENDER_POINTS:
        m_eBaseObjectType = BASE_OBJECT_DEBUG_POINTS;
        break;
    default:
        LOG_ERROR("Cannot set CDebugLines() line mode to eDebugRenderType '%d'.", static_cast<int>(mode));
        return;
    }
    m_eLineMode = mode;
}

void CDebugLines::AddPoint(const CVec2& point)
{
    AddPoint(point, m_colour);
}

void CDebugLines::AddPoint(const CVec2& point, const unsigned int& colour)
{
    m_points.push_back(SLinePoint{point.x, point.y, colour});
    m_bVerticesDirty = true;
}

void CDebugLines::Clear()
{
    m_points.clear();
    m_bVerticesDirty = true;
}
