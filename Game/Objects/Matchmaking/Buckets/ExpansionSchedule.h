#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Matchmaking/Buckets/Bucket.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSettings.h"

namespace MatchmakingBuckets
{
// The buckets of one quick match in the order they join the search, each with its start time:
// first the ideal one, then the neighbouring ranges on both sides, then the far ranges on the
// longer side, and, with regions kept apart, other regions.
class CExpansionSchedule
{
public:
    // Builds the schedule for a player; a home region index of -1 selects the last region.
    void Generate(const CExpansionSettings& settings, uint32_t battleScore, float winLossRatio, int homeRegion);
    // The prefix of every bucket name: "Kesh_Vornix:<version>:<room crc>:".
    void SetBucketQualifiers(uint32_t roomCRC);

    // Names of the buckets open at the time, in schedule order; `window` receives the time from
    // the last one's start to the next bucket's start (or half the maximum wait), and is left
    // alone when none is open.
    std::vector<std::string> GetBucketsAtTime(float time, float& window) const;
    std::string GetIdealBucket() const;
    std::vector<std::string> GetAllBuckets() const;
    std::vector<std::string> Debug_GetBucketsAtTime(float time) const;

    void Debug_SetRegionOverrideIndex(uint32_t index) { m_RegionOverrideIndex = index; }
    const std::string& Debug_GetCurrentRegion() const { return m_CurrentRegion; }
    bool Debug_IsRegionOverrideActive() const { return m_bRegionOverrideActive; }

    const std::vector<CBucket>& GetBuckets() const { return m_Buckets; }

    // Neither bucket is single and they differ in both battle-score bounds.
    static bool IsStartTimeOffset(const CBucket& a, const CBucket& b);
    // The win rate of a win/loss ratio: trunc(100 / (1/R + 1)), 0 for 0.
    static uint32_t WinRateOf(float winLossRatio);

private:
    std::string BucketName(const CBucket& bucket) const;

    std::vector<CBucket> m_Buckets;
    CExpansionSettings m_Settings;
    std::string m_QualifierPrefix;
    uint32_t m_RegionOverrideIndex = 0;
    std::string m_CurrentRegion;
    bool m_bRegionOverrideActive = false;
};
} // namespace MatchmakingBuckets
