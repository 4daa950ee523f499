#pragma once

#include <cstdint>

#include "Game/Objects/Tournaments/TournamentData.h"

namespace Tournament
{
// Applies one bracket message while the replay works on map mapIndex of matchup matchIndex of
// round. A message that fails a check (bad body, a position that names no map, a sender who may
// not send it) is logged and changes nothing.
void ApplyBracketMessage(STournamentData& data, SBracketRound& round, int32_t matchIndex, int32_t mapIndex,
                         const BRResponsePubsubUserReadChannelMessage& message);

// Who may post which message: the players for themselves, the creator for the tournament and
// its administration, the services' account for its verdicts.
bool IsCreatorSender(const STournamentData& data, const BRResponsePubsubUserReadChannelMessage& message);
bool IsServiceSender(const BRResponsePubsubUserReadChannelMessage& message);
void LogRefusedSender(const STournamentData& data, const BRResponsePubsubUserReadChannelMessage& message);
} // namespace Tournament
