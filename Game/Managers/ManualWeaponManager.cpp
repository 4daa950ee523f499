#include "Game/Managers/ManualWeaponManager.h"

#include <algorithm>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

CManualWeaponManager::~CManualWeaponManager() = default;

void CManualWeaponManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CManualWeaponManager::Init()
{
    if (m_pGamePointers == nullptr)
        return;
    CEventManager* events = m_pGamePointers->m_pEventManager;
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
}

void CManualWeaponManager::Clear()
{
    m_WeaponsByType.clear();
}

void CManualWeaponManager::HandleEvent(CTowerAddedManualWeaponEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pWeapon == nullptr)
        return;
    CWeapon* weapon = event->m_pWeapon;
    tEntries& entries = m_WeaponsByType[weapon->m_Type];
    if (std::any_of(entries.begin(), entries.end(), [weapon](const SEntry& entry) { return entry.weapon == weapon; }))
        return;
    // The key is taken now: ids and slots never move while the weapon is registered.
    const CBaseTower* tower = weapon->GetUserTower() != nullptr ? weapon->GetUserTower() : event->m_pTower;
    SEntry entry;
    entry.weapon = weapon;
    entry.towerId = tower != nullptr ? tower->m_Id : 0;
    const CWeaponSlot* slot = weapon->GetSlot();
    entry.slotIndex = tower != nullptr && slot != nullptr ? tower->GetIndexOfSlot(slot) : 0;
    // After every entry with a key not above it: equal keys keep their order of arrival.
    const auto place =
        std::upper_bound(entries.begin(), entries.end(), entry,
                         [](const SEntry& a, const SEntry& b)
                         { return a.towerId != b.towerId ? a.towerId < b.towerId : a.slotIndex < b.slotIndex; });
    entries.insert(place, entry);
}

void CManualWeaponManager::Withdraw(const CWeapon* weapon)
{
    for (auto& [type, entries] : m_WeaponsByType)
        std::erase_if(entries, [weapon](const SEntry& entry) { return entry.weapon == weapon; });
}

void CManualWeaponManager::HandleEvent(CTowerRemovedManualWeaponEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pWeapon != nullptr)
        Withdraw(event->m_pWeapon);
}

void CManualWeaponManager::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pTower == nullptr)
        return;
    const CBaseTower* tower = event->m_pTower;
    for (auto& [type, entries] : m_WeaponsByType)
        std::erase_if(entries, [tower](const SEntry& entry) { return entry.weapon->GetUserTower() == tower; });
}

bool CManualWeaponManager::IsAvailable(const CWeapon* weapon)
{
    CBaseTower* tower = weapon->GetUserTower();
    CWeaponSlot* slot = weapon->GetSlot();
    if (tower == nullptr || slot == nullptr)
        return false;
    return tower->m_ModifierStack.CalculateWeaponSlotEnabled(slot->m_bEnabled, tower->GetIndexOfSlot(slot), slot);
}

bool CManualWeaponManager::HasAbilitiesAvailable() const
{
    for (const auto& [type, entries] : m_WeaponsByType)
    {
        if (!entries.empty() && IsAvailable(entries.front().weapon))
            return true;
    }
    return false;
}

bool CManualWeaponManager::HasWeaponAbilityAvailable(const CWeapon* weapon) const
{
    if (weapon == nullptr)
        return false;
    for (const auto& [type, entries] : m_WeaponsByType)
    {
        if (!entries.empty() && IsAvailable(entries.front().weapon) && type == weapon->m_Type)
            return true;
    }
    return false;
}

std::vector<CWeapon*> CManualWeaponManager::GetWeaponsByTower(const CBaseTower* tower) const
{
    std::vector<CWeapon*> weapons;
    for (const auto& [type, entries] : m_WeaponsByType)
    {
        for (const SEntry& entry : entries)
        {
            if (entry.weapon->GetUserTower() == tower &&
                std::find(weapons.begin(), weapons.end(), entry.weapon) == weapons.end())
                weapons.push_back(entry.weapon);
        }
    }
    return weapons;
}
