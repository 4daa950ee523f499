#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Tournaments/TournamentData.h"

// The rules the tournament browser searches by, kept apart from its scene tree so they can be
// checked alone. Main thread only; they read the tournament and replay settings and write the
// session's remembered search.
namespace Tournament
{
// What a search needs besides the browser's own filter, category and text.
struct SSearchContext
{
    bool view = false;                    // view mode; false: join mode
    std::string activeTournamentID;       // the profile's regular tournament, left out when viewing
    std::string activeOpenTournamentID;   // the profile's open tournament, left out when viewing
    std::vector<std::string> followedIDs; // Followed: the profile's followed players
    std::string userID;                   // My Tournaments: the signed-in user
};

// The index query for the mode, filter, category and text; remembers the search in the session.
STournamentSearchFilter BuildSearchFilter(const STournamentSearch& search, const SSearchContext& context);
// The filter the filter button moves to: Any, Assault, Defense, Cards, Club and Any again.
eTourSearchFilter NextSearchFilter(int32_t filter);

using tSummaries = std::vector<std::shared_ptr<STournamentPublicData>>;
// Drops summaries whose start time has come (or is unset), keeping the order of the rest.
void RemoveStartedItems(tSummaries& results, uint64_t nowMS);
// Drops summaries that have as many players as they take.
void RemoveFullItems(tSummaries& results);
} // namespace Tournament
