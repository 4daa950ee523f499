#pragma once

#include <cstdint>

class CVec2;

// Two signed 32-bit integers: pixel sizes and offsets.
class CVec2i
{
public:
    constexpr CVec2i() = default;
    constexpr CVec2i(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    // Each component truncated toward zero (out-of-range values saturate, NaN gives 0).
    explicit CVec2i(const CVec2& v);
    explicit CVec2i(const CVec2* v);

    bool operator==(const CVec2i& o) const = default;

    int32_t x = 0;
    int32_t y = 0;
};
