#pragma once

#include <type_traits>

// The profile's counter arithmetic: additions never wrap and subtractions stop at 0.
namespace ProfileCounters
{
// Adds the amount when the sum is greater than the value; an amount of 0, or one that would wrap
// past the largest value, leaves it. Whether the value changed.
template <typename T> bool GuardedAdd(T& value, T amount)
{
    static_assert(std::is_unsigned_v<T>);
    const T sum = static_cast<T>(value + amount);
    if (sum <= value)
        return false;
    value = sum;
    return true;
}

// Subtracts the amount, or leaves 0 when the amount is greater than the value.
template <typename T> void ClampedSubtract(T& value, T amount)
{
    static_assert(std::is_unsigned_v<T>);
    value = amount > value ? T(0) : static_cast<T>(value - amount);
}
} // namespace ProfileCounters
