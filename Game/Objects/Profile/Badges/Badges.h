#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

class CBasePositionableObject;
class CFont;
class CGameSystemPointers;
class CTextureManager;
struct SSpriteInfo;

// Badges by their string ids: regional ids, the highest badge of a list, text ids, sprites and the
// node every screen draws a badge with. Nothing here keeps state; the type look-ups are in
// BadgeType.h.
namespace NBadges
{
// The sizes a badge is drawn at.
enum eBadgeDisplayType : int32_t
{
    BADGE_DISPLAY_NORMAL = 0,
    BADGE_DISPLAY_TINY = 1,
    BADGE_DISPLAY_SMALL = 2,
    BADGE_DISPLAY_LARGE = 3,
};

constexpr int32_t kBadgeDisplayTypeCount = 4;

// The font screens label badges with.
extern const char* const LABEL_FONT;

// Per display type: the sheet, the sprite name format, the layout name format of compound badges
// and where the count label stands.
extern const char* const gBadgeDisplaySpriteSheet[kBadgeDisplayTypeCount];
extern const char* const gBadgeDisplayFormat[kBadgeDisplayTypeCount];
extern const char* const gLocalBadgeCompoundDisplayFormat[kBadgeDisplayTypeCount];
extern const float gBadgeDisplayCounterOffset[kBadgeDisplayTypeCount][2];

// --- Regional ids ---
// Whether the id holds "local" and one of the flag table's country codes (local_gold_US).
bool IsLocalBadge(const std::string& badgeID);
// Whether the id holds "local" and no country code (local_gold).
bool IsGenericLocalBadge(const std::string& badgeID);
// A regional id without its "_<code>" ending; any other id unchanged.
std::string GetGenericLocalBadgeID(const std::string& badgeID);
// The first country code, in code order, that the id holds when it is regional; "" otherwise.
std::string GetCountryCodeFromLocalBadgeID(const std::string& badgeID);
// The generic id of a valid badge; "" for an id no award list knows.
std::string GetBadgeIDString(const std::string& badgeID, const CGameSystemPointers* pointers);

// --- Ranking and texts ---
// The best badge: higher type, then lower rank, higher score, higher count. A default record for
// an empty list.
SBadgeWinData GetHighestBadge(std::vector<SBadgeWinData> badges);
// "LOC_BADGE_<kind>_<generic id>", or "LOC_BADGE_<kind>_NONE" for an empty id.
std::string GetBadgeInfoTextLocID(const std::string& badgeID, const std::string& kind);

// --- Drawing ---
// Where the scale of an open tournament badge's layout comes from.
float GetOpenBadgeScale(int32_t displayType);
// The sheet of the display type; the normal one for a type out of range.
std::string GetBadgeTexture(int32_t displayType);
// The sprite of a badge drawn from a sheet; null for regional ids, which are drawn from layouts.
SSpriteInfo* GetBadgeSpriteInfo(const SBadgeWinData& badge, CTextureManager* textures,
                                const CGameSystemPointers* pointers, int32_t displayType);
// A new node, owned by the caller, that draws the badge at the size with its count label, or
// null when the badge cannot be drawn. The font is used only for a ladder badge's rank.
CBasePositionableObject* GetBadgeDisplayObj(SBadgeWinData badge, CGameSystemPointers* pointers,
                                            std::shared_ptr<CFont> font, int32_t displayType, uint64_t count,
                                            const std::string& fallbackCountryCode, bool animated);
} // namespace NBadges
