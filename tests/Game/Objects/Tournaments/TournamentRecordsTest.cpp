// The tournament records, their enumerations and their JSON forms.
#include "Game/Objects/Tournaments/TournamentData.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;

class TournamentRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { Settings::ResetToDefaults(); }
    void TearDown() override
    {
        Settings::ResetToDefaults();
        CLogging::DestroySingleton();
    }

    template <typename R> static std::string Write(const R& record)
    {
        jsoncpp_archive archive;
        std::string text;
        EXPECT_TRUE(archive.Serialize(record, text, false));
        return text;
    }

    template <typename R> static bool Read(R& record, const std::string& text)
    {
        jsoncpp_archive archive;
        return archive.Deserialize(record, text);
    }

    static STournamentRules ValidRules()
    {
        STournamentRules rules;
        rules.maxPlayers = 8;
        rules.minPlayers = 2;
        rules.mapsPerGame = 3;
        return rules;
    }
};

// --- Enumerations ---

TEST_F(TournamentRecordsTest, NamesOutsideTheTablesAreInvalidAndUnknownNamesReadAsZero)
{
    EXPECT_EQ(EResult::Pretty(6), "INVALID");
    EXPECT_EQ(EResult::Pretty(-1), "INVALID");
    EXPECT_EQ(EResult::Pretty(EResult::TR_FORFEIT), "Forfeit");
    EXPECT_EQ(ETournamentState::Serialise(5), "INVALID");
    EXPECT_EQ(ETournamentState::Serialise(ETournamentState::Done), "Done");
    EXPECT_EQ(EMatchupState::Serialise(EMatchupState::TMS_AwaitingAdmin), "INVALID");
    EXPECT_EQ(EMatchupState::Serialise(EMatchupState::TMS_Resolved), "INVALID");
    EXPECT_EQ(EError::Serialise(7), "INVALID");
    EXPECT_EQ(EError::Serialise(6), "ERR_TOURNAMENT_FEATURE_UNAVAILABLE");
    EXPECT_EQ(EError::Serialise(1), "ERR_TOURNAMENT_UNKNOWN");

    for (const char* name : {"INVALID", "", "tr_win"})
    {
        EXPECT_EQ(EResult::Parse(name), EResult::TR_TBD) << name;
        EXPECT_EQ(ETournamentState::Parse(name), ETournamentState::WaitingForStartTime) << name;
    }
    EXPECT_EQ(ETournamentState::Parse("Done"), ETournamentState::Done);
    EXPECT_EQ(EMatchupState::Parse("TMS_Complete"), EMatchupState::TMS_Complete);
    EXPECT_EQ(EResult::Parse("TR_SKIP"), EResult::TR_SKIP);
}

// --- Predicates ---

TEST_F(TournamentRecordsTest, RulesAreValidOnlyWithinTheirBounds)
{
    struct SCase
    {
        int32_t maxPlayers;
        int32_t minPlayers;
        int32_t mapsPerGame;
        eGameModes mode;
        bool valid;
    };
    const std::vector<SCase> cases = {
        {8, 2, 1, GM_Assault, true},    {6, 2, 1, GM_Assault, false},       {0, 0, 1, GM_Assault, false},
        {-4, -8, 1, GM_Assault, false}, {8, 9, 1, GM_Assault, false},       {8, 2, 0, GM_Assault, false},
        {8, 2, 1, GM_Sandbox, true},    {8, 2, 1, GM_None, false},          {256, 2, 9, GM_Arena, true},
        {260, 2, 1, GM_Assault, false}, {1 << 30, 2, 1, GM_Assault, false}, {8, 2, 10, GM_Assault, false},
        {12, 2, 1, GM_Assault, true},
    };
    for (const SCase& c : cases)
    {
        STournamentRules rules;
        rules.maxPlayers = c.maxPlayers;
        rules.minPlayers = c.minPlayers;
        rules.mapsPerGame = c.mapsPerGame;
        rules.gameMode = c.mode;
        EXPECT_EQ(rules.IsValid(), c.valid)
            << c.maxPlayers << " " << c.minPlayers << " " << c.mapsPerGame << " " << c.mode;
    }
}

