#pragma once

// Four floats: minimum x, maximum x, minimum y, maximum y — on the y-down screen the left, right,
// top and bottom edges. Hit tests, cameras, the viewport, sprite insets and button margins share it.
struct RectStruct
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};
