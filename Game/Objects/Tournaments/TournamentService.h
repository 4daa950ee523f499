#pragma once

#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;
class CGameSystemPointers;
struct SGameTime;

namespace Tournament
{
// Runs the player's bracket tournaments.
class CService
{
public:
    explicit CService(CGameSystemPointers* pointers);
    virtual ~CService();
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // Once a frame: moves the player's tournaments on.
    virtual void Process(const SGameTime& /*time*/) {}

    // The tournament the player plays in now; not valid when none.
    const STournamentData& GetCurrentTournamentData() const { return m_currentTournament; }
    void SetCurrentTournamentData(const STournamentData& data) { m_currentTournament = data; }

    CGameSystemPointers* m_pGamePointers = nullptr;

private:
    STournamentData m_currentTournament;
};

// Leaves the tournament: the player forfeits its matches. Without a connection, or for a
// tournament that is not valid, nothing is left (logged); true when the tournament was left.
bool LeaveTournament(CEventManager* events, int reachability, STournamentData data);
} // namespace Tournament
