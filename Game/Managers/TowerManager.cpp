#include "Game/Managers/TowerManager.h"

CTowerManager::~CTowerManager() = default;

void CTowerManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CTowerManager::Clear() {}

void CTowerManager::Process(const SGameTime& /*time*/) {}
