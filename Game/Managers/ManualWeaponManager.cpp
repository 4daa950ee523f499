#include "Game/Managers/ManualWeaponManager.h"

CManualWeaponManager::~CManualWeaponManager() = default;

void CManualWeaponManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CManualWeaponManager::Clear() {}
