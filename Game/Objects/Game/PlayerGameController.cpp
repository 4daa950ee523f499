#include "Game/Objects/Game/PlayerGameController.h"

void CPlayerGameController::FixedProcess(const SGameTime& time)
{
    PayIncome(time);
}
