#include "Game/Objects/UserInterface/AbilityCooldownIcon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

namespace
{
constexpr float kFanTwoPi = 6.2831855f;
constexpr float kFanDegreesToRadians = 3.14159265f / 180.0f;
const CRGBA kFanWhite(255, 255, 255, 255);
} // namespace

CAbilityCooldownIcon::CAbilityCooldownIcon(const SSpriteInfo* sprite) : m_pSprite(sprite)
{
    if (m_pSprite != nullptr)
    {
        SetTexture(m_pSprite->pTexture);
        SetWH(CVec2(m_pSprite->fW, m_pSprite->fH));
    }
    GenerateVertices();
    m_bStaleVertices = false;
}

void CAbilityCooldownIcon::SetFraction(float fraction)
{
    m_Fraction = fraction;
    m_bStaleVertices = true;
}

CVec2 CAbilityCooldownIcon::CalculateRectangleEdge(float angle, float width, float height)
{
    while (angle < 0.0f)
        angle += kFanTwoPi;
    while (angle >= kFanTwoPi)
        angle -= kFanTwoPi;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The nearest of the four edges the ray meets; a parallel edge gives infinity and never wins.
    const float candidates[4] = {-(width * 0.5f) / c, (width * 0.5f) / c, -(height * 0.5f) / s, (height * 0.5f) / s};
    float distance = 1e37f;
    for (float candidate : candidates)
    {
        if (candidate >= 0.0f && candidate < distance)
            distance = candidate;
    }
    return CVec2(distance * c, distance * s);
}

void CAbilityCooldownIcon::GenerateVertices()
{
    const float width = m_pSprite != nullptr ? m_pSprite->fW : 0.0f;
    const float height = m_pSprite != nullptr ? m_pSprite->fH : 0.0f;
    const CVec2 uvOrigin = m_pSprite != nullptr ? m_pSprite->cornerUVs[0] : CVec2();
    const float uvWidth = m_pSprite != nullptr ? m_pSprite->fUVW : 0.0f;
    const float uvHeight = m_pSprite != nullptr ? m_pSprite->fUVH : 0.0f;
    const CVec2 uvCentre(uvOrigin.x + uvWidth * 0.5f, uvOrigin.y + uvHeight * 0.5f);

    // The sweep runs from the top edge counter-clockwise (decreasing angles on the y-down screen).
    const float start = kStartAngle * kFanDegreesToRadians;
    const float end = (kStartAngle - std::clamp(m_Fraction, 0.0f, 1.0f) * 360.0f) * kFanDegreesToRadians;
    const float step = (360.0f / static_cast<float>(kSegmentCount - 1)) * kFanDegreesToRadians;

    std::vector<STexturedVertex> fan;
    const auto edge = [&](float angle)
    {
        const CVec2 point = CalculateRectangleEdge(angle, width, height);
        const CVec2 uv = CalculateRectangleEdge(angle, uvWidth, uvHeight);
        return STexturedVertex{point.x, point.y, kFanWhite, uvCentre.x + uv.x, uvCentre.y + uv.y};
    };
    for (float a = start; a > end;)
    {
        const float b = std::max(end, a - step);
        fan.push_back(STexturedVertex{0.0f, 0.0f, kFanWhite, uvCentre.x, uvCentre.y});
        fan.push_back(edge(b));
        fan.push_back(edge(a));
        a = b;
    }

    if (fan.empty())
    {
        SetOriginalVerts(nullptr, 0);
        return;
    }
    auto* vertices = new STexturedVertex[fan.size()];
    std::copy(fan.begin(), fan.end(), vertices);
    SetOriginalVerts(vertices, static_cast<unsigned int>(fan.size()));
}

void CAbilityCooldownIcon::ForceUpdate()
{
    GenerateVertices();
    m_bStaleVertices = false;
}

void CAbilityCooldownIcon::Draw(bool drawChildren)
{
    for (const CBasePositionableObject* node = this; node != nullptr; node = node->GetParent())
    {
        if (!node->m_bVisible)
            return;
    }
    if (m_bStaleVertices)
        ForceUpdate();
    UpdateTransform(false);

    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetCurrentBatch(this, m_uVertexCount);
    if (batch != nullptr && m_uVertexCount > 0)
    {
        STexturedVertex* copied = batch->AddVertexData<STexturedVertex>(m_pVertices.get(), m_uVertexCount);
        if (copied != nullptr)
        {
            for (uint32_t i = 0; i < m_uVertexCount; ++i)
                m_matrix.MultiplyPoint2f(&copied[i].x, &copied[i].x);
        }
    }
    if (drawChildren)
        BaseDrawChildren();
}
