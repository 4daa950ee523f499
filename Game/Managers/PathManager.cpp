#include "Game/Managers/PathManager.h"

CPathManager::~CPathManager() = default;

void CPathManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CPathManager::Clear() {}
