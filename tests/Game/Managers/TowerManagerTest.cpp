#include "Game/Managers/TowerManager.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/TowerModifierApplied.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Records the tower events of a side.
class CTowerEventLog : public CObserver<CTowerSpawnedEvent>,
                       public CObserver<CTowerRemovedEvent>,
                       public CObserver<CTowerModifierApplied>
{
public:
    explicit CTowerEventLog(CEventManager* events)
    {
        CObserver<CTowerSpawnedEvent>::Subscribe(events);
        CObserver<CTowerRemovedEvent>::Subscribe(events);
        CObserver<CTowerModifierApplied>::Subscribe(events);
    }
    void HandleEvent(CTowerSpawnedEvent* event) override { spawned.push_back(event->m_pTower); }
    void HandleEvent(CTowerRemovedEvent* event) override
    {
        removed.push_back(event->m_pTower);
        reported.push_back(event->m_bSendRemovalToOpponent);
    }
    void HandleEvent(CTowerModifierApplied* event) override { recombined.push_back(event->m_pTower); }

    std::vector<CBaseTower*> spawned;
    std::vector<CBaseTower*> removed;
    std::vector<bool> reported;
    std::vector<CBaseTower*> recombined;
};

// A side's bag with its event bus, map (0..400 by 0..300) and tower manager; towers made here are
// handed to the manager.
struct STowerWorld
{
    STowerWorld() : pointers(IBasePointers())
    {
        pointers.m_pEventManager = &events;
        pointers.m_pInput = &input;
        pointers.m_pMap = &worldMap;
        worldMap.SetBounds(RectStruct{.minX = 0.0f, .maxX = 400.0f, .minY = 0.0f, .maxY = 300.0f});
        manager.SetGameSystemPointers(&pointers);
    }
    ~STowerWorld() { pointers.Nullify(); }

    CBaseTower* Place(CVec2 position, float radius = 10.0f)
    {
        auto* tower = new CBaseTower();
        tower->SetXY(position);
        tower->m_PlacementRadius = radius;
        tower->SetGameSystemPointers(&pointers);
        manager.Add(tower);
        return tower;
    }

    static SGameTime Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        return time;
    }

    CEventManager events;
    CInput input;
    CGameSystemPointers pointers;
    CMap worldMap{&pointers};
    CTowerEventLog log{&events};
    CTowerManager manager;
};
} // namespace

TEST(TowerManager, AddAnnouncesTowersButNotHiddenHostsAndRefusesNull)
{
    STowerWorld world;
    CBaseTower* tower = world.Place(CVec2(50, 50));
    auto* host = new CBaseTower();
    host->m_bHidden = true;
    world.manager.Add(host);
    CCaptureLog log;
    world.manager.Add(nullptr);

    EXPECT_EQ(world.log.spawned, std::vector<CBaseTower*>{tower});
    EXPECT_EQ(world.manager.GetTowers().size(), 2u);
    EXPECT_TRUE(log.HasLineEndingWith("CTowerManager::Add - Attempting to add a tower that is NULL"));
    EXPECT_EQ(world.manager.GetTowerByID(host->m_Id), host);
    EXPECT_EQ(world.manager.GetTowerByID(9999), nullptr);
}

TEST(TowerManager, TouchBetweenTwoTowersPicksTheNearer)
{
    STowerWorld world;
    CBaseTower* left = world.Place(CVec2(100, 100));
    CBaseTower* right = world.Place(CVec2(130, 100));
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(112, 100), false), left);
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(118, 100), false), right);
    // Equal distances: the one earlier in draw order.
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(115, 100), false), left);
    // Radius 10 plus the tolerance of 20, strictly inside.
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(160, 100), false), nullptr);
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(159, 100), false), right);

    right->SetSelected(true);
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(125, 100), false), left);
    EXPECT_EQ(world.manager.HitTestTouch(CVec2(125, 100), true), right);
}

TEST(TowerManager, RectangleTowersAreHitInsideOrNearAnEdge)
{
    STowerWorld world;
    CBaseTower* tower = world.Place(CVec2(100, 100));
    tower->m_bUseRadiusPlacement = false;
    tower->m_PlacementW = 40.0f;
    tower->m_PlacementH = 20.0f;
    EXPECT_TRUE(world.manager.HitTestTower(CVec2(110, 95), tower));
    EXPECT_TRUE(world.manager.HitTestTower(CVec2(135, 100), tower));  // 15 right of the edge
    EXPECT_FALSE(world.manager.HitTestTower(CVec2(145, 100), tower)); // 25 right of it
}

