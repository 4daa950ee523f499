#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"

// The loadout step of a towers match: the player fills the three chosen slots from the towers the
// map and rules allow and the player owns; forced towers are fixed in the first slots; the rules
// may randomise the loadout, for each player or the same for both (player 0 draws, player 1
// copies). The bonus slot (3) is the lottery's. The lobby data keeps the loadout.
class CLobbyModule_TowerSelect : public CLobbyModule_Loadout
{
public:
    static constexpr int kBonusSlot = 3;

    using CLobbyModule_Loadout::CLobbyModule_Loadout;

    void Enter() override;
    void Process(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    void SetReady() override;

    // --- Slots ---
    // Writes (store) and announces (send) one slot, then refreshes the tower lists.
    void SetLoadoutTower(int slot, uint64_t tower, bool removable, bool store, bool send);
    // Into the first slot that is open and empty; false when there is none.
    bool AddLoadoutTower(uint64_t tower, bool removable, bool store, bool send);
    void RemoveLoadoutTowerByIndex(int slot, bool send);
    void RemoveLoadoutTowerByType(uint64_t tower, bool send);
    // Fixes the first count chosen slots; -1 (or all) also locks the whole loadout.
    void LockLoadoutDisplay(int count);
    bool HasSpaceInLoadout() const;
    // Clears every pick: the four local slots are emptied and each is told to the opponent.
    void ResetAndRefund();
    // Fills the open chosen slots at random; with respect locks only towers the player owns.
    void RandomiseLoadout(bool respectLocks);
    // Rebuilds the allowed, owned and candidate lists.
    void UpdateAllowedTowers();

    // --- Queries ---
    bool IsSlotFixed(int slot) const;
    bool IsLoadoutLocked() const { return m_bLoadoutLocked; }
    bool MapHasWater() const { return m_bMapHasWater; }
    // Whether the "Randomise" button is offered and usable.
    bool CanRandomise() const;
    const std::vector<uint64_t>& GetAllowedTowers() const { return m_Allowed; }
    const std::vector<uint64_t>& GetOwnedTowers() const { return m_Owned; }
    const std::vector<uint64_t>& GetCandidateTowers() const { return m_Candidates; }
    const std::vector<uint64_t>& GetOwnedCandidateTowers() const { return m_OwnedCandidates; }

private:
    // The forced random loadout: player 0 draws; with "same" player 1 copies player 0's slots.
    void ApplyForcedRandomisation();
    bool IsTowerLockedForPlayer(uint64_t tower) const;

    // Slots whose button is locked: forced towers, a fixed loadout; the bonus slot until the
    // lottery first spins.
    std::array<bool, 4> m_SlotFixed{false, false, false, true};
    std::array<bool, 4> m_SlotRemovable{};
    bool m_bLoadoutLocked = false;
    bool m_bMapHasWater = true;
    bool m_bPowersLocked = false;
    std::vector<uint64_t> m_Allowed;
    std::vector<uint64_t> m_Owned;
    std::vector<uint64_t> m_Candidates;
    std::vector<uint64_t> m_OwnedCandidates;
};
