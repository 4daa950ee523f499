#include "Game/Screens/Generic/Menu/Replays/ReplaySelectRules.h"

#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Settings/ReplaySettings.h"

namespace Replays
{
void UpdateSearchFilter(CSearchFilter& filter, const SBrowserSearch& search)
{
    // 1. The versions whose records can be watched, else this build's own.
    filter.matchmakingVersions = Settings::compatibleMatchmakingVersions;
    if (filter.matchmakingVersions.empty())
        filter.matchmakingVersions = {LegacyNet::GetMatchmakingVersionString()};
    // 2. Finished matches of the default age, newest first, with both players named.
    filter.state = "finished";
    filter.gameModeString.clear();
    filter.maxAgeMS = Settings::uMaxAgeDefaultMS;
    filter.minLiveDurationMS = Settings::uMinLiveDurationMS;
    filter.minReplayDurationMS = Settings::uMinReplayDurationMS;
    filter.sortField = "createdAt";
    filter.sortDescending = true;
    filter.players.clear();
    filter.prestigeBound = -1;
    filter.existingFields = {"metadata.players.host.name", "metadata.players.guest.name"};
    filter.includeOpenTournaments = true;
    // 3. The category.
    switch (search.category)
    {
    case eReplayCategory_Live:
        filter.state = "running";
        filter.maxAgeMS = Settings::uMaxAgeLiveMS;
        break;
    case eReplayCategory_Trending:
        filter.sortField = "metadata.likes";
        filter.state.clear();
        filter.maxAgeMS = Settings::uMaxAgeTrendingMS;
        break;
    case eReplayCategory_Popular:
        filter.sortField = "metadata.likes";
        filter.state.clear();
        filter.maxAgeMS = Settings::uMaxAgePopularMS;
        break;
    case eReplayCategory_Followed:
        filter.state.clear();
        filter.players = search.followedPlayers;
        break;
    case eReplayCategory_MyReplays:
        filter.state.clear();
        filter.players = {search.userID};
        break;
    case eReplayCategory_UserSearch:
        filter.state.clear();
        filter.players = {search.hiddenSearchID};
        if (search.sortByLikes)
            filter.sortField = "metadata.likes";
        break;
    default:
        break;
    }
    // 4. The filter.
    switch (search.filter)
    {
    case eReplayFilter_Long:
        filter.minLiveDurationMS = Settings::uMinLongLiveDurationMS;
        filter.minReplayDurationMS = Settings::uMinLongReplayDurationMS;
        break;
    case eReplayFilter_Assault:
        filter.gameModeString = "Assault";
        break;
    case eReplayFilter_Prestige:
        filter.prestigeBound = Settings::iMinPrestige;
        break;
    default:
        break;
    }
    // 5. Remembered for the return from a watched match.
    Session::s_eReplayCategory = search.category;
    Session::s_eReplayFilter = search.filter;
}

eReplayFilter NextReplayFilter(eReplayFilter filter)
{
    if (filter >= eReplayFilter_Long || filter < eReplayFilter_Any)
        return eReplayFilter_Any;
    return static_cast<eReplayFilter>(filter + 1);
}

size_t ReplayListFillerCount(size_t cards)
{
    constexpr size_t kColumns = 2;
    return cards > 2 ? kColumns : 0;
}

bool IsWatchAdDue(bool forcedAds)
{
    // No ads rather than a division by zero when the server sets no rhythm.
    if (Settings::uNumWatchesPerAd == 0)
        return false;
    return forcedAds && Session::uMatchesViewed % Settings::uNumWatchesPerAd == 0 && !Session::s_bLastMatchViewFailed;
}

SSpectateRefusal SpectateRefusalFor(bool matchFinished, bool matchFull)
{
    if (matchFinished)
        return {"MATCH FINISHED", "This match has finished, but a replay will be ready soon!", "Finished"};
    if (matchFull)
        return {"MATCH FULL", "Too many players are watching this match! Try again later.", "Full"};
    return {"ERROR", "Unable to watch the chosen match at this time.", "Error"};
}

void CWatchAdWait::Start(std::function<void()> open)
{
    m_Open = std::move(open);
    m_fWaited = 0.0f;
}

void CWatchAdWait::AdFinished()
{
    Finish();
}

void CWatchAdWait::Process(float frameTime)
{
    if (!m_Open)
        return;
    m_fWaited += frameTime;
    if (m_fWaited < kAdWaitSeconds)
        return;
    LOG_WARNING("The advertisement sent no end in %.0f s; the match opens without it", kAdWaitSeconds);
    Finish();
}

void CWatchAdWait::Finish()
{
    if (!m_Open)
        return;
    // Taken out first: the open may start another wait.
    std::function<void()> open = std::move(m_Open);
    m_Open = nullptr;
    open();
}
} // namespace Replays
