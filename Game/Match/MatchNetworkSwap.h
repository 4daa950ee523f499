#pragma once

class CDisconnectHelper;
class CKesh5Game;
class CLegacyNetworkQueue;
class CMatchmakingManager;

// The match networking services of the bag, swapped for another match's and back: the ones the
// application runs with are kept aside, and put back when the other match is over. It keeps
// links only; the application and the bag own the services. Main thread only.
class CMatchNetworkSwap
{
public:
    explicit CMatchNetworkSwap(CKesh5Game& game);

    // Keeps the bag's matchmaking manager, network queue and disconnect helper aside.
    void Store();
    // Puts the given services into the bag; a queue or a helper comes with its matchmaking manager.
    void Set(CMatchmakingManager* matchmaking, CLegacyNetworkQueue* queue, CDisconnectHelper* helper);
    // Puts back the services Store kept.
    void Reset();

private:
    CKesh5Game& m_game;
    CMatchmakingManager* m_pSavedMatchmakingManager = nullptr;
    CLegacyNetworkQueue* m_pSavedNetworkQueue = nullptr;
    CDisconnectHelper* m_pSavedDisconnectHelper = nullptr;
};
