// The main menu's tutorial game: the packet it builds from the room, the loading screen it opens
// over the root, and the win/loss counter beside the play buttons.
#include "Game/Screens/Generic/Menu/LocalGameStart.h"

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class LocalGameStartTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
        nlohmann::json document = {{"settings",
                                    {{"Rooms",
                                      {{{"name", "Tutorial"}, {"gameMode", "Assault"}, {"RuleSet", "TwoRules"}},
                                       {{"name", "Lost"}, {"gameMode", "Defense"}, {"RuleSet", "NoSuchRules"}}}},
                                     {"ruleSets", {{{"name", "TwoRules"}, {"rules", {"Sudden", ""}}}}}}}};
        game->SetServerSettingsDocument(document);
        game->ProcessSKUSettings(true);
    }
    CGameSystemPointers& Bag() const { return *game->GetGamePointers(); }
    const RoomInfo* Room(const char* name) const { return Bag().m_pRoomDataList->GetRoomByName(name); }
};
} // namespace

TEST_F(LocalGameStartTest, AFreshPacketStartsBothSidesWithOneHundredFiftyLives)
{
    const SGameScreenPacket packet;
    EXPECT_EQ(packet.playerStartingLives, 150u);
    EXPECT_EQ(packet.opponentStartingLives, 150u);
    EXPECT_TRUE(packet.globalPowerCooldown);
    EXPECT_FALSE(packet.mayStartRoundsEarly);
    EXPECT_TRUE(packet.networked);
    EXPECT_TRUE(packet.synchronisedRounds);
    EXPECT_FALSE(packet.recordingAllowed);
}

TEST_F(LocalGameStartTest, TheTutorialPacketLayersTheModeFilesAndOneFilePerNonEmptyRule)
{
    const RoomInfo* room = Room("Tutorial");
    ASSERT_NE(room, nullptr);
    std::unique_ptr<SGameScreenPacket> packet(make_local_game_packet(Bag(), *room));
    const std::vector<std::string> files = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode",
                                            "Modes/Sudden.mode"};
    EXPECT_EQ(packet->gameModeNames, files);
    EXPECT_EQ(packet->gameMode, GM_Assault);
    EXPECT_EQ(packet->gameDifficulty, GD_Medium);
    EXPECT_EQ(packet->roomIndex, room->index);
    EXPECT_EQ(packet->mapName, "park");
    EXPECT_EQ(packet->playerIndex, 0);
    EXPECT_FALSE(packet->networked);
    EXPECT_TRUE(packet->privateMatch);

    const std::vector<std::string> towers = {"RodoDiridi", "TackTower", "BombTower"};
    const std::vector<std::string> powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
    for (const SPlayerPacket& player : packet->players)
    {
        EXPECT_EQ(player.towers, towers);
        EXPECT_EQ(player.powers, powers);
    }
    const SPlayerPacket& opponent = packet->players[1];
    EXPECT_EQ(opponent.stats.Wins, 86u);
    EXPECT_EQ(opponent.stats.Losses, 0u);
    EXPECT_EQ(opponent.stats.Battlescore, 860u);
    EXPECT_EQ(opponent.decal, "brannock");
    EXPECT_TRUE(packet->players[0].decal.empty()) << "the local player's packet is left empty";
}

TEST_F(LocalGameStartTest, ALiveEventsModesFollowTheRuleSetsAndTheRoomsExtraRulesPassThrough)
{
    const RoomInfo* tutorial = Room("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    RoomInfo room = *tutorial;
    room.eventRules = {"DoubleGold", "", "FastQuibs"};
    room.additionalRules = {{"startingLives", 50}, {"Rules", {{"gold", 900}}}};
    std::unique_ptr<SGameScreenPacket> packet(make_local_game_packet(Bag(), room));
    const std::vector<std::string> files = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode",
                                            "Modes/Sudden.mode",    "Modes/DoubleGold.mode",  "Modes/FastQuibs.mode"};
    EXPECT_EQ(packet->gameModeNames, files);
    EXPECT_EQ(nlohmann::json(packet->additionalRules), nlohmann::json(room.additionalRules));
}

TEST_F(LocalGameStartTest, AnUnknownRuleSetFallsBackToTheDefaultWithALoggedError)
{
    const RoomInfo* room = Room("Lost");
    ASSERT_NE(room, nullptr);
    CCaptureLog log;
    std::unique_ptr<SGameScreenPacket> packet(make_local_game_packet(Bag(), *room));
    EXPECT_TRUE(log.HasLineContaining("Rule set could not be found ... just using default!"));
    ASSERT_GE(packet->gameModeNames.size(), 3u);
    EXPECT_EQ(packet->gameModeNames[2], "Modes/Defense.mode");
    EXPECT_EQ(packet->gameMode, GM_Defense);
}

TEST_F(LocalGameStartTest, TheGameScreenOpensBehindTheLoadingScreenOverTheRoot)
{
    const RoomInfo* room = Room("Tutorial");
    ASSERT_NE(room, nullptr);
    start_local_game(Bag(), *room);
    auto* loading = game->m_pScreenManager->GetScreenRecursive<CTransitionScreen>("LoadingScreen");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetParent(), game->m_pScreenManager);
    EXPECT_FLOAT_EQ(loading->GetDepth(), -20.0f);

    // Headless, textures never finish loading and the screen manager holds the loading screen
    // back: its frame step is run here until it hands the game screen to the root.
    SGameTime time;
    time.fDeltaTime = 0.05f;
    for (int frame = 0; frame < 40 && !game->m_pScreenManager->GetScreenRecursive("GameScreen"); ++frame)
    {
        Frame(0.05f);
        loading->Process(time);
    }
    CBaseScreen* match = game->m_pScreenManager->GetScreenRecursive("GameScreen");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetParent(), game->m_pScreenManager);
    // The others were unloaded (a closing screen waits for its textures, which headless never come).
    CBaseScreen* splash = game->m_pScreenManager->GetScreenRecursive("TQSplashScreen");
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(splash->GetState(), SCREEN_RUNNING);
    EXPECT_NE(splash->GetState(), SCREEN_INITIALISING);
}

TEST_F(LocalGameStartTest, AWinLossDisplayShowsWinsInGreenLeftAndLossesInRedRight)
{
    std::unique_ptr<CBasePositionableObject> display(
        CreateWinLossDisplay(0, 12, "leaderboards_wins_losses_icon", &Bag()));
    std::vector<const CTextObject*> texts;
    for (const CBasePositionableObject& child : display->GetChildren())
    {
        if (auto* text = dynamic_cast<const CTextObject*>(&child))
            texts.push_back(text);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetText(), "0");
    EXPECT_LT(texts[0]->GetX(), 0.0f);
    EXPECT_EQ(texts[0]->GetColourTop(), g_UIGreenText);
    EXPECT_EQ(texts[1]->GetText(), "12");
    EXPECT_GT(texts[1]->GetX(), 0.0f);
    EXPECT_EQ(texts[1]->GetColourTop(), g_UIRedText);
    display->DeleteChildren();
}
