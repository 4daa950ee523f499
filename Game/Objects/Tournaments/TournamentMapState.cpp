#include "Game/Objects/Tournaments/TournamentMapState.h"

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"

namespace Tournament
{
bool NotifyMatchReady(CEventManager* events, int mapState, STournamentData tournament, const std::string& matchId)
{
    if (mapState != eMapState_MatchReady)
    {
        LOG_ERROR("Tournament %s: map state %d of match %s is not one matchmaking posts", tournament.id.c_str(),
                  mapState, matchId.c_str());
        return false;
    }
    // The match was created through the services a moment ago, so they are reachable. On the
    // channel the ready match puts its map in the matching state, with the match id the other side
    // joins by.
    return NotifyMatchReady(events, REACH_REACHABLE, std::move(tournament), matchId);
}
} // namespace Tournament
