#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace MatchmakingBuckets
{
// How a quick match's buckets are cut and widened: the search's time frame, the battle-score
// ranges, the win-rate divisions and the regions. Read from "bucket_expansion" of the matchmaking
// configuration.
class CExpansionSettings
{
public:
    CExpansionSettings();
    explicit CExpansionSettings(const nlohmann::json& configuration);

    // Reads "bucket_expansion" at the top level; absent keys and keys of the wrong kind change
    // nothing. Settings that cannot cut buckets (no bounds, no divisions) are refused with a log
    // and the earlier values kept.
    void LoadJSON(const nlohmann::json& configuration);
    void LoadDefaultRegions();

    // The last region equal to the text; -1 when none is.
    int GetIndexByRegion(const std::string& region) const;
    // The index brought into 0 … regions - 1 (so -1 is the last); -1 without regions.
    int GetSanitizedRegionIndex(int index) const;
    std::string GetRegionByIndex(int index) const;
    std::vector<std::string> GetRegionsInExpandOrder(int index) const;

    float m_MaxWaitTime = 0.0f;
    uint32_t m_NewbieThreshold = 0;
    uint32_t m_WinLossDivisions = 0;
    std::vector<uint32_t> m_BattleScoreBounds;
    bool m_bSegregateByRegions = false;
    std::vector<std::string> m_Regions;
    std::map<int, std::vector<int>> m_RegionExpandIndices;
};
} // namespace MatchmakingBuckets
