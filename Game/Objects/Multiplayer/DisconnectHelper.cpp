#include "Game/Objects/Multiplayer/DisconnectHelper.h"

#include <cstddef>

CDisconnectHelper::~CDisconnectHelper() = default;

void CDisconnectHelper::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CDisconnectHelper::Reset()
{
    m_Connected = {true, true};
    m_bForceLoss = false;
    m_ResumeSeconds = 0;
}

void CDisconnectHelper::OnDisconnect(int player)
{
    if (player == 0 || player == 1)
        m_Connected[static_cast<size_t>(player)] = false;
}

void CDisconnectHelper::OnReconnect(int player)
{
    if (player == 0 || player == 1)
        m_Connected[static_cast<size_t>(player)] = true;
}

bool CDisconnectHelper::IsConnected(int player) const
{
    return (player == 0 || player == 1) && m_Connected[static_cast<size_t>(player)];
}
