#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CEventManager;
class CTexture;
class IRenderBatch;
struct SVertexElement;

// The kinds of render operation, numbered as the payloads below stand in SRenderOperation.
enum eRenderOperationType : uint32_t
{
    RENDER_OP_DRAW_BATCH = 0,
    RENDER_OP_BIND_TEXTURE = 1,
    RENDER_OP_BEGIN_SCISSOR = 2,
    RENDER_OP_END_SCISSOR = 3,
    RENDER_OP_RECREATE_BUFFERS = 4,
    RENDER_OP_RESIZE_VIEWPORT = 5,
    RENDER_OP_VSYNC = 6,
    RENDER_OP_CHANGE_STATE = 7,
    RENDER_OP_ADD_SHADER = 8,
    RENDER_OP_SET_SHADER = 9,
    RENDER_OP_SET_SHADER_PARAMETER = 10,
    RENDER_OP_SET_CAMERA = 11,
    RENDER_OP_SET_CAMERA_MATRIX = 12,
    RENDER_OP_PUSH_CAMERA_MATRIX = 13,
    RENDER_OP_POP_CAMERA_MATRIX = 14,
    RENDER_OP_SET_FRAME_BUFFER = 15,
    RENDER_OP_CREATE_BUFFER = 16,
    RENDER_OP_BIND_BUFFER = 17,
    RENDER_OP_BUFFER_DATA = 18,
    RENDER_OP_VBO_SETUP = 19,
    RENDER_OP_DRAW_INDEXED = 20
};

// A batch of the frame; the render queue owns it.
struct SDrawBatchOp
{
    IRenderBatch* batch = nullptr;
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

struct SEndScissorOp
{
};

struct SRecreateBuffersOp
{
};

// In window pixels.
struct SResizeViewportOp
{
    RectStruct rect;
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

struct SSetShaderOp
{
    size_t shaderId = 0;
};

struct SShaderParameterOp
{
    size_t shaderId = 0;
    std::string name;    // empty when the hash is given
    size_t nameHash = 0; // 0 when the name is given
    // The caller's block from malloc, released with free by the last copy, or values in the
    // frame's arena that nothing releases.
    std::shared_ptr<void> data;
    uint32_t size = 0;   // bytes
    uint32_t offset = 0; // byte offset into the parameter's value
};

struct SCameraOp
{
    RectStruct rect;
    bool reset = false;
};

struct SSetCameraMatrixOp
{
    CMatrix matrix;
};

struct SPushCameraMatrixOp
{
};

struct SPopCameraMatrixOp
{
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
    // Holds the old buffer name and receives the new one; null when a buffer is only destroyed,
    // which then names it by id.
    uint32_t* target = nullptr;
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

// Sets up a new buffer object and fills it, in one operation.
struct SVBOSetupOp : SBufferDataOp
{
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

// What an operation carries: one type per kind, in the order of eRenderOperationType, so the
// payload alone says what the operation is and the operation owns it by value.
using RenderOperationPayload =
    std::variant<SDrawBatchOp, SBindTextureOp, SScissorOp, SEndScissorOp, SRecreateBuffersOp, SResizeViewportOp,
                 SVSyncOp, SChangeStateOp, SAddShader, SSetShaderOp, SShaderParameterOp, SCameraOp, SSetCameraMatrixOp,
                 SPushCameraMatrixOp, SPopCameraMatrixOp, SFrameBufferOp, SCreateBufferOp, SBindBufferOp, SBufferDataOp,
                 SVBOSetupOp, SDrawIndexedOp>;

// One thing for the render thread to do.
struct SRenderOperation
{
    SRenderOperation() = default;
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, SRenderOperation>) SRenderOperation(T op) : payload(std::move(op)) {}

    eRenderOperationType Type() const { return static_cast<eRenderOperationType>(payload.index()); }
    // The payload when the operation is of that kind; null otherwise.
    template <typename T> const T* Get() const { return std::get_if<T>(&payload); }

    RenderOperationPayload payload;
};

// The payload's place in the variant is its kind's number.
template <eRenderOperationType Kind, typename Payload>
constexpr bool kRenderOperationPayloadIs =
    std::is_same_v<std::variant_alternative_t<Kind, RenderOperationPayload>, Payload>;
static_assert(std::variant_size_v<RenderOperationPayload> == RENDER_OP_DRAW_INDEXED + 1);
static_assert(kRenderOperationPayloadIs<RENDER_OP_DRAW_BATCH, SDrawBatchOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_BIND_TEXTURE, SBindTextureOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_BEGIN_SCISSOR, SScissorOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_END_SCISSOR, SEndScissorOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_RECREATE_BUFFERS, SRecreateBuffersOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_RESIZE_VIEWPORT, SResizeViewportOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_VSYNC, SVSyncOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_CHANGE_STATE, SChangeStateOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_ADD_SHADER, SAddShader>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_SET_SHADER, SSetShaderOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_SET_SHADER_PARAMETER, SShaderParameterOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_SET_CAMERA, SCameraOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_SET_CAMERA_MATRIX, SSetCameraMatrixOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_PUSH_CAMERA_MATRIX, SPushCameraMatrixOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_POP_CAMERA_MATRIX, SPopCameraMatrixOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_SET_FRAME_BUFFER, SFrameBufferOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_CREATE_BUFFER, SCreateBufferOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_BIND_BUFFER, SBindBufferOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_BUFFER_DATA, SBufferDataOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_VBO_SETUP, SVBOSetupOp>);
static_assert(kRenderOperationPayloadIs<RENDER_OP_DRAW_INDEXED, SDrawIndexedOp>);
