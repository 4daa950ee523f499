#pragma once

#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"

// The window's OpenGL view as the render layer sees it: the context it draws with, the area of
// the window it draws into and how a frame is shown. The platform layer implements it; the
// render thread is its only caller once rendering has started.
class IOpenGLView
{
public:
    // Where the frame goes, in window pixels. The drawing area keeps the design aspect within its
    // limits; what is left of the window over it is black bars.
    struct SGeometry
    {
        int32_t originX = 0;    // left edge of the drawing area
        int32_t originY = 0;    // bottom edge of the drawing area (OpenGL counts from the bottom)
        uint32_t trueWidth = 0; // the drawing area's size
        uint32_t trueHeight = 0;
        CVec2 targetRes; // the design resolution
    };

    virtual ~IOpenGLView() = default;

    // Makes the view's context current on the calling thread; false, logged, on failure.
    virtual bool MakeContextCurrent() = 0;
    // Leaves the calling thread with no current context.
    virtual void ReleaseContext() = 0;
    // Held from the start of a frame's drawing to its presentation.
    virtual void LockContext() = 0;
    virtual void UnlockContext() = 0;
    // Presents the frame drawn so far.
    virtual void FlushDrawable() = 0;
    // 1 waits for the vertical blank at every presentation, 0 does not.
    virtual void SetSwapInterval(int interval) = 0;
    virtual SGeometry GetGeometry() const = 0;
};
