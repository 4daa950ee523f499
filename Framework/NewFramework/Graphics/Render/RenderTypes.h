#pragma once

#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include <cstdint>

// The engine's own names for graphics state. Only the OpenGL render layer turns them into
// OpenGL values, so nothing else needs the OpenGL headers.

// How a batch is drawn; the render manager picks it from the kind of scene object.
enum eRenderMode : uint32_t
{
    RENDER_MODE_TEXTURED = 0,
    RENDER_MODE_COLOURED = 1,
    RENDER_MODE_DEBUG_LINES = 2,
    RENDER_MODE_DEBUG_LINE_STRIP = 3,
    RENDER_MODE_DEBUG_POINTS = 4,
    RENDER_MODE_DEBUG_CIRCLE = 5,
    RENDER_MODE_DEBUG_BOX = 6,
    RENDER_MODE_3D = 7,     // drawn with the batch's own transform
    RENDER_MODE_VBO = 8,    // drawn from buffer objects
    RENDER_MODE_UNKNOWN = 9 // an unknown object kind; the render layer refuses it
};

enum eRenderPrimitive : uint32_t
{
    PRIMITIVE_TRIANGLES = 0,
    PRIMITIVE_TRIANGLE_STRIP = 1,
    PRIMITIVE_TRIANGLE_FAN = 2,
    PRIMITIVE_LINES = 3,
    PRIMITIVE_LINE_STRIP = 4,
    PRIMITIVE_LINE_LOOP = 5,
    PRIMITIVE_POINTS = 6
};

// The type of one component of a vertex attribute.
enum eComponentType : uint32_t
{
    COMPONENT_BYTE = 0,
    COMPONENT_UNSIGNED_BYTE = 1,
    COMPONENT_SHORT = 2,
    COMPONENT_UNSIGNED_SHORT = 3,
    COMPONENT_INT = 4,
    COMPONENT_UNSIGNED_INT = 5,
    COMPONENT_FLOAT = 6
};

enum eBufferTarget : uint32_t
{
    BUFFER_TARGET_VERTEX = 0,
    BUFFER_TARGET_INDEX = 1
};

enum eDataUsage : uint32_t
{
    DATA_USAGE_STREAM_DRAW = 0,
    DATA_USAGE_STATIC_DRAW = 3,
    DATA_USAGE_DYNAMIC_DRAW = 6
};

enum eCullFaceMode : uint32_t
{
    CULL_FACE_FRONT = 1,
    CULL_FACE_BACK = 2,
    CULL_FACE_FRONT_AND_BACK = 3
};

enum ePixelDataFormat : uint32_t
{
    PIXEL_FORMAT_ALPHA = 0,
    PIXEL_FORMAT_RGB = 1,
    PIXEL_FORMAT_RGBA = 2,
    PIXEL_FORMAT_LUMINANCE = 3,
    PIXEL_FORMAT_LUMINANCE_ALPHA = 4
};

enum ePixelDataType : uint32_t
{
    PIXEL_TYPE_UNSIGNED_BYTE = 0,
    PIXEL_TYPE_UNSIGNED_SHORT_565 = 1,
    PIXEL_TYPE_UNSIGNED_SHORT_4444 = 2,
    PIXEL_TYPE_UNSIGNED_SHORT_5551 = 3
};

enum eBlendEquation : uint32_t
{
    BLEND_EQUATION_ADD = 0,
    BLEND_EQUATION_SUBTRACT = 1,
    BLEND_EQUATION_REVERSE_SUBTRACT = 2
};

// Blend factors, one bit each.
enum eBlendFunc : uint32_t
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRC_COLOUR = 4,
    BLEND_ONE_MINUS_SRC_COLOUR = 8,
    BLEND_DST_COLOUR = 16,
    BLEND_ONE_MINUS_DST_COLOUR = 32,
    BLEND_SRC_ALPHA = 64,
    BLEND_ONE_MINUS_SRC_ALPHA = 128,
    BLEND_DST_ALPHA = 256,
    BLEND_ONE_MINUS_DST_ALPHA = 512,
    BLEND_SRC_ALPHA_SATURATE = 1024,
    BLEND_CONSTANT_COLOUR = 2048,
    BLEND_ONE_MINUS_CONSTANT_COLOUR = 4096,
    BLEND_CONSTANT_ALPHA = 8192,
    BLEND_ONE_MINUS_CONSTANT_ALPHA = 16384
};

// The line modes of debug shapes.
enum eDebugRenderType : uint32_t
{
    DEBUG_RENDER_TRIANGLE_FAN = 0,
    DEBUG_RENDER_TRIANGLES = 1,
    DEBUG_RENDER_LINES = 2,
    DEBUG_RENDER_LINE_STRIP = 3,
    DEBUG_RENDER_POINTS = 4
};

// The render states that a state-change operation sets; the value's encoding per state is the
// render layer's (see GLRenderLayer::ChangeState).
enum eChangeState : uint32_t
{
    CHANGE_STATE_DEPTH_TEST = 1,
    CHANGE_STATE_DEPTH_FUNC = 2,
    CHANGE_STATE_CULL_ENABLED = 3,
    CHANGE_STATE_CULL_FACE = 4,
    CHANGE_STATE_BLEND_ENABLED = 5,
    CHANGE_STATE_BLEND_FUNC = 6,
    CHANGE_STATE_BLEND_EQUATION = 7,
    CHANGE_STATE_COLOUR_MASK = 8,
    CHANGE_STATE_DEPTH_WRITE = 9,
    CHANGE_STATE_POLYGON_OFFSET = 10,
    CHANGE_STATE_POLYGON_OFFSET_FACTOR = 11,
    CHANGE_STATE_POLYGON_OFFSET_UNITS = 12,
    CHANGE_STATE_CLEAR = 14,
    CHANGE_STATE_STENCIL_TEST = 15,
    CHANGE_STATE_STENCIL_FUNC = 16,
    CHANGE_STATE_STENCIL_MASK = 17,
    CHANGE_STATE_STENCIL_OP = 18
};

// The buffers a clear state change clears, one bit each.
enum eClearBufferBit : uint32_t
{
    CLEAR_DEPTH = 1,
    CLEAR_STENCIL = 2,
    CLEAR_COLOUR = 4
};

// Cameras take a RectStruct in design points, the viewport operation in window pixels.
