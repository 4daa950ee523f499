#pragma once

#include <string>

#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;
class CGameSystemPointers;

namespace Tournament
{
// The results and states a match reports on its matchup's map.
inline constexpr int kMapResultWon = 1;
inline constexpr int kMapResultLost = 2;
inline constexpr int kMapStateFinished = 3;

// Report a finished match's result and its map's state on the tournament's channel, when the
// network is reachable. The bracket channels are not built yet: the reports are logged and
// nothing is posted; true when a report was due.
bool NotifyMapResult(CEventManager* events, bool reachable, STournamentData tournament, const std::string& matchId,
                     int result);
bool NotifyMapState(CEventManager* events, bool reachable, STournamentData tournament, const std::string& matchId,
                    int state);
// Adds views to a watched tournament's count. The tournament service is not built yet: the
// change is logged and nothing is posted.
void ModifyTournamentViews(const std::string& tournamentId, int views);
} // namespace Tournament

namespace Tournament::Helpers
{
// The open-tournament currency in the local user's bank.
inline constexpr char kOpenTokensCurrency[] = "Tokens";

// The one place open tokens are given: scales the amount by the active token-multiplier events
// listing multiplierKey (none are read yet, so by 1), adds a positive result to the bank's
// "BR_OPEN" wallet and reports the grant as "CurrencyAdd". Nothing for an amount of 0 or less or
// without a bank.
void GiveTokens(int amount, const std::string& multiplierKey, const std::string& description,
                CGameSystemPointers* pointers);
} // namespace Tournament::Helpers
