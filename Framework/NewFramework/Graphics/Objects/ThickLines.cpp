#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"

#include <cmath>
#include <numbers>

#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

namespace
{
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// A vector of length r at the angle (degrees).
CVec2 Polar(float degrees, float r)
{
    return CVec2(std::cos(degrees * kDegreesToRadians), std::sin(degrees * kDegreesToRadians)) * r;
}

float Direction(const CVec2& from, const CVec2& to)
{
    return std::atan2(to.y - from.y, to.x - from.x) / kDegreesToRadians;
}

// The length of the small nudge given to the far corner on the outside of a turn.
float Nudge(float angle, float width)
{
    return std::sin(angle) / (2.0f * width);
}
} // namespace

CThickLines::CThickLines(const CVec2& position, const unsigned& colour) : m_uDefaultColour(colour)
{
    SetXY(position);
}

void CThickLines::AddPoint(const CVec2& position, const float& width)
{
    m_points.push_back({position, m_uDefaultColour, width});
}

void CThickLines::AddPoint(const CVec2& position, const unsigned& colour, const float& width)
{
    m_points.push_back({position, colour, width});
}

void CThickLines::Clear()
{
    m_points.clear();
    GenerateVertices();
}

void CThickLines::SetColour(const unsigned& colour)
{
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
        m_pVertices[i].colour = CRGBA(colour);
}

void CThickLines::GenerateVertices()
{
    // Clear the vertices; a line needs two points.
    SetOriginalVerts(nullptr, 0);
    const size_t n = m_points.size();
    if (n < 2)
        return;

    // Make room for every section and bevel.
    const unsigned int count = static_cast<unsigned int>(12 * n - 18);
    auto* vertices = new STexturedVertex[count]();
    unsigned int k = 0;
    auto put = [&](const CVec2& position, uint32_t colour)
    {
        vertices[k].x = position.x;
        vertices[k].y = position.y;
        vertices[k].colour = CRGBA(colour);
        ++k;
    };

    // Walk the segments.
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const SThickLinePoint& a = m_points[i];
        const SThickLinePoint& b = m_points[i + 1];
        const float theta = Direction(a.position, b.position);

        // The bevel at point i.
        if (i > 0)
        {
            const SThickLinePoint& p = a;
            const float alpha = Direction(m_points[i - 1].position, p.position);
            const float beta = theta;
            const float w = p.width;
            const CVec2 pPlus = p.position + Polar(alpha + 90.0f, w);
            const CVec2 pMinus = p.position + Polar(alpha - 90.0f, w);
            CVec2 qPlus = p.position + Polar(beta + 90.0f, w);
            CVec2 qMinus = p.position + Polar(beta - 90.0f, w);
            if (beta < 0.0f)
                qMinus += Polar(m_fAngle, Nudge(beta, w));
            else if (beta > 0.0f)
                qPlus += Polar(m_fAngle, Nudge(beta, w));
            put(pPlus, p.colour);
            put(pMinus, p.colour);
            put(qMinus, p.colour);
            put(qMinus, p.colour);
            put(qPlus, p.colour);
            put(pPlus, p.colour);
        }

        // The section.
        const CVec2 aPlus = a.position + Polar(theta + 90.0f, a.width);
        const CVec2 aMinus = a.position + Polar(theta - 90.0f, a.width);
        CVec2 bPlus = b.position + Polar(theta + 90.0f, b.width);
        CVec2 bMinus = b.position + Polar(theta - 90.0f, b.width);
        if (theta < 0.0f)
            bMinus += Polar(theta, Nudge(theta, b.width));
        else if (theta > 0.0f)
            bPlus += Polar(theta, Nudge(theta, b.width));
        put(aPlus, a.colour);
        put(aMinus, a.colour);
        put(bMinus, b.colour);
        put(bMinus, b.colour);
        put(bPlus, b.colour);
        put(aPlus, a.colour);
    }

    // Take the texture coordinates from the sprite frame.
    for (unsigned int v = 0; v < count; ++v)
    {
        if (m_pSpriteFrame && m_pSpriteFrame->vertexUVs.size() >= 6)
        {
            const CVec2& uv = m_pSpriteFrame->vertexUVs[(v + 1) % 6];
            vertices[v].u = uv.x;
            vertices[v].v = uv.y;
        }
    }
    SetOriginalVerts(vertices, count);
}

void CThickLines::Draw(bool drawChildren)
{
    if (m_uVertexCount > 0)
    {
        UpdateTransform(false);
        IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetCurrentBatch(this, m_uVertexCount);
        STexturedVertex* copied =
            batch ? batch->AddVertexData<STexturedVertex>(m_pVertices.get(), m_uVertexCount) : nullptr;
        if (copied)
        {
            for (uint32_t i = 0; i < m_uVertexCount; ++i)
                m_matrix.MultiplyPoint2f(&copied[i].x, &copied[i].x);
        }
    }
    if (drawChildren)
        BaseDrawChildren();
}
