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

void CDebugLines::ChangePoint(uint32_t index, const CVec2& point)
{
    if (index >= m_points.size())
    {
        LOG_ERROR("Invalid point index: %d (current vector size: %d)", static_cast<int>(index),
                  static_cast<int>(m_points.size()));
        return;
    }
    m_points[index].x = point.x;
    m_points[index].y = point.y;
    if (!m_bVerticesDirty && m_pVertices && index < m_uVertexCount)
    {
        m_pVertices[index].x = point.x;
        m_pVertices[index].y = point.y;
    }
}

void CDebugLines::SetColour(const unsigned int& colour)
{
    m_colour = colour;
    for (SLinePoint& point : m_points)
        point.colour = colour;
    m_bVerticesDirty = true;
}

void CDebugLines::GenerateVertices()
{
    m_uVertexCount = static_cast<uint32_t>(m_points.size());
    m_pVertices.reset(m_uVertexCount > 0 ? new SColouredVertex[m_uVertexCount] : nullptr);
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
        m_pVertices[i] = {m_points[i].x, m_points[i].y, CRGBA(m_points[i].colour)};
    m_bVerticesDirty = false;
}

void CDebugLines::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    if (m_bVerticesDirty)
        GenerateVertices();
    if (!m_pVertices)
        return;
    UpdateTransform(false);
    AppendToBatch();
    if (drawChildren)
        BaseDrawChildren();
}

void CDebugLines::Clear()
{
    m_points.clear();
    m_bVerticesDirty = true;
}
