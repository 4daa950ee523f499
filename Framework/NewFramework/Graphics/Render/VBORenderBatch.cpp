#include "Framework/NewFramework/Graphics/Render/VBORenderBatch.h"

CVBORenderBatch::CVBORenderBatch(const SVertexElement* format, eRenderPrimitive primitive)
    : IRenderBatch(format, RENDER_MODE_VBO, primitive)
{
}
