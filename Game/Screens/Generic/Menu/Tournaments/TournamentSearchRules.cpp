#include "Game/Screens/Generic/Menu/Tournaments/TournamentSearchRules.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
namespace
{
void SortSearchDescending(STournamentSearchFilter& filter, std::initializer_list<const char*> fields)
{
    for (const char* field : fields)
        filter.sortFields.push_back({field, true});
}

void ApplySearchCategory(STournamentSearchFilter& filter, int32_t category, const SSearchContext& context)
{
    switch (category)
    {
    case Replays::eReplayCategory_Live:
        SortSearchDescending(filter, {"createdAt"});
        filter.completedState = 2;
        filter.maxAgeMS = Settings::uMaxAgeLiveMS;
        filter.includeOpens = Replays::Settings::bShowOpenTournamentsInLMO;
        break;
    case Replays::eReplayCategory_Trending:
        SortSearchDescending(filter, {"likes", "createdAt"});
        filter.maxAgeMS = Settings::uMaxAgeTrendingMS;
        filter.includeOpens = true;
        break;
    case Replays::eReplayCategory_Popular:
        SortSearchDescending(filter, {"likes", "createdAt"});
        filter.maxAgeMS = Settings::uMaxAgePopularMS;
        filter.includeOpens = true;
        break;
    case Replays::eReplayCategory_Followed:
        SortSearchDescending(filter, {"createdAt"});
        filter.maxAgeMS = Settings::uiExpiry;
        filter.includeOpens = true;
        filter.playerIds = context.followedIDs;
        break;
    case Replays::eReplayCategory_MyReplays:
        SortSearchDescending(filter, {"createdAt"});
        filter.maxAgeMS = Settings::uiExpiry;
        filter.includeOpens = true;
        filter.playerIds = {context.userID};
        break;
    default:
        filter.includeOpens = false;
        break;
    }
}
} // namespace

STournamentSearchFilter BuildSearchFilter(const STournamentSearch& search, const SSearchContext& context)
{
    // 1. A new filter.
    STournamentSearchFilter filter;

    // 2. The mode filter.
    switch (search.filter)
    {
    case TSF_Any:
        break;
    case TSF_Assault:
        filter.gameMode = "Assault";
        break;
    case TSF_Defense:
        filter.gameMode = "Defense";
        break;
    case TSF_Cards:
        filter.gameMode = "CardBattle";
        break;
    case TSF_Club:
        filter.clubOnly = true;
        break;
    default:
        BR_ASSERT(false, "Unhandled tournament search filter.");
        break;
    }

    if (!context.view)
    {
        // 3. Join mode: public tournaments still gathering players, newest first.
        filter.startState = 2;
        filter.completedState = 2;
        SortSearchDescending(filter, {"createdAt"});
        filter.includePrivate = false;
        filter.includeFull = false;
        filter.includeOpens = false;
    }
    else
    {
        // 4. View mode: running tournaments with players, the player's own left out.
        filter.startState = 1;
        filter.includePrivate = true;
        filter.includeFull = true;
        filter.includeEmpty = false;
        filter.playerName = search.text;
        filter.excludedIds = {context.activeTournamentID, context.activeOpenTournamentID};
        ApplySearchCategory(filter, search.category, context);
    }

    // 5. Remembered for the next time the browser opens.
    Session::LastSearchParameters = search;
    return filter;
}

eTourSearchFilter NextSearchFilter(int32_t filter)
{
    if (filter < TSF_Any || filter >= TSF_Club)
        return TSF_Any;
    return static_cast<eTourSearchFilter>(filter + 1);
}

void RemoveStartedItems(tSummaries& results, uint64_t nowMS)
{
    std::erase_if(results, [nowMS](const std::shared_ptr<STournamentPublicData>& summary)
                  { return !summary || summary->startAt == 0 || summary->startAt <= nowMS; });
}

void RemoveFullItems(tSummaries& results)
{
    std::erase_if(results, [](const std::shared_ptr<STournamentPublicData>& summary)
                  { return !summary || summary->playerCount >= summary->maxPlayerCount; });
}
} // namespace Tournament
