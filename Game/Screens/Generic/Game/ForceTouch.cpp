#include "Game/Screens/Generic/Game/ForceTouch.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

namespace
{
// Set once a press fired an ability; cleared while no firm press is under way.
bool s_bForceTouchFired = false;

constexpr float kForcePressure = 3.0f;
constexpr float kForceSeconds = 0.1f;

// A tower's ability weapons in (tower id, slot) order, so both clients pick the same one.
struct SAbility
{
    uint32_t towerId;
    uint32_t slot;
    CWeapon* weapon;
};
std::vector<SAbility> OrderedAbilities(const CManualWeaponManager& manager, const CBaseTower& tower)
{
    std::vector<SAbility> abilities;
    for (CWeapon* weapon : manager.GetWeaponsByTower(&tower))
    {
        if (weapon == nullptr)
            continue;
        const CBaseTower* owner = weapon->GetUserTower() != nullptr ? weapon->GetUserTower() : &tower;
        const CWeaponSlot* slot = owner->GetSlotByWeapon(weapon);
        abilities.push_back({owner->m_Id, slot != nullptr ? owner->GetIndexOfSlot(slot) : UINT32_MAX, weapon});
    }
    std::stable_sort(abilities.begin(), abilities.end(),
                     [](const SAbility& a, const SAbility& b)
                     { return std::tie(a.towerId, a.slot) < std::tie(b.towerId, b.slot); });
    return abilities;
}
} // namespace

namespace Kesh5_ForceTouch
{
void Reset()
{
    s_bForceTouchFired = false;
}

void ProcessTowerAbilities(CGameSystemPointers* pointers)
{
    if (pointers == nullptr || pointers->m_pInput == nullptr)
        return;
    CInput* input = pointers->m_pInput;

    // 1. Only a firm, held press.
    if (!input->IsForceTouch(0, kForcePressure, kForceSeconds))
    {
        s_bForceTouchFired = false;
        return;
    }

    // 2. The press began and stays on one tower, and has fired nothing yet.
    CTowerManager* towers = pointers->m_pTowerManager;
    const CManualWeaponManager* manager = pointers->m_pManualWeaponManager;
    if (towers == nullptr || manager == nullptr || s_bForceTouchFired)
        return;
    CBaseTower* under = towers->HitTestTouch(input->GetPosition(0, TOUCHTYPE_CURRENT), true);
    CBaseTower* start = towers->HitTestTouch(input->GetPosition(0, TOUCHTYPE_START), true);
    if (under == nullptr || under != start)
        return;

    // 3. The tower's own abilities, else those of its first aircraft.
    std::vector<SAbility> abilities = OrderedAbilities(*manager, *under);
    if (abilities.empty())
    {
        if (under->m_Aircraft.empty() || under->m_Aircraft.front() == nullptr)
            return;
        abilities = OrderedAbilities(*manager, *static_cast<const CBaseTower*>(under->m_Aircraft.front()));
        if (abilities.empty())
            return;
    }

    // 4. The first ready one with its slot enabled fires.
    for (const SAbility& ability : abilities)
    {
        CWeapon* weapon = ability.weapon;
        CBaseTower* owner = weapon->GetUserTower();
        CWeaponSlot* slot = owner != nullptr ? owner->GetSlotByWeapon(weapon) : nullptr;
        if (owner == nullptr || slot == nullptr ||
            !owner->m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, owner->GetIndexOfSlot(slot), slot))
            continue;
        if (weapon->m_State != CWeapon::eState_Idle)
            continue;
        // Only a real shot is reported: a refusal leaves the opponent's copy alone.
        if (weapon->BeginFiring(nullptr))
        {
            SOpponentUsedAbility payload;
            payload.towerId = owner->m_Id;
            payload.slot = owner->GetIndexOfSlot(slot);
            payload.aircraft = owner->m_bIsAircraft;
            SendNetworkEvent(payload, weapon->m_pGameSystemPointers != nullptr
                                          ? weapon->m_pGameSystemPointers->m_pNetworkQueue
                                          : pointers->m_pNetworkQueue);
        }
        s_bForceTouchFired = true;
        return;
    }
}
} // namespace Kesh5_ForceTouch
