#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CEventManager;
class CTexture;
struct SVertexElement;

// The kinds of render operation. The render thread ignores anything above RENDER_OP_DRAW_INDEXED.
enum eRenderOperationType : uint32_t
{
    RENDER_OP_DRAW_BATCH = 0,            // IRenderBatch*, owned by the render queue
    RENDER_OP_BIND_TEXTURE = 1,          // SBindTextureOp
    RENDER_OP_BEGIN_SCISSOR = 2,         // SScissorOp
    RENDER_OP_END_SCISSOR = 3,           // no payload
    RENDER_OP_RECREATE_BUFFERS = 4,      // no payload
    RENDER_OP_RESIZE_VIEWPORT = 5,       // RectStruct in window pixels
    RENDER_OP_VSYNC = 6,                 // SVSyncOp
    RENDER_OP_CHANGE_STATE = 7,          // SChangeStateOp
    RENDER_OP_ADD_SHADER = 8,            // SAddShader
    RENDER_OP_SET_SHADER = 9,            // size_t shader id
    RENDER_OP_SET_SHADER_PARAMETER = 10, // SShaderParameterOp
    RENDER_OP_SET_CAMERA = 11,           // SCameraOp
    RENDER_OP_SET_CAMERA_MATRIX = 12,    // CMatrix
    RENDER_OP_PUSH_CAMERA_MATRIX = 13,   // no payload
    RENDER_OP_POP_CAMERA_MATRIX = 14,    // no payload
    RENDER_OP_SET_FRAME_BUFFER = 15,     // SFrameBufferOp
    RENDER_OP_CREATE_BUFFER = 16,        // SCreateBufferOp
    RENDER_OP_BIND_BUFFER = 17,          // SBindBufferOp
    RENDER_OP_BUFFER_DATA = 18,          // SBufferDataOp
    RENDER_OP_VBO_SETUP = 19,            // SBufferDataOp
    RENDER_OP_DRAW_INDEXED = 20          // SDrawIndexedOp
};

// One thing for the render thread to do: a type and a heap payload that the operation owns (the
// recorder makes it with new, the render thread deletes it after performing the operation).
struct SRenderOperation
{
    uint32_t type = 0;
    void* value = nullptr;
};

struct SBindTextureOp
{
    CTexture* texture = nullptr;
    int32_t unit = 0;
};

// In design points.
struct SScissorOp
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool scaledToFrameBuffer = false;
};

struct SVSyncOp
{
    bool enabled = false;
};

struct SChangeStateOp
{
    eChangeState state = CHANGE_STATE_DEPTH_TEST;
    uint32_t value = 0;
};

struct SAddShader
{
    SAddShader(const std::string& name_, const std::string& vertexSource_, const std::string& fragmentSource_)
        : name(name_), vertexSource(vertexSource_), fragmentSource(fragmentSource_)
    {
    }

    std::string name;
    std::string vertexSource; // empty: both sources are read from files by name
    std::string fragmentSource;
};

struct SShaderParameterOp
{
    size_t shaderId = 0;
    std::string name;     // empty when the hash is given
    size_t nameHash = 0;  // 0 when the name is given
    void* data = nullptr; // from malloc; the render thread releases it with free
    uint32_t size = 0;    // bytes
    uint32_t offset = 0;  // byte offset into the parameter's value
};

struct SCameraOp
{
    RectStruct rect;
    bool reset = false;
};

struct SFrameBufferOp
{
    std::string name; // empty selects the window again
    CVec2 offset;
    float scale = 1.0f;
    bool clear = false;
};

struct SCreateBufferOp
{
    uint32_t* target = nullptr; // holds the old buffer name, receives the new one
    uint32_t id = 0;
    bool create = false;
};

struct SBindBufferOp
{
    eBufferTarget target = BUFFER_TARGET_VERTEX;
    uint32_t id = 0;
};

struct SBufferDataOp
{
    uint32_t id = 0; // the caller's request id, reported back in events
    eBufferTarget target = BUFFER_TARGET_VERTEX;
    uint32_t size = 0;
    const void* data = nullptr; // kept by the caller until the render thread has used it
    eDataUsage usage = DATA_USAGE_STATIC_DRAW;
    CEventManager* events = nullptr;
};

struct SDrawIndexedOp
{
    eRenderPrimitive primitive = PRIMITIVE_TRIANGLES;
    const SVertexElement* format = nullptr;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint64_t count = 0;           // indices
    const void* offset = nullptr; // byte offset into the index buffer
};

// Releases what the operation owns: its payload and, for a shader parameter, the data block.
// A batch belongs to the render queue and is left alone; so is an unknown type's payload.
void DeleteRenderOperationPayload(const SRenderOperation& operation);
