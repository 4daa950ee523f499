#pragma once

#include <cstddef>
#include <cstdint>

#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

// A batch drawn from OpenGL buffer objects (render mode 8). The static-buffer helper fills the
// buffer names and the base's counts each frame; the base's vertex and index memory stays unused.
// The render queue keeps these in pools and reuses them from frame to frame.
class CVBORenderBatch : public IRenderBatch
{
public:
    CVBORenderBatch(const SVertexElement* format, eRenderPrimitive primitive);

    uint32_t m_uVertexBuffer = 0;
    uint32_t m_uIndexBuffer = 0;
    bool m_bTransparent = false; // blending on and depth writes off
    // Filled from the static-buffer helper's fields of the same names; the render layer does not
    // read them.
    bool m_bBatchFlag = false;
    CVec2 m_vTimeScale;
    size_t m_uShaderId = 0;
};