TEST(TowerManager, OverlapSkipsOverlappableTowersAndItself)
{
    STowerWorld world;
    CBaseTower* placed = world.Place(CVec2(100, 100));
    CBaseTower candidate;
    candidate.m_PlacementRadius = 10.0f;
    candidate.SetXY(CVec2(119, 100));
    EXPECT_TRUE(world.manager.DoesTowerOverlap(&candidate));
    candidate.SetXY(CVec2(120, 100)); // touching circles do not collide
    EXPECT_FALSE(world.manager.DoesTowerOverlap(&candidate));
    EXPECT_FALSE(world.manager.DoesTowerOverlap(placed));

    // A rectangle candidate against the circle, and against a rectangle.
    candidate.m_bUseRadiusPlacement = false;
    candidate.m_PlacementW = 20.0f;
    candidate.m_PlacementH = 20.0f;
    candidate.SetXY(CVec2(115, 100));
    EXPECT_TRUE(world.manager.DoesTowerOverlap(&candidate));
    placed->m_bUseRadiusPlacement = false;
    placed->m_PlacementW = 10.0f;
    placed->m_PlacementH = 10.0f;
    candidate.SetXY(CVec2(115, 100)); // boxes 95-105 and 105-125 touch
    EXPECT_FALSE(world.manager.DoesTowerOverlap(&candidate));
    candidate.SetXY(CVec2(114, 100));
    EXPECT_TRUE(world.manager.DoesTowerOverlap(&candidate));
    placed->m_bCanBeOverlapped = true;
    EXPECT_FALSE(world.manager.DoesTowerOverlap(&candidate));
}

TEST(TowerManager, RemovedTowerWaitsForItsLastReference)
{
    STowerWorld world;
    CBaseTower* kept = world.Place(CVec2(50, 50));
    CBaseTower* sold = world.Place(CVec2(90, 50));
    sold->AddRef(); // a weapon task holds it
    sold->m_bMarkedForRemoval = true;
    sold->m_bSendRemovalToOpponent = false;
    world.input.SetContinuedTouch(0, 90, 50, nullptr, POINTER_MOUSE, 0.0f);
    world.manager.Input(STowerWorld::Step(0.0f), &world.pointers);
    ASSERT_EQ(world.manager.GetHoveredTower(), sold);

    world.manager.Process(STowerWorld::Step(1.0f / 60.0f));
    EXPECT_EQ(world.log.removed, std::vector<CBaseTower*>{sold});
    EXPECT_EQ(world.log.reported, std::vector<bool>{false});
    EXPECT_EQ(world.manager.GetTowers(), std::vector<CBaseTower*>{kept});
    EXPECT_EQ(world.manager.GetAllTowers().size(), 2u);
    EXPECT_EQ(world.manager.GetHoveredTower(), sold);

    sold->DecRef();
    world.manager.Process(STowerWorld::Step(1.0f / 60.0f));
    EXPECT_EQ(world.manager.GetAllTowers(), std::vector<CBaseTower*>{kept});
    EXPECT_EQ(world.manager.GetHoveredTower(), nullptr);
}

TEST(TowerManager, DirtyModifiersAreRecombinedAndAnnounced)
{
    STowerWorld world;
    CBaseTower* tower = world.Place(CVec2(50, 50));
    tower->m_bModifiersDirty = true;
    world.manager.Process(STowerWorld::Step(1.0f / 60.0f));
    EXPECT_FALSE(tower->m_bModifiersDirty);
    EXPECT_EQ(world.log.recombined, std::vector<CBaseTower*>{tower});
    world.manager.Process(STowerWorld::Step(1.0f / 60.0f));
    EXPECT_EQ(world.log.recombined.size(), 1u);
}

