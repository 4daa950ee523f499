#pragma once

#include <cstdint>

// The daily prize wheel's settings, from the server settings' "DailySpinner" block; all 0 (the
// wheel off) until then. The profile's allowances and the wheel's popup read them.
struct SDailySpinSettings
{
    static inline uint64_t SpinResetDuration = 0;        // ms between free spins; 0: no free spins
    static inline uint64_t MaxAdTokens = 0;              // most advertisement tokens held
    static inline uint64_t SpinAdTokenResetDuration = 0; // ms per token; 0: no tokens accrue
    static inline uint64_t AdHurryMS = 0;                // how much earlier an advertisement brings a spin
    static inline bool Enabled = false;

    // Back to the values before any settings arrived; tests call it.
    static void Reset()
    {
        SpinResetDuration = 0;
        MaxAdTokens = 0;
        SpinAdTokenResetDuration = 0;
        AdHurryMS = 0;
        Enabled = false;
    }
};
