#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// A whole number of zero or more, however the value holds it: parsed text gives unsigned numbers,
// values built in code signed ones. Kept to source files: it brings the full JSON header.
inline bool IsNonNegativeInteger(const nlohmann::json& value)
{
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
}