TEST_F(TournamentRecordsTest, NewRecordsTakeTheirDefaultsFromTheSettings)
{
    Settings::uInitialLivesMax = 90;
    Settings::uMapRoundLimitMin = 20;
    const STournamentData data("T1");
    EXPECT_EQ(data.version, 2);
    EXPECT_EQ(data.rules.version, 9);
    EXPECT_EQ(data.rules.initialLives, 90u);
    EXPECT_EQ(data.rules.roundLimit, 20u);
    EXPECT_EQ(data.state.state, ETournamentState::WaitingForStartTime);
    EXPECT_EQ(data.open.hudImageIndex, 17);
    EXPECT_EQ(data.open.stage, -1);
    EXPECT_FALSE(data.IsValid()) << "no creator, no rules";
    const STournamentPublicData summary("T1");
    EXPECT_EQ(summary.version, 14);
    EXPECT_EQ(summary.tournamentVersion, "1.4");
    EXPECT_FALSE(summary.matchmakingVersion.empty());
}

TEST_F(TournamentRecordsTest, APlayerIsLiveOnlyWhenListedAndMarkedTrue)
{
    STournamentData data("T1");
    data.players = {"a", "b", "c"};
    data.activePlayers = {{"a", true}, {"b", false}, {"d", true}};
    EXPECT_TRUE(data.IsLivePlayerInTournament("a"));
    EXPECT_FALSE(data.IsLivePlayerInTournament("b")) << "marked false";
    EXPECT_FALSE(data.IsLivePlayerInTournament("c")) << "no entry";
    EXPECT_FALSE(data.IsLivePlayerInTournament("d")) << "not listed";
    EXPECT_TRUE(data.IsPlayerInTournament("c"));
}

// --- Tally ---

SMatchupData Matchup(const std::vector<std::array<EResult::Enum, 2>>& results)
{
    SMatchupData matchup;
    matchup.players = {"a", "b"};
    for (const auto& result : results)
    {
        SMatchupMapData map;
        map.result = result;
        matchup.maps.push_back(map);
    }
    return matchup;
}

TEST_F(TournamentRecordsTest, TheTallyDecidesAMatchupByHalfItsMapsRoundedUp)
{
    using R = EResult;
    struct SCase
    {
        std::vector<std::array<EResult::Enum, 2>> maps;
        EResult::Enum left;
        EResult::Enum right;
    };
    const std::vector<SCase> cases = {
        {{{R::TR_BYE, R::TR_TBD}, {R::TR_WIN, R::TR_TBD}, {R::TR_TBD, R::TR_TBD}}, R::TR_BYE, R::TR_TBD},
        {{{R::TR_WIN, R::TR_TBD}, {R::TR_TBD, R::TR_TBD}}, R::TR_WIN, R::TR_TBD},
        {{{R::TR_WIN, R::TR_LOSS}, {R::TR_TBD, R::TR_TBD}}, R::TR_WIN, R::TR_LOSS},
        {{{R::TR_SKIP, R::TR_SKIP}}, R::TR_TBD, R::TR_TBD},
        {{{R::TR_WIN, R::TR_LOSS}, {R::TR_WIN, R::TR_LOSS}, {R::TR_SKIP, R::TR_SKIP}}, R::TR_WIN, R::TR_LOSS},
        {{{R::TR_BYE, R::TR_FORFEIT}}, R::TR_BYE, R::TR_FORFEIT},
        {{{R::TR_FORFEIT, R::TR_FORFEIT}}, R::TR_FORFEIT, R::TR_FORFEIT},
        {{{R::TR_TBD, R::TR_TBD}, {R::TR_TBD, R::TR_TBD}, {R::TR_WIN, R::TR_LOSS}}, R::TR_TBD, R::TR_TBD},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto [left, right] = Matchup(cases[i].maps).GetMatchupResults().GetOverallResult();
        EXPECT_EQ(left, cases[i].left) << "case " << i;
        EXPECT_EQ(right, cases[i].right) << "case " << i;
    }
}

// --- Lookups ---

