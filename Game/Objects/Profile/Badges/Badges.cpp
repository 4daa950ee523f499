#include "Game/Objects/Profile/Badges/Badges.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Badges/BadgeType.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"

namespace NBadges
{
const char* const LABEL_FONT = "vudadure_20";

const char* const gBadgeDisplaySpriteSheet[kBadgeDisplayTypeCount] = {"reward_badges", "reward_badges", "reward_badges",
                                                                      "large_badges"};
const char* const gBadgeDisplayFormat[kBadgeDisplayTypeCount] = {"badge_%s", "badge_tiny_%s", "badge_small_%s",
                                                                 "badge_large_%s"};
const char* const gLocalBadgeCompoundDisplayFormat[kBadgeDisplayTypeCount] = {"%s.json", "%s_tiny.json",
                                                                              "%s_small.json", "%s_large.json"};
const float gBadgeDisplayCounterOffset[kBadgeDisplayTypeCount][2] = {
    {10.0f, 10.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

namespace
{
const char* const kLeaderboardLayouts = "Assets/JSON/UILayout/Leaderboards/";
const char* const kOpenBadgeLayouts = "Assets/JSON/UILayout/BR Open/Badges/";
const char* const kCountFont = "vudadure_24_black_stroke";

// The format with one string put in; the formats here are our own, each with one or two "%s".
std::string Format(const char* format, const std::string& first, const std::string& second = std::string())
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, first.c_str(), second.c_str());
    return buffer;
}

bool HoldsLocal(const std::string& badgeID)
{
    return badgeID.find("local") != std::string::npos;
}

// The first country code, in code order, that the id holds anywhere.
std::string FirstCountryCodeIn(const std::string& badgeID)
{
    for (const auto& [code, flag] : NPlayerStats::GetFlagSpriteMap())
    {
        if (badgeID.find(code) != std::string::npos)
            return code;
    }
    return std::string();
}

// Deletes a node with the children it was given.
void DeleteNode(CBasePositionableObject* node)
{
    node->DeleteChildren();
    delete node;
}

int32_t CheckedDisplayType(int32_t displayType)
{
    return displayType >= 0 && displayType < kBadgeDisplayTypeCount ? displayType : BADGE_DISPLAY_NORMAL;
}

CCompoundSprite* AddCompound(CBasePositionableObject* root, SCompoundSprite* layout)
{
    auto* compound = new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr);
    compound->SetParent(root);
    return compound;
}
} // namespace

bool IsLocalBadge(const std::string& badgeID)
{
    return HoldsLocal(badgeID) && !FirstCountryCodeIn(badgeID).empty();
}

bool IsGenericLocalBadge(const std::string& badgeID)
{
    return HoldsLocal(badgeID) && FirstCountryCodeIn(badgeID).empty();
}

std::string GetGenericLocalBadgeID(const std::string& badgeID)
{
    // A regional id ends in "_" and its code; "local" and a code already make it longer than that.
    if (!IsLocalBadge(badgeID) || badgeID.size() < 3)
        return badgeID;
    return badgeID.substr(0, badgeID.size() - 3);
}

std::string GetCountryCodeFromLocalBadgeID(const std::string& badgeID)
{
    return HoldsLocal(badgeID) ? FirstCountryCodeIn(badgeID) : std::string();
}

std::string GetBadgeIDString(const std::string& badgeID, const CGameSystemPointers* pointers)
{
    BR_ASSERT(!badgeID.empty(), "Empty badge ID, not a valid ID string");
    if (badgeID.empty() || !IsValidBadgeID(badgeID, pointers))
        return std::string();
    return IsLocalBadge(badgeID) ? GetGenericLocalBadgeID(badgeID) : badgeID;
}

SBadgeWinData GetHighestBadge(std::vector<SBadgeWinData> badges)
{
    if (badges.empty())
        return SBadgeWinData();
    const auto better = [](const SBadgeWinData& a, const SBadgeWinData& b)
    {
        const int32_t typeA = GetBadgeType(a);
        const int32_t typeB = GetBadgeType(b);
        if (typeA != typeB)
            return typeA > typeB;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.score != b.score)
            return a.score > b.score;
        return a.count > b.count;
    };
    return *std::min_element(badges.begin(), badges.end(), better);
}

std::string GetBadgeInfoTextLocID(const std::string& badgeID, const std::string& kind)
{
    if (badgeID.empty())
        return Format("LOC_BADGE_%s_NONE", kind);
    return Format("LOC_BADGE_%s_%s", kind, GetGenericLocalBadgeID(badgeID));
}

float GetOpenBadgeScale(int32_t displayType)
{
    static const float scales[kBadgeDisplayTypeCount] = {0.75f, 0.2f, 0.41f, 1.0f};
    return displayType >= 0 && displayType < kBadgeDisplayTypeCount ? scales[displayType] : 1.0f;
}

std::string GetBadgeTexture(int32_t displayType)
{
    return gBadgeDisplaySpriteSheet[CheckedDisplayType(displayType)];
}

