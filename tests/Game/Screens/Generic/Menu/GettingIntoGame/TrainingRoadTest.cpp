// The practice match from Battle School's record to the in-game screen, headless: the record the
// Practice button opens the matchmaking screen with, the lobby's rules and builders over the
// shipped mode files, the lobby's packet for the match and "GameScreen" with both sides built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/ZelkMatchmakingScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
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
    std::unique_ptr<SLobbyScreenData> screen(CLobbyDataBuilder::BuildTrainingLobbyData(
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

namespace
{
// The practice match on the shipped "park", as Battle School's Practice builds it.
CGameScreen* OpenPracticeMatch(CGameScreenWorld& world, CRoomDataList& rooms)
{
    // A player who has read the practice's opening tip, whose popup would hold the match.
    world.profile.TipsSeen |= 0x20000000;
    rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Practice", "gameMode": "Training", "RuleSet": "Default"}])"),
                       true);
    world.bag.m_pRoomDataList = &rooms;
    const RoomInfo* room = rooms.GetRoomByName("Practice");
    if (room == nullptr)
        return nullptr;
    const Tournament::STournamentData noTournament;
    const auto mode = static_cast<eGameModes>(CTrainingScreen::kTrainingMode);
    std::unique_ptr<CLobbyRules> rules(
        CLobbyRuleFactory::InitialiseLobbyRules(&world.bag, mode, room->index, true, &noTournament, -1));
    if (rules == nullptr)
        return nullptr;
    std::unique_ptr<SLobbyScreenData> screen(CLobbyDataBuilder::BuildTrainingLobbyData(
        &world.bag, rules.get(), "park", mode, room->index, false, false, "TrainingScreen"));
    const JSONObject noSettings;
    SLobbyData lobby(*screen, &world.powers, &noSettings);
    std::unique_ptr<SGameScreenPacket> packet = CLobbyExits::BuildGamePacket(&world.bag, lobby, rules.get(), room);
    return packet != nullptr ? world.Open(*packet) : nullptr;
}
} // namespace

// A practice match on the shipped "park", two frames in, and the trainer's side of it.
class TrainingPracticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = OpenPracticeMatch(world, rooms);
        ASSERT_NE(game, nullptr);
        world.Frames(2);
        ASSERT_TRUE(game->HasStarted());
        local = game->GetLocalSideIndex();
        trainer = 1 - local;
        script = dynamic_cast<CCommandQueueGameController*>(game->GetController(trainer));
        ASSERT_NE(script, nullptr) << "the trainer has no script";
    }
    void TearDown() override { world.bag.m_pRoomDataList = nullptr; }

    // Whole seconds of frames until the trainer's side has played `seconds`, at most `limit`.
    void PlayUntil(double seconds, int limit)
    {
        for (int second = 0; second < limit && world.Profile(trainer)->m_TimePlayed < seconds; ++second)
            world.Frames(60);
    }

    // Points of the player's map where a tower may stand near enough to the path to reach it,
    // apart from one another.
    std::vector<CVec2> SpotsBesideThePath() const
    {
        CGameSystemPointers* side = game->GetSidePointers(local);
        std::unique_ptr<CBaseTower> probe(side->m_pTowerFactory->Construct("TackTower.tower"));
        std::vector<CVec2> spots;
        if (probe == nullptr || side->m_pMap == nullptr)
            return spots;
        const RectStruct bounds = side->m_pMap->GetBounds();
        const auto paths = side->m_pPathManager->GetPaths();
        for (float y = bounds.minY + 15.0f; y < bounds.maxY - 15.0f; y += 6.0f)
        {
            for (float x = bounds.minX + 15.0f; x < bounds.maxX - 15.0f; x += 6.0f)
            {
                const CVec2 at(x, y);
                probe->SetXY(at);
                if (!side->m_pMap->CanPlaceTower(probe.get()))
                    continue;
                float nearest = std::numeric_limits<float>::max();
                for (const auto& [path, weight] : paths)
                {
                    float distance = 0.0f;
                    float along = 0.0f;
                    CVec2 direction;
                    path->GetNearestPointOnPath(at, distance, along, direction, true);
                    nearest = std::min(nearest, distance);
                }
                const bool apart = std::none_of(spots.begin(), spots.end(),
                                                [&](const CVec2& spot) { return (spot - at).Length() < 26.0f; });
                if (nearest >= 14.0f && nearest <= 30.0f && apart)
                    spots.push_back(at);
            }
        }
        return spots;
    }

    // Buys a tower of the type for the player at the point, as the placement screen's drop does.
    bool BuyTower(const std::string& type, const CVec2& at)
    {
        CGameSystemPointers& side = *game->GetSidePointers(local);
        STowerInfo* definition = side.m_pTowerFactory->GetInfo(type + ".tower");
        if (definition == nullptr)
            return false;
        const int levels[2] = {0, 0};
        CBaseTower* tower =
            tower_placement::make_tower(*definition, *side.m_pTowerFactory, *side.m_pTowerManager, at, levels);
        if (tower == nullptr)
            return false;
        const unsigned int cost = CTowerPlacementScreen::CalculateTowerBaseCost(*side.m_pGameRules, *definition, false);
        const tower_placement::SBuyOutcome outcome =
            tower_placement::buy_and_complete_placement(side, *game, *tower, nullptr, cost, false);
        if (!outcome.IsBought())
        {
            CTowerManager* aircraft = side.m_pAircraftManager;
            tower_placement::cancel_placement(*side.m_pTowerManager,
                                              aircraft != nullptr ? *aircraft : *side.m_pTowerManager,
                                              side.m_pEventManager, tower);
        }
        return outcome.IsBought();
    }

    CGameScreenWorld world;
    CRoomDataList rooms;
    CGameScreen* game = nullptr;
    CCommandQueueGameController* script = nullptr;
    int local = 0;
    int trainer = 1;
};

