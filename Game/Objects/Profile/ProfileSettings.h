#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

class CGameSystemPointers;

namespace NProfile
{
// How the game treats the local profile and the online account, from the server settings'
// "settings"."profile" object. Program-wide values with built-in defaults; main thread only.
struct SSettings
{
    static inline bool bResetAlienProfile = true;                // "reset_alien_profile"
    static inline bool bAttemptCreateAccount = true;             // "attempt_create_account"
    static inline bool bBlockInputWhileUploadingProfile = false; // "block_while_uploading"
    static inline int32_t iMaxUploadRetries = 0;                 // "max_upload_retries"; -1 without limit
    static inline bool bShowHelpOnFailure = false;               // "show_help_on_failure"

    // Reads the keys that are present; true when a value changed. A mistyped key stops the read
    // there (logged), keeps what was read before it and answers false.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // The built-in defaults again; tests call it.
    static void ResetToDefaults();
};

// Failed profile uploads under the input block since the player last chose to retry.
struct SSession
{
    static inline int32_t iProfileUploadAttempts = 0;
};
} // namespace NProfile
