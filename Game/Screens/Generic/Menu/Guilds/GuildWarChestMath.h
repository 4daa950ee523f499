#pragma once

#include <cstddef>
#include <cstdint>

namespace NGuild
{
struct SWarChestTier;
} // namespace NGuild

// The war chest's figures that the war-chest screen and the reward popup share.
namespace GuildWarChestMath
{
// The largest hero multiplier honoured, in tenths (x3.0): the record adds up every hero's spend,
// which has no bound of its own.
inline constexpr int64_t kMaxHeroMultiplier = 30;

// The multiplier within 0 and the cap.
int64_t CappedHeroMultiplier(int64_t tenths);
// The hero bonus on a quantity: quantity x multiplier / 10 rounded up, the multiplier capped.
int64_t HeroBonus(int64_t quantity, int64_t tenths);
// The way from the reached tier to the next: 1 without a next tier, 0 for keys below the reached
// threshold or a span of no keys, else the share of the span covered.
float KeysProgress(int64_t keys, const NGuild::SWarChestTier& reached, const NGuild::SWarChestTier& next);
// The chest shown first: the one after the reached tier, within the list.
size_t FirstSelectedChest(int32_t reachedLevel, size_t tierCount);
} // namespace GuildWarChestMath
