#include "Game/Managers/AircraftManager.h"

CAircraftManager::~CAircraftManager() = default;

void CAircraftManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CAircraftManager::Clear() {}

void CAircraftManager::Process(const SGameTime& /*time*/) {}
