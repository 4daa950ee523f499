#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestMath.h"

#include <algorithm>
#include <limits>

#include "Game/Objects/Guilds/GuildStructs.h"

namespace GuildWarChestMath
{
int64_t CappedHeroMultiplier(int64_t tenths)
{
    return std::clamp<int64_t>(tenths, 0, kMaxHeroMultiplier);
}

int64_t HeroBonus(int64_t quantity, int64_t tenths)
{
    const int64_t multiplier = CappedHeroMultiplier(tenths);
    if (quantity <= 0 || multiplier == 0)
        return 0;
    // Whole numbers only: 5 at x1.5 is 8, never 7.99999 rounded the wrong way.
    if (quantity > std::numeric_limits<int64_t>::max() / kMaxHeroMultiplier)
        return std::numeric_limits<int64_t>::max() / 10;
    return (quantity * multiplier + 9) / 10;
}

float KeysProgress(int64_t keys, const NGuild::SWarChestTier& reached, const NGuild::SWarChestTier& next)
{
    if (next.iLevel == -1)
        return 1.0f;
    const int64_t span = next.iKeys - reached.iKeys;
    const int64_t covered = keys - reached.iKeys;
    if (span <= 0 || covered <= 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(covered) / static_cast<double>(span)));
}

size_t FirstSelectedChest(int32_t reachedLevel, size_t tierCount)
{
    if (tierCount == 0)
        return 0;
    const int64_t wanted = static_cast<int64_t>(reachedLevel) + 1;
    return static_cast<size_t>(std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(tierCount) - 1));
}
} // namespace GuildWarChestMath
