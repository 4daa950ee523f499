#pragma once

#include "Game/Objects/Game/GameController.h"

// Drives the opponent's copy from the network. So far its fixed step pays the copy's regular
// income, as the opponent's own client does, so both clients' copies earn alike between ticks.
class CNetworkGameController : public CGameController
{
public:
    void FixedProcess(const SGameTime& time) override;
};
