#include "Game/Objects/Tournaments/TournamentMapState.h"

#include "Framework/NewFramework/Debug/Logging.h"

namespace Tournament
{
bool NotifyMatchReady(CEventManager* /*events*/, int mapState, STournamentData tournament, const std::string& matchId)
{
    LOG_WARNING("Tournament %s: map state %d of match %s not posted, the bracket channels are not available",
                tournament.id.c_str(), mapState, matchId.c_str());
    return false;
}
} // namespace Tournament
