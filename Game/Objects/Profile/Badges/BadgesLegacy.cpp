#include "Game/Objects/Profile/Badges/BadgesLegacy.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"

namespace
{
const char* const gBadgeNames[12] = {"black_diamond", "red_diamond", "diamond",      "gold",
                                     "silvergold",    "silverx2",    "silverx1",     "bronzex1",
                                     "NUM",           "local_gold",  "local_silver", "local_bronze"};
const char* const gLocalBadgeNames[3] = {"local_gold_%s", "local_silver_%s", "local_bronze_%s"};
const char* const gLocalBadgeCompounds[3] = {"gold_flag", "silver_flag", "bronze_flag"};

int CountryCount()
{
    return static_cast<int>(NPlayerStats::GetFlagSpriteMap().size());
}

std::string FormatName(const char* format, const std::string& value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), format, value.c_str());
    return buffer;
}

// The code of the table entry with that index; "" when none has it.
std::string CodeOfIndex(int index)
{
    for (const auto& [code, flag] : NPlayerStats::GetFlagSpriteMap())
    {
        if (flag.index == index)
            return code;
    }
    return std::string();
}
} // namespace

namespace NBadgesLegacy
{
bool IsGlobalBadge(int id)
{
    return id >= 0 && id <= 7;
}

bool IsGenericLocalBadge(int id)
{
    return id >= BADGE_LOCAL_GOLD && id <= BADGE_LOCAL_BRONZE;
}

bool IsLocalBadge(int id)
{
    return id >= BADGE_FIRST_COUNTRY && id <= GetMaxLocalBadgeID();
}

bool IsValidBadgeID(int id)
{
    return IsGlobalBadge(id) || IsGenericLocalBadge(id) || IsLocalBadge(id);
}

int GetMaxLocalBadgeID()
{
    return 3 * CountryCount() + 12;
}

int GetGenericLocalBadgeID(int id)
{
    if (!IsLocalBadge(id))
        return id;
    return (id - BADGE_FIRST_COUNTRY) / CountryCount() + BADGE_LOCAL_GOLD;
}

std::string GetCountryCodeFromLocalBadgeID(int id)
{
    if (!IsLocalBadge(id))
        return std::string();
    return CodeOfIndex((id - BADGE_FIRST_COUNTRY) % CountryCount());
}

int GetLocalBadgeID(int generic, const std::string& code)
{
    if (!IsGenericLocalBadge(generic))
        return generic;
    const auto found = NPlayerStats::GetFlagSpriteMap().find(code);
    if (found == NPlayerStats::GetFlagSpriteMap().end())
        return BADGE_NONE;
    return BADGE_FIRST_COUNTRY + CountryCount() * (generic - BADGE_LOCAL_GOLD) + found->second.index;
}

int GetBadgeIDFromName(const std::string& name)
{
    // 1. The global and generic names.
    for (int id = 0; id <= BADGE_LOCAL_BRONZE; ++id)
    {
        if (id != BADGE_NUM && name == gBadgeNames[id])
            return id;
    }
    // 2. The country badges, country by country in code order.
    for (const auto& [code, flag] : NPlayerStats::GetFlagSpriteMap())
    {
        for (int band = 0; band < 3; ++band)
        {
            if (FormatName(gLocalBadgeNames[band], code) == name)
                return BADGE_FIRST_COUNTRY + CountryCount() * band + flag.index;
        }
    }
    // 3. No badge.
    return BADGE_NONE;
}

std::string LegacyBadgeIDToModernBadgeID(int id)
{
    if (IsGlobalBadge(id) || IsGenericLocalBadge(id))
        return gBadgeNames[id];
    if (IsLocalBadge(id))
    {
        const std::string code = GetCountryCodeFromLocalBadgeID(id);
        if (!code.empty())
            return FormatName(gLocalBadgeNames[GetGenericLocalBadgeID(id) - BADGE_LOCAL_GOLD], code);
    }
    return std::string();
}

std::string GetBadgeIDString(int id)
{
    return LegacyBadgeIDToModernBadgeID(id);
}

int GetHighestBadge(const std::map<uint64_t, uint64_t>& badges)
{
    // The map is ordered, so the first key that is a badge is the smallest.
    for (const auto& [id, count] : badges)
    {
        if (id != BADGE_NONE)
            return id > static_cast<uint64_t>(INT32_MAX) ? BADGE_NONE : static_cast<int>(id);
    }
    return BADGE_NONE;
}

std::string GetBadgeTexture(int displayType)
{
    return NBadges::GetBadgeTexture(displayType);
}

std::string GetBadgeInfoTextLocID(int id, const std::string& kind)
{
    const int generic = GetGenericLocalBadgeID(id);
    if (IsGlobalBadge(generic) || IsGenericLocalBadge(generic))
    {
        char buffer[256];
        std::snprintf(buffer, sizeof(buffer), "LOC_BADGE_%s_%s", kind.c_str(), gBadgeNames[generic]);
        return buffer;
    }
    return FormatName("LOC_BADGE_%s_NONE", kind);
}

SSpriteInfo* GetBadgeSpriteInfo(int id, CTextureManager* textures, int displayType)
{
    if (!BR_ASSERT(displayType >= 0 && displayType < NBadges::kBadgeDisplayTypeCount,
                   "Invalid eBadgeDisplayType passed to GetBadgeSpriteInfo"))
        displayType = NBadges::BADGE_DISPLAY_NORMAL;
    if (!BR_ASSERT(IsGlobalBadge(id), "Invalid (non-global) eBadgeID passed to GetBadgeSpriteInfo"))
        return nullptr;
    if (!textures)
        return nullptr;
    return textures->GetSpriteInfoPtr(NBadges::gBadgeDisplaySpriteSheet[displayType],
                                      FormatName(NBadges::gBadgeDisplayFormat[displayType], gBadgeNames[id]));
}

CBasePositionableObject* GetBadgeDisplayObj(int id, CGameSystemPointers* pointers, int displayType, uint64_t count,
                                            const std::string& countryCode)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    if (!IsValidBadgeID(id) || !textures)
        return nullptr;
    const int sizeType =
        displayType >= 0 && displayType < NBadges::kBadgeDisplayTypeCount ? displayType : NBadges::BADGE_DISPLAY_NORMAL;
    auto* root = new CBasePositionableObject();
    const auto fail = [root]() -> CBasePositionableObject*
    {
        root->DeleteChildren();
        delete root;
        return nullptr;
    };

