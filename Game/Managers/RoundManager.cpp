#include "Game/Managers/RoundManager.h"

CRoundManager::~CRoundManager() = default;

void CRoundManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CRoundManager::Clear() {}

void CRoundManager::Process(const SGameTime& /*time*/) {}
