#include "Game/Objects/Game/NetworkGameController.h"

void CNetworkGameController::FixedProcess(const SGameTime& time)
{
    PayIncome(time);
}
