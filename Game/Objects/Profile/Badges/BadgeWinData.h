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

    // The badge object of the public statistics file. The archives speak long long, which is not
    // int64_t's type here: the numbers go through copies, never through a cast reference.
    template <typename A> void Serialize(A& archive, float /*version*/) const
    {
        const long long values[] = {rank, minRank, maxRank, score, count};
        archive << iArchiveRef("id", id) << iArchiveRef("type", type) << iArchiveRef("cc", cc)
                << iArchiveRef("rank", values[0]) << iArchiveRef("minRank", values[1])
                << iArchiveRef("maxRank", values[2]) << iArchiveRef("score", values[3])
                << iArchiveRef("count", values[4]);
    }
    template <typename A> void Deserialize(const A& archive, float /*version*/)
    {
        // A missing member keeps the field's value.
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