SBracketData TwoRoundBracket()
{
    SBracketData bracket;
    SBracketRound first;
    first.round = 0;
    first.matchups = {Matchup({{EResult::TR_WIN, EResult::TR_LOSS}}), Matchup({{EResult::TR_TBD, EResult::TR_TBD}})};
    first.matchups[0].players = {"p1", "p2"};
    first.matchups[1].players = {"p3", kDummyPlayerId};
    SBracketRound second;
    second.round = 1;
    second.matchups = {Matchup({{EResult::TR_TBD, EResult::TR_TBD}, {EResult::TR_TBD, EResult::TR_TBD}})};
    second.matchups[0].players = {"p1", "p4"};
    bracket.rounds = {first, second};
    return bracket;
}

TEST_F(TournamentRecordsTest, PositionsOfAPlayerWalkTheBracketFromItsEnd)
{
    const SBracketData bracket = TwoRoundBracket();
    const SBracketPosition current = bracket.GetCurrentMatchupPositionForPlayer("p1");
    EXPECT_EQ(current.round, 1);
    EXPECT_EQ(current.match, 0);
    EXPECT_EQ(current.map, 0);
    EXPECT_EQ(current.side, 0);
    EXPECT_TRUE(bracket.GetCurrentMatchupPositionForPlayer("p3").IsNone()) << "only a DUMMY opponent";
    EXPECT_EQ(bracket.GetMatchupPositionsForPlayer("p3").size(), 1u);
    const std::vector<SBracketPosition> all = bracket.GetMatchupPositionsForPlayer("p1");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].round, 1);
    EXPECT_EQ(all[0].map, 1);
    EXPECT_EQ(all[2].round, 0);
    EXPECT_EQ(bracket.GetCurrentMatchupPositionForPlayer("p4").side, 1);

    EXPECT_EQ(bracket.GetMatchupAtPosition({.round = -1, .match = 0}), nullptr);
    EXPECT_EQ(bracket.rounds[0].GetMatchupAtPosition({.round = -1, .match = 0}), nullptr);
    EXPECT_EQ(bracket.GetMatchupAtPosition({.round = 2, .match = 0}), nullptr);
    EXPECT_EQ(bracket.GetMatchupAtPosition({.round = 0, .match = 2}), nullptr);
    EXPECT_EQ(bracket.rounds[1].GetMatchupAtPosition({.round = 0, .match = 0}), nullptr) << "another round";
    EXPECT_EQ(bracket.rounds[1].GetMatchupAtPosition({.round = 1, .match = 0}), &bracket.rounds[1].matchups[0]);

    SBracketData playing = bracket;
    EXPECT_FALSE(playing.HasMatchInProgress("p1"));
    playing.rounds[1].matchups[0].maps[0].state = EMatchupState::TMS_InGame;
    EXPECT_TRUE(playing.HasMatchInProgress("p1"));
}

TEST_F(TournamentRecordsTest, TheWinnerComesFromTheFinalAndAnEmptyBracketHasNone)
{
    CCaptureLog log;
    STournamentData data("T1");
    EXPECT_EQ(data.GetTournamentWinner(), "");
    EXPECT_TRUE(log.HasLineContaining("Trying to get winner from invalid tournament bracket."));
    data.bracket = TwoRoundBracket();
    EXPECT_EQ(data.GetTournamentWinner(), "");
    data.bracket.rounds[1].matchups[0].maps[0].result = {EResult::TR_LOSS, EResult::TR_WIN};
    EXPECT_EQ(data.GetTournamentWinner(), "p4");
}

TEST_F(TournamentRecordsTest, TheBracketDumpIndentsRoundsMatchupsAndMaps)
{
    SBracketData bracket = TwoRoundBracket();
    bracket.rounds.resize(1);
    bracket.rounds[0].matchups.resize(1);
    bracket.rounds[0].matchups[0].maps[0].matchId = "m1";
    EXPECT_EQ(bracket.PrettyString(), "Tournament Rounds (1)\n\tRound 0\n\t\t[p1 vs p2]\n\t\t\t[Win - Loss] m1\n\t\n");
}

// --- JSON forms ---

