#include "Game/Objects/Matchmaking/Buckets/Bucket.h"

namespace MatchmakingBuckets
{
std::string CBucket::GetBucketString() const
{
    std::string text;
    if (!region.empty())
        text = region + ":";
    text += "BS." + std::to_string(battleScoreLower) + "-";
    text += battleScoreUpper == kNoUpperBound ? std::string("inf") : std::to_string(battleScoreUpper);
    text += ":WL." + std::to_string(winRateLower) + "-" + std::to_string(winRateUpper);
    return text;
}
} // namespace MatchmakingBuckets
