#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Replays/MatchMetadata.h"
#include "tests/Support/CaptureLog.h"

// Inside the namespace rather than using it: a unity batch may also see the match screen's own
// metadata record of the same name.
namespace Replays
{

namespace
{
JSONObject ObjectOf(const char* text)
{
    return nlohmann::json::parse(text).get<JSONObject>();
}

size_t CountLines(const CCaptureLog& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

TEST(MatchMetadataTest, ARecordWithoutPlayersReadsTwoDefaultPlayersAndLogsTwice)
{
    CCaptureLog log;
    const SMatchMetadata metadata(ObjectOf(R"({"map":"Dunes"})"));
    EXPECT_EQ(metadata.map, "Dunes");
    for (const SPlayerMetadata& player : metadata.players)
    {
        EXPECT_EQ(player.name, "PLAYER");
        EXPECT_TRUE(player.loadout.empty());
        EXPECT_TRUE(player.powers.empty());
        EXPECT_TRUE(player.hand.empty());
        EXPECT_EQ(player.prestige, 0);
    }
    EXPECT_EQ(CountLines(log, "Bad player name"), 2u);
}

TEST(MatchMetadataTest, EveryKeyIsReadAsItsKind)
{
    const SMatchMetadata metadata(ObjectOf(R"({
        "map":"Lagoon","match_game_mode_string":"Arena","rules":"Fast;;Rich;","rules_icon":"ri",
        "match_room_name":"Room","match_room_crc":4294967295,"match_room_icon":"icon","matchmaking_version":"1.2",
        "tournament_id":"T","season_id":"S","open_id":"O","open_stage":3,"stage_tournament_index":4,
        "stage_group_size":8,"views":9,"likes":10,"relay_server_ip":"127.0.0.1","relay_server_port":70000,
        "relay_server_protocol":"UDP","duration":123456,"tournament_position":"{\"round\":2,\"match\":1,\"map\":0,\"side\":1}",
        "players":{"host":{"name":"Ann","loadout":["A","B"],"powers":["P"],"hand":[3,4],"prestige":-7},
                   "guest":{"name":"Bob"}}})"));
    EXPECT_EQ(metadata.gameModeName, "Arena");
    EXPECT_EQ(metadata.rules, (std::vector<std::string>{"Fast", "Rich"}));
    EXPECT_EQ(metadata.roomCRC, 4294967295u);
    EXPECT_EQ(metadata.openStage, 3u);
    EXPECT_EQ(metadata.stageGroupSize, 8);
    EXPECT_EQ(metadata.likes, 10u);
    EXPECT_EQ(metadata.relayServerPort, 4464) << "the record's port keeps its low 16 bits here";
    EXPECT_TRUE(metadata.relayProtocol.empty());
    EXPECT_EQ(metadata.duration, 123456u);
    EXPECT_EQ(metadata.tournamentRound, 2);
    EXPECT_EQ(metadata.players[0].name, "Ann");
    EXPECT_EQ(metadata.players[0].loadout, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(metadata.players[0].hand, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(metadata.players[0].prestige, -7);
    EXPECT_EQ(metadata.players[1].name, "Bob");
}

TEST(MatchMetadataTest, TournamentRoundComesFromThePositionText)
{
    struct SCase
    {
        const char* metadata;
        int32_t round;
    };
    const SCase cases[] = {
        {R"({"tournament_position":"{\"match\":1,\"map\":0,\"side\":1}"})", -1},
        {R"({})", 0},
        {R"({"tournament_position":"{\"round\":5,\"match\":1,\"map\":0,\"side\":1}"})", 5},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.metadata);
        EXPECT_EQ(SMatchMetadata(ObjectOf(row.metadata)).tournamentRound, row.round);
    }
}

TEST(MatchMetadataTest, NamesAreCutAndMasked)
{
    const SMatchMetadata metadata(ObjectOf(
        R"({"players":{"host":{"name":"shitstorm"},"guest":{"name":"AVeryLongPlayerNameThatGoesOnAndOnForever"}}})"));
    EXPECT_EQ(metadata.players[0].name.find("shit"), std::string::npos);
    EXPECT_EQ(metadata.players[0].name.size(), 9u);
    EXPECT_NE(metadata.players[0].name.find('*'), std::string::npos);
    EXPECT_EQ(metadata.players[1].name.size(), SPlayerMetadata::kMaxNameLength);
}

TEST(MatchMetadataTest, KeysOfTheWrongKindRefuseTheRecord)
{
    const char* refused[] = {
        R"({"map":5})",
        R"({"views":"many"})",
        R"({"players":{"host":{"name":"A","hand":["12"]}}})",
        R"({"players":{"host":{"name":"A","loadout":"T1"}}})",
        R"({"players":"none"})",
        R"({"players":{"guest":[]}})",
    };
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(SMatchMetadata(ObjectOf(text)), JSON_IncompatibleTypeException);
        CCaptureLog log;
        SMatchMetadata kept;
        kept.map = "kept";
        EXPECT_FALSE(TryReadMatchMetadata(ObjectOf(text), kept));
        EXPECT_EQ(kept.map, "kept");
        EXPECT_TRUE(log.HasLineContaining("Match record metadata refused"));
    }
}

TEST(MatchMetadataTest, CreateMetadataDescribesTheRoomModeAndEmptyPlayers)
{
    CMatchmakingBlueprint blueprint;
    blueprint.clanID = "C1";
    blueprint.roomIndex = 4;
    blueprint.roomCRC = 0xFFFFFFFFu;
    blueprint.roomName = "Arena 4";
    blueprint.gameMode = 6;
    const nlohmann::json metadata = BuildCreateMetadata(blueprint);
    EXPECT_EQ(metadata["matchmaking_version"], LegacyNet::GetMatchmakingVersionString());
    EXPECT_EQ(metadata["guild_id"], "C1");
    EXPECT_EQ(metadata["tournament_id"], "");
    EXPECT_FALSE(metadata.contains("season_id"));
    EXPECT_EQ(metadata["match_room_crc"], 4294967295u);
    EXPECT_EQ(metadata["match_game_mode_string"], "INVALID");
    EXPECT_EQ(metadata["visible"], true);
    EXPECT_EQ(metadata["players"]["guest"]["hand"], nlohmann::json::array());

    blueprint.tournament.id = "T3";
    blueprint.tournament.open.seasonId = "S1";
    blueprint.bracketPosition = {2, 1, 0, 1};
    const nlohmann::json tournament = BuildCreateMetadata(blueprint);
    EXPECT_EQ(tournament["season_id"], "S1");
    EXPECT_EQ(tournament["tournament_position"], R"({"round":2,"match":1,"map":0,"side":1})");
}

TEST(MatchMetadataTest, AGuestsUpdateWritesOnlyBelowItsOwnPlayer)
{
    SMatchUpdate update;
    update.host = false;
    update.map = "Dunes";
    update.playerName = "007";
    update.prestige = -3;
    update.loadout = {"Dart", "Bomb"};
    update.hand = {"12"};
    const nlohmann::json modify = BuildMatchUpdate(update);
    EXPECT_FALSE(modify.contains("metadata.map"));
    EXPECT_FALSE(modify.contains("metadata.rules"));
    EXPECT_EQ(modify["metadata.players.guest.name"], "setraw:007");
    EXPECT_EQ(modify["metadata.players.guest.prestige"], "set:-3");
    EXPECT_EQ(modify["metadata.players.guest.loadout"], nlohmann::json({"add:Dart", "add:Bomb"}));
    EXPECT_EQ(modify["metadata.players.guest.hand"], nlohmann::json({"add:12"}));
    EXPECT_FALSE(modify.contains("metadata.players.guest.powers")) << "no empty list is sent";
    for (const auto& [key, value] : modify.items())
        EXPECT_EQ(key.rfind("metadata.players.guest.", 0), 0u) << key;

    update.host = true;
    update.rules = {"Fast", "Rich"};
    const nlohmann::json host = BuildMatchUpdate(update);
    EXPECT_EQ(host["metadata.map"], "set:Dunes");
    EXPECT_EQ(host["metadata.rules"], "set:Fast;Rich;");
    EXPECT_TRUE(host.contains("metadata.players.host.name"));
}
} // namespace Replays
