#include "tests/Support/DrawnFrame.h"

#include <cmath>
#include <utility>

#include "Framework/NewFramework/Graphics/Objects/RenderableColouredObject.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"

namespace
{
template <class TVertex>
void AddVertices(SDrawnObject& drawn, const TVertex* vertices, uint32_t count, const CMatrix* matrix)
{
    if (vertices == nullptr || count == 0)
        return;
    // 1. The vertices' own box, and whether any of them shows.
    SDrawnBox own;
    bool finite = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        own.Add(CVec2(vertices[i].x, vertices[i].y));
        finite = finite && std::isfinite(vertices[i].x) && std::isfinite(vertices[i].y);
        if (vertices[i].colour.A() > 0)
            drawn.visible = true;
    }
    // 2. A matrix that neither turns nor shears moves x by x alone and y by y alone, each in one
    // sense: the corners of the own box go where the outermost vertices go, to the same bits.
    if (matrix == nullptr || (finite && matrix->m[1] == 0.0f && matrix->m[4] == 0.0f))
    {
        for (CVec2 corner : {own.min, own.max})
        {
            float point[2] = {corner.x, corner.y};
            if (matrix)
                matrix->MultiplyPoint2f(point, point);
            drawn.box.Add(CVec2(point[0], point[1]));
        }
        return;
    }
    // 3. Any other matrix moves every vertex.
    for (uint32_t i = 0; i < count; ++i)
    {
        float point[2] = {vertices[i].x, vertices[i].y};
        matrix->MultiplyPoint2f(point, point);
        drawn.box.Add(CVec2(point[0], point[1]));
    }
}
} // namespace

void CDrawnFrame::ObjectDrawn(CBasePositionableObject& object)
{
    if (!m_seen.insert(&object).second)
        return;
    SDrawnObject drawn;
    drawn.node = &object;
    drawn.text = dynamic_cast<const CTextObject*>(&object);
    if (drawn.text != nullptr)
        drawn.said = drawn.text->GetText();
    if (auto* sprite = dynamic_cast<CSprite*>(&object))
    {
        drawn.sprite = sprite;
        drawn.picture = sprite->GetSpriteInfoStruct();
    }
    if (const auto* textured = dynamic_cast<const CRenderableTextureObject*>(&object))
    {
        // A static sprite's vertices already hold its own transform.
        const CMatrix* matrix = &object.GetTransform();
        if (drawn.sprite && drawn.sprite->IsStatic())
            matrix = object.GetParent() ? &object.GetParent()->GetTransform() : nullptr;
        AddVertices(drawn, textured->GetVertices(), textured->GetVertexCount(), matrix);
        if (drawn.sprite && drawn.sprite->GetEffectiveColourMultiplier().w <= 0.0f)
            drawn.visible = false;
    }
    else if (const auto* coloured = dynamic_cast<const CRenderableColouredObject*>(&object))
        AddVertices(drawn, coloured->GetVertices(), coloured->GetVertexCount(), &object.GetTransform());
    m_objects.push_back(std::move(drawn));
}