SSpriteInfo* GetBadgeSpriteInfo(const SBadgeWinData& badge, CTextureManager* textures,
                                const CGameSystemPointers* /*pointers*/, int32_t displayType)
{
    if (!BR_ASSERT(displayType >= 0 && displayType < kBadgeDisplayTypeCount,
                   "Invalid eBadgeDisplayType passed to GetBadgeSpriteInfo"))
        displayType = BADGE_DISPLAY_NORMAL;
    if (!BR_ASSERT(!IsLocalBadge(badge.id) && !IsGenericLocalBadge(badge.id),
                   "Invalid (local) eBadgeID passed to GetBadgeSpriteInfo"))
        return nullptr;
    if (!textures)
        return nullptr;
    return textures->GetSpriteInfoPtr(gBadgeDisplaySpriteSheet[displayType],
                                      Format(gBadgeDisplayFormat[displayType], badge.id));
}

CBasePositionableObject* GetBadgeDisplayObj(SBadgeWinData badge, CGameSystemPointers* pointers,
                                            std::shared_ptr<CFont> font, int32_t displayType, uint64_t count,
                                            const std::string& fallbackCountryCode, bool animated)
{
    // 1. A badge without an id cannot be drawn.
    if (!BR_ASSERT(!badge.id.empty(), "Can't display badge with no badge ID"))
        return nullptr;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    if (!textures)
        return nullptr;
    const int32_t sizeType = CheckedDisplayType(displayType);

    // 2. The type the record names, else the one whose award list knows the id.
    int32_t type = GetBadgeType(badge);
    if (type == -1)
    {
        LOG_ERROR("Having to fix badge type for display, probably an old profile");
        type = GetBadgeType(badge.id, pointers);
        badge.type = BadgeType::FlagToString(type);
        if (type == -1)
            return nullptr;
    }

    // 3. The root everything hangs from.
    auto* root = new CBasePositionableObject();

    // 4. An open tournament badge is its own layout.
    if (type == BadgeType::BR_OPEN)
    {
        const std::string file = Format(animated ? "%s-%s_anim.json" : "%s-%s.json", badge.id, badge.type);
        SCompoundSprite* layout = textures->LoadCompound(kOpenBadgeLayouts, file, false);
        if (!layout)
        {
            DeleteNode(root);
            return nullptr;
        }
        AddCompound(root, layout)->SetScale(GetOpenBadgeScale(displayType), GetOpenBadgeScale(displayType));
    }
    // 5. A ladder badge with a rank shows the rank on its layout, and never a count.
    else if (type == BadgeType::LADDER_RATING && badge.rank >= 0 &&
             (displayType == BADGE_DISPLAY_NORMAL || displayType == BADGE_DISPLAY_LARGE))
    {
        SCompoundSprite* layout = textures->LoadCompound(
            kLeaderboardLayouts, Format(gLocalBadgeCompoundDisplayFormat[sizeType], badge.id), true);
        if (!layout)
        {
            DeleteNode(root);
            return nullptr;
        }
        AddCompound(root, layout);
        auto* rank = new CValueDisplay(badge.rank + 1, std::move(font), pointers, SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_GROUPED, "", "", false);
        const bool large = sizeType == BADGE_DISPLAY_LARGE;
        rank->SetY(large ? 21.0f : 13.0f);
        const float scale = large ? 1.0f : 0.75f;
        rank->SetScale(scale, scale);
        rank->SetParent(root);
        return root;
    }
    // 6. A region badge is its band's layout with the country's flag on part 1.
    else if (type == BadgeType::REGION)
    {
        const std::string generic = GetGenericLocalBadgeID(badge.id) + "_flag";
        SCompoundSprite* layout = textures->LoadCompound(
            kLeaderboardLayouts, Format(gLocalBadgeCompoundDisplayFormat[sizeType], generic), true);
        if (!layout)
        {
            DeleteNode(root);
            return nullptr;
        }
        CCompoundSprite* compound = AddCompound(root, layout);
        const std::string code = badge.cc.empty() ? fallbackCountryCode : badge.cc;
        const std::string flagName = code.empty() ? std::string() : NPlayerStats::GetFlagName(code);
        CSprite* flag = compound->GetSpriteByID(1);
        // A layout without a flag part (or one that did not load) shows no region.
        if (flagName.empty() || !flag)
        {
            DeleteNode(root);
            return nullptr;
        }
        flag->SetTexture(textures->GetSpriteInfoPtr(NPlayerStats::GetFlagTexture(), "flag_" + flagName), true);
        if (flag->IsStatic())
            flag->SetStatic();
    }
    // 7. Every other badge is one sprite of its sheet.
    else
    {
        SSpriteInfo* sprite = GetBadgeSpriteInfo(badge, textures, pointers, displayType);
        if (!sprite)
        {
            DeleteNode(root);
            return nullptr;
        }
        (new CSprite(CVec2(0.0f, 0.0f), sprite, false))->SetParent(root);
    }

    // 8. The count label of a badge won more than once.
    if (count > 1)
    {
        std::shared_ptr<CFont> countFont =
            pointers->m_pFontManager ? pointers->m_pFontManager->GetFont(kCountFont) : nullptr;
        auto* label = new CValueDisplay(static_cast<long long>(std::min<uint64_t>(count, INT64_MAX)), countFont,
                                        pointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                        CValueDisplay::VALUE_DISPLAY_PLAIN, "x", "", false);
        label->SetXY(gBadgeDisplayCounterOffset[sizeType][0], gBadgeDisplayCounterOffset[sizeType][1]);
        label->SetPrefixString("x", true);
        label->SetParent(root);
    }

    // 9. The finished badge.
    return root;
}
} // namespace NBadges
