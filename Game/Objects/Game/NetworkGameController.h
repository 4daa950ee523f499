#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Multiplayer/NetworkEventDelegate.h"

// Drives the opponent's copy from the network. Its fixed step pays the copy's regular income, as
// the opponent's own client does, so both clients' copies earn alike between ticks; a power the
// opponent played fires again here with the opponent's seed.
class CNetworkGameController : public CGameController,
                               public CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>,
                               public CObserver<CGameNetworkEvent<eNET_HostStartingARound>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRoundComplete>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDied>>
{
public:
    // The in-game screen hears the opponent's rounds, round limit and death through the delegate,
    // with the side this controller drives. Without one, those events are not acted on.
    void SetDelegate(int side, INetworkEventDelegate* delegate)
    {
        m_Side = side;
        m_pDelegate = delegate;
    }

    void FixedProcess(const SGameTime& time) override;
    void RegisterGlobalObservers(CEventManager* manager) override;

    // Fires the opponent's power on this client: a power of the table other than the empty slot,
    // at side 0 or 1; anything else is logged and refused before it fires.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentPlayedAPower>* event, bool& handled) override;

    void HandleEvent(CGameNetworkEvent<eNET_HostStartingARound>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundComplete>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundLimitHit>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDied>* event, bool& handled) override;

    // Whether a received power names a power that can fire and a side of the match.
    static bool IsPlayablePower(const SOpponentPlayedAPower& payload);

private:
    int m_Side = 1;
    INetworkEventDelegate* m_pDelegate = nullptr; // not owned
};
