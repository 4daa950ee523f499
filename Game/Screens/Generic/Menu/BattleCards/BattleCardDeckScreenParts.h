#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Game/Factories/BattleCardDataList.h"

// The deck editor's fixed tables and small helpers, shared by its source files.
namespace BattleCardDeckScreenParts
{
inline constexpr const char* kLabelFont = "vudadure_20_black_stroke";
inline constexpr int kSortCount = 7;

// A filter button: the feature it filters by and its sprite pattern ("%s" is "on" or "off").
struct SFilterRow
{
    const char* name;
    uint64_t feature;
    const char* sprite;
};
inline constexpr std::array<SFilterRow, 5> kFilterRows = {{
    {"PopLead", eBattleCardFeature_PopLead, "lead_toggle_%s"},
    {"PopCamo", eBattleCardFeature_PopCamo, "camo_toggle_%s"},
    {"PopRegen", eBattleCardFeature_PopRegen, "regen_toggle_%s"},
    {"PopBlack", eBattleCardFeature_PopBlack, "black_toggle_%s"},
    {"PopDIVU", eBattleCardFeature_PopDIVU, "divu_toggle_%s"},
}};

inline const SFilterRow* FindFilterRow(const std::string& name)
{
    for (const SFilterRow& row : kFilterRows)
    {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

// The name the sort control shows for an order.
inline std::string SortName(eBattleCardSortingMethod method)
{
    static const char* const kNames[kSortCount] = {"TOWER TYPE", "QUIB TYPE",  "TOWER COST", "QUIB COST",
                                                   "TOWER TIER", "CARD OWNED", "POWER TYPE"};
    const int index = static_cast<int>(method);
    return index >= 0 && index < kSortCount ? kNames[index] : "";
}

// The whole window in layout units.
inline float FullWidth()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int full = display->fullWidth.load();
    return static_cast<float>(full > 0 ? full : display->screenWidth.load());
}

inline float FullHeight()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int full = display->fullHeight.load();
    return static_cast<float>(full > 0 ? full : display->screenHeight.load());
}

// Where the "Towers" button sits, kept for a resize.
inline AnchoredPosition& TowersAnchor()
{
    static AnchoredPosition anchor;
    return anchor;
}
} // namespace BattleCardDeckScreenParts
