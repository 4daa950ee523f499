#pragma once

#include <string>

#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"

class CEventManager;
class CGameSystemPointers;

namespace Tournament
{
// The results and states a match reports on its matchup's map.
inline constexpr EResult::Enum kMapResultWon = EResult::TR_WIN;
inline constexpr EResult::Enum kMapResultLost = EResult::TR_LOSS;
inline constexpr EMatchupState::Enum kMapStateFinished = EMatchupState::TMS_Complete;

// Adds views to a tournament's count in its index entry; the answer is not awaited, and an update
// that fails three times is lost.
void ModifyTournamentViews(const std::string& tournamentId, int views);
// Adds likes (or takes them away) likewise.
void ModifyTournamentLikes(const std::string& tournamentId, int likes);
} // namespace Tournament

namespace Tournament::Helpers
{
// The open-tournament currency in the local user's bank.
inline constexpr char kOpenTokensCurrency[] = "Tokens";

// The one place open tokens are given: the amount times the largest multiplier of the running
// token-multiplier events that list the room (1 without a room), added to the bank's "BR_OPEN"
// wallet and reported as "CurrencyAdd". Nothing for an amount of 0 or less or without a bank.
void GiveTokens(int amount, const std::string& room, const std::string& description, CGameSystemPointers* pointers);
} // namespace Tournament::Helpers
