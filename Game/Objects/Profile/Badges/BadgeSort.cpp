#include "Game/Objects/Profile/Badges/BadgeSort.h"

#include "Game/Objects/Profile/Badges/BadgeType.h"

namespace NBadges
{
bool badge_sort::operator()(const SBadgeWinData& a, const SBadgeWinData& b) const
{
    // The higher type first.
    const int32_t typeA = BadgeType::StringToFlag(a.type);
    const int32_t typeB = BadgeType::StringToFlag(b.type);
    if (typeA != typeB)
        return typeA > typeB;
    // The lower rank first, signed.
    if (a.rank != b.rank)
        return a.rank < b.rank;
    // The higher count first, unless the countries are to be told apart.
    if (a.cc == b.cc || !byCountry)
        return a.count > b.count;
    // Countries in ascending byte order.
    return a.cc < b.cc;
}
} // namespace NBadges
