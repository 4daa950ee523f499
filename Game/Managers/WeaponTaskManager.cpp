#include "Game/Managers/WeaponTaskManager.h"

CWeaponTaskManager::~CWeaponTaskManager() = default;

void CWeaponTaskManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CWeaponTaskManager::Clear() {}

void CWeaponTaskManager::Process(const SGameTime& /*time*/) {}

void CWeaponTaskManager::CleanTargets() {}
