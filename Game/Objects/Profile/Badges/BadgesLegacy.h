#pragma once

#include <cstdint>
#include <map>
#include <string>

// The numeric badge ids of older profiles. Regional badges had one id per country and band: for
// the band types 9, 10 and 11 a country's id is 13 + (type - 9) * flag table size + the
// country's index in the flag table; 12 stands for a country outside the table.
namespace NBadgesLegacy
{
constexpr uint64_t kFirstRegionalBadgeType = 9;
constexpr uint64_t kRegionalBandCount = 3;
constexpr uint64_t kUnknownCountryBadgeID = 12;

// The country code of a regional badge id; empty for any other id.
std::string GetCountryCodeFromLocalBadgeID(uint64_t legacyID);
// The band type (9, 10 or 11) of a regional badge id; any other id unchanged.
uint64_t GetGenericLocalBadgeID(uint64_t legacyID);
// The current badge id of a generic legacy id; empty when it has none.
std::string LegacyBadgeIDToModernBadgeID(uint64_t legacyID);
// The table of current ids that the leaderboards fill; empty until they do.
void SetModernBadgeIDs(std::map<uint64_t, std::string> ids);
} // namespace NBadgesLegacy
