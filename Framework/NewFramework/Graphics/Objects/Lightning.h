#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CThickLines;
struct SSpriteInfo;

// A jagged bolt from the node's position to a target point, drawn as a textured thick polyline.
// It is rebuilt with fresh jitter every period and at once whenever its end no longer meets the
// target, so it flickers while staying attached to both ends. Main thread only.
class CLightning : public CBasePositionableObject
{
public:
    // The bolt becomes a child showing the cell; it gets its points on the first Process. Fewer
    // than one segment counts as one.
    CLightning(SSpriteInfo* cell, float jitterAmplitude, float period, unsigned segments, float thickness);
    ~CLightning() override;

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    void _DeleteChildrenInternal() override;

    // --- Commands ---
    // Rebuilds the bolt's points and vertices with fresh jitter.
    void UpdateBolt();
    // The point moved sideways along the normal by a uniform random amount up to the amplitude,
    // either way.
    CVec2 ApplyNoise(const CVec2& point, const CVec2& normal, float amplitude);
    // Fades the bolt's current vertices; the next rebuild draws at full colour again.
    void SetAlphaf(float alpha);

    CThickLines* GetBolt() const { return m_pBolt.get(); }

    // The end point, in the summed-position space of GetXYConcat.
    CVec2 m_vTarget;

private:
    std::unique_ptr<CThickLines> m_pBolt; // attached as a child at (0, 0)
    float m_fTimer = 0.0f;                // seconds since the last periodic rebuild
    float m_fJitterAmplitude;             // points
    float m_fPeriod;                      // seconds between periodic rebuilds
    uint32_t m_uSegments;                 // the bolt has segments + 1 points
    float m_fThickness;                   // width of every point, points
};
