// The lobby's record of both players: its start, the per-player accessors and their refusals,
// and what a rematch clears and keeps.
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class LobbyDataTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    SLobbyData Make(const JSONObject& settings = JSONObject()) { return SLobbyData(screen, nullptr, &settings); }

    SLobbyScreenData screen;
};

TEST_F(LobbyDataTest, ANewRecordStartsEmptyWithTheDefaultDisconnectLimit)
{
    const SLobbyData lobby = Make();
    EXPECT_EQ(lobby.lobbyState, -1);
    EXPECT_FALSE(lobby.GetPlayerReady(0));
    EXPECT_FALSE(lobby.GetPlayerReady(1));
    EXPECT_EQ(lobby.GetPlayerTowerLoadout(0), (std::array<int64_t, 4>{}));
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(1), (std::array<uint64_t, 3>{}));
    EXPECT_EQ(lobby.disconnectLimit, 3);
    EXPECT_TRUE(lobby.connectionExpected);
    EXPECT_TRUE(lobby.hostOptionsPending);
}

TEST_F(LobbyDataTest, TheServerSettingsGiveTheDisconnectLimit)
{
    const JSONObject settings =
        nlohmann::json::parse(R"({"reconnect": {"lobby_disconnect_limit": 7}})").get<JSONObject>();
    EXPECT_EQ(Make(settings).disconnectLimit, 7);
    const JSONObject mistyped =
        nlohmann::json::parse(R"({"reconnect": {"lobby_disconnect_limit": "7"}})").get<JSONObject>();
    EXPECT_EQ(Make(mistyped).disconnectLimit, 3);
}

TEST_F(LobbyDataTest, TheScreenDataSetsWhoIsPresent)
{
    const struct
    {
        bool connected;
        bool returning;
        bool hadOpponent;
    } rows[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& row : rows)
    {
        screen.opponentConnected = row.connected;
        screen.returningFromGame = row.returning;
        const SLobbyData lobby = Make();
        EXPECT_EQ(lobby.opponentPresent, row.connected);
        EXPECT_EQ(lobby.postGame, row.returning);
        EXPECT_EQ(lobby.hadOpponent, row.hadOpponent);
    }
}

TEST_F(LobbyDataTest, BadIndicesAssertAndChangeNothing)
{
    SLobbyData lobby = Make();
    CCaptureLog log;
    EXPECT_EQ(lobby.GetPlayerTower(0, 4), 0);
    EXPECT_TRUE(log.HasLineContaining("SLobbyData::GetPlayerTowerLoadout() - _iSlot 4 is out of bounds"));
    EXPECT_EQ(lobby.GetPlayerTower(2, 0), 0);
    EXPECT_TRUE(log.HasLineContaining("SLobbyData::GetPlayerTowerLoadout() - _iPlayerIndex 2 is out of bounds"));
    lobby.SetPlayerTower(0, -1, 5);
    lobby.SetPlayerPower(1, 3, 5);
    lobby.SetPlayerReady(-1, true);
    EXPECT_EQ(lobby.GetPlayerTowerLoadout(0), (std::array<int64_t, 4>{}));
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(1), (std::array<uint64_t, 3>{}));
    EXPECT_EQ(lobby.GetPendingPlayerCannedChatMessage(5), std::make_pair(0u, 0u));
    lobby.SetLobbyState(10);
    EXPECT_EQ(lobby.lobbyState, -1);
    EXPECT_TRUE(log.HasLineContaining("SLobbyData::SetLobbyState() - _iLobbyState 10 is out of bounds"));
    lobby.SetLobbyState(9);
    EXPECT_EQ(lobby.lobbyState, 9);
}

TEST_F(LobbyDataTest, TheLotteryTowerIsTheLastTowerSlot)
{
    SLobbyData lobby = Make();
    lobby.SetPlayerTower(1, 3, 512);
    EXPECT_EQ(lobby.GetPlayerLotteryTower(1), 512);
    EXPECT_EQ(lobby.GetPlayerTower(1, 3), 512);
}

