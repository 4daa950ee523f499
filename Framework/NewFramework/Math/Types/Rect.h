#pragma once

// A rectangle in design points: top-left corner and size.
struct SRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
