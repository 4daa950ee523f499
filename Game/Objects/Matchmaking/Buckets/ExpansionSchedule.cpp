#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GlobalGameValues.h"

namespace MatchmakingBuckets
{
namespace
{
using tRange = std::pair<uint32_t, uint32_t>; // inclusive bounds

// The battle-score ranges of the bounds; with none, one range for everybody.
std::vector<tRange> GenerateBoundsPairs(const std::vector<uint32_t>& bounds)
{
    std::vector<tRange> ranges;
    if (bounds.empty())
    {
        ranges.emplace_back(0, CBucket::kNoUpperBound);
        return ranges;
    }
    if (bounds.front() != 0)
        ranges.emplace_back(0, bounds.front());
    for (size_t j = 0; j < bounds.size(); ++j)
    {
        const bool last = j + 1 == bounds.size();
        const uint32_t upper = last || bounds[j + 1] == 0 ? CBucket::kNoUpperBound : bounds[j + 1] - 1;
        ranges.emplace_back(bounds[j], upper);
    }
    return ranges;
}

// The first range holding the score; the open last range catches the rest.
size_t GetBestBoundsPair(const std::vector<tRange>& ranges, uint32_t score)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].first <= score && score <= ranges[i].second)
            return i;
    return ranges.empty() ? 0 : ranges.size() - 1;
}

// The ideal index, then alternately one above and one below, then the rest of the longer side.
std::pair<std::vector<size_t>, std::vector<size_t>> Expand(size_t a, size_t last)
{
    std::vector<size_t> nearList{a};
    std::vector<size_t> farList;
    const size_t m = std::min(a, last - a);
    for (size_t k = 1; k <= m; ++k)
    {
        nearList.push_back(a + k);
        nearList.push_back(a - k);
    }
    if (last - a > a)
        for (size_t i = a + m + 1; i <= last; ++i)
            farList.push_back(i);
    else
        for (size_t i = a - m; i-- > 0;)
            farList.push_back(i);
    return {nearList, farList};
}

// A range's buckets in their order of expansion over the win-rate divisions.
std::vector<CBucket> SplitWinLossBuckets(const CExpansionSettings& settings, const tRange& range, uint32_t winRate)
{
    std::vector<CBucket> buckets;
    CBucket bucket;
    bucket.battleScoreLower = range.first;
    bucket.battleScoreUpper = range.second;
    // Newcomers are not split; nor is anybody when no division is set.
    const uint32_t divisions = settings.m_WinLossDivisions;
    if ((range.second != CBucket::kNoUpperBound && range.second <= settings.m_NewbieThreshold) || divisions == 0)
    {
        bucket.winRateLower = 0;
        bucket.winRateUpper = 100;
        bucket.single = true;
        buckets.push_back(bucket);
        return buckets;
    }
    const auto q = static_cast<float>(100 / divisions);
    std::vector<tRange> rates;
    for (uint32_t i = 0; i < divisions; ++i)
    {
        const auto lower = static_cast<uint32_t>(static_cast<float>(i) * q);
        const uint32_t upper = i + 1 == divisions ? static_cast<uint32_t>(static_cast<float>(divisions) * q)
                                                  : static_cast<uint32_t>(static_cast<float>(i + 1) * q) - 1;
        rates.emplace_back(lower, upper);
    }
    size_t ideal = 0;
    for (size_t i = 0; i < rates.size(); ++i)
        if (rates[i].first <= winRate && winRate <= rates[i].second)
            ideal = i;
    auto [nearList, farList] = Expand(ideal, rates.size() - 1);
    nearList.insert(nearList.end(), farList.begin(), farList.end());
    for (const size_t i : nearList)
    {
        bucket.winRateLower = rates[i].first;
        bucket.winRateUpper = rates[i].second;
        buckets.push_back(bucket);
    }
    return buckets;
}
} // namespace

