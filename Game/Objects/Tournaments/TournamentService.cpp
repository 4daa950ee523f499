#include "Game/Objects/Tournaments/TournamentService.h"

Tournament::CService::CService(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

Tournament::CService::~CService() = default;
