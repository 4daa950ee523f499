#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace MatchmakingBuckets
{
// One search bucket: a region, a battle-score range and a win-rate range, and the search time at
// which it joins the search.
struct CBucket
{
    static constexpr uint32_t kNoUpperBound = std::numeric_limits<uint32_t>::max();

    // "EU:BS.0-99:WL.0-100", "BS.1000-inf:WL.50-100".
    std::string GetBucketString() const;

    std::string region; // empty when regions are not kept apart
    uint32_t battleScoreLower = 0;
    uint32_t battleScoreUpper = kNoUpperBound; // inclusive
    uint32_t winRateLower = 0;
    uint32_t winRateUpper = 100;
    bool single = false; // not split by win rate
    float startTime = 0.0f;
};
} // namespace MatchmakingBuckets
