// The practice match from Battle School's record to the in-game screen, headless: the record the
// Practice button opens the matchmaking screen with, the lobby's rules and builders over the
// shipped mode files, the lobby's packet for the match and "GameScreen" with both sides built.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/ZelkMatchmakingScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

TEST(TrainingRoadTest, PracticeGoesThroughTheBuildersIntoAGameScreenAgainstTheTrainer)
{
    CGameScreenWorld world;
    CRoomDataList rooms;
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Assault_Free", "gameMode": "Assault"},
        {"name": "Training", "gameMode": "Training", "RuleSet": "Default"}])"),
                       true);
    world.bag.m_pRoomDataList = &rooms;
    const RoomInfo* room = rooms.GetRoomByName("Training");
    ASSERT_NE(room, nullptr);

    // The record Battle School's Practice button opens the matchmaking screen with.
    SMatchMakingScreenData record;
    record.eGameMode = static_cast<eGameModes>(CTrainingScreen::kTrainingMode);
    record.bPrivateMatch = true;
    record.uRoomIndex = room->index;
    record.sReturnScreen = "TrainingScreen";
    ASSERT_EQ(CZelkMatchmakingScreen::DeriveMatchType(record), CZelkMatchmakingScreen::eTrainingMatch)
        << "a practice match never touches matchmaking";

    // The screen's builders: the room's rules, then the practice lobby.
    const Tournament::STournamentData noTournament;
    std::unique_ptr<CLobbyRules> rules(CLobbyRuleFactory::InitialiseLobbyRules(
        &world.bag, record.eGameMode, record.uRoomIndex, record.bPrivateMatch, &noTournament, -1));
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->HasLiveOpponent);
    std::unique_ptr<SLobbyScreenData> screen(CLobbyScreen::BuildTrainingLobbyData(
        &world.bag, rules.get(), "park", record.eGameMode, record.uRoomIndex, false, false, record.sReturnScreen));
    ASSERT_NE(screen, nullptr);
    const JSONObject noSettings;
    SLobbyData lobby(*screen, &world.powers, &noSettings);
    EXPECT_EQ(lobby.players[lobby.opponentIndex].stats.Name, "Trainer");

    // The lobby's way into the match.
    std::unique_ptr<SGameScreenPacket> packet = CLobbyExits::BuildGamePacket(&world.bag, lobby, rules.get(), room);
    ASSERT_NE(packet, nullptr);
    EXPECT_FALSE(packet->networked);
    EXPECT_EQ(packet->mapName, "park");
    EXPECT_EQ(packet->players[lobby.opponentIndex].stats.Name, "Trainer");
    CGameScreen* game = world.Open(*packet);
    ASSERT_NE(game, nullptr);
    world.Frames(2);
    EXPECT_TRUE(game->HasStarted()) << "nobody to wait for";
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE(game->GetSideGame(side), nullptr) << "side " << side;
        EXPECT_NE(game->GetSidePointers(side), nullptr) << "side " << side;
    }
    world.bag.m_pRoomDataList = nullptr;
}
