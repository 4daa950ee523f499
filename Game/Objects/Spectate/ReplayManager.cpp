#include "Game/Objects/Spectate/ReplayManager.h"

Replays::CReplayManager::CReplayManager(CBaseFileIO* fileIO)
{
    m_pFileIO = fileIO;
}

Replays::CReplayManager::~CReplayManager() = default;
