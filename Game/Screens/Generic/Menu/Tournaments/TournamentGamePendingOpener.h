#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"

class CEventManager;
class CGameSystemPointers;

// Opens the game-pending bar over a match, or over one being watched, when the player's next
// tournament match is announced; the match's HUD owns one. The bar names the other player of the
// announced matchup. A notice of the match being played opens nothing. Once the bar is open the
// opener stops listening and passes the notice on, so the menus still hear it. Main thread.
class CTournamentGamePendingOpener : public CObserver<Tournament::PendingMatchupEvent>
{
public:
    // runningMatchId: the relay match of the player's own match on screen; empty when the player
    // only watches.
    CTournamentGamePendingOpener(CGameSystemPointers* pointers, std::string runningMatchId);
    ~CTournamentGamePendingOpener() override;
    CTournamentGamePendingOpener(const CTournamentGamePendingOpener&) = delete;
    CTournamentGamePendingOpener& operator=(const CTournamentGamePendingOpener&) = delete;

    void HandleEvent(Tournament::PendingMatchupEvent* event) override;

private:
    CGameSystemPointers* m_pPointers; // borrowed: the HUD's bag
    std::string m_sRunningMatchId;
};
