#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"

class CBaseTower;
class CGameSystemPointers;
class CWeapon;

// The weapons of one side that the player fires by hand (abilities), by weapon type, so the
// abilities interface can ask whether any ability, or one of a kind, can be used, and which a
// tower has. Weapons enter when they announce themselves and leave when their slot drops them or
// their tower goes. Within a type, weapons are kept in the order of their tower's id and their
// slot index, taken when they enter, so both copies of a side agree on which comes first.
class CManualWeaponManager : public CObserver<CTowerAddedManualWeaponEvent>,
                             public CObserver<CTowerRemovedEvent>,
                             public CObserver<CTowerRemovedManualWeaponEvent>
{
public:
    // One registered weapon and where it sits.
    struct SEntry
    {
        uint32_t towerId = 0;
        uint32_t slotIndex = 0;
        CWeapon* weapon = nullptr;
    };
    using tEntries = std::vector<SEntry>;

    CManualWeaponManager() = default;
    ~CManualWeaponManager() override;
    CManualWeaponManager(const CManualWeaponManager&) = delete;
    CManualWeaponManager& operator=(const CManualWeaponManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    // Listens to the side's event manager; nothing without pointers.
    void Init();
    // Forgets every weapon (the side's game is unloaded).
    void Clear();

    using CObserver<CTowerAddedManualWeaponEvent>::HandleEvent;
    using CObserver<CTowerRemovedEvent>::HandleEvent;
    using CObserver<CTowerRemovedManualWeaponEvent>::HandleEvent;
    // Registers the weapon under its type; a weapon already registered stays as it is.
    void HandleEvent(CTowerAddedManualWeaponEvent* event, bool& handled) override;
    // Withdraws the weapon from every type; emptied types stay listed.
    void HandleEvent(CTowerRemovedManualWeaponEvent* event, bool& handled) override;
    // Withdraws every weapon of the removed tower.
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    // Whether the first weapon of some type has its slot enabled.
    bool HasAbilitiesAvailable() const;
    // The same, only for the type of the given weapon.
    bool HasWeaponAbilityAvailable(const CWeapon* weapon) const;
    // Every registered weapon of the tower, types ascending, then tower id and slot.
    std::vector<CWeapon*> GetWeaponsByTower(const CBaseTower* tower) const;
    const std::map<uint32_t, tEntries>& GetWeaponsByType() const { return m_WeaponsByType; }
    // The weapons of the type, entering an empty list for a type not seen yet, so that a button
    // can keep the list before any tower brings such a weapon.
    const tEntries& GetOrAddWeaponsOfType(uint32_t type) { return m_WeaponsByType[type]; }

    CGameSystemPointers* m_pGamePointers = nullptr;

private:
    // Whether the weapon's tower says its slot is enabled.
    static bool IsAvailable(const CWeapon* weapon);
    void Withdraw(const CWeapon* weapon);

    std::map<uint32_t, tEntries> m_WeaponsByType;
};
