#include "tests/Support/DrawnFrame.h"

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
    if (vertices == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        float point[2] = {vertices[i].x, vertices[i].y};
        if (matrix)
            matrix->MultiplyPoint2f(point, point);
        drawn.box.Add(CVec2(point[0], point[1]));
        if (vertices[i].colour.A() > 0)
            drawn.visible = true;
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