TEST_F(LobbyDataTest, ARematchAnswerIsStoredAndMarked)
{
    SLobbyData lobby = Make();
    lobby.SetPlayerRematchResponse(1, false);
    EXPECT_TRUE(lobby.GetPlayerDidRespondToRematch(1));
    EXPECT_FALSE(lobby.GetPlayerRematchResponse(1));
    EXPECT_FALSE(lobby.GetPlayerDidRespondToRematch(0));
}

TEST_F(LobbyDataTest, TheLocalPlayerIsTheOtherOne)
{
    screen.opponentIndex = 1;
    EXPECT_EQ(Make().LocalPlayerIndex(), 0);
    screen.opponentIndex = 0;
    EXPECT_EQ(Make().LocalPlayerIndex(), 1);
}

TEST_F(LobbyDataTest, PowerLoadoutsFillThreeSlotsAndTheRecordKeepsEveryName)
{
    SLobbyData lobby = Make();
    lobby.SetPlayerPowerLoadout(0, {"A", "B", "C", "D"}, nullptr);
    EXPECT_EQ(lobby.players[0].powers.size(), 4u);
    lobby.SetPlayerPower(0, 0, 7);
    lobby.SetPlayerPowerLoadout(0, {"A"}, nullptr);
    // Without a power table every name is unknown: slot values 0.
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(0), (std::array<uint64_t, 3>{}));
    EXPECT_EQ(lobby.players[0].powers, std::vector<std::string>{"A"});
}

TEST_F(LobbyDataTest, ClearForRematchKeepsTheAnswersRollsAndMapsAndClearsTheRest)
{
    SLobbyData lobby = Make();
    lobby.SetPlayerRematchResponse(0, true);
    lobby.SetPlayerRematchResponse(1, true);
    lobby.SetPlayerReady(0, true);
    lobby.SetPlayerReady(1, true);
    lobby.AddPlayerMapSkips(1);
    lobby.SetPlayerTower(0, 1, 8);
    lobby.lotteryRolls = 2;
    lobby.SetMapName("Glade");
    lobby.winnerIndex = 1;
    lobby.postGame = true;
    lobby.opponentLobbyLoaded = true;
    lobby.players[0].towers = {"Cannon"};

    SMatchData next;
    next.matchId = "match-2";
    lobby.ClearForRematch(nullptr, nullptr, next);

    EXPECT_TRUE(lobby.GetPlayerDidRespondToRematch(0));
    EXPECT_TRUE(lobby.GetPlayerDidRespondToRematch(1));
    EXPECT_FALSE(lobby.GetPlayerRematchResponse(1));
    EXPECT_FALSE(lobby.GetPlayerReady(0));
    EXPECT_FALSE(lobby.GetPlayerReady(1));
    EXPECT_EQ(lobby.GetPlayerMapSkipsUsed(1), 0);
    EXPECT_EQ(lobby.GetPlayerTower(0, 1), 0);
    EXPECT_TRUE(lobby.players[0].towers.empty());
    EXPECT_EQ(lobby.lotteryRolls, 2);
    EXPECT_EQ(lobby.mapsUsed, std::set<std::string>{"Glade"});
    EXPECT_EQ(lobby.winnerIndex, -1);
    EXPECT_FALSE(lobby.postGame);
    EXPECT_FALSE(lobby.opponentLobbyLoaded);
    EXPECT_EQ(lobby.matchData.matchId, "match-2");
}

TEST_F(LobbyDataTest, ClearForRematchSetsTheLocalPowersUnderTheRules)
{
    screen.players[0].powers = {"Mine"};
    SLobbyData lobby = Make();
    SLobbyRulesInfo values;
    values.ForcedPowers = {"X", "Y", "Z"};
    const CLobbyRules forced(values);
    lobby.ClearForRematch(nullptr, &forced, SMatchData());
    EXPECT_EQ(lobby.players[0].powers, (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_TRUE(lobby.powerLoadoutOverridden[0]);

    values = SLobbyRulesInfo();
    values.DisablePowers = true;
    const CLobbyRules none(values);
    lobby.ClearForRematch(nullptr, &none, SMatchData());
    EXPECT_TRUE(lobby.players[0].powers.empty());
}
} // namespace
