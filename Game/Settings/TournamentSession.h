#pragma once

#include <cstdint>

#include "Game/Objects/Tournaments/TournamentData.h"

namespace Tournament
{
// What the tournament screens share while the program runs.
struct Session
{
    static inline STournamentPublicData ReplayTournamentPublicData;
    static inline bool ReturnToLMOTournament = false;
    static inline bool ReturnToBROpenTournament = false;
    static inline uint64_t uMatchesViewed = 0;
    static inline STournamentSearch LastSearchParameters;
    static inline STournamentData RecentLMOTournamentData;
};
} // namespace Tournament
