#include "Game/Objects/Weapons/WeaponTasks/ChangeTerrainTask.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include <algorithm>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Objects/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Objects/Towers/BaseTower.h"

CChangeTerrainTask::CChangeTerrainTask(const CChangeTerrainTask& other)
    : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), CObserver<CTowerSpawnedEvent>(), m_Radius(other.m_Radius),
      m_Mask(other.m_Mask), m_Area(other.m_Area), m_bIsArea(other.m_bIsArea),
      m_bSavedIsAvailable(other.m_bSavedIsAvailable)
{
}

CChangeTerrainTask::~CChangeTerrainTask()
{
    RemoveModifier();
}

tWeaponTaskPtr CChangeTerrainTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CChangeTerrainTask>(pool, *this);
}

void CChangeTerrainTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    const CBaseTower* tower = GetUserTower();
    m_bSavedIsAvailable = tower != nullptr && tower->m_bIsAvailable;
    ApplyModifier(position);
}

void CChangeTerrainTask::ApplyModifier(const CVec2& position)
{
    if (m_bIsArea)
        m_pModifier = std::make_unique<CAreaMapMaskModifier>(position, m_Area, m_Mask);
    else
        m_pModifier = std::make_unique<CCircleMapMaskModifier>(position, m_Radius, m_Mask);
    if (m_pGameSystemPointers == nullptr)
        return;
    m_pMap = m_pGameSystemPointers->m_pMap;
    m_pMap->AddMaskModifier(m_pModifier.get());
    m_bOnMap = true;
}

void CChangeTerrainTask::RemoveModifier()
{
    if (!m_bOnMap || !m_pModifier)
        return;
    m_pMap->RemoveMaskModifier(m_pModifier.get());
    m_bOnMap = false;
}

void CChangeTerrainTask::Process(const SGameTime& /*time*/)
{
    CBaseTower* tower = GetUserTower();
    if (!m_pModifier || tower == nullptr)
        return;
    if (!m_pModifier->m_PlacedTowers.empty())
        tower->m_bIsAvailable = false;
    else if (m_bSavedIsAvailable)
        tower->m_bIsAvailable = true;
}

void CChangeTerrainTask::Terminate()
{
    CWeaponTask::Terminate();
    RemoveModifier();
}

void CChangeTerrainTask::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pTower == nullptr || !m_pModifier)
        return;
    const std::vector<CBaseTower*>& placed = m_pModifier->m_PlacedTowers;
    // The children fire at the tower, only on a side with a task manager to run them.
    if (std::find(placed.begin(), placed.end(), event->m_pTower) != placed.end() && GetSideTaskManager() != nullptr)
        FireSubTasks(nullptr, event->m_pTower->GetXY(), GetDirection());
}

void CChangeTerrainTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pTower == nullptr)
        return;
    // The terrain goes with its tower, and every tower standing on it.
    if (event->m_pTower == GetUserTower())
    {
        Terminate();
        if (m_pModifier)
        {
            for (CBaseTower* tower : m_pModifier->m_PlacedTowers)
                tower->m_bMarkedForRemoval = true;
        }
        return;
    }
    // A tower on the terrain left.
    if (!m_pModifier)
        return;
    std::vector<CBaseTower*>& placed = m_pModifier->m_PlacedTowers;
    const auto it = std::find(placed.begin(), placed.end(), event->m_pTower);
    if (it != placed.end())
        placed.erase(it);
}
