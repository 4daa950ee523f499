#pragma once

#include <cstdint>

namespace NGuild
{
// The clan settings of the server settings; process-wide, at these values until they arrive.
struct SSettings
{
    // Whether clans may be opened.
    static inline bool bEnabled = false;
    // The war-chest spend (US cents) at which a player becomes a hero of the week.
    static inline uint64_t uiUSCentToMultiplier = 0;
};
} // namespace NGuild
