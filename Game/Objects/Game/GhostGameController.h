#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/AddLifeVampireEffect.h"
#include "Game/Events/GiveLivesEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Objects/Game/NetworkGameController.h"

// A recorded player replayed as the opponent: its board actions come from the recording, as a
// live opponent's do, but the ghost side keeps its own lives and rounds. Quibs that escape cost
// it lives (it can lose), it reports its own finished rounds, suffers the local player's life
// steal, takes its lives gifts capped as the rules say, and picks up its own farm collectables.
// The recorded player's lives, rounds, disconnects and state reports are not followed.
class CGhostGameController : public CNetworkGameController,
                             public CObserver<CQuibEscapedEvent>,
                             public CObserver<CRoundEndedEvent>,
                             public CObserver<CAddLifeVampireEffect>,
                             public CObserver<CGiveLivesEvent>
{
public:
    // Collectables are picked up this often, and only this near the screen's centre.
    static constexpr float kCollectInterval = 2.0f;
    static constexpr float kCollectRadius = 1000.0f;

    CGhostGameController(int slot, INetworkEventDelegate* delegate);
    ~CGhostGameController() override;

    // The life steal is raised on the stealing side: the local player's game.
    void InitialiseOpponentEvents(CGame* localGame);
    // Binds the ghost side and listens to its escapes, finished rounds and lives gifts.
    void Initialise(CGame* ghostGame) override;
    // Only the recorded player's board actions, on the replaying client's bus.
    void RegisterGlobalObservers(CEventManager* manager) override;
    void FixedProcess(const SGameTime& time) override;

    using CNetworkGameController::HandleEvent;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CAddLifeVampireEffect* event, bool& handled) override;
    void HandleEvent(CGiveLivesEvent* event, bool& handled) override;

private:
    bool IsGhostGameOver() const;

    float m_CollectTimer = 0.0f;
    // The ghost ran out of lives: the screen ends its game, and nothing more reaches it meanwhile.
    bool m_bOutOfLives = false;
};
