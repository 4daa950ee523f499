#pragma once

#include <cstdint>

// One wave of quibs: a round's or a sent one.
struct SWaveInfo
{
    uint32_t Type = 0; // one quib type bit
    bool IsCamo = false;
    bool IsRegen = false;
    uint32_t Count = 0;
    float StartTime = 0.0f; // seconds from the round's start to the first quib
    float Duration = 0.0f;  // seconds over which the quibs are spread
    bool IsSent = false;    // sent by a player: skips the side's spawn counter and adjustments
    bool IsSentToSelf = false;

    bool operator==(const SWaveInfo&) const = default;
};