TEST_F(TournamentRecordsTest, ARecordWrittenAndReadBackKeepsItsFormButNotMinPlayersOrRuntimeMembers)
{
    STournamentData written("T1");
    written.creator = "c";
    written.creatorName = "Cee";
    written.createdAt = 1234567890123ull;
    written.creatorGuildSymbol.Layers = {"a", "b", "c", "d"};
    written.rules = ValidRules();
    written.rules.gameMode = GM_Arena;
    written.rules.maps = {"m1", "m2"};
    written.rules.boostsOnly = true;
    written.rules.matchWindow = 5000000000ull;
    written.state.startAt = 99;
    written.state.state = ETournamentState::Active;
    written.state.cancelled = true;
    written.players = {"c", "p"};
    written.bracket = TwoRoundBracket();
    written.bracket.rounds[0].matchups[0].maps[0].state = EMatchupState::TMS_Resolved;
    written.open.openId = "O";
    written.open.openStagePoints.mapWin = -3;
    written.activePlayers["c"] = true;
    written.lastUpdated = 7;
    const std::string text = Write(written);

    STournamentData read("other");
    read.rules.minPlayers = 5;
    read.lastUpdated = 42;
    ASSERT_TRUE(Read(read, text));
    EXPECT_EQ(read.id, "T1");
    EXPECT_EQ(read.createdAt, written.createdAt);
    EXPECT_EQ(read.creatorGuildSymbol.Layers, written.creatorGuildSymbol.Layers);
    EXPECT_EQ(read.rules.gameMode, GM_Arena);
    EXPECT_EQ(read.rules.maps, written.rules.maps);
    EXPECT_TRUE(read.rules.boostsOnly);
    EXPECT_EQ(read.rules.matchWindow, 5000000000ull);
    EXPECT_EQ(read.rules.minPlayers, 5) << "written, never read";
    EXPECT_FALSE(read.state.cancelled);
    EXPECT_EQ(read.state.state, ETournamentState::Active);
    EXPECT_EQ(read.players, written.players);
    EXPECT_EQ(read.open.openId, "O");
    EXPECT_EQ(read.open.openStagePoints.mapWin, -3);
    EXPECT_EQ(read.lastUpdated, 42u);
    EXPECT_TRUE(read.activePlayers.empty());
    ASSERT_EQ(read.bracket.rounds.size(), 2u);
    EXPECT_EQ(read.bracket.rounds[0].matchups[0].maps[0].state, EMatchupState::TMS_Pending)
        << "a resolved map travels as INVALID";
    EXPECT_EQ(read.bracket.rounds[0].matchups[0].maps[0].result[0], EResult::TR_WIN);
    EXPECT_EQ(read.bracket.rounds[0].matchups[1].players[1], kDummyPlayerId);

    // Written again, the record gives the same text once minPlayers is the same.
    read.rules.minPlayers = written.rules.minPlayers;
    read.bracket.rounds[0].matchups[0].maps[0].state = EMatchupState::TMS_Resolved;
    read.state.cancelled = true;
    EXPECT_EQ(Write(read), text);
}

TEST_F(TournamentRecordsTest, ARecordWithoutVersionIsVersionOneAndIgnoresItsOpen)
{
    CCaptureLog log;
    STournamentData read("T1");
    ASSERT_TRUE(Read(read, R"({"id":"T2","open":{"version":4,"openId":"O"}})"));
    EXPECT_EQ(read.version, 1);
    EXPECT_EQ(read.id, "T2");
    EXPECT_EQ(read.open.openId, "");
    EXPECT_TRUE(log.HasLineContaining("version not found!"));
}

