// The bracket every client rebuilds from the record, its messages and a time.
#include "Game/Objects/Tournaments/TournamentBracket.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/Tournaments/TournamentData.h"
#include "tests/Game/Objects/Tournaments/TournamentChannelFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;
using R = EResult;

class TournamentBracketTest : public TournamentChannelFixture
{
protected:
    static STournamentData Record(int32_t maxPlayers, int32_t players, int32_t mapsPerGame = 1)
    {
        STournamentData data("T1");
        data.creator = "c";
        data.rules.maxPlayers = maxPlayers;
        data.rules.minPlayers = 2;
        data.rules.mapsPerGame = mapsPerGame;
        data.state.startAt = kStart;
        for (int32_t i = 0; i < players; ++i)
        {
            data.players.push_back("p" + std::to_string(i));
            data.activePlayers[data.players.back()] = true;
        }
        return data;
    }

    static std::vector<size_t> RoundSizes(const SBracketData& bracket)
    {
        std::vector<size_t> sizes;
        for (const SBracketRound& round : bracket.rounds)
            sizes.push_back(round.matchups.size());
        return sizes;
    }
};

TEST_F(TournamentBracketTest, TheShuffleIsTheSharedFisherYatesWalk)
{
    std::vector<std::string> ids = {"a", "b", "c", "d"};
    // seed 5: k=4 j=1 -> a d c b; k=3 j=2 -> a d c b; k=2 j=1 -> a d c b; k=1 j=0.
    ShuffleWithSeed(ids, 5);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "d", "c", "b"}));
    std::vector<std::string> other = {"a", "b", "c", "d"};
    ShuffleWithSeed(other, 6);
    // seed 6: k=4 j=2 -> a b d c; k=3 j=0 -> d b a c; k=2 j=0 -> b d a c.
    EXPECT_EQ(other, (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(TournamentBracketTest, EightPlayersInEightSeatsPlayThreeRoundsWithoutByes)
{
    STournamentData data = Record(8, 8);
    const SBracketData bracket = BuildBracket(data, kStart);
    EXPECT_EQ(RoundSizes(bracket), (std::vector<size_t>{4, 2, 1}));
    std::set<std::string> seated;
    for (const SMatchupData& matchup : bracket.rounds[0].matchups)
        for (const std::string& id : matchup.players)
            seated.insert(id);
    EXPECT_EQ(seated.size(), 8u);
    EXPECT_EQ(seated.count(kDummyPlayerId), 0u);
    for (size_t r = 0; r < bracket.rounds.size(); ++r)
        EXPECT_EQ(bracket.rounds[r].round, static_cast<int32_t>(r));
}

TEST_F(TournamentBracketTest, TheSeatingDoesNotDependOnTheOrderPlayersJoinedIn)
{
    STournamentData data = Record(8, 7);
    STournamentData reversed = data;
    std::reverse(reversed.players.begin(), reversed.players.end());
    data.bracket = BuildBracket(data, 123456789);
    reversed.bracket = BuildBracket(reversed, 123456789);
    EXPECT_EQ(data.bracket.PrettyString(), reversed.bracket.PrettyString());
}

TEST_F(TournamentBracketTest, FivePlayersGiveThreeByesToTheLeftSideAndThoseAdvance)
{
    STournamentData data = Record(8, 5);
    UpdateTournament(data, kStart);
    ASSERT_EQ(RoundSizes(data.bracket), (std::vector<size_t>{4, 2, 1}));
    EXPECT_EQ(data.state.state, ETournamentState::Active);
    int byes = 0;
    std::vector<std::string> advancing;
    for (const SMatchupData& matchup : data.bracket.rounds[0].matchups)
    {
        EXPECT_NE(matchup.players[0], kDummyPlayerId) << "every empty seat is in the second half";
        if (matchup.players[1] != kDummyPlayerId)
            continue;
        ++byes;
        advancing.push_back(matchup.players[0]);
        for (const SMatchupMapData& map : matchup.maps)
            EXPECT_EQ(map.result, (std::array<R::Enum, 2>{R::TR_BYE, R::TR_FORFEIT}));
    }
    EXPECT_EQ(byes, 3);
    std::vector<std::string> inSecondRound;
    for (const SMatchupData& matchup : data.bracket.rounds[1].matchups)
        for (const std::string& id : matchup.players)
            if (!id.empty())
                inSecondRound.push_back(id);
    for (const std::string& id : advancing)
        EXPECT_NE(std::find(inSecondRound.begin(), inSecondRound.end(), id), inSecondRound.end()) << id;
}

TEST_F(TournamentBracketTest, ThreePlayersSendADummyIntoTheSecondRound)
{
    STournamentData data = Record(8, 3);
    UpdateTournament(data, kStart);
    int doubleDummies = 0;
    for (const SMatchupData& matchup : data.bracket.rounds[0].matchups)
        if (matchup.players[0] == kDummyPlayerId && matchup.players[1] == kDummyPlayerId)
        {
            ++doubleDummies;
            EXPECT_EQ(matchup.maps[0].result, (std::array<R::Enum, 2>{R::TR_FORFEIT, R::TR_FORFEIT}));
        }
    EXPECT_EQ(doubleDummies, 1);
    bool facedDummy = false;
    for (const SMatchupData& matchup : data.bracket.rounds[1].matchups)
    {
        for (size_t side = 0; side < 2; ++side)
        {
            if (matchup.players[side] != kDummyPlayerId || matchup.players[1 - side] == kDummyPlayerId)
                continue;
            facedDummy = true;
            for (const SMatchupMapData& map : matchup.maps)
            {
                EXPECT_EQ(map.result[side], R::TR_FORFEIT);
                EXPECT_EQ(map.result[1 - side], R::TR_BYE);
            }
        }
    }
    EXPECT_TRUE(facedDummy);
}

TEST_F(TournamentBracketTest, TwelveSeatsPlayThreeRoundsAndLeaveFourPlayersOut)
{
    STournamentData data = Record(12, 12);
    const SBracketData bracket = BuildBracket(data, 77);
    EXPECT_EQ(RoundSizes(bracket), (std::vector<size_t>{4, 2, 1}));
    std::set<std::string> seated;
    for (const SMatchupData& matchup : bracket.rounds[0].matchups)
        seated.insert(matchup.players.begin(), matchup.players.end());
    EXPECT_EQ(seated.size(), 8u);
    EXPECT_EQ(seated.count(kDummyPlayerId), 0u);
}

TEST_F(TournamentBracketTest, WithoutAStartTimeNothingIsBuiltOrCompleted)
{
    STournamentData data = Record(8, 1);
    data.state.startAt = 0;
    UpdateTournament(data, 5000000000ull);
    EXPECT_TRUE(data.bracket.rounds.empty());
    EXPECT_FALSE(data.state.completed);

    // Started with too few players: completed, and no round is replayed.
    STournamentData lonely = Record(8, 1);
    UpdateTournament(lonely, kStart);
    EXPECT_TRUE(lonely.state.completed);
}

TEST_F(TournamentBracketTest, RulesBeyondTheBoundsBuildNothing)
{
    CCaptureLog log;
    STournamentData data = Record(8, 8);
    data.rules.maxPlayers = 1 << 30;
    EXPECT_TRUE(BuildBracket(data, 1).rounds.empty());
    data.rules.maxPlayers = 8;
    data.rules.mapsPerGame = 1000;
    UpdateTournament(data, kStart);
    EXPECT_TRUE(data.bracket.rounds.empty());
    EXPECT_TRUE(log.HasLineContaining("build no bracket"));
}

TEST_F(TournamentBracketTest, TwoWonMapsOfThreeSkipTheThird)
{
    STournamentData data = Record(4, 4, 3);
    data.bracket = BuildBracket(data, 1);
    SBracketRound& first = data.bracket.rounds[0];
    for (size_t j = 0; j < 2; ++j)
    {
        first.matchups[0].maps[j].result = {R::TR_WIN, R::TR_LOSS};
        first.matchups[0].maps[j].endAt = 10 + j;
    }
    first.matchups[0].maps[2].startAt = 55;
    STournamentData::tRoundMessages messages;
    const SBracketRound rebuilt = UpdateRound(data, &first, nullptr, messages, kStart);
    const SMatchupMapData& third = rebuilt.matchups[0].maps[2];
    EXPECT_EQ(third.result, (std::array<R::Enum, 2>{R::TR_SKIP, R::TR_SKIP}));
    EXPECT_EQ(third.endAt, third.startAt);
    const auto [left, right] = rebuilt.matchups[0].GetMatchupResults().GetOverallResult();
    EXPECT_EQ(left, R::TR_WIN);
    EXPECT_EQ(right, R::TR_LOSS);
}

TEST_F(TournamentBracketTest, ALeftForfeitCarriesOverAndTheRightSideHoldsTheMatchup)
{
    STournamentData data = Record(4, 4, 3);
    data.bracket = BuildBracket(data, 1);
    SBracketRound& first = data.bracket.rounds[0];
    first.matchups[0].maps[0].result = {R::TR_FORFEIT, R::TR_WIN};
    first.matchups[0].maps[0].endAt = 4242;
    STournamentData::tRoundMessages messages;
    const SBracketRound rebuilt = UpdateRound(data, &first, nullptr, messages, kStart);
    const SMatchupMapData& second = rebuilt.matchups[0].maps[1];
    EXPECT_EQ(second.result, (std::array<R::Enum, 2>{R::TR_FORFEIT, R::TR_BYE}));
    EXPECT_EQ(second.startAt, 4242u);
    EXPECT_EQ(second.endAt, 4242u);
    EXPECT_EQ(rebuilt.matchups[0].maps[2].result, (std::array<R::Enum, 2>{R::TR_SKIP, R::TR_SKIP}));
}

TEST_F(TournamentBracketTest, MissingRoundsAreAssertedAndChangeNothing)
{
    CCaptureLog log;
    STournamentData data = Record(4, 4);
    STournamentData::tRoundMessages messages;
    const SBracketRound none = UpdateRound(data, nullptr, nullptr, messages, kStart);
    EXPECT_TRUE(none.matchups.empty());
    SBracketRound later;
    later.round = 1;
    later.matchups.resize(1);
    const SBracketRound same = UpdateRound(data, &later, nullptr, messages, kStart);
    EXPECT_EQ(same.matchups.size(), 1u);
    EXPECT_TRUE(log.HasLineContaining("Current round not set, bailing"));
    EXPECT_TRUE(log.HasLineContaining("Previous round not set, but we are not the first round"));
}

TEST_F(TournamentBracketTest, SumsOfTimesSaturateInsteadOfWrapping)
{
    EXPECT_EQ(SaturatingAdd(1, 2), 3u);
    EXPECT_EQ(SaturatingAdd(UINT64_MAX - 1, 5), UINT64_MAX);
    STournamentData data = Record(4, 4);
    data.rules.matchDelay = UINT64_MAX;
    const SBracketData bracket = BuildBracket(data, 1);
    EXPECT_EQ(bracket.rounds[0].matchups[0].maps[0].startAt, UINT64_MAX);
}
} // namespace
