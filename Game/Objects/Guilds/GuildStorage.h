#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Guilds/GuildStructs.h"

namespace NGuild
{
// What the running program remembers of clans: the last top-clans list with its age, and the
// server times of the player's last join and creation. Never saved; main thread only.
struct SStorage
{
    static inline std::vector<SGuildInfo> TopGuilds;
    static inline uint64_t uiTopGuildsLastUpdatedMS = 0;
    static inline uint64_t uiTopGuildsUpdateMS = 300000;
    static inline uint64_t uiLastJoinMS = 0;
    static inline uint64_t uiLastCreateMS = 0;

    // True once the stored list is older than its validity (still valid at exactly the limit).
    static bool TopGuildsInvalid(uint64_t now) { return uiTopGuildsLastUpdatedMS + uiTopGuildsUpdateMS < now; }
    static void UpdateTopGuilds(std::vector<SGuildInfo> list, uint64_t now)
    {
        TopGuilds = std::move(list);
        uiTopGuildsLastUpdatedMS = now;
    }
    // The start values again; tests call it.
    static void ResetToDefaults()
    {
        TopGuilds.clear();
        uiTopGuildsLastUpdatedMS = 0;
        uiTopGuildsUpdateMS = 300000;
        uiLastJoinMS = 0;
        uiLastCreateMS = 0;
    }
};
} // namespace NGuild