TEST_F(TournamentRecordsTest, RulesReadOnlyTheKeysOfTheirVersion)
{
    STournamentData read("T1");
    read.rules.initialLives = 7;
    read.rules.gameMode = GM_Defense;
    ASSERT_TRUE(Read(read.rules, R"({"version":5,"gameMode":"arena","initialLives":3,"boostsOnly":true,
        "arePowersEnabled":false,"expiry":10,"matchDelay":20,"minPlayers":4})"));
    EXPECT_EQ(read.rules.initialLives, 7u);
    EXPECT_FALSE(read.rules.boostsOnly);
    EXPECT_TRUE(read.rules.arePowersEnabled);
    EXPECT_EQ(read.rules.expiry, 10u);
    EXPECT_EQ(read.rules.matchDelay, 20u);
    EXPECT_EQ(read.rules.minPlayers, 0);
    EXPECT_EQ(read.rules.gameMode, GM_Defense) << "identifiers are case-sensitive";
    STournamentRules fresh;
    ASSERT_TRUE(Read(fresh, R"({"gameMode":"Arena","initialLives":3})"));
    EXPECT_EQ(fresh.gameMode, GM_Arena);
    EXPECT_EQ(fresh.initialLives, 3u) << "no version: the rules' own, every gate open";
    EXPECT_EQ(read.rules.version, 5);
    ASSERT_TRUE(Read(read.rules, R"({"initialLives":3})"));
    EXPECT_EQ(read.rules.initialLives, 7u) << "no version: the version read before still gates";
}

TEST_F(TournamentRecordsTest, AStateWithoutCompletedKeepsWhatCameBeforeIt)
{
    CCaptureLog log;
    STournamentState state;
    state.state = ETournamentState::Pending;
    ASSERT_TRUE(Read(state, R"({"isPublic":true,"startAt":5,"expiresIn":6,"state":"Done"})"));
    EXPECT_TRUE(state.isPublic);
    EXPECT_EQ(state.startAt, 5u);
    EXPECT_EQ(state.expiresIn, 6u);
    EXPECT_FALSE(state.completed);
    EXPECT_EQ(state.state, ETournamentState::Pending);
    EXPECT_TRUE(log.HasLineContaining("completed"));
}

TEST_F(TournamentRecordsTest, ArraysOfTheWrongLengthAreNotRead)
{
    SMatchupData matchup;
    ASSERT_TRUE(Read(matchup, R"({"players":["a","b","c"],"maps":[{"result":["TR_WIN"],"matchId":"m",
        "state":"TMS_InGame","startAt":1,"endAt":2}]})"));
    EXPECT_EQ(matchup.players[0], "");
    EXPECT_EQ(matchup.players[1], "");
    ASSERT_EQ(matchup.maps.size(), 1u);
    EXPECT_EQ(matchup.maps[0].result[0], EResult::TR_TBD);
    EXPECT_EQ(matchup.maps[0].result[1], EResult::TR_TBD);
    EXPECT_EQ(matchup.maps[0].matchId, "m");
    EXPECT_EQ(matchup.maps[0].state, EMatchupState::TMS_InGame);
}

TEST_F(TournamentRecordsTest, TextThatIsNotJsonChangesNothing)
{
    CCaptureLog log;
    STournamentData read("T1");
    read.creator = "c";
    EXPECT_FALSE(Read(read, "{not json"));
    EXPECT_EQ(read.id, "T1");
    EXPECT_EQ(read.creator, "c");
    EXPECT_TRUE(log.HasLineContaining("json_cpp parse failure"));
}

TEST_F(TournamentRecordsTest, MessageBodiesCarryTheirPositionAndNames)
{
    SBracketChange change;
    change.position = {.round = 1, .match = 2, .map = 0, .side = 1};
    change.matchId = "m";
    change.state = EMatchupState::TMS_InGame;
    SBracketChange changeRead;
    ASSERT_TRUE(Read(changeRead, Write(change)));
    EXPECT_EQ(changeRead.position.match, 2);
    EXPECT_EQ(changeRead.state, EMatchupState::TMS_InGame);

    SBracketResult result;
    result.position = change.position;
    result.result = EResult::TR_LOSS;
    SBracketResult resultRead;
    ASSERT_TRUE(Read(resultRead, Write(result)));
    EXPECT_EQ(resultRead.result, EResult::TR_LOSS);
    EXPECT_EQ(resultRead.position.side, 1);

    SBracketRelayResult relay;
    ASSERT_TRUE(Read(relay, R"({"position":{"round":0,"match":1,"map":2,"side":0},"matchId":"x","results":[1,0]})"));
    EXPECT_EQ(relay.results[0], 1);
    EXPECT_EQ(relay.results[1], 0);
    SBracketRelayResult shortRelay;
    ASSERT_TRUE(Read(shortRelay, R"({"position":{"round":0,"match":1,"map":2,"side":0},"matchId":"x","results":[1]})"));
    EXPECT_EQ(shortRelay.results[0], -1);
}

