// The replay browser's search per category and filter, its filter cycle and list fillers, the ad
// rhythm of watched matches with the wait for an ad, and the spectate refusals.
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ReplaySelectRules : public ::testing::Test
{
protected:
    ReplaySelectRules()
    {
        Replays::Settings::ResetToDefaults();
        Replays::Session::ResetForTests();
    }
    ~ReplaySelectRules() override
    {
        Replays::Settings::ResetToDefaults();
        Replays::Session::ResetForTests();
    }

    static Replays::CSearchFilter FilterFor(Replays::eReplayCategory category, Replays::eReplayFilter filter)
    {
        Replays::SBrowserSearch search;
        search.category = category;
        search.filter = filter;
        search.followedPlayers = {"f1", "f2"};
        search.userID = "me";
        search.hiddenSearchID = "them";
        Replays::CSearchFilter out;
        out.searchText = "kept";
        Replays::UpdateSearchFilter(out, search);
        return out;
    }
};
} // namespace

TEST_F(ReplaySelectRules, EachCategoryAsksForItsMatches)
{
    struct SCase
    {
        Replays::eReplayCategory category;
        const char* state;
        uint64_t maxAge;
        const char* sort;
        std::vector<std::string> players;
    };
    const SCase cases[] = {
        {Replays::eReplayCategory_Live, "running", 1'800'000, "createdAt", {}},
        {Replays::eReplayCategory_Trending, "", 86'400'000, "metadata.likes", {}},
        {Replays::eReplayCategory_Popular, "", 604'800'000, "metadata.likes", {}},
        {Replays::eReplayCategory_Followed, "", 2'419'200'000, "createdAt", {"f1", "f2"}},
        {Replays::eReplayCategory_MyReplays, "", 2'419'200'000, "createdAt", {"me"}},
        {Replays::eReplayCategory_UserSearch, "", 2'419'200'000, "metadata.likes", {"them"}},
        {Replays::eReplayCategory_NULL, "finished", 2'419'200'000, "createdAt", {}},
        {Replays::eReplayCategory_COUNT, "finished", 2'419'200'000, "createdAt", {}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(Replays::sReplayCategory[row.category]);
        const Replays::CSearchFilter filter = FilterFor(row.category, Replays::eReplayFilter_Any);
        EXPECT_EQ(filter.state, row.state);
        EXPECT_EQ(filter.maxAgeMS, row.maxAge);
        EXPECT_EQ(filter.sortField, row.sort);
        EXPECT_TRUE(filter.sortDescending);
        EXPECT_EQ(filter.players, row.players);
        EXPECT_EQ(filter.searchText, "kept");
        EXPECT_EQ(filter.minLiveDurationMS, 60'000u);
        EXPECT_EQ(filter.minReplayDurationMS, 60'000u);
        EXPECT_EQ(filter.existingFields,
                  (std::vector<std::string>{"metadata.players.host.name", "metadata.players.guest.name"}));
        EXPECT_TRUE(filter.includeOpenTournaments);
        EXPECT_EQ(filter.matchmakingVersions, std::vector<std::string>{LegacyNet::GetMatchmakingVersionString()});
        EXPECT_EQ(Replays::Session::s_eReplayCategory, row.category);
    }
    Replays::Settings::compatibleMatchmakingVersions = {"7", "8"};
    EXPECT_EQ(FilterFor(Replays::eReplayCategory_Live, Replays::eReplayFilter_Any).matchmakingVersions,
              (std::vector<std::string>{"7", "8"}));
}

TEST_F(ReplaySelectRules, EachFilterNarrowsTheSearchAndTheButtonCyclesBackToAny)
{
    const Replays::CSearchFilter longest = FilterFor(Replays::eReplayCategory_Live, Replays::eReplayFilter_Long);
    EXPECT_EQ(longest.minLiveDurationMS, 480'000u);
    EXPECT_EQ(longest.minReplayDurationMS, 480'000u);
    EXPECT_EQ(longest.prestigeBound, -1);
    const Replays::CSearchFilter any = FilterFor(Replays::eReplayCategory_Live, Replays::eReplayFilter_Any);
    EXPECT_EQ(any.minLiveDurationMS, 60'000u);
    EXPECT_EQ(any.minReplayDurationMS, 60'000u);
    EXPECT_EQ(FilterFor(Replays::eReplayCategory_Live, Replays::eReplayFilter_Assault).gameModeString, "Assault");
    EXPECT_EQ(FilterFor(Replays::eReplayCategory_Live, Replays::eReplayFilter_Prestige).prestigeBound, 1000);
    EXPECT_EQ(Replays::Session::s_eReplayFilter, Replays::eReplayFilter_Prestige);

    // Four presses from Any: Prestige, Assault, Long, Any.
    Replays::eReplayFilter filter = Replays::eReplayFilter_Any;
    std::vector<std::string> seen;
    for (int press = 0; press < 4; ++press)
    {
        filter = Replays::NextReplayFilter(filter);
        seen.push_back(Replays::sReplayFilter[filter]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Prestige", "Assault", "Long", "Any"}));
    EXPECT_EQ(Replays::NextReplayFilter(Replays::eReplayFilter_NULL), Replays::eReplayFilter_Any);
}

TEST_F(ReplaySelectRules, OnlyListsOfMoreThanTwoCardsGetARowOfFillers)
{
    EXPECT_EQ(Replays::ReplayListFillerCount(0), 0u);
    EXPECT_EQ(Replays::ReplayListFillerCount(2), 0u);
    EXPECT_EQ(Replays::ReplayListFillerCount(3), 2u);
    EXPECT_EQ(Replays::ReplayListFillerCount(40), 2u);
}

TEST_F(ReplaySelectRules, AnAdComesBeforeEveryNthWatchAndNeverWithARhythmOfZero)
{
    // Two watches per ad with forced ads: the first open shows one, the second not, the third does.
    std::vector<bool> shown;
    for (int open = 0; open < 3; ++open)
    {
        shown.push_back(Replays::IsWatchAdDue(true));
        ++Replays::Session::uMatchesViewed;
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(Replays::IsWatchAdDue(false)) << "without forced ads";
    Replays::Session::uMatchesViewed = 4;
    Replays::Session::s_bLastMatchViewFailed = true;
    EXPECT_FALSE(Replays::IsWatchAdDue(true)) << "right after a failed view";
    Replays::Session::s_bLastMatchViewFailed = false;
    Replays::Settings::uNumWatchesPerAd = 0;
    for (uint32_t viewed : {0u, 1u, 7u})
    {
        Replays::Session::uMatchesViewed = viewed;
        EXPECT_FALSE(Replays::IsWatchAdDue(true)) << viewed;
    }
}

TEST_F(ReplaySelectRules, TheAdWaitOpensTheMatchOnceWhenTheAdEndsOrAtItsDeadline)
{
    Replays::CWatchAdWait wait;
    int opened = 0;
    wait.Start([&opened] { ++opened; });
    EXPECT_TRUE(wait.IsWaiting());
    wait.AdFinished();
    wait.AdFinished();
    wait.Process(1000.0f);
    EXPECT_EQ(opened, 1);

    // No end signal ever comes: the match opens at the deadline, once.
    CCaptureLog log;
    wait.Start([&opened] { ++opened; });
    wait.Process(Replays::CWatchAdWait::kAdWaitSeconds - 1.0f);
    EXPECT_EQ(opened, 1);
    wait.Process(1.0f);
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(wait.IsWaiting());
    wait.AdFinished();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(log.HasLineContaining("opens without it"));

    // A new open replaces the one waiting.
    int first = 0;
    int second = 0;
    wait.Start([&first] { ++first; });
    wait.Start([&second] { ++second; });
    wait.AdFinished();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ReplaySelectRules, ARefusedSpectateNamesItsCase)
{
    struct SCase
    {
        bool finished;
        bool full;
        const char* title;
        const char* reason;
    };
    const SCase cases[] = {
        {true, true, "MATCH FINISHED", "Finished"},
        {true, false, "MATCH FINISHED", "Finished"},
        {false, true, "MATCH FULL", "Full"},
        {false, false, "ERROR", "Error"},
    };
    for (const SCase& row : cases)
    {
        const Replays::SSpectateRefusal refusal = Replays::SpectateRefusalFor(row.finished, row.full);
        EXPECT_STREQ(refusal.title, row.title);
        EXPECT_STREQ(refusal.reason, row.reason);
    }
    EXPECT_STREQ(Replays::SpectateRefusalFor(true, false).text,
                 "This match has finished, but a replay will be ready soon!");
}
