#pragma once

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"

// Counts the match-ready checks posted on a bus, as the handshake would hear them.
class CMatchReadyCheckCounter : public CObserver<MatchmakingEvents::CCheckMatchReadyEvent>
{
public:
    explicit CMatchReadyCheckCounter(CEventManager* events) { Subscribe(events); }
    void HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent* /*event*/) override { ++count; }
    // The checks since the last call.
    int Take()
    {
        const int taken = count;
        count = 0;
        return taken;
    }
    int count = 0;
};

// A ready match as the handshake announces it, with the opponent's name and counts.
inline MatchmakingEvents::CMatchReadyEvent
MakeMatchReadyEvent(const std::string& matchID, bool host, const std::string& map, const std::string& tournamentID = "")
{
    CMatchData match(matchID, "code-" + matchID, "anon-1", host, "127.0.0.1", 4000, "TCP", 0, 1, map);
    MatchmakingEvents::CMatchReadyEvent::SOpponent opponent;
    opponent.accountID = "opponent-account";
    opponent.name = "Rival";
    opponent.quibDecal = "Decal_7";
    opponent.towerSkins = {"Skin_A"};
    opponent.wins = 12;
    opponent.losses = 3;
    opponent.battleScore = 640;
    opponent.medallions = 90;
    opponent.networkType = 2;
    return MatchmakingEvents::CMatchReadyEvent(map, match, false, tournamentID, opponent);
}
