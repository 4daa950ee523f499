#include "Game/Objects/Multiplayer/DisconnectHelper.h"

CDisconnectHelper::~CDisconnectHelper() = default;

void CDisconnectHelper::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}
