#pragma once

#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

struct SSpriteInfo;

// The overlay an ability button lays over its icon while none of its weapons is ready: a textured
// fan over the icon's rectangle from the top edge counter-clockwise, covering the share of the
// cooldown still to run. Owners write the fraction and mark the vertices stale.
class CAbilityCooldownIcon : public CRenderableTextureObject
{
public:
    static constexpr float kStartAngle = -90.0f; // degrees: the top edge
    static constexpr int kSegmentCount = 200;

    explicit CAbilityCooldownIcon(const SSpriteInfo* sprite);

    // Sets the covered share (clamped to 0 … 1 when the fan is built) and marks the fan stale.
    void SetFraction(float fraction);
    float GetFraction() const { return m_Fraction; }

    // Rebuilds the fan's triangles from the fraction.
    void GenerateVertices();
    void ForceUpdate() override;
    void Draw(bool drawChildren) override;

    // Where a ray from the centre of a width x height rectangle at the angle (radians) leaves it.
    static CVec2 CalculateRectangleEdge(float angle, float width, float height);

private:
    const SSpriteInfo* m_pSprite;
    float m_Fraction = 1.0f;
};
