#include "Game/Managers/PathManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundSetEvent.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Maps/Paths/PatternedPathModifier.h"
#include "tests/Game/Objects/Maps/SideWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const char* const kPathFile = "Assets/JSON/LevelDefinitions/Test/Test_left.path";

// Nodes 0..5 along y = 10 × index; spawn nodes 2 and 5. 2 -> 3 -> 4 (an end), 5 -> 4, 0 -> 1 (an end).
const char* const kTwoSpawns = R"({"Nodes":[
    {"Points":[[0,0],[10,0]]},
    {"Points":[[0,10],[10,10]]},
    {"Points":[[0,20],[10,20]],"Flags":1},
    {"Points":[[0,30],[10,30]]},
    {"Points":[[0,40],[10,40]]},
    {"Points":[[0,50],[10,50]],"Flags":1}],
  "Links":[{"Start":0,"End":1,"Flags":1},{"Start":2,"End":3,"Flags":1},{"Start":3,"End":4,"Flags":1},
           {"Start":5,"End":4,"Flags":1}]})";

struct SPathWorld : CSideWorld
{
    bool Load(const char* text = kTwoSpawns, CVec2 offset = CVec2())
    {
        WriteAsset(kPathFile, text);
        return paths.Load(kPathFile, offset);
    }
};
} // namespace

TEST(PathManager, LoadRegistersSpawnNodesAndMakesTheFirstOnesPathCurrent)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load(kTwoSpawns, CVec2(100, 0)));
    EXPECT_EQ(world.paths.GetSpawnNodes(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
    CPath* current = world.paths.GetCurrentSpawnPath();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetNodes(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(current->GetStartPosition(), CVec2(100, 20));
}

TEST(PathManager, NextSpawnNodeAlternatesAndSetSpawnNodeRefusesUnknownPositions)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load());
    CPath* second = world.paths.NextSpawnNode();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNodes().front(), 5);
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);
    EXPECT_EQ(world.paths.NextSpawnNode()->GetNodes().front(), 2);
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);

    CCaptureLog log;
    world.paths.SetSpawnNode(2);
    EXPECT_TRUE(log.HasLineEndingWith("Node index 2 is not a registered spawn node"));
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
    world.paths.SetSpawnNode(-1);
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
    world.paths.SetSpawnNode(1);
    EXPECT_EQ(world.paths.GetCurrentSpawnPath()->GetNodes().front(), 5);
}

TEST(PathManager, CachedPathIsReturnedWhateverTheEnd)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load());
    CPath* toAnyEnd = world.paths.GeneratePath(0, -1, true);
    ASSERT_NE(toAnyEnd, nullptr);
    EXPECT_EQ(world.paths.GeneratePath(0, 0, true), toAnyEnd);
    EXPECT_EQ(world.paths.FindPathInCache(0), toAnyEnd);

    // Without the cache the caller owns a fresh path.
    std::unique_ptr<CPath> own(world.paths.GeneratePath(2, 3, false));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetNodes(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(world.paths.FindPathInCache(2), world.paths.GetCurrentSpawnPath());
    EXPECT_EQ(world.paths.GeneratePath(4, 0, true), nullptr);
}

TEST(PathManager, NearestPathPrefersTheLowerStartNodeOnATie)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load(R"({"Nodes":[{"Points":[[0,0],[10,0]],"Flags":1},{"Points":[[0,10],[10,10]],"Flags":1}]})"));
    ASSERT_EQ(world.paths.GetPaths().size(), 2u);
    CPath* path = nullptr;
    float distance = -1.0f;
    ASSERT_TRUE(world.paths.FindNearestPath(CVec2(4, 5), path, distance, 100.0f, false));
    EXPECT_EQ(path, world.paths.FindPathInCache(0));
    EXPECT_FLOAT_EQ(distance, 4.0f);

    EXPECT_TRUE(world.paths.FindNearestPath(CVec2(4, 9), path, distance, 100.0f, false));
    EXPECT_EQ(path, world.paths.FindPathInCache(1));
    EXPECT_FALSE(world.paths.FindNearestPath(CVec2(4, 50), path, distance, 10.0f, false));
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(world.paths.GetPathLengths(), (std::vector<float>{10.0f, 10.0f}));
}

TEST(PathManager, GraphWithoutSpawnNodesHasNoCurrentPath)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load(R"({"Nodes":[{"Points":[[0,0]]}]})"));
    EXPECT_EQ(world.paths.GetCurrentSpawnPath(), nullptr);
    EXPECT_EQ(world.paths.NextSpawnNode(), nullptr);
    EXPECT_TRUE(world.paths.GetPaths().empty());
}

TEST(PathManager, FailedLoadChangesNothingElse)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load());
    CPath* current = world.paths.GetCurrentSpawnPath();
    EXPECT_FALSE(world.paths.Load("Assets/JSON/LevelDefinitions/None/None_left.path", CVec2()));
    EXPECT_EQ(world.paths.GetSpawnNodes(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(world.paths.GetCurrentSpawnPath(), current);
}

TEST(PathManager, ModifiersAreOwnedOnceAndNameTheNaturalSpawnNodes)
{
    SPathWorld world;
    EXPECT_EQ(world.paths.GetNaturalQuibSpawnNodes(), (std::vector<int32_t>{0}));
    auto* modifier = new CPatternedPathModifier({{1, 1}, {2}});
    world.paths.AddPathModifier(modifier);
    world.paths.AddPathModifier(modifier);
    world.paths.AddPathModifier(nullptr);
    EXPECT_EQ(world.paths.GetNaturalQuibSpawnNodes(), (std::vector<int32_t>{1, 1, 2}));

    world.paths.RemovePathModifier(modifier);
    EXPECT_EQ(world.paths.GetNaturalQuibSpawnNodes(), (std::vector<int32_t>{0}));
    delete modifier;
}

TEST(PathManager, RoundEventsAndSpawnsDriveThePattern)
{
    SPathWorld world;
    ASSERT_TRUE(world.Load());
    world.paths.AddPathModifier(new CPatternedPathModifier({{0}, {1, 0}}));

    // Setting the round to 2 puts the pattern's entry for round 3 in force: positions 1, 0, 1 …
    world.events.SendEvent(std::make_unique<CRoundSetEvent>(2));
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);
    world.rounds.m_CurrentRound = 3;
    world.paths.OnQuibSpawned();
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
    world.paths.OnQuibSpawned();
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 1);

    // The end of round 3 brings entry 0: one position, which quib spawns do not move on.
    world.events.SendEvent(std::make_unique<CRoundEndedEvent>(3));
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
    world.rounds.m_CurrentRound = 4;
    world.paths.OnQuibSpawned();
    EXPECT_EQ(world.paths.GetCurrentSpawnNode(), 0);
}