void CExpansionSchedule::Generate(const CExpansionSettings& settings, uint32_t battleScore, float winLossRatio,
                                  int homeRegion)
{
    // 1. The settings.
    m_Settings = settings;
    m_Buckets.clear();

    // 2., 3. The ranges and the player's.
    const std::vector<tRange> ranges = GenerateBoundsPairs(settings.m_BattleScoreBounds);
    const size_t ideal = GetBestBoundsPair(ranges, battleScore);

    // 4. Their order of expansion.
    const auto [nearRanges, farRanges] = Expand(ideal, ranges.size() - 1);

    // 5. The win rate.
    const uint32_t winRate = WinRateOf(winLossRatio);

    // 6. The buckets.
    std::vector<CBucket> nearBuckets;
    std::vector<CBucket> farBuckets;
    for (const size_t i : nearRanges)
        for (CBucket& bucket : SplitWinLossBuckets(settings, ranges[i], winRate))
            nearBuckets.push_back(bucket);
    for (const size_t i : farRanges)
        for (CBucket& bucket : SplitWinLossBuckets(settings, ranges[i], winRate))
            farBuckets.push_back(bucket);

    // 7. Start times: the ideal bucket at once, the first widening at a quarter of the wait, the
    // last no later than half of it.
    const float quarter = settings.m_MaxWaitTime * 0.25f;
    const size_t n = nearBuckets.size();
    const size_t f = farBuckets.size();
    const size_t divisor = (n - 1) / 2 + f;
    const float step = divisor == 0 ? std::numeric_limits<float>::infinity() : quarter / static_cast<float>(divisor);
    const float half = step * 0.5f;
    float clock = quarter;
    nearBuckets[0].startTime = 0.0f;
    for (size_t i = 1; i < n; ++i)
    {
        const bool even = i % 2 == 0;
        nearBuckets[i].startTime = even && IsStartTimeOffset(nearBuckets[i - 1], nearBuckets[i]) ? clock + half : clock;
        if (even)
            clock += step;
    }
    for (size_t j = 0; j < f; ++j)
    {
        const bool offset = j == 0 && n > 0 && IsStartTimeOffset(nearBuckets[n - 1], farBuckets[0]);
        farBuckets[j].startTime = offset ? clock + half : clock;
        clock += step;
    }

    // 8. Near then far.
    m_Buckets = std::move(nearBuckets);
    m_Buckets.insert(m_Buckets.end(), farBuckets.begin(), farBuckets.end());

    // 9. Regions.
    if (settings.m_bSegregateByRegions && !settings.m_Regions.empty())
    {
        const float end = settings.m_MaxWaitTime * 0.5f;
        const std::vector<std::string> expand = settings.GetRegionsInExpandOrder(homeRegion);
        std::vector<CBucket> regional;
        for (size_t i = 0; i < m_Buckets.size(); ++i)
        {
            const float s = m_Buckets[i].startTime;
            const float e = i + 1 < m_Buckets.size() ? m_Buckets[i + 1].startTime : end;
            CBucket home = m_Buckets[i];
            home.region = settings.GetRegionByIndex(homeRegion);
            m_CurrentRegion = home.region;
            regional.push_back(home);
            if (expand.empty())
            {
                BR_ASSERT(false, "No regions in expand order");
                break;
            }
            const auto count = static_cast<float>(expand.size() + 1);
            for (size_t k = 0; k < expand.size(); ++k)
            {
                CBucket copy = m_Buckets[i];
                copy.region = expand[k];
                copy.startTime = s + static_cast<float>(k + 1) * (e - s) / count;
                regional.push_back(copy);
            }
        }
        m_Buckets = std::move(regional);
    }

    // Kept in start order; ties keep the order of expansion.
    std::stable_sort(m_Buckets.begin(), m_Buckets.end(),
                     [](const CBucket& a, const CBucket& b) { return a.startTime < b.startTime; });
}

void CExpansionSchedule::SetBucketQualifiers(uint32_t roomCRC)
{
    m_QualifierPrefix = "Kesh_Vornix:" + LegacyNet::GetMatchmakingVersionString() + ":" + std::to_string(roomCRC) + ":";
}

std::vector<std::string> CExpansionSchedule::GetBucketsAtTime(float time, float& window) const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
    {
        if (m_Buckets[i].startTime > time)
            continue;
        names.push_back(BucketName(m_Buckets[i]));
        const float next = i + 1 < m_Buckets.size() ? m_Buckets[i + 1].startTime : m_Settings.m_MaxWaitTime * 0.5f;
        window = next - m_Buckets[i].startTime;
    }
    return names;
}

std::string CExpansionSchedule::GetIdealBucket() const
{
    float window = 0.0f;
    const std::vector<std::string> names = GetBucketsAtTime(std::numeric_limits<float>::max(), window);
    if (names.empty())
    {
        BR_ASSERT(false, "Can't get ideal buckets (no buckets gnerated)");
        return "ERROR_NO_BUCKETS";
    }
    return names.front();
}

std::vector<std::string> CExpansionSchedule::GetAllBuckets() const
{
    float window = 0.0f;
    return GetBucketsAtTime(std::numeric_limits<float>::max(), window);
}

std::vector<std::string> CExpansionSchedule::Debug_GetBucketsAtTime(float time) const
{
    std::vector<std::string> lines;
    for (const CBucket& bucket : m_Buckets)
        if (bucket.startTime <= time)
            lines.push_back(
                StringHelper::Format("%2.f    %s", static_cast<double>(bucket.startTime), BucketName(bucket).c_str()));
    return lines;
}

bool CExpansionSchedule::IsStartTimeOffset(const CBucket& a, const CBucket& b)
{
    return !a.single && !b.single && a.battleScoreLower != b.battleScoreLower &&
           a.battleScoreUpper != b.battleScoreUpper;
}

uint32_t CExpansionSchedule::WinRateOf(float winLossRatio)
{
    if (!(winLossRatio > 0.0f) || !std::isfinite(winLossRatio))
        return winLossRatio > 0.0f ? 100 : 0;
    return static_cast<uint32_t>(100.0f / (1.0f / winLossRatio + 1.0f));
}

std::string CExpansionSchedule::BucketName(const CBucket& bucket) const
{
    return m_QualifierPrefix + bucket.GetBucketString() + ":" + std::to_string(GetDataHashPartial());
}
} // namespace MatchmakingBuckets
