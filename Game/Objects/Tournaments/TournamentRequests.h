#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"

class CEventManager;

// The requests that change or read a bracket tournament. Each checks the session, applies its
// local rules, sends one message on the tournament's channel (and changes its index entry where
// the summary changes), and reports the outcome later as a result event on the event manager,
// carrying the record the message log returned. None changes the caller's record. True when the
// request was sent or answered at once; false when it was refused. Main thread only.
namespace Tournament
{
// Whether the session is logged in and the server time is known; the name only labels the log.
bool PreCheck(const std::string& name);

// A new tournament of the signed-in player: its index entry first, then its create message.
bool CreateTournament(CEventManager* events, eREACH_Availability availability, STournamentRules rules,
                      STournamentState state, STournamentPublicData publicData);
// A player already listed is answered at once, and nothing is sent.
bool JoinTournament(CEventManager* events, eREACH_Availability availability, STournamentData data);
// A player not listed is answered at once, and nothing is sent.
bool LeaveTournament(CEventManager* events, eREACH_Availability availability, STournamentData data);
bool ForfeitTournament(CEventManager* events, eREACH_Availability availability, STournamentData data);
// Reads the channel and rebuilds the record.
bool GetTournamentData(CEventManager* events, eREACH_Availability availability, STournamentData data);
bool ModifyTournamentState(CEventManager* events, eREACH_Availability availability, STournamentData data,
                           STournamentState newState);
bool SetReadyForTournament(CEventManager* events, eREACH_Availability availability, STournamentData data, bool ready);
// Starts after the public or private delay from the message's time; posts nothing when refused.
bool StartTournament(CEventManager* events, eREACH_Availability availability, STournamentData data, bool isPublic);

// The player's reports on its current map; each posts nothing when refused.
bool NotifyPresentForMatch(CEventManager* events, eREACH_Availability availability, STournamentData data);
bool NotifyMatchReady(CEventManager* events, eREACH_Availability availability, STournamentData data,
                      const std::string& matchId);
bool NotifyMapState(CEventManager* events, eREACH_Availability availability, STournamentData data,
                    const std::string& matchId, EMatchupState::Enum state);
bool NotifyMapResult(CEventManager* events, eREACH_Availability availability, STournamentData data,
                     const std::string& matchId, EResult::Enum result);
} // namespace Tournament
