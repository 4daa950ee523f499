#pragma once

#include <cstdint>
#include <map>
#include <string>

class CBasePositionableObject;
class CGameSystemPointers;
class CTextureManager;
struct SSpriteInfo;

// The numeric badge ids of older profiles and their conversion to current string ids. With N the
// size of the flag table: 0 to 7 are the global badges, 8 counts them, 9 to 11 are the generic
// regional gold, silver and bronze, 12 is no badge, and 13 + N * band + country index are the
// country badges up to 3N + 12.
namespace NBadgesLegacy
{
enum eBadgeID : int
{
    BADGE_BLACK_DIAMOND = 0,
    BADGE_NUM = 8,
    BADGE_LOCAL_GOLD = 9,
    BADGE_LOCAL_SILVER = 10,
    BADGE_LOCAL_BRONZE = 11,
    BADGE_NONE = 12,
    BADGE_FIRST_COUNTRY = 13,
};

// --- Kinds of id ---
bool IsGlobalBadge(int id);
bool IsGenericLocalBadge(int id);
bool IsLocalBadge(int id);
bool IsValidBadgeID(int id);
// The last country badge: 3N + 12.
int GetMaxLocalBadgeID();

// --- Conversion ---
// The band (9, 10 or 11) of a country badge; any other id unchanged.
int GetGenericLocalBadgeID(int id);
// The country code of a country badge; "" for any other id.
std::string GetCountryCodeFromLocalBadgeID(int id);
// The country badge of a band and country; a band outside 9 to 11 unchanged, an unknown country 12.
int GetLocalBadgeID(int generic, const std::string& code);
// The id of a badge name (gold, local_silver_US); 12 when no badge has that name.
int GetBadgeIDFromName(const std::string& name);
// The current id of a legacy id ("gold", "local_silver", "local_silver_US"); "" for no badge.
std::string LegacyBadgeIDToModernBadgeID(int id);
std::string GetBadgeIDString(int id);
// The best badge held: the smallest id that is not 12, else 12.
int GetHighestBadge(const std::map<uint64_t, uint64_t>& badges);

// --- Texts and drawing ---
std::string GetBadgeTexture(int displayType);
std::string GetBadgeInfoTextLocID(int id, const std::string& kind);
// The sheet sprite of a global badge; null for any other id.
SSpriteInfo* GetBadgeSpriteInfo(int id, CTextureManager* textures, int displayType);
// A new node, owned by the caller, drawing the badge with its count; null for an invalid id.
CBasePositionableObject* GetBadgeDisplayObj(int id, CGameSystemPointers* pointers, int displayType, uint64_t count,
                                            const std::string& countryCode);
} // namespace NBadgesLegacy
