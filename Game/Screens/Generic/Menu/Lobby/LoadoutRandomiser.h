#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Game/Factories/LobbyRulesInfo.h"

// The towers a lobby offers and the random draw of a loadout within each slot's conditions.
namespace LobbyTowers
{
constexpr int kFirstSelectableBit = 1;
constexpr int kLastSelectableBit = 22;
constexpr int kChosenSlots = 3;

// Tower-type groups by their bits.
constexpr uint64_t kWaterMask = 0x200200; // RazeviBuccaneer, RazeviSub
constexpr uint64_t kCamoMask = 0x2DB222;
constexpr uint64_t kLeadMask = 0x3FBFD8;
constexpr uint64_t kFarmMask = 0x4000; // ZiriroRive

// The 22 selectable types, in bit order.
std::vector<uint64_t> SelectableTypes();
// The selectable types set in a mask, in bit order (how forced towers fill the first slots).
std::vector<uint64_t> TypesInMask(uint64_t mask);
// Whether a power boosts farms, so a forced-same random loadout prefers a farm in its last slot.
bool IsFarmPower(uint64_t power);
} // namespace LobbyTowers

// What one random loadout draw needs to know.
struct SLoadoutDraw
{
    bool mapHasWater = true;
    bool respectLocks = true;
    bool unlockAll = false;
    uint64_t lockedTowers = 0; // the rules' barred towers
    uint64_t bonusTower = 0;   // the tower the bonus button shows: never drawn for a chosen slot
    std::array<SRandomTowerSlot, 3> slots;
    bool preferFarm = false;
    std::array<bool, 3> slotFixed{};                 // a slot whose button is locked keeps what it holds
    std::vector<uint64_t> candidates;                // the step's candidate list, the fallback for an empty slot list
    std::function<bool(uint64_t)> isLockedForPlayer; // the profile's lock; null: nothing is locked
    std::function<int64_t(uint64_t)> costOf;         // a tower's base cost; null: cost 0
    std::function<uint32_t()> rand;                  // the game's rand stand-in
};

// One pick per chosen slot in slot order (0 for a fixed slot or where nothing could be drawn).
// Each pick leaves the later slots' lists and the pool, so the three are different towers.
std::array<uint64_t, 3> DrawRandomLoadout(const SLoadoutDraw& draw);
