#pragma once

#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Objects/Game/GameController.h"

// Drives the local player's side beside what the screens do: its fixed step pays the side's
// regular income and unlocks locked battle-card hand slots whose time has come (neither once the
// side has lost or its game has ended), and every 2 s of frame time it tells the opponent how the
// side stands with a "GT" tick, first in full, then as deltas against the tick built last.
class CPlayerGameController : public CGameController
{
public:
    // Frame time between two ticks.
    static constexpr float kTickInterval = 2.0f;

    void Process(const SGameTime& time) override;
    void FixedProcess(const SGameTime& time) override;

    // Builds and sends one tick now; the in-game screen also calls it when a match resumes.
    void NetworkTick();

    float GetTickTimer() const { return m_TickTimer; }
    float GetIncomeTimer() const { return m_IncomeTimer; }
    const LegacyNet::CGameNetTickMessage& GetLastTick() const { return m_LastTick; }

private:
    float m_TickTimer = 0.0f;
    bool m_bFirstTickSent = false;
    LegacyNet::CGameNetTickMessage m_LastTick;
};
