#pragma once

#include "Framework/NewFramework/Graphics/Objects/DebugRenderObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"

// A filled rectangle in one colour, drawn as a two-triangle strip; its vertices never change.
class CDebugBox : public CDebugRenderObject
{
public:
    CDebugBox(const CVec2& position, const RectStruct& rect, const unsigned& colour);

    void Draw(bool drawChildren) override;
};