TEST(TowerManager, AutoPlacedTowersWaitForThePendingFlag)
{
    STowerWorld world;
    CBaseTower* low = world.Place(CVec2(50, 200));
    auto* made = new CBaseTower();
    made->SetXY(CVec2(60, 20));
    world.manager.AddTowerBeingAutoPlaced(made);
    world.manager.Process(STowerWorld::Step(1.0f / 60.0f));
    EXPECT_EQ(world.manager.GetTowers().size(), 1u);

    world.manager.m_bAutoPlacementPending = true;
    world.manager.Process(STowerWorld::Step(1.0f / 60.0f));
    EXPECT_FALSE(world.manager.m_bAutoPlacementPending);
    EXPECT_TRUE(world.manager.GetTowersBeingAutoPlaced().empty());
    // Sorted into draw order: higher on the screen first.
    EXPECT_EQ(world.manager.GetTowers(), (std::vector<CBaseTower*>{made, low}));
}

TEST(TowerManager, DrawOrderPutsOverlappableTowersFirstThenSortsByHeight)
{
    STowerWorld world;
    CBaseTower* towerLow = world.Place(CVec2(0, 90));
    CBaseTower* roadLow = world.Place(CVec2(0, 80));
    CBaseTower* towerHigh = world.Place(CVec2(0, 10));
    CBaseTower* roadHigh = world.Place(CVec2(0, 20));
    roadLow->m_bCanBeOverlapped = true;
    roadHigh->m_bCanBeOverlapped = true;
    world.manager.DrawSortTowers();
    EXPECT_EQ(world.manager.GetTowers(), (std::vector<CBaseTower*>{roadHigh, roadLow, towerHigh, towerLow}));
}

TEST(TowerManager, RangeQueriesAndCounts)
{
    STowerWorld world;
    CBaseTower* a = world.Place(CVec2(100, 100));
    CBaseTower* b = world.Place(CVec2(110, 100));
    a->m_TowerType = 4;
    b->m_TowerType = 4;
    b->m_UpgradeLevels[0] = 2;
    std::vector<CBaseTower*> found;
    world.manager.GetTowersInRange(CVec2(100, 100), 10.0f, found);
    EXPECT_EQ(found, std::vector<CBaseTower*>{a});
    found.clear();
    world.manager.GetTowersInRange(CVec2(100, 100), CVec2(20, 2), found);
    EXPECT_EQ(found, (std::vector<CBaseTower*>{a, b}));
    EXPECT_EQ(world.manager.GetNumTowersOfType(4), 2u);
    EXPECT_EQ(world.manager.GetNumberOfUpgradedTowers(4, CVec2i(1, 0)), 1);
}

TEST(TowerManager, TargetChangesGoToTheOpponentAtTheSyncInterval)
{
    STowerWorld world;
    CBaseTower* follower = world.Place(CVec2(100, 100));
    follower->m_TargetMode = 128;
    std::vector<SOpponentTargetPositionChanged> sent;
    world.manager.m_SendTargetChange = [&sent](const SOpponentTargetPositionChanged& change)
    { sent.push_back(change); };

    world.input.SetFirstTouch(0, 200, 150, nullptr, POINTER_MOUSE, 1.0f);
    // Frames of 1/16 s: the first step sends at once, then every fourth (0.25 s ≥ 0.2 s).
    const SGameTime frame = STowerWorld::Step(0.0625f);
    for (int i = 0; i < 10; ++i)
    {
        world.input.EndOfFrame();
        world.input.StartOfFrame();
        world.input.SetContinuedTouch(0, 200.0f + static_cast<float>(i), 150, nullptr, POINTER_MOUSE, 1.0f);
        world.manager.Input(frame, &world.pointers);
        world.manager.Process(frame);
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].towerId, follower->m_Id);
    EXPECT_EQ(sent[0].position, CVec2(100, 50));
    EXPECT_EQ(sent[1].position, CVec2(104, 50));
    EXPECT_EQ(sent[2].position, CVec2(108, 50));
    EXPECT_EQ(follower->m_ManualTargetPosition, CVec2(209, 150));

    // A pointer that stays still sends nothing more.
    for (int i = 0; i < 10; ++i)
    {
        world.manager.Input(frame, &world.pointers);
        world.manager.Process(frame);
    }
    EXPECT_EQ(sent.size(), 4u);
    world.manager.Process(frame);
    EXPECT_EQ(sent.size(), 4u);
}

