#include "Game/Objects/Weapons/WeaponTasks/CreateAtPathPointTask.h"

#include <gtest/gtest.h>

#include "Game/Data/TrackList.h"
#include "Game/Managers/PathManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "tests/Game/Objects/Maps/MapFilesWorld.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;

// Spawn nodes 0, 1 and 3; 0 and 1 both lead into node 2 and end together; 3 is where sent quibs
// enter and ends on its own.
const char kGraph[] = R"({"Nodes":[
    {"Points":[[0,0],[100,0]],"Flags":1},
    {"Points":[[0,40],[100,40]],"Flags":1},
    {"Points":[[150,20],[250,20]]},
    {"Points":[[0,80],[250,80]],"Flags":1}],
  "Links":[{"Start":0,"End":2,"Flags":1},{"Start":1,"End":2,"Flags":1}]})";

class CreateAtPathPointTaskTest : public ::testing::Test
{
protected:
    CreateAtPathPointTaskTest()
    {
        CGameSystemPointers& bag = *world.world.side.bag;
        bag.m_pFileIO = files.fileIO.get();
        bag.Own(bag.m_OwnedPathManager, std::make_unique<CPathManager>());
        bag.m_pPathManager->SetGameSystemPointers(&bag);
        bag.Own(bag.m_OwnedTrackList, std::make_unique<CTrackList>());
        bag.m_pGameProfile->m_Level = "Field";
    }
    ~CreateAtPathPointTaskTest() override { world.world.side.bag->m_pFileIO = nullptr; }

    // The level files of "Field" with the map settings given, the track list naming it, and the
    // side's map loaded from them.
    void Load(const json& settings)
    {
        const std::string folder = "Assets/JSON/LevelDefinitions/Field/Field_left";
        files.WriteAsset(folder + ".path", kGraph);
        files.WriteAsset(folder + ".map", settings.dump());
        files.WriteAsset(folder + ".props", R"({"actors": [], "timelines": []})");
        files.WriteAsset("Assets/JSON/tracklist.json", R"({"Tracks": [[0, "Field", "Field", 0, 0, false]]})");
        CGameSystemPointers& bag = *world.world.side.bag;
        ASSERT_TRUE(bag.m_pTrackList->ParseTracklistFile(files.fileIO.get()));
        RectStruct bounds;
        bounds.minX = 0;
        bounds.maxX = 400;
        bounds.minY = 0;
        bounds.maxY = 200;
        bag.m_pMap->Load("Field", CMap::LoadFlag_NewGame, bounds, CMap::Side_Left, true);
        ASSERT_EQ(bag.m_pPathManager->GetPaths().size(), 3u);
    }
    CCreateAtPathPointTask* Make()
    {
        const json task = {{"Type", "CreateAtPathPoint"}, {"Tasks", json::array({CWeaponTaskWorld::Damage(1)})}};
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(task), {{0, 0}}), nullptr);
        return world.FireFirst<CCreateAtPathPointTask>();
    }
    // The path of a spawn node and its point some distance before its end.
    SMoveResult PointOf(int32_t spawnNode, float fromEnd) const
    {
        CPath* path = world.world.side.bag->m_pPathManager->FindPathInCache(spawnNode);
        EXPECT_NE(path, nullptr);
        return path != nullptr ? path->Move(path->GetPathLength() - fromEnd) : SMoveResult();
    }

    CMapFilesWorld files;
    CQuibRangeWorld world;
};
} // namespace

TEST_F(CreateAtPathPointTaskTest, PathsThatEndTogetherShareOneSetAtTheTracksDistanceAndTheSentPathIsLeftOut)
{
    Load({{"QuibSendPath", 3}, {"PathPointDistanceFromEnd", 40}, {"SentPathPointDistanceFromEnd", 30}});
    // As in a match whose rules send no quibs: the map hands the quib manager no send path.
    world.quibs->m_pSendPath = nullptr;
    CCreateAtPathPointTask* task = Make();
    ASSERT_NE(task, nullptr);
    CQuib* target = world.Place(CVec2(1.0f, 1.0f));
    task->FireAt(target, CVec2(999.0f, 999.0f), CVec2(0.0f, 1.0f));

    const auto children = world.Live<CRecordingTask>();
    ASSERT_EQ(children.size(), 1u) << "paths 0 and 1 end at one point; the sent quibs' path is not in use";
    const SMoveResult point = PointOf(0, 40.0f);
    EXPECT_EQ(children[0]->m_Position, point.position);
    EXPECT_EQ(children[0]->m_Direction, CVec2(100.0f, 0.0f)) << "along the path, not normalised";
    EXPECT_EQ(children[0]->m_pTarget, target);
    EXPECT_EQ(children[0]->GetWeapon(), world.world.weapon);
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(CreateAtPathPointTaskTest, TheSentQuibsPathInUseTakesItsOwnDistance)
{
    Load({{"QuibSendPath", 3}, {"PathPointDistanceFromEnd", 40}, {"SentPathPointDistanceFromEnd", 30}});
    ASSERT_EQ(world.quibs->m_pSendPath, world.world.side.bag->m_pMap->GetQuibSendPath()) << "the map hands it over";
    ASSERT_NE(world.quibs->m_pSendPath, nullptr);
    CCreateAtPathPointTask* task = Make();
    ASSERT_NE(task, nullptr);
    task->FireAt(nullptr, CVec2(), CVec2());
    const auto children = world.Live<CRecordingTask>();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->m_Position, PointOf(0, 40.0f).position);
    EXPECT_EQ(children[1]->m_Position, PointOf(3, 30.0f).position);
}

TEST_F(CreateAtPathPointTaskTest, ATrackWithoutDistancesPlacesEightyBeforeTheEnd)
{
    Load({{"QuibSendPath", 3}});
    world.quibs->m_pSendPath = nullptr;
    world.world.side.bag->m_pGameProfile->m_Level = "Elsewhere";
    CCreateAtPathPointTask* task = Make();
    ASSERT_NE(task, nullptr);
    task->FireAt(nullptr, CVec2(), CVec2());
    const auto children = world.Live<CRecordingTask>();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->m_Position, PointOf(0, CCreateAtPathPointTask::kDefaultDistanceFromEnd).position);
}

TEST_F(CreateAtPathPointTaskTest, APointWithinFourUnitsOfAUsedOneIsRefused)
{
    const std::vector<CVec2> used = {CVec2(10.0f, 10.0f)};
    EXPECT_FALSE(CCreateAtPathPointTask::CanPlaceAt(CVec2(13.0f, 12.0f), used)) << "3.6 away";
    EXPECT_TRUE(CCreateAtPathPointTask::CanPlaceAt(CVec2(14.0f, 10.0f), used)) << "exactly 4 away";
    EXPECT_TRUE(CCreateAtPathPointTask::CanPlaceAt(CVec2(10.0f, 10.0f), {}));
}

TEST_F(CreateAtPathPointTaskTest, WithoutPathsNothingIsPlacedAndTheTaskStillEnds)
{
    CCreateAtPathPointTask* task = Make();
    ASSERT_NE(task, nullptr);
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_TRUE(task->IsTerminated());
}
