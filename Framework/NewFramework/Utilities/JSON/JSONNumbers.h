#pragma once

#include <cmath>
#include <limits>

// A read double narrowed to float. Outside float's range it becomes the infinity that IEEE
// narrowing gives, without the conversion C++ leaves undefined.
inline float NarrowJSONReal(double value)
{
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
