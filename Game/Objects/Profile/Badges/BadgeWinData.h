#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Serialization/ArchiveRef.h"

namespace NBadges
{
// One badge the player won.
struct SBadgeWinData
{
    std::string id;
    std::string type;
    std::string cc;
    int64_t rank = -1;
    int64_t minRank = -1;
    int64_t maxRank = -1;
    int64_t score = 0;
    int64_t count = 0;

    bool operator==(const SBadgeWinData&) const = default;

    // The badge object of the public statistics file.
    template <typename A> void Serialize(A& archive, float /*version*/) const
    {
        archive << iArchiveRef("id", id) << iArchiveRef("type", type) << iArchiveRef("cc", cc)
                << iArchiveRef("rank", static_cast<const long long&>(rank))
                << iArchiveRef("minRank", static_cast<const long long&>(minRank))
                << iArchiveRef("maxRank", static_cast<const long long&>(maxRank))
                << iArchiveRef("score", static_cast<const long long&>(score))
                << iArchiveRef("count", static_cast<const long long&>(count));
    }
    template <typename A> void Deserialize(const A& archive, float /*version*/)
    {
        // The archive reads long long; int64_t is another type of the same size, so the numbers
        // go through values of the archive's type rather than a reference cast.
        long long values[] = {rank, minRank, maxRank, score, count};
        archive >> oArchiveRef("id", id) >> oArchiveRef("type", type) >> oArchiveRef("cc", cc) >>
            oArchiveRef("rank", values[0]) >> oArchiveRef("minRank", values[1]) >> oArchiveRef("maxRank", values[2]) >>
            oArchiveRef("score", values[3]) >> oArchiveRef("count", values[4]);
        rank = values[0];
        minRank = values[1];
        maxRank = values[2];
        score = values[3];
        count = values[4];
    }
};
} // namespace NBadges
