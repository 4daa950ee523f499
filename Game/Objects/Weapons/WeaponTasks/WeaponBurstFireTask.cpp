#include "Game/Objects/Weapons/WeaponTasks/WeaponBurstFireTask.h"

#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// Wider than any map: every tower of the side is in range.
constexpr float kBurstReach = 10000.0f;
} // namespace

CWeaponBurstFireTask::CWeaponBurstFireTask(const CWeaponBurstFireTask& other)
    : CWeaponTask(other), m_MaxShotsMult(other.m_MaxShotsMult), m_TargetingFilter(other.m_TargetingFilter)
{
    SetXY(other.GetXY());
}

tWeaponTaskPtr CWeaponBurstFireTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CWeaponBurstFireTask>(pool, *this);
}

void CWeaponBurstFireTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                    WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    // Read through the current value: a patch that leaves the key out keeps it.
    reader.Read(m_MaxShotsMult, "MaxShotsMult");
}

void CWeaponBurstFireTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    if (GetWeapon() == nullptr || pointers == nullptr || pointers->m_pTowerManager == nullptr)
        return;

    // The manager's filter is left empty afterwards, not restored.
    CTowerManager& manager = *pointers->m_pTowerManager;
    CTowerTargetingFilter& filter = manager.GetTowerFilter();
    filter = m_TargetingFilter;
    TListLender<std::vector<CBaseTower*>>::CLoan towerLoan(manager.GetTowerLists());
    std::vector<CBaseTower*>& towers = towerLoan.Get();
    manager.GetTowersInRange(CVec2(), kBurstReach, towers);
    filter.Reset();

    // The slots are listed before any weapon fires, since firing may change them.
    TListLender<std::vector<CWeaponSlot*>>::CLoan slotLoan(manager.GetSlotLists());
    std::vector<CWeaponSlot*>& slots = slotLoan.Get();
    for (CBaseTower* tower : towers)
    {
        slots.clear();
        for (const auto& slot : tower->m_WeaponSlots)
            slots.push_back(slot.get());
        for (CWeaponSlot* slot : slots)
        {
            CWeapon* weapon = slot != nullptr ? slot->GetWeapon() : nullptr;
            if (weapon == nullptr)
                continue;
            const uint32_t fired = weapon->m_ShotsThisRound;
            const auto shots = static_cast<uint32_t>(m_MaxShotsMult * static_cast<float>(weapon->m_MaxShots));
            for (uint32_t i = 0; i < shots; ++i)
            {
                weapon->m_ShotsThisRound = 0;
                weapon->Fire();
            }
            weapon->m_ShotsThisRound = fired;
        }
    }
}

void CWeaponBurstFireTask::Process(const SGameTime& /*time*/)
{
    Terminate();
}
