#pragma once

#include "Game/Objects/Game/GameController.h"

// Drives the local player's side. So far its fixed step pays the side's regular income.
class CPlayerGameController : public CGameController
{
public:
    void FixedProcess(const SGameTime& time) override;
};
