#pragma once

#include <cstdint>

// The engine's own names for graphics state. Only the OpenGL render layer turns them into
// OpenGL values, so nothing else needs the OpenGL headers.

// The line modes of debug shapes.
enum eDebugRenderType : uint32_t
{
    DEBUG_RENDER_TRIANGLE_FAN = 0,
    DEBUG_RENDER_TRIANGLES = 1,
    DEBUG_RENDER_LINES = 2,
    DEBUG_RENDER_LINE_STRIP = 3,
    DEBUG_RENDER_POINTS = 4
};
