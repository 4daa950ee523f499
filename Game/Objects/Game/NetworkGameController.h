#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Game/GameController.h"

// Drives the opponent's copy from the network. Its fixed step pays the copy's regular income, as
// the opponent's own client does, so both clients' copies earn alike between ticks; a power the
// opponent played fires again here with the opponent's seed.
class CNetworkGameController : public CGameController, public CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>
{
public:
    void FixedProcess(const SGameTime& time) override;
    void RegisterGlobalObservers(CEventManager* manager) override;

    // Fires the opponent's power on this client: a power of the table other than the empty slot,
    // at side 0 or 1; anything else is logged and refused before it fires.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentPlayedAPower>* event, bool& handled) override;

    // Whether a received power names a power that can fire and a side of the match.
    static bool IsPlayablePower(const SOpponentPlayedAPower& payload);
};
