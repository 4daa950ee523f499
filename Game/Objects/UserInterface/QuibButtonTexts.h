#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// The texts of a quib set's button: its cost and the income change a send gives.
namespace quib_button_texts
{
// Sets of quib types up to "Ceramic" may be sent again and again while their button is held.
constexpr uint32_t kLastRepeatableQuibType = 2048;

inline bool IsRepeatable(uint32_t quibType)
{
    return quibType <= kLastRepeatableQuibType;
}

// "$999" below a thousand, "$1.0K" from a thousand on; the cost is truncated first.
inline std::string FormatCost(float cost)
{
    const int whole = std::isfinite(cost) && std::fabs(cost) < 2.0e9f ? static_cast<int>(cost) : 0;
    char text[32];
    if (whole >= 1000)
        std::snprintf(text, sizeof(text), "$%.1fK", static_cast<double>(static_cast<float>(whole) / 1000.0f));
    else
        std::snprintf(text, sizeof(text), "$%d", whole);
    return text;
}

// "+$2", "-$0.5", "+$0": the sign, then the magnitude, whole when it is whole.
inline std::string FormatIncomeChange(float change)
{
    const char* sign = change >= 0.0f ? "+" : "-";
    const float magnitude = std::isfinite(change) ? std::fabs(change) : 0.0f;
    char text[32];
    if (magnitude < 2.0e9f && std::trunc(magnitude) == magnitude)
        std::snprintf(text, sizeof(text), "%s$%d", sign, static_cast<int>(magnitude));
    else
        std::snprintf(text, sizeof(text), "%s$%.1f", sign, static_cast<double>(magnitude));
    return text;
}
} // namespace quib_button_texts
