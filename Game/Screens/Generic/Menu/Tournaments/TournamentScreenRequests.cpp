#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"

#include <utility>

#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"

namespace Tournament
{
namespace
{
SScreenRequests LiveRequests()
{
    SScreenRequests live;
    live.getData = [](CEventManager* events, eREACH_Availability reach, STournamentData data)
    { return GetTournamentData(events, reach, std::move(data)); };
    live.join = [](CEventManager* events, eREACH_Availability reach, STournamentData data)
    { return JoinTournament(events, reach, std::move(data)); };
    live.leave = [](CEventManager* events, eREACH_Availability reach, STournamentData data)
    { return LeaveTournament(events, reach, std::move(data)); };
    live.forfeit = [](CEventManager* events, eREACH_Availability reach, STournamentData data)
    { return ForfeitTournament(events, reach, std::move(data)); };
    live.start = [](CEventManager* events, eREACH_Availability reach, STournamentData data, bool isPublic)
    { return StartTournament(events, reach, std::move(data), isPublic); };
    live.setReady = [](CEventManager* events, eREACH_Availability reach, STournamentData data, bool ready)
    { return SetReadyForTournament(events, reach, std::move(data), ready); };
    live.modify = [](CEventManager* events, eREACH_Availability reach, STournamentData data, STournamentState state)
    { return ModifyTournamentState(events, reach, std::move(data), std::move(state)); };
    live.leaveOpen = [](CEventManager* events, SOpenData open) { LeaveOpen(events, std::move(open)); };
    live.create = [](CEventManager* events, eREACH_Availability reach, STournamentRules rules, STournamentState state,
                     STournamentPublicData summary)
    { return CreateTournament(events, reach, std::move(rules), std::move(state), std::move(summary)); };
    live.requestStats = [](CGameSystemPointers* pointers, const std::string& id)
    { NPlayerStats::SendPlayerStatsRequest(pointers, id, ""); };
    return live;
}
} // namespace

SScreenRequests& ScreenRequests()
{
    static SScreenRequests requests = LiveRequests();
    return requests;
}

void ResetScreenRequests()
{
    ScreenRequests() = LiveRequests();
}
} // namespace Tournament
