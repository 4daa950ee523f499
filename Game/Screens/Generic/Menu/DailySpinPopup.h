#pragma once

#include <cstdint>

// The daily prize wheel popup. Its settings come from the server settings' block "DailySpinner"
// and are process-wide; the wheel is disabled until settings arrive.
class DailySpinPopup
{
public:
    struct Settings
    {
        static inline uint64_t AdHurryMS = 0;
        static inline uint64_t MaxAdTokens = 0;
        static inline uint64_t SpinAdTokenResetDuration = 0; // ms per advertisement token
        static inline uint64_t SpinResetDuration = 0;        // ms between free spins
        static inline bool Enabled = false;

        // The start values again; tests call it.
        static void ResetToDefaults()
        {
            AdHurryMS = 0;
            MaxAdTokens = 0;
            SpinAdTokenResetDuration = 0;
            SpinResetDuration = 0;
            Enabled = false;
        }
    };
};
