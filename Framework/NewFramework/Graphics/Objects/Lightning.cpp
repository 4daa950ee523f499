#include "Framework/NewFramework/Graphics/Objects/Lightning.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

namespace
{
// The bolt's own colour; nothing changes it, so every rebuild draws at full colour.
constexpr unsigned kBoltColour = 0xFFFFFFFFu;
} // namespace

CLightning::CLightning(SSpriteInfo* cell, float jitterAmplitude, float period, unsigned segments, float thickness)
    : m_vTarget(GetXYConcat()), m_pBolt(std::make_unique<CThickLines>(CVec2(), kBoltColour)),
      m_fJitterAmplitude(jitterAmplitude), m_fPeriod(period), m_uSegments(std::max(segments, 1u)),
      m_fThickness(thickness)
{
    m_pBolt->SetParent(this);
    m_pBolt->m_pSpriteFrame = cell;
    if (cell)
        m_pBolt->SetTexture(cell->pTexture);
}

CLightning::~CLightning() = default;

void CLightning::Process(const SGameTime& time)
{
    if (!m_pBolt)
        return;

    // Redraw the bolt once a period.
    m_fTimer += time.fDeltaTime;
    if (m_fTimer >= m_fPeriod)
    {
        m_fTimer -= m_fPeriod;
        UpdateBolt();
    }

    // Follows a moving node or target within the same frame.
    const auto& points = m_pBolt->GetPoints();
    if (points.empty() || (points.back().position - (m_vTarget - GetXYConcat())).LengthSquared() >= 1.0f)
        UpdateBolt();
}

void CLightning::UpdateBolt()
{
    if (!m_pBolt)
        return;

    // The direction from the node to the target and its normal.
    const unsigned colour = kBoltColour;
    const CVec2 v = m_vTarget - GetXYConcat();
    const float length = v.Length();
    const CVec2 u = v.Normalised();
    const CVec2 normal(-u.y, u.x);

    // Lay the bolt's points out, jittered between the ends.
    m_pBolt->Clear();
    const uint32_t n = m_uSegments;
    for (uint32_t i = 0; i <= n; ++i)
    {
        CVec2 point;
        if (i == n)
            point = v;
        else if (i > 0)
            point =
                ApplyNoise(u * (static_cast<float>(i) * length / static_cast<float>(n)), normal, m_fJitterAmplitude);
        m_pBolt->AddPoint(point, m_fThickness);
    }

    // Build the bolt's vertices and colour them.
    m_pBolt->GenerateVertices();
    m_pBolt->SetColour(colour);
}

CVec2 CLightning::ApplyNoise(const CVec2& point, const CVec2& normal, float amplitude)
{
    const float fraction = static_cast<float>(static_cast<double>(CGlobalRandom::Rand()) / 2147483648.0);
    const float r = MATHS::lerp(-1.0f, 1.0f, fraction);
    return point + normal * (amplitude * r);
}

void CLightning::SetAlphaf(float alpha)
{
    if (!m_pBolt)
        return;
    CRGBA colour(kBoltColour);
    colour = CRGBA(colour.R(), colour.G(), colour.B(), CRGBA(CVec4(0.0f, 0.0f, 0.0f, alpha)).A());
    m_pBolt->SetColour(colour.rgba);
}

void CLightning::Draw(bool drawChildren)
{
    CBasePositionableObject::Draw(drawChildren);
}

void CLightning::_DeleteChildrenInternal()
{
    m_pBolt.reset();
}
