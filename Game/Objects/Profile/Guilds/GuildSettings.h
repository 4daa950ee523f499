#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace NGuild
{
// The clan settings, from the server settings' block "guildSettings". Main thread only.
struct SSettings
{
    // The hero spend, in US cents, that earns the clan's war-chest multiplier.
    static inline uint64_t uiUSCentToMultiplier = 300;
    // The medallions won that make one clan key; never 0 (a 0 from the server is refused).
    static inline uint64_t uiMedallionsPerKey = 100;
    // The last block read; the clan features read their other values from it.
    static inline CSettingsBlock block;

    // Keeps the block and reads "USCentToMultiplier" and "MedallionsPerKey" when present (a
    // mistyped value, or a key price of 0, is logged and ignored); true when the block differs
    // from the one kept before.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // The start values again; tests call it.
    static void ResetToDefaults();
};
} // namespace NGuild
