#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

namespace MatchmakingBuckets
{
CExpansionSettings::CExpansionSettings()
{
    LoadDefaultRegions();
}

CExpansionSettings::CExpansionSettings(const nlohmann::json& configuration) : CExpansionSettings()
{
    LoadJSON(configuration);
}

void CExpansionSettings::LoadDefaultRegions()
{
    m_Regions = {"LEGACY-EU", "LEGACY-NA-E"};
    m_RegionExpandIndices = {{0, {0}}, {1, {1}}};
}

void CExpansionSettings::LoadJSON(const nlohmann::json& configuration)
{
    if (!configuration.is_object())
        return;
    auto found = configuration.find("bucket_expansion");
    if (found == configuration.end() || !found->is_object())
        return;
    const nlohmann::json& block = *found;

    // Read into a copy: settings that cannot cut buckets leave the earlier ones in place.
    CExpansionSettings read = *this;
    if (auto value = block.find("max_wait_time"); value != block.end() && value->is_number())
        read.m_MaxWaitTime = value->get<float>();
    if (auto value = block.find("battlescore_newbie_threshold"); value != block.end() && IsNonNegativeInteger(*value))
        read.m_NewbieThreshold = static_cast<uint32_t>(std::min<uint64_t>(value->get<uint64_t>(), UINT32_MAX));
    if (auto value = block.find("win_loss_divisions"); value != block.end() && IsNonNegativeInteger(*value))
        read.m_WinLossDivisions = static_cast<uint32_t>(std::min<uint64_t>(value->get<uint64_t>(), 100));
    if (auto value = block.find("battlescore_bounds"); value != block.end() && value->is_array())
    {
        read.m_BattleScoreBounds.clear();
        for (const nlohmann::json& bound : *value)
            if (IsNonNegativeInteger(bound) && bound.get<uint64_t>() <= UINT32_MAX)
                read.m_BattleScoreBounds.push_back(static_cast<uint32_t>(bound.get<uint64_t>()));
    }
    if (auto value = block.find("segregate_by_regions"); value != block.end() && value->is_boolean())
    {
        read.m_bSegregateByRegions = value->get<bool>();
        if (read.m_bSegregateByRegions)
        {
            if (auto regions = block.find("regions"); regions != block.end() && regions->is_array())
            {
                read.m_Regions.clear();
                for (const nlohmann::json& region : *regions)
                    if (region.is_string())
                        read.m_Regions.push_back(region.get<std::string>());
            }
            if (auto expand = block.find("region_expand_indices"); expand != block.end() && expand->is_array())
            {
                read.m_RegionExpandIndices.clear();
                for (size_t i = 0; i < expand->size(); ++i)
                {
                    const nlohmann::json& list = (*expand)[i];
                    if (!list.is_array())
                        continue;
                    std::vector<int>& indices = read.m_RegionExpandIndices[static_cast<int>(i)];
                    indices.clear();
                    for (const nlohmann::json& index : list)
                        if (index.is_number_integer() && std::abs(index.get<int64_t>()) <= 1000000)
                            indices.push_back(static_cast<int>(index.get<int64_t>()));
                }
            }
        }
    }

    // A search needs a range to start in and a way to split it by win rate.
    bool ascending = true;
    for (size_t i = 1; i < read.m_BattleScoreBounds.size(); ++i)
        ascending = ascending && read.m_BattleScoreBounds[i - 1] < read.m_BattleScoreBounds[i];
    if (read.m_BattleScoreBounds.empty() || !ascending || read.m_WinLossDivisions == 0 ||
        !std::isfinite(read.m_MaxWaitTime) || read.m_MaxWaitTime < 0.0f ||
        (read.m_bSegregateByRegions && read.m_Regions.empty()))
    {
        LOG_ERROR("Matchmaking bucket_expansion refused: it needs ascending battlescore_bounds, at least one "
                  "win_loss_division, a max_wait_time of 0 or more and, when regions are kept apart, regions");
        return;
    }
    *this = std::move(read);
}

int CExpansionSettings::GetIndexByRegion(const std::string& region) const
{
    int index = -1;
    for (size_t i = 0; i < m_Regions.size(); ++i)
        if (m_Regions[i] == region)
            index = static_cast<int>(i);
    return index;
}

int CExpansionSettings::GetSanitizedRegionIndex(int index) const
{
    const int count = static_cast<int>(m_Regions.size());
    if (count == 0)
    {
        BR_ASSERT(false, "No regions specified");
        return -1;
    }
    int sanitised = index % count;
    if (sanitised < 0)
        sanitised += count;
    return sanitised;
}

std::string CExpansionSettings::GetRegionByIndex(int index) const
{
    if (m_Regions.empty())
    {
        BR_ASSERT(false, "Unable to get region by index");
        return std::string();
    }
    return m_Regions[static_cast<size_t>(GetSanitizedRegionIndex(index))];
}

std::vector<std::string> CExpansionSettings::GetRegionsInExpandOrder(int index) const
{
    std::vector<std::string> regions;
    if (m_Regions.empty())
        return regions;
    auto found = m_RegionExpandIndices.find(GetSanitizedRegionIndex(index));
    if (found == m_RegionExpandIndices.end())
        return regions;
    for (const int expand : found->second)
        regions.push_back(GetRegionByIndex(expand));
    return regions;
}
} // namespace MatchmakingBuckets