// The trainer plays: its towers stand on its own side of whichever map the practice is on, and
// its waves reach the player, so a practice can be lost as well as won.
TEST_F(TrainingPracticeTest, TheTrainerBuildsOnItsSideAndSendsItsWaves)
{
    EXPECT_EQ(script->GetName(), "Assets/JSON/GameModeDefinitions/Scripts/Practice.json");
    ASSERT_FALSE(script->GetCommands().empty());
    const CGameProfile* player = world.Profile(local);
    ASSERT_NE(player, nullptr);
    const int livesBefore = player->m_Health;
    // Past the trainer's first two towers and its first two waves.
    PlayUntil(70.0, 200);
    ASSERT_GE(world.Profile(trainer)->m_TimePlayed, 70.0) << "the match stood still";
    const CTowerManager* towers = game->GetSidePointers(trainer)->m_pTowerManager;
    ASSERT_NE(towers, nullptr);
    for (const uint32_t id : {1001u, 1002u})
    {
        EXPECT_NE(towers->GetTowerByID(id), nullptr) << "the trainer's tower " << id << " was refused";
    }
    // The player built nothing, so the waves cost lives.
    EXPECT_LT(player->m_Health, livesBefore) << "the trainer's waves never reached the player";
}

// A scripted tower where the map allows none (here, on a tower already standing) is moved to the
// nearest point that allows it, not refused.
TEST_F(TrainingPracticeTest, AScriptedTowerWhereNoneMayStandMovesToTheNearestPointThatAllowsIt)
{
    PlayUntil(5.0, 60);
    const CBaseTower* first = game->GetSidePointers(trainer)->m_pTowerManager->GetTowerByID(1001);
    ASSERT_NE(first, nullptr);

    // The script's points are relative to the centre of the side's map area.
    const auto area = game->GetSideGame(trainer)->GetMapArea();
    const CVec2 centre((area.first.first + area.first.second) * 0.5f, (area.second.first + area.second.second) * 0.5f);
    SOpponentBuiltATower onTop;
    onTop.towerId = 2001;
    onTop.towerType = static_cast<uint32_t>(first->m_TowerType);
    onTop.x = first->GetXY().x - centre.x;
    onTop.y = first->GetXY().y - centre.y;
    SOpponentBuiltATower moved = onTop;
    ASSERT_TRUE(script->MoveOntoPlacementMask(moved));
    EXPECT_TRUE(moved.x != onTop.x || moved.y != onTop.y) << "it stayed on the first tower";
    EXPECT_LE(std::hypot(moved.x - onTop.x, moved.y - onTop.y), 60.0f) << "it went past the nearest free point";

    // Placed, it stands beside the first.
    world.Profile(trainer)->AddMoney(1000.0, MS_Debug);
    script->PerformCommand(moved);
    EXPECT_NE(game->GetSidePointers(trainer)->m_pTowerManager->GetTowerByID(2001), nullptr);
}

// Left to the trainer's waves, a player who builds nothing loses the practice: it ends by play.
TEST_F(TrainingPracticeTest, APlayerWhoBuildsNothingLosesThePracticeToTheTrainersWaves)
{
    const CGameProfile* player = world.Profile(local);
    ASSERT_NE(player, nullptr);
    for (int second = 0; second < 1200 && !game->GetSideGame(local)->m_bGameEnded; ++second)
        world.Frames(60);
    EXPECT_TRUE(game->GetSideGame(local)->m_bGameEnded)
        << "the match still runs with " << player->m_Health << " lives left";
    EXPECT_LE(player->m_Health, 0);
    ASSERT_TRUE(game->IsOutcomeSettled());
    EXPECT_FALSE(game->HasWon());
}

// A player who lines the path with towers outlasts the trainer, whose few towers give way to the
// rounds: the trainer's lives run out and the practice is won by play.
TEST_F(TrainingPracticeTest, APlayerWhoseTowersHoldThePathWinsThePracticeWhenTheTrainersLivesRunOut)
{
    const std::vector<CVec2> spots = SpotsBesideThePath();
    ASSERT_GE(spots.size(), 12u) << "too few places beside the path";
    const CGameProfile* player = world.Profile(local);
    const CGameProfile* trainerProfile = world.Profile(trainer);
    size_t built = 0;
    for (int second = 0; second < 1200 && !game->GetSideGame(local)->m_bGameEnded; ++second)
    {
        // Whenever the cash is there, one more tower beside the path.
        const char* type = built % 2 == 0 ? "TackTower" : "BombTower";
        if (built < spots.size() && player->GetMoney() >= 600.0)
        {
            ASSERT_TRUE(BuyTower(type, spots[built])) << type << " at " << spots[built].x << ", " << spots[built].y;
            ++built;
        }
        world.Frames(60);
    }
    ASSERT_TRUE(game->GetSideGame(local)->m_bGameEnded)
        << "the practice still runs: " << player->m_Health << " lives to the trainer's " << trainerProfile->m_Health;
    EXPECT_LE(trainerProfile->m_Health, 0);
    EXPECT_GT(player->m_Health, 0) << "the player's towers did not hold";
    ASSERT_TRUE(game->IsOutcomeSettled());
    EXPECT_TRUE(game->HasWon());
}
