#include "Game/Managers/QuibManager.h"

CQuibManager::~CQuibManager() = default;

void CQuibManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CQuibManager::Clear() {}

void CQuibManager::Process(const SGameTime& /*time*/) {}

void CQuibManager::Load() {}