    if (IsGlobalBadge(id))
    {
        SSpriteInfo* sprite = GetBadgeSpriteInfo(id, textures, displayType);
        if (!sprite)
            return fail();
        (new CSprite(CVec2(0.0f, 0.0f), sprite, false))->SetParent(root);
    }
    else
    {
        // A generic or country badge: its band's flag layout with the country's flag on part 1.
        const int generic = GetGenericLocalBadgeID(id);
        const std::string file = FormatName(NBadges::gLocalBadgeCompoundDisplayFormat[sizeType],
                                            gLocalBadgeCompounds[generic - BADGE_LOCAL_GOLD]);
        SCompoundSprite* layout = textures->LoadCompound("Assets/JSON/UILayout/Leaderboards/", file, true);
        if (!layout)
            return fail();
        auto* compound = new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr);
        compound->SetParent(root);
        const std::string code = IsLocalBadge(id) ? GetCountryCodeFromLocalBadgeID(id) : countryCode;
        const std::string flagName = NPlayerStats::GetFlagName(code);
        CSprite* flag = compound->GetSpriteByID(1);
        if (flagName.empty() || !flag)
            return fail();
        flag->SetTexture(textures->GetSpriteInfoPtr(NPlayerStats::GetFlagTexture(), "flag_" + flagName), true);
        if (flag->IsStatic())
            flag->SetStatic();
    }

    if (count > 1)
    {
        std::shared_ptr<CFont> font =
            pointers->m_pFontManager ? pointers->m_pFontManager->GetFont("vudadure_24_black_stroke") : nullptr;
        auto* label = new CValueDisplay(static_cast<long long>(std::min<uint64_t>(count, INT64_MAX)), font, pointers,
                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                        CValueDisplay::VALUE_DISPLAY_PLAIN, "x", "", false);
        label->SetXY(NBadges::gBadgeDisplayCounterOffset[sizeType][0],
                     NBadges::gBadgeDisplayCounterOffset[sizeType][1]);
        label->SetParent(root);
    }
    return root;
}
} // namespace NBadgesLegacy
