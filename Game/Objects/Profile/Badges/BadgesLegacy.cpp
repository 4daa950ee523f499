#include "Game/Objects/Profile/Badges/BadgesLegacy.h"

#include <utility>

#include "Game/Objects/Profile/PlayerStatsFlags.h"

namespace
{
std::map<uint64_t, std::string>& ModernBadgeIDs()
{
    static std::map<uint64_t, std::string> ids;
    return ids;
}

// Whether the id is one of the per-country ids.
bool IsRegionalBadgeID(uint64_t legacyID)
{
    const uint64_t countries = NPlayerStats::GetFlagSpriteMap().size();
    return legacyID > NBadgesLegacy::kUnknownCountryBadgeID &&
           legacyID <= NBadgesLegacy::kUnknownCountryBadgeID + NBadgesLegacy::kRegionalBandCount * countries;
}
} // namespace

namespace NBadgesLegacy
{
std::string GetCountryCodeFromLocalBadgeID(uint64_t legacyID)
{
    if (!IsRegionalBadgeID(legacyID))
        return std::string();
    const uint64_t index = (legacyID - kUnknownCountryBadgeID - 1) % NPlayerStats::GetFlagSpriteMap().size();
    for (const auto& [code, row] : NPlayerStats::GetFlagSpriteMap())
    {
        if (row.index >= 0 && static_cast<uint64_t>(row.index) == index)
            return code;
    }
    return std::string();
}

uint64_t GetGenericLocalBadgeID(uint64_t legacyID)
{
    if (!IsRegionalBadgeID(legacyID))
        return legacyID;
    return kFirstRegionalBadgeType + (legacyID - kUnknownCountryBadgeID - 1) / NPlayerStats::GetFlagSpriteMap().size();
}

std::string LegacyBadgeIDToModernBadgeID(uint64_t legacyID)
{
    const auto found = ModernBadgeIDs().find(legacyID);
    return found == ModernBadgeIDs().end() ? std::string() : found->second;
}

void SetModernBadgeIDs(std::map<uint64_t, std::string> ids)
{
    ModernBadgeIDs() = std::move(ids);
}
} // namespace NBadgesLegacy
