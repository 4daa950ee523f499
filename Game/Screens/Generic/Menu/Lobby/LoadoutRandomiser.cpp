#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"

#include <algorithm>

namespace LobbyTowers
{
std::vector<uint64_t> SelectableTypes()
{
    std::vector<uint64_t> types;
    for (int bit = kFirstSelectableBit; bit <= kLastSelectableBit; ++bit)
        types.push_back(uint64_t{1} << bit);
    return types;
}

std::vector<uint64_t> TypesInMask(uint64_t mask)
{
    std::vector<uint64_t> types;
    for (uint64_t type : SelectableTypes())
    {
        if ((mask & type) != 0)
            types.push_back(type);
    }
    return types;
}

bool IsFarmPower(uint64_t power)
{
    // "EconomyPower_BetterSoil" to "EconomyPower_DualEcoBoost" in the power name table.
    return power >= 73 && power <= 76;
}
} // namespace LobbyTowers

namespace
{
void EraseAll(std::vector<uint64_t>& list, uint64_t type)
{
    list.erase(std::remove(list.begin(), list.end(), type), list.end());
}

// A random member; 0 for an empty list, which has nothing to draw (and no modulus).
uint64_t RandomMember(const std::vector<uint64_t>& list, const std::function<uint32_t()>& rand)
{
    if (list.empty())
        return 0;
    const uint32_t value = rand ? rand() : 0;
    return list[value % list.size()];
}
} // namespace

std::array<uint64_t, 3> DrawRandomLoadout(const SLoadoutDraw& draw)
{
    using namespace LobbyTowers;
    std::array<std::vector<uint64_t>, kChosenSlots> lists;
    std::vector<uint64_t> pool;

    // 1. Each slot's list, and the pool of every type that passed the general tests.
    for (int slot = 0; slot < kChosenSlots; ++slot)
    {
        const SRandomTowerSlot& rule = draw.slots[static_cast<size_t>(slot)];
        for (uint64_t type : SelectableTypes())
        {
            if (!draw.mapHasWater && (type & kWaterMask) != 0)
                continue;
            if (draw.respectLocks && !draw.unlockAll && draw.isLockedForPlayer && draw.isLockedForPlayer(type))
                continue;
            if (type == draw.bonusTower)
                continue;
            pool.push_back(type);
            if ((draw.lockedTowers & type) != 0 || (rule.CamoDetect && (type & kCamoMask) == 0) ||
                (rule.LeadPopping && (type & kLeadMask) == 0))
                continue;
            const int64_t cost = draw.costOf ? draw.costOf(type) : 0;
            if ((rule.MinCost != -1 && cost < rule.MinCost) || (rule.MaxCost != -1 && cost > rule.MaxCost))
                continue;
            lists[static_cast<size_t>(slot)].push_back(type);
        }
    }

    // 2.-3. One pick per open slot; a pick leaves every later list and the pool.
    std::array<uint64_t, 3> picks{};
    std::vector<uint64_t> candidates = draw.candidates;
    const int lastSlot = kChosenSlots - 1;
    for (int slot = 0; slot < kChosenSlots; ++slot)
    {
        if (draw.slotFixed[static_cast<size_t>(slot)])
            continue;
        std::vector<uint64_t>& list = lists[static_cast<size_t>(slot)];
        uint64_t pick = 0;
        if (list.empty())
            pick = RandomMember(candidates.empty() ? pool : candidates, draw.rand);
        else if (draw.preferFarm && slot == lastSlot && std::find(list.begin(), list.end(), kFarmMask) != list.end())
            pick = kFarmMask;
        else
            pick = RandomMember(list, draw.rand);
        if (pick == 0)
            continue;
        for (int later = slot; later < kChosenSlots; ++later)
            EraseAll(lists[static_cast<size_t>(later)], pick);
        EraseAll(pool, pick);
        EraseAll(candidates, pick);
        picks[static_cast<size_t>(slot)] = pick;
    }
    return picks;
}
