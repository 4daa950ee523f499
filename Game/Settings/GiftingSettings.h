#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;

namespace Gifting
{
// The tuning of gifts, from the server settings' block "gifting_settings". Main thread only.
struct Settings
{
    // Grant a gift whose stored identifier is not its digest. Off: a gift edited in the profile
    // file is not granted.
    static inline bool bAllowInvalidGifts = false;
    static inline bool bSettingsInitialised = false;
    // The account under which the services themselves post gifts; a gift message from anyone else
    // is ignored, since any player can post to a channel of its own.
    static inline std::string sSystemSender = "SYSTEM";
    // The two words around the gift text that the digest is taken over. The digest only shows
    // that a stored gift was edited by hand; it is no secret.
    static inline uint32_t uDigestPrefix = 0x6b657368u;
    static inline uint32_t uDigestSuffix = 0x35676674u;
    // The most any one reward of a gift message may grant; a larger amount is refused.
    static constexpr int64_t kMaxRewardAmount = 1000000;

    // The last block read.
    static inline CSettingsBlock block;

    // Reads "allow_invalid" (a missing key keeps the value); true when the value changed. A value
    // of the wrong kind is logged and changes nothing.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // Back to the defaults; tests call it.
    static void ResetToDefaults();
};
} // namespace Gifting
