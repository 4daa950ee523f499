#pragma once

#include <cstdint>
#include <string>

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
};
} // namespace NBadges
