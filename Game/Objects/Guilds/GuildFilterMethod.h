#pragma once

#include <cstdint>
#include <string>

namespace NGuild
{
// How the clan list picks its clans. OPEN, FILTERED and OPEN_OR_FILTERED are also the status
// masks the clan search takes (the EStatus bits 1, 2 and 3).
struct EFilterMethod
{
    enum Enum : int32_t
    {
        NONE = -1,
        TOP_GUILDS = 0,
        OPEN = 1,
        FILTERED = 2,
        OPEN_OR_FILTERED = 3, // a name search only; never the list's own filter
    };

    // "Top Clans", "Open", "Apply"; "" for every other value.
    static std::string GetString(int32_t value);
    // The sort button's order: 0 → 1 → 2 → 0.
    static int32_t Next(int32_t value) { return value < 2 ? value + 1 : value - 2; }
};
} // namespace NGuild
