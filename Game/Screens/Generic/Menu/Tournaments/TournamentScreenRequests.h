#pragma once

#include <functional>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;
class CGameSystemPointers;

namespace Tournament
{
// What the tournament screens ask of the tournaments core and of the public statistics. By
// default the live requests; tests put fakes in their place and answer with result events.
struct SScreenRequests
{
    using tRecordRequest = std::function<bool(CEventManager*, eREACH_Availability, STournamentData)>;
    using tFlagRequest = std::function<bool(CEventManager*, eREACH_Availability, STournamentData, bool)>;

    tRecordRequest getData;
    tRecordRequest join;
    tRecordRequest leave;
    tRecordRequest forfeit;
    tFlagRequest start;
    tFlagRequest setReady;
    std::function<bool(CEventManager*, eREACH_Availability, STournamentData, STournamentState)> modify;
    std::function<void(CEventManager*, SOpenData)> leaveOpen;
    std::function<bool(CEventManager*, eREACH_Availability, STournamentRules, STournamentState, STournamentPublicData)>
        create;
    std::function<void(CGameSystemPointers*, const std::string&)> requestStats;
};

// The requests the screens use now.
SScreenRequests& ScreenRequests();
// Back to the live requests.
void ResetScreenRequests();
} // namespace Tournament
