#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"

#include <cstdlib>

#include "Framework/NewFramework/Math/Types/Matrix.h"

void DeleteRenderOperationPayload(const SRenderOperation& operation)
{
    void* value = operation.value;
    switch (operation.type)
    {
    case RENDER_OP_BIND_TEXTURE:
        delete static_cast<SBindTextureOp*>(value);
        break;
    case RENDER_OP_BEGIN_SCISSOR:
        delete static_cast<SScissorOp*>(value);
        break;
    case RENDER_OP_RESIZE_VIEWPORT:
        delete static_cast<RectStruct*>(value);
        break;
    case RENDER_OP_VSYNC:
        delete static_cast<SVSyncOp*>(value);
        break;
    case RENDER_OP_CHANGE_STATE:
        delete static_cast<SChangeStateOp*>(value);
        break;
    case RENDER_OP_ADD_SHADER:
        delete static_cast<SAddShader*>(value);
        break;
    case RENDER_OP_SET_SHADER:
        delete static_cast<size_t*>(value);
        break;
    case RENDER_OP_SET_SHADER_PARAMETER:
        if (auto* parameter = static_cast<SShaderParameterOp*>(value))
        {
            std::free(parameter->data);
            delete parameter;
        }
        break;
    case RENDER_OP_SET_CAMERA:
        delete static_cast<SCameraOp*>(value);
        break;
    case RENDER_OP_SET_CAMERA_MATRIX:
        delete static_cast<CMatrix*>(value);
        break;
    case RENDER_OP_SET_FRAME_BUFFER:
        delete static_cast<SFrameBufferOp*>(value);
        break;
    case RENDER_OP_CREATE_BUFFER:
        delete static_cast<SCreateBufferOp*>(value);
        break;
    case RENDER_OP_BIND_BUFFER:
        delete static_cast<SBindBufferOp*>(value);
        break;
    case RENDER_OP_BUFFER_DATA:
    case RENDER_OP_VBO_SETUP:
        delete static_cast<SBufferDataOp*>(value);
        break;
    case RENDER_OP_DRAW_INDEXED:
        delete static_cast<SDrawIndexedOp*>(value);
        break;
    default:
        // The batch of type 0 belongs to the queue; 3, 4, 13 and 14 carry nothing.
        break;
    }
}
