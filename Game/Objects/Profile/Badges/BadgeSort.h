#pragma once

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

namespace NBadges
{
// The order badges are shown in: higher badge type first (unknown types last), then lower rank
// (a rank of -1 first), then higher count; with byCountry, records of different countries are
// ordered by country code before their counts are compared. Use it with a stable sort so equal
// records keep the order they were won in.
struct badge_sort
{
    bool byCountry = false;

    bool operator()(const SBadgeWinData& a, const SBadgeWinData& b) const;
};
} // namespace NBadges
