#include "Game/Objects/Weapons/WeaponTasks/OverclockTowerTask.h"

#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/PlayerPickScreens.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Objects/Weapons/WeaponTasks/TowerTargetScreenData.h"

COverclockTowerTask::COverclockTowerTask(const COverclockTowerTask& other)
    : CWeaponTask(other), CObserver<CPickedTowerTargetEvent>(), m_bTargetChosen(other.m_bTargetChosen),
      m_TargetPosition(other.m_TargetPosition)
{
}

tWeaponTaskPtr COverclockTowerTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<COverclockTowerTask>(pool, *this);
}

void COverclockTowerTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // The opponent's replay comes with its target.
    if (m_bTargetChosen)
        return;
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CObserver<CPickedTowerTargetEvent>::Subscribe(pointers != nullptr ? pointers->m_pEventManager : nullptr);
    CWeapon* weapon = GetWeapon();
    STowerTargetScreenData data;
    data.tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    data.weapon = weapon;
    data.task = this;
    data.firstFlag = true;
    data.secondFlag = false;
    data.prompt = "Select tower\nto overclock...";
    data.sidePointers = pointers;
    // No pick can come when no screen could ask for it: waiting would never end.
    if (!LoadPlayerPickScreen(pointers, "TowerTargetScreen", &data))
        Terminate();
}

void COverclockTowerTask::HandleEvent(CPickedTowerTargetEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pTask != this || IsTerminated() || m_bTargetChosen)
        return;
    CObserver<CPickedTowerTargetEvent>::Subscribe(nullptr);
    if (event->m_pTower == nullptr)
    {
        Terminate();
        return;
    }
    m_bTargetChosen = true;
    m_TargetPosition = event->m_pTower->GetXY();
}

bool COverclockTowerTask::IsLocalSide() const
{
    const CGameSystemPointers* pointers = m_pGameSystemPointers;
    if (pointers == nullptr || pointers->m_pMatchSides == nullptr)
        return true;
    return pointers->m_pGameProfile != nullptr &&
           pointers->m_pMatchSides->IsLocalSide(pointers->m_pGameProfile->m_PlayerIndex);
}

void COverclockTowerTask::Process(const SGameTime& /*time*/)
{
    if (IsTerminated() || !m_bTargetChosen)
        return;
    CGameSystemPointers* pointers = m_pGameSystemPointers;

    // The target relative to the overclocking tower.
    CWeapon* weapon = GetWeapon();
    const CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    SOpponentOverclock payload;
    if (tower != nullptr)
    {
        payload.towerId = static_cast<int32_t>(tower->m_Id);
        payload.x = m_TargetPosition.x - tower->GetX();
        payload.y = m_TargetPosition.y - tower->GetY();
    }
    // Only the side that picked tells; the opponent's replay of it stays quiet.
    if (IsLocalSide())
        SendNetworkEvent(payload, pointers != nullptr ? pointers->m_pNetworkQueue : nullptr);

    // The subtasks at the target.
    FireSubTasks(nullptr, m_TargetPosition, CVec2(0.0f, 0.0f));

    Terminate();
}
