#include "Game/Objects/Quibs/QuibRankIncrease.h"

#include <algorithm>
#include <utility>

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"
#include "Game/Objects/Waves/WaveInfo.h"

namespace
{
// Searched in order for the first entry whose left side is the type; the first ten are the
// waves' table, all thirteen the quibs'.
constexpr std::pair<uint32_t, uint32_t> kRankIncreases[] = {
    {QT_Red, QT_Blue},      {QT_Blue, QT_Green},      {QT_Green, QT_Yellow}, {QT_Yellow, QT_Pink},
    {QT_Pink, QT_Black},    {QT_Black, QT_Zebra},     {QT_White, QT_Zebra},  {QT_Lead, QT_Rainbow},
    {QT_Zebra, QT_Rainbow}, {QT_Rainbow, QT_Ceramic}, {QT_Ceramic, QT_DIVU}, {QT_DIVU, QT_ZUD},
    {QT_ZUD, QT_ZEZU},
};
constexpr size_t kWaveRankIncreaseCount = 10;

uint32_t LookUpRankIncrease(uint32_t type, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (kRankIncreases[i].first == type)
            return kRankIncreases[i].second;
    }
    return type;
}
} // namespace

uint32_t GetWaveRankIncrease(uint32_t type)
{
    return LookUpRankIncrease(type, kWaveRankIncreaseCount);
}

uint32_t GetQuibRankIncrease(uint32_t type)
{
    return LookUpRankIncrease(type, std::size(kRankIncreases));
}

void apply_rank_increase(SWaveInfo& wave)
{
    wave.Type = GetWaveRankIncrease(wave.Type);
}

void apply_camo(SWaveInfo& wave)
{
    wave.IsCamo = true;
}

void apply_regen(SWaveInfo& wave)
{
    wave.IsRegen = true;
}

void apply_rank_increase_to_quib(CQuib* quib, int32_t count, uint32_t maximum)
{
    if (quib == nullptr)
        return;

    // From the stronger of its type and any pending one; nothing at or above the maximum.
    uint32_t type = std::max(quib->m_PendingUpgradeType, quib->GetType());
    if (type >= maximum)
        return;

    // count ranks up.
    for (int32_t i = 0; i < count; ++i)
        type = GetQuibRankIncrease(type);

    // No higher than the maximum.
    type = std::min(type, maximum);
    if (type == quib->GetType())
        return;

    // Replaced in the next step; regrowth cannot take it back.
    quib->m_PendingUpgradeType = type;
    if (auto* regen = static_cast<CRegenStatusEffect*>(quib->GetStatusEffect(QSE_Regen)))
        regen->ClearHistory();
}
