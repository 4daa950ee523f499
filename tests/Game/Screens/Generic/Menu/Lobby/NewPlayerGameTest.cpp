// A new player's first arena match: the shipped settings name an arena room for it, and the lobby
// plays it against the recording the content ships, to the end of the match.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"

#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Game/GhostGameController.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Replays/NewPlayerRecording.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TestDeadline.h"

namespace
{
class NewPlayerGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ifstream file(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json");
        const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(pack.is_object() && pack.contains("settings") && pack["settings"].contains("Rooms"));
        rooms.RebuildCache(pack["settings"]["Rooms"], true);
        rooms.m_sNewPlayerRoom = pack["settings"]["roomSettings"].value("newPlayerRoom", std::string());
        const JSONObject noServerSettings;
        ruleSets.ApplyServerSettings(noServerSettings, &world.bag);
        world.bag.m_pRoomDataList = &rooms;
        world.bag.m_pRuleSetDataList = &ruleSets;
    }
    void TearDown() override
    {
        world.bag.m_pRoomDataList = nullptr;
        world.bag.m_pRuleSetDataList = nullptr;
    }

    CGameScreenWorld world;
    CRoomDataList rooms;
    CRuleSetDataList ruleSets;
};
} // namespace

TEST_F(NewPlayerGame, TheFirstArenaMatchPlaysTheShippedGhostToTheEnd)
{
    // Minutes of a match on the step clock, both sides simulated.
    TestDeadline::StretchForTheRunningTest(3);
    CCaptureLog log;

    // 1. The room a new player is sent to after the tutorial is an arena room for new players.
    const RoomInfo* room = rooms.GetRoomByName(rooms.m_sNewPlayerRoom);
    ASSERT_NE(room, nullptr) << "the settings' new-player room \"" << rooms.m_sNewPlayerRoom << "\" is not a room";
    EXPECT_EQ(room->gameMode, GM_Arena);
    EXPECT_TRUE(room->IsNewPlayerGame());

    // 2. Its lobby, built offline as the matchmaking screen builds it for a new player.
    const Tournament::STournamentData noTournament;
    std::unique_ptr<CLobbyRules> rules(
        CLobbyRuleFactory::InitialiseLobbyRules(&world.bag, room->gameMode, room->index, false, &noTournament, -1));
    ASSERT_NE(rules, nullptr);
    std::unique_ptr<SLobbyScreenData> data(CLobbyDataBuilder::BuildNewPlayerGameLobbyData(
        &world.bag, rules.get(), "patch", room->gameMode, room->index, false, false, "MainMenuScreen"));
    ASSERT_NE(data, nullptr);
    const JSONObject noSettings;
    SLobbyData lobby(*data, &world.powers, &noSettings);

    // 3. The shipped recording, and the match the lobby opens with it.
    const Replays::CNewPlayerRecording::SLoaded recording = Replays::CNewPlayerRecording::Load(&world.fileIO);
    ASSERT_TRUE(recording.complete) << "the shipped recording did not read";
    CLobbyExits::PrepareNewPlayerGame(&world.bag, lobby, *recording.replay, (*recording.clients)[1]);
    EXPECT_EQ(lobby.matchData.matchId, Replays::CNewPlayerRecording::kMatchID);
    EXPECT_EQ(lobby.mapName, recording.replay->matchMetadata.map);
    EXPECT_EQ(lobby.players[1].stats.Name, "Player");
    std::unique_ptr<SGameScreenPacket> packet = CLobbyExits::BuildGamePacket(&world.bag, lobby, rules.get(), room);
    ASSERT_NE(packet, nullptr);
    CLobbyExits::ApplyNewPlayerGame(*packet, recording.clients, recording.replay.get());
    EXPECT_EQ(packet->playerIndex, 0);
    EXPECT_FALSE(packet->networked);

    CGameScreen* screen = world.Open(*packet);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsGhostMatch());
    ASSERT_NE(dynamic_cast<CGhostGameController*>(screen->GetController(1)), nullptr);

    // 4. The player does nothing; the match goes on until one side has no lives left.
    for (int second = 0; second < 1800 && !screen->IsOutcomeSettled(); ++second)
        world.Frames(10, 0.1f);
    ASSERT_TRUE(screen->IsOutcomeSettled()) << "the match never reached its result";
    EXPECT_GT((*recording.clients)[1].GetPlayedCount(), 0u) << "the recorded player's actions never played";
    EXPECT_TRUE(world.Profile(0)->m_Health <= 0 || world.Profile(1)->m_Health <= 0)
        << "the match ended with both sides alive: " << world.Profile(0)->m_Health << " and "
        << world.Profile(1)->m_Health;
    // The headless world has no chat packs and no profile for the shared tower factory; anything
    // else asserted is the match's own.
    for (const std::string& line : log.lines)
    {
        const bool worldGap = line.find("Can't find chat pack") != std::string::npos ||
                              line.find("Trying to clone with bad profile") != std::string::npos;
        EXPECT_TRUE(worldGap || line.find("_BRAssert") == std::string::npos) << line;
    }
}

TEST_F(NewPlayerGame, AMissingRecordingIsLoggedAndStillGivesBothClients)
{
    CCaptureLog log;
    const Replays::CNewPlayerRecording::SLoaded recording =
        Replays::CNewPlayerRecording::Load(&world.fileIO, "Assets/JSON/NewPlayerData/none");
    EXPECT_FALSE(recording.complete);
    ASSERT_NE(recording.clients, nullptr);
    ASSERT_NE(recording.replay, nullptr);
    EXPECT_FALSE((*recording.clients)[1].GetIsReadyForGame());
    EXPECT_TRUE(log.HasLineContaining("Exception in challenge data handling"));
}
