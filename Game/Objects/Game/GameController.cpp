#include "Game/Objects/Game/GameController.h"

void CGameController::Process(const SGameTime& /*time*/) {}

void CGameController::FixedProcess(const SGameTime& /*time*/) {}

void CGameController::Initialise(CGame* game)
{
    m_pGame = game;
}

void CGameController::RegisterGlobalObservers(CEventManager* /*manager*/) {}
