#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game/Objects/Profile/SaveModule.h"

class CPowerFactory;
struct SPowerInfo;

namespace Json
{
class Value;
}

// The tree categories, in the order the menus step through them: Track, Tower, Quib, Sabotage,
// Economy.
inline constexpr std::array<uint32_t, 5> VALID_POWER_CATEGORIES = {2, 3, 4, 5, 6};

// A boost of the power experience of won matches.
struct PowerMultiplier
{
    float multiplier = 0.0f;
    int32_t remainingWins = 0;

    bool operator==(const PowerMultiplier&) const = default;
};

struct CategoryAndPower
{
    uint64_t category = 0;
    uint64_t power = 0;
};

// The player's powers between matches: experience per tree category and universal experience,
// unlocked and selected powers, the three loadout slots, experience multipliers and a pending
// conversion. Saved in the profile as the module "power_trees". Main thread only.
class CPowerTreesModule : public CSaveModule
{
public:
    CPowerTreesModule();
    CPowerTreesModule(const CPowerTreesModule&) = default;
    CPowerTreesModule& operator=(const CPowerTreesModule&) = default;
    ~CPowerTreesModule() = default;

    // --- Set-up ---
    // Only the base powers unlocked and selected, no experience, slots Tower, Track, Quib. The
    // multipliers and the pending conversion stay.
    void Reset();
    void UnlockBasePowers();
    void SelectBasePowers();
    // Tower 38, Track 10, Quib 24, Sabotage 51, Economy 64, in that order.
    std::vector<CategoryAndPower> GetBasePowers() const;

    // --- Experience ---
    // Adds (or, negative, spends) a tree category's experience; there is no floor.
    void AddPowerXPForCategory(uint64_t category, int64_t amount);
    int64_t GetPowerXPForCategory(uint64_t category) const;
    void AddUniversalPowerXP(int64_t amount) { UniversalXP += amount; }
    int64_t GetUniversalPowerXP() const { return UniversalXP; }

    // --- Multipliers (largest first; the first is the current one) ---
    // Merges with an entry of the same multiplier, else appends; then sorts.
    void AddPowerXPMultiplier(PowerMultiplier multiplier);
    // The current multiplier for one won match (its wins drop by one), or false and a zero record.
    std::pair<bool, PowerMultiplier> ConsumeMultiplier();
    // Drops the first entry when it has no wins left.
    void ValidateCurrentMultiplier();
    void RemoveMultiplier();
    // The wins left on entries whose multiplier rounds (half to even) to the value.
    int32_t GetRemainingWinsForMultipliers(int value) const;
    void SortPowerXPMultipliers();
    const std::vector<PowerMultiplier>& GetPowerXPMultipliers() const { return m_State.multipliers; }

    // --- Unlocks and selection ---
    void AddPowerUnlockedForCategory(uint64_t category, uint64_t power);
    void SetPowersUnlockedForCategory(uint64_t category, const std::vector<uint64_t>& powers);
    std::vector<uint64_t> GetPowersUnlockedForCategory(uint64_t category) const;
    // Every category's unlocked powers: Track, Tower, Quib, Sabotage, Economy.
    std::vector<uint64_t> GetUnlockedPowers() const;
    void UnlockAllPowersForCategory(uint64_t category, CPowerFactory* factory);
    // Not checked against the unlocked powers; a power of 0 is refused.
    void SetPowerSelectedForCategory(uint64_t category, uint64_t power);
    uint64_t GetPowerSelectedForCategory(uint64_t category) const;
    // The loadout: the selected power of each slot's category, slots 0 to 2, empty ones left out.
    std::vector<uint64_t> GetSelectedPowers() const;

    // --- Loadout slots (0 to 2; category 0 is an empty slot) ---
    // Refused (logged) when another slot holds the category already.
    void SetPowerCategoryForSlot(uint64_t category, uint32_t slot);
    uint64_t GetPowerCategoryForSlot(uint32_t slot) const;
    std::optional<uint32_t> GetSlotForPowerCategory(uint64_t category) const;
    // Into the first slot that holds the category or is empty; false when there is none.
    bool TryAddSelectedCategory(uint64_t category);
    // Several slots at once, never twice the same category; slots without a request keep the
    // categories that are left over.
    void SetPowerCategories(const std::map<uint32_t, uint64_t>& requests);

    // --- Prices and availability ---
    // The experience price of unlocking the power: its listed price, raised for every other power
    // of its tier already unlocked in its category.
    int64_t GetPowerUnlockCost(const SPowerInfo* info, CPowerFactory* factory) const;
    int64_t GetPowerUnlockCost(uint64_t power, CPowerFactory* factory) const;
    // The category's powers whose price the category's plus the universal experience covers.
    std::vector<uint64_t> GetPowersAffordable(CPowerFactory* factory, uint64_t category) const;
    // The category's powers whose required powers are all unlocked.
    std::vector<uint64_t> GetPowersAvailable(CPowerFactory* factory, uint64_t category) const;

    // Read and written directly by the store's conversion; the category is 0 when none is pending.
    int64_t UniversalXP = 0;
    int64_t XPBeingConverted = 0;
    uint64_t XPBeingConvertedCategory = 0;

protected:
    std::string InternalSave() const override;
    // All or nothing: a text that fails anywhere leaves the module as it was.
    bool InternalLoad(const std::string& text, int version) override;
    Key GetKey(int version) const override;
    int GetModuleVersion() const override { return m_iModuleVersion; }

private:
    struct SCategoryState
    {
        int64_t xp = 0;
        std::vector<uint64_t> unlocked;
        uint64_t selected = 0;
    };
    struct SState
    {
        std::array<uint64_t, 3> slots{2, 3, 4};
        std::vector<PowerMultiplier> multipliers;
        std::array<SCategoryState, 5> categories; // Track to Economy
    };

    // The state of a tree category; null (with the assertion) for any other.
    SCategoryState* FindCategory(uint64_t category);
    const SCategoryState* FindCategory(uint64_t category) const;
    // Reads a record into this module; throws the read's failure text.
    void ReadRecord(const Json::Value& root, int version);
    // Makes selections unlocked and slots distinct and full, after every load.
    void RepairAfterLoad();

    SState m_State;
    int32_t m_iModuleVersion = 5;
};
