#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace NLadder
{
// The ladder settings, from the server settings' block "ladderSettings". Main thread only.
struct SSettings
{
    // The last block read; the ladder reads its seasons and values from it.
    static inline CSettingsBlock block;

    // Keeps the block; true when it differs from the one kept before.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // Brings the ladder's seasons up to date with the live events; true when they changed. No
    // season is built from the events yet, so nothing changes.
    static bool ProcessEvents(CGameSystemPointers* pointers);
    // Forgets the block; tests call it.
    static void ResetToDefaults() { block.Clear(); }
};
} // namespace NLadder
