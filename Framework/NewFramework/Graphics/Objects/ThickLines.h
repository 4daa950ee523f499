#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

struct SSpriteInfo;

// One point of a thick polyline.
struct SThickLinePoint
{
    CVec2 position;
    uint32_t colour = 0; // the four colour bytes as stored in a vertex
    float width = 0.0f;  // from the centre line to each edge: the drawn thickness is twice this
};

// A polyline of variable width drawn as triangles, sections joined by bevels: chains, ropes,
// lightning. The owner rebuilds the vertices with GenerateVertices after changing the points.
class CThickLines : public CRenderableTextureObject
{
public:
    CThickLines(const CVec2& position, const unsigned& colour);

    void AddPoint(const CVec2& position, const float& width);
    void AddPoint(const CVec2& position, const unsigned& colour, const float& width);
    // Six vertices per section and six per join: 12n - 18 for n points, none below two.
    void GenerateVertices();
    void Clear();
    // Recolours the current vertices; the points keep their colours for the next rebuild.
    void SetColour(const unsigned& colour);
    void Draw(bool drawChildren) override;

    const std::vector<SThickLinePoint>& GetPoints() const { return m_points; }

    // Supplies texture coordinates when set; not owned.
    const SSpriteInfo* m_pSpriteFrame = nullptr;

private:
    uint32_t m_uDefaultColour;
    std::vector<SThickLinePoint> m_points;
};