TEST_F(TournamentRecordsTest, ASummaryWrittenAndReadBackKeepsEveryKey)
{
    STournamentPublicData written("T1");
    STournamentOpenInfo open;
    open.openId = "O";
    open.seasonId = "S";
    open.stage = 2;
    open.index = 1;
    open.groupSize = 8;
    open.hudImageIndex = 3;
    written.SetData("c", "Cee", 1, 2, 3, GM_CardBattle, "rs", 4, 5, 6, 3, 8, 2, true, true, false, true, false, false,
                    open);
    written.likes = 9;
    written.isFull = true;
    EXPECT_TRUE(written.isOpen);
    STournamentPublicData read;
    ASSERT_TRUE(Read(read, Write(written)));
    EXPECT_EQ(Write(read), Write(written));
    EXPECT_EQ(read.gameMode, GM_CardBattle);
    EXPECT_EQ(read.open.groupSize, 8);
    EXPECT_EQ(read.likes, 9u);

    // A record made from the summary keeps its rule options.
    const STournamentData fromSummary(&read);
    EXPECT_EQ(fromSummary.id, "T1");
    EXPECT_TRUE(fromSummary.rules.boostsOnly);
    EXPECT_FALSE(fromSummary.rules.powerGlobalCooldown);
    EXPECT_FALSE(fromSummary.rules.fourthTower);
    EXPECT_EQ(fromSummary.rules.maxPlayers, 8);
    EXPECT_EQ(fromSummary.open.openId, "O");
}

TEST_F(TournamentRecordsTest, ASummaryStopsAtItsFirstMissingKey)
{
    CCaptureLog log;
    STournamentPublicData full("T1");
    full.creator = "c";
    full.mapsPerGame = 3;
    full.views = 4;
    full.isFull = true;
    full.boostsOnly = true;
    jsoncpp_archive archive;
    std::string text;
    archive.Serialize(full, text, false);
    const size_t likes = text.find("\"likes\"");
    ASSERT_NE(likes, std::string::npos);
    const size_t comma = text.find(',', likes);
    text.erase(likes, comma - likes + 1);

    STournamentPublicData read;
    ASSERT_TRUE(Read(read, text));
    EXPECT_EQ(read.id, "T1");
    EXPECT_EQ(read.creator, "c");
    EXPECT_EQ(read.mapsPerGame, 3u);
    EXPECT_EQ(read.views, 0u);
    EXPECT_FALSE(read.isFull);
    EXPECT_FALSE(read.boostsOnly);
    EXPECT_TRUE(log.HasLineContaining("likes"));

    // Version 8 has no full flag yet.
    STournamentPublicData old;
    ASSERT_TRUE(Read(old, R"({"version":8,"tournamentVersion":"1.4","matchmakingVersion":"m","id":"T",
        "creator":"c","creatorName":"n","createdAt":1,"startAt":2,"expiresIn":3,"gameMode":"Assault","ruleSet":"",
        "restrictedTowerMask":0,"roundLimit":25,"mapsPerGame":1,"playerCount":1,"maxPlayerCount":8,
        "isPublic":true,"isClubOnly":false,"cancelled":false,"completed":false,"likes":2,"views":3,"isFull":true})"));
    EXPECT_FALSE(old.isFull);
    EXPECT_EQ(old.views, 3u);
}

TEST_F(TournamentRecordsTest, AnOpenWithoutVersionReadsOnlyItsFirstKeys)
{
    CCaptureLog log;
    STournamentOpenInfo open;
    ASSERT_TRUE(Read(open, R"({"openId":"O","seasonId":"S","nextTournament":"N","stage":1,"index":2,"groupSize":4,
        "hudImageIndex":5})"));
    EXPECT_EQ(open.version, 1);
    EXPECT_EQ(open.nextTournament, "N");
    EXPECT_EQ(open.index, 2);
    EXPECT_EQ(open.groupSize, -1);
    EXPECT_EQ(open.hudImageIndex, 17);
}
} // namespace