// Towers that follow the pointer follow it over the map only: once it leaves the map's bounds
// they keep the last point on it.
TEST(TowerManager, APointerOffTheMapLeavesTheManualTargetWhereItWas)
{
    STowerWorld world;
    CBaseTower* follower = world.Place(CVec2(100, 100));
    follower->m_TargetMode = 128;
    world.input.SetFirstTouch(0, 200, 150, nullptr, POINTER_MOUSE, 1.0f);
    world.manager.Input(STowerWorld::Step(0.05f), &world.pointers);
    ASSERT_EQ(follower->m_ManualTargetPosition, CVec2(200, 150));
    for (const CVec2 off : {CVec2(450, 150), CVec2(200, -20), CVec2(-5, 320)})
    {
        world.input.EndOfFrame();
        world.input.StartOfFrame();
        world.input.SetContinuedTouch(0, off.x, off.y, nullptr, POINTER_MOUSE, 1.0f);
        world.manager.Input(STowerWorld::Step(0.05f), &world.pointers);
        EXPECT_EQ(follower->m_ManualTargetPosition, CVec2(200, 150)) << off.x << ", " << off.y;
    }
}

TEST(TowerManager, RemoteManagerRecordsAndSendsNothing)
{
    STowerWorld world;
    world.manager.SetIsRemote(true);
    CBaseTower* follower = world.Place(CVec2(100, 100));
    follower->m_TargetMode = 128;
    int sends = 0;
    world.manager.m_SendTargetChange = [&sends](const SOpponentTargetPositionChanged&) { ++sends; };
    world.input.SetFirstTouch(0, 200, 150, nullptr, POINTER_MOUSE, 1.0f);
    world.manager.Input(STowerWorld::Step(0.05f), &world.pointers);
    world.manager.Process(STowerWorld::Step(1.0f));
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(world.manager.GetPendingTargetChange().towerId, 0u);
    EXPECT_EQ(follower->m_ManualTargetPosition, CVec2(200, 150));

    // The opponent's point is applied without recording, and not to a pointer on the tower itself.
    world.manager.SetManualTargetPositions(CVec2(105, 100));
    EXPECT_EQ(follower->m_ManualTargetPosition, CVec2(200, 150));
}

TEST(TowerManager, CombinedModifiersTakeEachStatFromTheFirstThatChangesIt)
{
    CTowerStatModifier first;
    first.m_TargetRange = {1.5f, 0.0f};
    first.m_Cost = {1.0f, 0.005f}; // moves 100 by less than a hundredth
    CTowerStatModifier second;
    second.m_TargetRange = {2.0f, 0.0f};
    second.m_Cost = {0.5f, 0.0f};
    second.m_Damage = {3.0f, 0.0f};
    second.m_CanTargetCamo = {true, true};

    const CTowerStatModifier combined = CTowerManager::CombineModifiers(first, second);
    EXPECT_EQ(combined.m_TargetRange, (CTowerStatModifier::tFloatPair{1.5f, 0.0f}));
    EXPECT_EQ(combined.m_Cost, (CTowerStatModifier::tFloatPair{0.5f, 0.0f}));
    EXPECT_EQ(combined.m_Damage, (CTowerStatModifier::tFloatPair{1.0f, 0.0f}));
    EXPECT_EQ(combined.m_CanTargetCamo, (CTowerStatModifier::tBoolPair{true, true}));
}

TEST(TowerManager, ClearKeepsTowersStillReferencedUntilTheyAreLetGo)
{
    STowerWorld world;
    world.Place(CVec2(10, 10));
    CBaseTower* held = world.Place(CVec2(40, 10));
    held->AddRef();
    CCaptureLog log;
    world.manager.AddTowerBeingPlaced(held);
    world.manager.AddTowerBeingPlaced(held);
    world.manager.Process(STowerWorld::Step(0.0f));
    EXPECT_TRUE(log.HasLineEndingWith("more than 1 tower in the m_beginPlaced list"));

    world.manager.Clear();
    EXPECT_TRUE(world.manager.GetTowers().empty());
    EXPECT_TRUE(world.manager.GetTowersBeingPlaced().empty());
    EXPECT_EQ(world.manager.GetAllTowers(), std::vector<CBaseTower*>{held});
    held->DecRef();
    world.manager.DeleteUnreferencedTowers();
    EXPECT_TRUE(world.manager.GetAllTowers().empty());
}
