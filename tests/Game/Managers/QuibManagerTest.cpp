#include "Game/Managers/QuibManager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibSpawnModifiersChanged.h"
#include "Game/Events/QuibSpawnedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Geometry/CollisionFunctions.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Quibs/QuibRankIncrease.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Objects/StatusEffects/RBEDamageEffect.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Waves/WaveInfo.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// A small stream of draws that replays the same from its seed, so a table case builds the same
// quibs every run: 16 bits a draw, or a draw below a bound.
struct SDraws
{
    uint32_t seed;

    uint32_t Next()
    {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    }
    uint32_t operator()() { return Next() & 0xFFFFu; }
    uint32_t operator()(uint32_t below) { return (Next() & 0xFFFFFFu) % below; }
};

// The orders a grid's lists must give its quibs: stable sorts of the object list's order, furthest
// first (stronger first among equals), and strongest first (furthest first among equals).
struct SStableOrders
{
    std::vector<const CQuib*> byDistance;
    std::vector<const CQuib*> byStrength;
};
template <class tQuibs> SStableOrders ObjectOrders(const tQuibs& quibs)
{
    return {std::vector<const CQuib*>(quibs.begin(), quibs.end()),
            std::vector<const CQuib*>(quibs.begin(), quibs.end())};
}
template <class tQuibs> SStableOrders StableOrders(const tQuibs& quibs)
{
    SStableOrders orders = ObjectOrders(quibs);
    std::stable_sort(orders.byDistance.begin(), orders.byDistance.end(),
                     [](const CQuib* a, const CQuib* b)
                     {
                         if (a->m_Distance != b->m_Distance)
                             return a->m_Distance > b->m_Distance;
                         return a->GetRBE() > b->GetRBE();
                     });
    std::stable_sort(orders.byStrength.begin(), orders.byStrength.end(),
                     [](const CQuib* a, const CQuib* b)
                     {
                         if (a->GetRBE() != b->GetRBE())
                             return a->GetRBE() > b->GetRBE();
                         return a->m_Distance > b->m_Distance;
                     });
    return orders;
}

const char kFolder[] = "Assets/JSON/QuibDefinitions/";

// A projectile that records what it touched.
class CRecordingProjectile : public CProjectile
{
public:
    void OnCollision(CQuib* quib) override
    {
        hits.push_back(quib);
        CProjectile::OnCollision(quib);
    }
    // Moved from a place to another in its step, touching every quib its circle meets on the
    // way, for some hits.
    void MovedTo(CVec2 to, CVec2 from, float radius, int32_t persists)
    {
        m_Radius = radius;
        m_NumPersists = persists;
        m_CollisionType = CProjectile::Collision_Continual;
        SetXY(to);
        m_LastPosition = from;
    }
    // Still at the point.
    void StandAt(CVec2 point, float radius, int32_t persists) { MovedTo(point, point, radius, persists); }
    std::vector<CQuib*> hits;
};

// An effect whose step moves its quib to a place.
class CMovingEffect : public CStatusEffect
{
public:
    CMovingEffect(uint64_t type, CVec2 to) : CStatusEffect(0), m_Type(type), m_To(to) {}
    CStatusEffect* GetCopy() override { return new CMovingEffect(m_Type, m_To); }
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override { m_pQuib->SetXY(m_To); }
    void Draw() override {}

private:
    uint64_t m_Type;
    CVec2 m_To;
};

// What a search made in a step's pass found around a point.
struct SFoundInPass
{
    CQuib* first = nullptr;
    CQuib* closest = nullptr;
    std::vector<CQuib*> inRange;
    std::vector<CQuib*> touched;
};

// An effect whose step asks its quib's manager what lies around a point.
class CSearchingEffect : public CStatusEffect
{
public:
    CSearchingEffect(uint64_t type, CQuibManager& manager, CVec2 point, float radius, SFoundInPass& found)
        : CStatusEffect(0), m_Type(type), m_Manager(manager), m_Point(point), m_Radius(radius), m_Found(found)
    {
    }
    CStatusEffect* GetCopy() override { return new CSearchingEffect(m_Type, m_Manager, m_Point, m_Radius, m_Found); }
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override
    {
        m_Found.first = m_Manager.GetFirstQuib(m_Point, m_Radius);
        m_Found.closest = m_Manager.GetClosestQuib(m_Point, m_Radius);
        m_Manager.GetQuibsInRange(m_Found.inRange, m_Point, m_Radius);
        CRecordingProjectile projectile;
        projectile.StandAt(m_Point, m_Radius, 5);
        m_Manager.HandleCollision(&projectile);
        m_Found.touched = projectile.hits;
    }
    void Draw() override {}

private:
    uint64_t m_Type;
    CQuibManager& m_Manager;
    CVec2 m_Point;
    float m_Radius;
    SFoundInPass& m_Found;
};

nlohmann::json Definition(const std::string& type, uint32_t rbe, float health, const std::vector<std::string>& children,
                          float speed = 10.0f)
{
    return {{"Type", type},
            {"StatusImmunity", nlohmann::json::array()},
            {"DamageImmunity", nlohmann::json::array()},
            {"RBE", rbe},
            {"InitialHealth", health},
            {"BaseSpeed", speed},
            {"SpeedMultiplier", 1.0},
            {"ChildQuibs", nlohmann::json(children)},
            {"SpriteFile", "none"}};
}

class QuibManagerTest : public ::testing::Test
{
protected:
    QuibManagerTest()
    {
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        world.pointers->m_pEventManager = &events;
        world.pointers->m_pRoundManager = &rounds;
        world.pointers->m_pGameRules = &rules;
        Write("Red.quib", Definition("Red", 1, 1.0f, {}));
        Write("Blue.quib", Definition("Blue", 2, 1.0f, {}));
        manager.SetGameSystemPointers(world.pointers.get());
        manager.Load();

        // A straight path of length 1000 along y = 200.
        SGraphNode node;
        node.Points = {CVec2(0.0f, 200.0f), CVec2(1000.0f, 200.0f)};
        graph.AddNode(node);
        path.Setup({0});

        popped.Subscribe(&events);
        escaped.Subscribe(&events);
        upgraded.Subscribe(&events);
        spawned.Subscribe(&events);
        modifiersChanged.Subscribe(&events);
    }
    ~QuibManagerTest() override
    {
        CGlobalVariables::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
    }

    // A quib of its own record, where the grid tests put it.
    CQuib* Place(const CVec2& position, float distance, uint32_t rbe = 1, float radius = 5.0f, float hitAddon = 0.0f)
    {
        SQuibInfo& info = infos.emplace_back();
        info.type = QT_Red;
        info.RBE = rbe;
        info.radius = radius;
        info.hitAddon = hitAddon;
        auto* quib = new CQuib;
        quib->m_pInfo = &info;
        quib->m_pGameSystemPointers = world.pointers.get();
        manager.Add(std::unique_ptr<CQuib>(quib));
        quib->SetXY(position);
        quib->m_Distance = distance;
        return quib;
    }
    // A quib of a written definition on the path, held in place so steps do not move it.
    CQuib* OnPath(const std::string& file, float distance)
    {
        CQuib* quib = world.quibs.Construct(file);
        EXPECT_NE(quib, nullptr) << file;
        manager.m_pNaturalPath = &path;
        manager.Add(std::unique_ptr<CQuib>(quib));
        quib->m_Distance = distance;
        quib->UpdateMotion(0.0f, 0.0f);
        quib->m_bHoldMovement = true;
        quib->m_BoundsMin = CVec2(-25.0f, -25.0f);
        quib->m_BoundsMax = CVec2(25.0f, 25.0f);
        return quib;
    }
    void Write(const std::string& name, const nlohmann::json& value) { world.Write(kFolder + name, value); }
    void Step(float seconds = 1.0f / 60.0f)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        manager.Process(time);
    }

    CDefinitionWorld world;
    CEventManager events;
    CRoundManager rounds;
    CGameRules rules;
    std::deque<SQuibInfo> infos;
    CSparseGraph graph;
    CPath path{graph};
    CQuibManager manager;
    CEventRecorder<CQuibPoppedEvent> popped;
    CEventRecorder<CQuibEscapedEvent> escaped;
    CEventRecorder<CQuibUpgradedEvent> upgraded;
    CEventRecorder<CQuibSpawnedEvent> spawned;
    CEventRecorder<CQuibSpawnModifiersChanged> modifiersChanged;
};
// The range test of the searches, one quib at a time.
bool IsInRangeOneByOne(const CQuib* quib, const CVec2& point, float radius)
{
    const float dx = quib->GetXY().x - point.x;
    const float dy = quib->GetXY().y - point.y;
    const float reach = quib->GetHitAddon() + radius;
    return reach * reach >= dx * dx + dy * dy;
}

// What a pass over every quib finds in range of a point; the first of equal values is kept.
struct SEveryQuibPass
{
    std::vector<CQuib*> inRange; // sorted by address, to compare with a listing sorted alike
    CQuib* furthest = nullptr;   // the greatest distance along
    CQuib* nearest = nullptr;    // the least distance along
    CQuib* strongest = nullptr;  // the greatest RBE
    CQuib* closest = nullptr;    // the nearest the point
};

SEveryQuibPass PassOverEveryQuib(const std::vector<CQuib*>& quibs, const CVec2& point, float radius)
{
    SEveryQuibPass pass;
    float closestSquared = 0.0f;
    for (CQuib* quib : quibs)
    {
        if (!IsInRangeOneByOne(quib, point, radius))
            continue;
        pass.inRange.push_back(quib);
        if (pass.furthest == nullptr || quib->m_Distance > pass.furthest->m_Distance)
            pass.furthest = quib;
        if (pass.nearest == nullptr || quib->m_Distance < pass.nearest->m_Distance)
            pass.nearest = quib;
        if (pass.strongest == nullptr || quib->GetRBE() > pass.strongest->GetRBE())
            pass.strongest = quib;
        const float dx = quib->GetXY().x - point.x;
        const float dy = quib->GetXY().y - point.y;
        if (pass.closest == nullptr || dx * dx + dy * dy < closestSquared)
        {
            pass.closest = quib;
            closestSquared = dx * dx + dy * dy;
        }
    }
    std::sort(pass.inRange.begin(), pass.inRange.end());
    return pass;
}
} // namespace

// --- The grid ---

TEST_F(QuibManagerTest, ACellIsTheFloorOfThePositionOverTheCellSizeClampedToTheGrid)
{
    // Cells of 21 × 24 on the 504 × 384 screen: edges, just below them, just below 0, beyond the
    // grid, and positions that are not numbers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        CVec2 position;
        int column;
        int row;
    } cases[] = {{{0.0f, 0.0f}, 0, 0},        {{-0.5f, -23.9f}, 0, 0},      {{-0.0f, 23.99f}, 0, 0},
                 {{482.99f, 359.9f}, 22, 14}, {{483.0f, 360.0f}, 23, 15},   {{503.9f, 383.9f}, 23, 15},
                 {{504.0f, 384.0f}, 23, 15},  {{1.0e30f, -1.0e30f}, 23, 0}, {{inf, -inf}, 23, 0},
                 {{nan, 48.0f}, 0, 2},        {{62.99f, nan}, 2, 0}};
    manager.RebuildGrid();
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetCell(c.position), (CQuibManager::SCell{c.column, c.row}))
            << c.position.x << ", " << c.position.y;
}

// A match's first frames rebuild the grid before any quib enters: its lists have no storage yet.
// (The sort's walk over such a list once offset a null pointer, which clang's sanitizer reports in
// the scripted matches that ./test runs under it.)
TEST_F(QuibManagerTest, AGridRebuiltWithNoQuibsFindsNoneThenFindsTheFirstToEnter)
{
    manager.RebuildGrid();
    manager.RebuildGrid();
    EXPECT_TRUE(manager.GetDistanceList(5, 8).empty());
    EXPECT_EQ(manager.GetClosestQuib(CVec2(105.0f, 200.0f), 1000.0f), nullptr);
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, CVec2(105.0f, 200.0f), 1000.0f);
    EXPECT_TRUE(found.empty());

    CQuib* quib = Place(CVec2(105.0f, 200.0f), 10.0f);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetClosestQuib(CVec2(105.0f, 200.0f), 1000.0f), quib);
    manager.GetQuibsInRange(found, CVec2(105.0f, 200.0f), 1000.0f);
    EXPECT_EQ(found, std::vector<CQuib*>{quib});
}

TEST_F(QuibManagerTest, QuibsFallIntoTheCellOfTheirPositionOrTheBorderCell)
{
    const struct
    {
        CVec2 position;
        int column;
        int row;
    } cases[] = {{{20.9f, 23.9f}, 0, 0}, {{21.0f, 24.0f}, 1, 1}, {{600.0f, -5.0f}, 23, 0}, {{-50.0f, 500.0f}, 0, 15}};
    std::vector<CQuib*> quibs;
    for (const auto& c : cases)
        quibs.push_back(Place(c.position, 10.0f));
    manager.RebuildGrid();
    EXPECT_FLOAT_EQ(manager.GetCellWidth(), 21.0f);
    EXPECT_FLOAT_EQ(manager.GetCellHeight(), 24.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ(manager.GetCell(c.position), (CQuibManager::SCell{c.column, c.row}))
            << c.position.x << ", " << c.position.y;
        const std::vector<const CQuib*> list = manager.GetDistanceList(c.column, c.row);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front(), quibs[i]);
        const std::vector<const CQuib*> byStrength = manager.GetStrengthList(c.column, c.row);
        ASSERT_EQ(byStrength.size(), 1u);
        EXPECT_EQ(byStrength.front(), quibs[i]);
    }
}

TEST_F(QuibManagerTest, SearchesOverFewCellsOfAWideWindowFindWhatAPassOverEveryQuibFinds)
{
    // A handful of quibs in the grid's corner and edge cells (rows 0 and 15, columns 0 and 23)
    // and one in the middle, every other cell empty: a search skips the empty cells, never one
    // that holds a quib. Distances, strengths and places all differ, so each search has one answer.
    const struct
    {
        int column;
        int row;
    } cells[] = {{0, 0}, {23, 15}, {0, 15}, {23, 0}, {12, 7}, {12, 15}, {5, 1}, {18, 14}};
    std::vector<CQuib*> quibs;
    for (size_t i = 0; i < std::size(cells); ++i)
    {
        const CVec2 at(static_cast<float>(cells[i].column) * 21.0f + 10.0f,
                       static_cast<float>(cells[i].row) * 24.0f + 12.0f + static_cast<float>(i));
        quibs.push_back(
            Place(at, 100.0f + 37.0f * static_cast<float>((i * 5) % 8), 1 + static_cast<uint32_t>((i * 3) % 8)));
    }
    manager.RebuildGrid();

    const struct
    {
        CVec2 point;
        float radius;
    } searches[] = {
        {{256.0f, 192.0f}, 1000.0f}, // the whole grid
        {{10.0f, 12.0f}, 30.0f},     // the first row and column only
        {{493.0f, 372.0f}, 30.0f},   // the last row and column only
        {{256.0f, 372.0f}, 60.0f},   // the window's rows end at the last
        {{256.0f, 12.0f}, 200.0f},   // the window's rows start at the first
        {{256.0f, 180.0f}, 20.0f},   // a window of empty cells but one
        {{120.0f, 300.0f}, 10.0f},   // a window of empty cells only
    };
    for (const auto& search : searches)
    {
        const SEveryQuibPass pass = PassOverEveryQuib(quibs, search.point, search.radius);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, search.point, search.radius);
        std::sort(listed.begin(), listed.end());
        const std::string where = std::to_string(search.point.x) + ", " + std::to_string(search.point.y) + " within " +
                                  std::to_string(search.radius);
        EXPECT_EQ(listed, pass.inRange) << where;
        EXPECT_EQ(manager.GetFirstQuib(search.point, search.radius), pass.furthest) << where;
        EXPECT_EQ(manager.GetLastQuib(search.point, search.radius), pass.nearest) << where;
        EXPECT_EQ(manager.GetStrongestQuib(search.point, search.radius), pass.strongest) << where;
        EXPECT_EQ(manager.GetClosestQuib(search.point, search.radius), pass.closest) << where;
    }
    // The whole grid holds every quib.
    std::vector<CQuib*> all;
    manager.GetQuibsInRange(all, searches[0].point, searches[0].radius);
    EXPECT_EQ(all.size(), quibs.size());
}

TEST_F(QuibManagerTest, WindowsWhoseEdgesFallOnCellBordersOrBeyondTheGridFindWhatAPassOverEveryQuibFinds)
{
    // Quibs just either side of cell borders (cells of 21 x 24), with addons that reach over the
    // border, and in the border cells; searches whose window edges fall exactly on a border, just
    // inside one, inside the first cell from below 0, and wholly beyond every side of the grid.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        CVec2 at;
        float hitAddon;
    } placed[] = {{{41.99f, 100.0f}, 15.0f}, {{42.0f, 130.0f}, 15.0f},   {{104.99f, 47.99f}, 15.0f},
                  {{105.0f, 48.0f}, 15.0f},  {{0.5f, 0.5f}, 15.0f},      {{503.5f, 383.5f}, 15.0f},
                  {{21.01f, 200.0f}, 15.0f}, {{250.0f, 359.99f}, 15.0f}, {{482.99f, 12.0f}, 15.0f},
                  {{300.0f, 240.0f}, 0.0f}};
    std::vector<CQuib*> quibs;
    for (size_t i = 0; i < std::size(placed); ++i)
        quibs.push_back(Place(placed[i].at, 10.0f + static_cast<float>(i), 1, 5.0f, placed[i].hitAddon));
    manager.RebuildGrid();

    const struct
    {
        CVec2 point;
        float radius;
    } searches[] = {
        {{52.0f, 100.0f}, 10.0f},    // the low edge on a column border, a quib just before it
        {{32.0f, 130.0f}, 10.0f},    // the high edge on a column border, a quib just past it
        {{115.0f, 58.0f}, 10.0f},    // both low edges on borders
        {{94.99f, 37.99f}, 10.0f},   // both high edges just before borders
        {{-30.0f, -30.0f}, 20.0f},   // the window ends inside the first cell from below 0
        {{-30.0f, 200.0f}, 40.0f},   // the window starts beyond the grid and ends in the second column
        {{530.0f, 400.0f}, 20.0f},   // beyond the last column and row
        {{250.0f, 390.0f}, 25.0f},   // below the last row
        {{520.0f, 12.0f}, 30.0f},    // right of the last column
        {{-1.0e30f, 1.0e30f}, 5.0f}, // far beyond the grid
        {{300.0f, 240.0f}, 0.0f},    // no radius, on a quib
        {{nan, 100.0f}, 10.0f},      // a place that is not a number opens the first column only
        {{100.0f, nan}, 10.0f},      // and the first row
    };
    for (const auto& search : searches)
    {
        const std::string where = std::to_string(search.point.x) + ", " + std::to_string(search.point.y) + " within " +
                                  std::to_string(search.radius);
        const SEveryQuibPass pass = PassOverEveryQuib(quibs, search.point, search.radius);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, search.point, search.radius);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, pass.inRange) << where;

        // A projectile of the search's radius standing there touches the quibs its circle meets.
        std::vector<CQuib*> touched;
        for (CQuib* quib : quibs)
        {
            if (CCollisionFunctions::CircleToCircle(search.point, search.radius, quib->GetXY(), quib->GetRadius()))
                touched.push_back(quib);
        }
        CRecordingProjectile projectile;
        projectile.StandAt(search.point, search.radius, -1);
        manager.HandleCollision(&projectile);
        std::sort(touched.begin(), touched.end());
        std::sort(projectile.hits.begin(), projectile.hits.end());
        EXPECT_EQ(projectile.hits, touched) << where;
    }
}

TEST_F(QuibManagerTest, CellListsAreSortedByDistanceAndByStrengthStably)
{
    CQuib* a = Place({100.0f, 100.0f}, 10.0f, 5);
    CQuib* b = Place({101.0f, 100.0f}, 30.0f, 1);
    CQuib* c = Place({102.0f, 100.0f}, 30.0f, 1);
    CQuib* d = Place({103.0f, 100.0f}, 20.0f, 5);
    manager.RebuildGrid();
    const CQuibManager::SCell cell = manager.GetCell({100.0f, 100.0f});
    const std::vector<const CQuib*> byDistance = manager.GetDistanceList(cell.column, cell.row);
    const std::vector<const CQuib*> byStrength = manager.GetStrengthList(cell.column, cell.row);
    EXPECT_EQ(byDistance, (std::vector<const CQuib*>{b, c, d, a})) << "equal keys keep their order";
    EXPECT_EQ(byStrength, (std::vector<const CQuib*>{d, a, b, c}));
}

// The grid keeps each rebuild's order for the next one and sorts from there: however quibs
// move, overtake, leave and join between rebuilds, every cell's lists must come out exactly as a
// stable sort of the object list would make them.
TEST_F(QuibManagerTest, CellListsStayExactlySortedAcrossRebuildsAsQuibsMoveLeaveAndJoin)
{
    constexpr float kAnywhere = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        uint32_t rbeValues;   // distinct RBE values among the quibs
        float jitter;         // largest move of a quib between rebuilds, either way
        int leaveAndJoin;     // quibs taken out and put in before each rebuild
        float joinAt;         // the distance joining quibs enter at; NaN: anywhere
        uint32_t rbeStep = 1; // the gap between neighbouring RBE values
        bool zeros = false;   // every third quib stands at a zero distance of either sign
    } cases[] = {
        {"nearly sorted, few RBE values", 3, 2.0f, 0, kAnywhere},
        {"overtaking everywhere", 3, 400.0f, 0, kAnywhere},
        {"many RBE values", 20, 5.0f, 0, kAnywhere},
        {"leaving and joining", 4, 3.0f, 7, kAnywhere},
        {"ties in distance", 2, 0.0f, 5, kAnywhere},
        {"one RBE value, leaving and joining", 1, 3.0f, 7, kAnywhere},
        // Joiners at one distance: behind every quib, among the joiners before them, at the
        // last quib's distance, and in front of every quib.
        {"joining behind everyone, one RBE value", 1, 0.0f, 7, -500.0f},
        {"joining behind everyone, RBE deciding", 3, 0.0f, 7, -500.0f},
        {"joining behind everyone among earlier joiners", 3, 2.0f, 7, -500.0f},
        {"joining at the last quib's distance", 3, 0.0f, 7, 0.0f},
        {"joining in front of everyone", 2, 1.0f, 7, 5000.0f},
        // So much overtaking that the grid sorts the whole side anew: RBE values wider than one
        // digit of that sort deciding among ties, joiners among the overtakers, and both zeros
        // with distances below.
        {"overtaking everywhere, wide RBE values deciding ties", 5, 400.0f, 0, kAnywhere, 1000, true},
        {"overtaking everywhere while leaving and joining", 3, 400.0f, 7, kAnywhere},
        {"overtaking everywhere over both zeros", 3, 400.0f, 0, kAnywhere, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        SDraws next{12345u};
        auto add = [&]
        {
            // A few cells along a band, so cells hold many quibs each.
            const auto x = static_cast<float>(next() % 120);
            const float distance =
                c.jitter == 0.0f ? static_cast<float>(next() % 4) * 10.0f : static_cast<float>(next() % 1000);
            Place({100.0f + x, 100.0f}, distance, 1 + (next() % c.rbeValues) * c.rbeStep);
        };
        auto join = [&]
        {
            add();
            if (!std::isnan(c.joinAt))
                manager.GetQuibs()[manager.GetQuibs().size() - 1]->m_Distance = c.joinAt;
        };
        for (int i = 0; i < 60; ++i)
            add();
        for (int rebuild = 0; rebuild < 12; ++rebuild)
        {
            for (CQuib* quib : manager.GetQuibs())
            {
                quib->m_Distance += (static_cast<float>(next() % 2001) / 1000.0f - 1.0f) * c.jitter;
                if (c.zeros && next() % 3 == 0)
                    quib->m_Distance = next() % 2 == 0 ? -0.0f : 0.0f;
            }
            for (int i = 0; i < c.leaveAndJoin && !manager.GetQuibs().empty(); ++i)
            {
                CQuib* leaving = manager.GetQuibs()[next() % manager.GetQuibs().size()];
                ASSERT_NE(manager.ReleaseQuib(leaving), nullptr);
                join();
            }
            manager.RebuildGrid();

            // The reference: stable sorts of the object list.
            const auto [byDistance, byStrength] = StableOrders(manager.GetQuibs());
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    auto inCell = [&](const CQuib* quib) {
                        return manager.GetCell(quib->GetXY()) == CQuibManager::SCell{column, row};
                    };
                    std::vector<const CQuib*> expectedDistance;
                    std::copy_if(byDistance.begin(), byDistance.end(), std::back_inserter(expectedDistance), inCell);
                    std::vector<const CQuib*> expectedStrength;
                    std::copy_if(byStrength.begin(), byStrength.end(), std::back_inserter(expectedStrength), inCell);
                    const std::vector<const CQuib*> distanceList = manager.GetDistanceList(column, row);
                    const std::vector<const CQuib*> strengthList = manager.GetStrengthList(column, row);
                    ASSERT_EQ(distanceList, expectedDistance)
                        << "rebuild " << rebuild << " cell " << column << ", " << row;
                    ASSERT_EQ(strengthList, expectedStrength)
                        << "rebuild " << rebuild << " cell " << column << ", " << row;
                }
            }
        }
    }
}

// The same over a crowd that walks across the cells: quibs leave their cell for the next one or
// jump far, overtake each other, tie in distance and RBE, leave and join, and some are too large
// for a cell. After every rebuild each cell's lists, and the large quibs' lists, are the stable
// sorts of the object list's quibs there. A distance that is not a number for a rebuild or two
// leaves every quib listed in its cell, and the lists are exactly sorted again once it is gone.
TEST_F(QuibManagerTest, ACrowdWalkingAcrossTheCellsIsListedAsAStableSortAfterEveryRebuild)
{
    const struct
    {
        const char* name;
        int quibs;
        float step;        // how far a quib walks along x between rebuilds, at most
        int jumpEvery;     // one quib in this many jumps anywhere instead (0: none)
        int distanceSteps; // the distances are whole multiples of 10 below this many (0: any)
        int leaveAndJoin;  // quibs taken out and put in before each rebuild
        int largeEvery;    // one quib in this many is too large for a cell (0: none)
        int nanFrom;       // the rebuilds from this one to nanTo give one quib no distance
        int nanTo;
    } cases[] = {
        {"walking on, few ties", 400, 3.0f, 0, 0, 0, 0, -1, -1},
        {"walking on, many ties", 400, 3.0f, 0, 6, 0, 0, -1, -1},
        {"walking on through joins and leaves", 300, 6.0f, 0, 12, 9, 0, -1, -1},
        {"jumping about", 300, 2.0f, 4, 5, 3, 0, -1, -1},
        {"with large quibs", 300, 8.0f, 10, 8, 4, 7, -1, -1},
        {"one crowded cell", 200, 0.0f, 0, 3, 5, 0, -1, -1},
        {"a distance that is not a number for a rebuild", 300, 4.0f, 9, 6, 4, 9, 3, 3},
        {"a distance that is not a number for two rebuilds", 300, 4.0f, 0, 0, 4, 0, 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        SDraws next{777u};
        auto distanceOf = [&]
        {
            return c.distanceSteps > 0 ? 10.0f * static_cast<float>(next(static_cast<uint32_t>(c.distanceSteps)))
                                       : static_cast<float>(next(100000)) / 64.0f;
        };
        int made = 0;
        auto add = [&]
        {
            const bool large = c.largeEvery > 0 && made % c.largeEvery == 0;
            ++made;
            // A band of rows, so that the crowd fills whole cells; one case keeps to one cell.
            const CVec2 at = c.step == 0.0f
                                 ? CVec2(5.0f + static_cast<float>(next(10)), 30.0f)
                                 : CVec2(static_cast<float>(next(500)), 100.0f + static_cast<float>(next(60)));
            Place(at, distanceOf(), 1 + next(3), large ? 30.0f : 5.0f);
        };
        for (int i = 0; i < c.quibs; ++i)
            add();
        CQuib* nanQuib = nullptr;
        for (int rebuild = 0; rebuild < 8; ++rebuild)
        {
            for (CQuib* quib : manager.GetQuibs())
            {
                CVec2 at = quib->GetXY();
                if (c.jumpEvery > 0 && next(static_cast<uint32_t>(c.jumpEvery)) == 0)
                    at = CVec2(static_cast<float>(next(500)), 100.0f + static_cast<float>(next(60)));
                else
                    at.x = std::fmod(at.x + c.step * static_cast<float>(next(1001)) / 1000.0f, 500.0f);
                quib->SetXY(at);
                if (c.distanceSteps > 0)
                    quib->m_Distance = next(4) == 0 ? distanceOf() : quib->m_Distance;
                else
                    quib->m_Distance += static_cast<float>(next(2001)) / 1000.0f - 1.0f;
            }
            for (int i = 0; i < c.leaveAndJoin; ++i)
            {
                CQuib* leaving = manager.GetQuibs()[next(static_cast<uint32_t>(manager.GetQuibs().size()))];
                if (leaving == nanQuib)
                    continue;
                ASSERT_NE(manager.ReleaseQuib(leaving), nullptr);
                add();
            }
            const bool noNumber = rebuild >= c.nanFrom && rebuild <= c.nanTo;
            if (noNumber && nanQuib == nullptr)
            {
                nanQuib = manager.GetQuibs()[next(static_cast<uint32_t>(manager.GetQuibs().size()))];
                nanQuib->m_Distance = std::numeric_limits<float>::quiet_NaN();
            }
            if (!noNumber && nanQuib != nullptr)
            {
                nanQuib->m_Distance = distanceOf();
                nanQuib = nullptr;
            }
            manager.RebuildGrid();

            // The reference: stable sorts of the object list (which no order has while a distance is
            // not a number), split by where each quib belongs.
            const auto live = manager.GetQuibs();
            const auto [byDistance, byStrength] = noNumber ? ObjectOrders(live) : StableOrders(live);
            const float largest = std::min(manager.GetCellWidth(), manager.GetCellHeight());
            auto check = [&](auto belongs, const std::vector<const CQuib*>& distanceList,
                             const std::vector<const CQuib*>& strengthList, const std::string& where)
            {
                std::vector<const CQuib*> expectedDistance;
                std::copy_if(byDistance.begin(), byDistance.end(), std::back_inserter(expectedDistance), belongs);
                std::vector<const CQuib*> expectedStrength;
                std::copy_if(byStrength.begin(), byStrength.end(), std::back_inserter(expectedStrength), belongs);
                if (!noNumber)
                {
                    ASSERT_EQ(distanceList, expectedDistance) << "rebuild " << rebuild << where;
                    ASSERT_EQ(strengthList, expectedStrength) << "rebuild " << rebuild << where;
                    return;
                }
                for (std::vector<const CQuib*> list : {distanceList, strengthList})
                {
                    std::sort(list.begin(), list.end());
                    std::sort(expectedDistance.begin(), expectedDistance.end());
                    ASSERT_EQ(list, expectedDistance) << "rebuild " << rebuild << where;
                }
            };
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    auto inCell = [&](const CQuib* quib) {
                        return quib->GetRadius() <= largest &&
                               manager.GetCell(quib->GetXY()) == CQuibManager::SCell{column, row};
                    };
                    check(inCell, manager.GetDistanceList(column, row), manager.GetStrengthList(column, row),
                          " cell " + std::to_string(column) + ", " + std::to_string(row));
                }
            }
            check([&](const CQuib* quib) { return quib->GetRadius() > largest; }, manager.GetDistanceOverflow(),
                  manager.GetStrengthOverflow(), " large quibs");
        }
    }
}

// A rebuild takes each quib's last slot and cell from the links the quib holds, which only guess
// where its entry starts: over hundreds of rebuilds (more than a byte counts), while no quib or
// only some come back to their slots, links are copied from other quibs or dropped, reach links
// name other cells, and the side shrinks and grows, every list is the stable sort of the quibs
// that belong there, each quib listed once.
TEST_F(QuibManagerTest, ListsStaySortedOverHundredsOfRebuildsWhateverTheQuibsLinksSay)
{
    const struct
    {
        const char* name;
        int dropSlotLinks;  // quibs in this many keep no slot link into the rebuild (1: all; 0: none)
        int dropEvery;      // ... on the rebuilds that are a multiple of this many
        int copySlotLinks;  // quibs given another quib's slot link before each rebuild
        int copyReachLinks; // quibs given another quib's reach link (another cell's, or none)
        int leaveAndJoin;   // quibs taken out and put in before each rebuild
        int swing;          // the side grows by this many quibs a rebuild, then shrinks, in turns
    } cases[] = {
        {"every quib back in its slot", 0, 1, 0, 0, 0, 0},
        {"no quib back in its slot", 1, 1, 0, 0, 0, 0},
        {"no quib back in its slot every third rebuild", 1, 3, 0, 0, 2, 0},
        {"one quib in three without a slot", 3, 1, 0, 0, 0, 0},
        {"slot links copied from other quibs", 0, 1, 6, 0, 2, 0},
        {"reach links copied from other quibs", 0, 1, 0, 6, 2, 0},
        {"every link astray while the side swings", 4, 2, 4, 4, 3, 5},
        {"the side swings", 0, 1, 0, 0, 1, 9},
    };
    constexpr int kRebuilds = 300;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        SDraws next{4242u};
        int made = 0;
        auto add = [&]
        {
            // A band over a few cells, ties in distance, and one quib in seven too large for a cell.
            const bool large = made++ % 7 == 0;
            Place(CVec2(static_cast<float>(next(120)), 100.0f + static_cast<float>(next(40))),
                  10.0f * static_cast<float>(next(6)), 1 + next(3), large ? 30.0f : 5.0f);
        };
        for (int i = 0; i < 40; ++i)
            add();
        for (int rebuild = 0; rebuild < kRebuilds; ++rebuild)
        {
            for (CQuib* quib : manager.GetQuibs())
            {
                const CVec2 at = quib->GetXY();
                quib->SetXY(CVec2(std::fmod(at.x + static_cast<float>(next(9)), 120.0f), at.y));
                if (next(3) == 0)
                    quib->m_Distance = 10.0f * static_cast<float>(next(6));
            }
            for (int i = 0; i < c.leaveAndJoin; ++i)
            {
                ASSERT_NE(
                    manager.ReleaseQuib(manager.GetQuibs()[next(static_cast<uint32_t>(manager.GetQuibs().size()))]),
                    nullptr);
                add();
            }
            const bool growing = c.swing > 0 && (rebuild / 4) % 2 == 0;
            for (int i = 0; i < c.swing; ++i)
            {
                if (growing)
                {
                    add();
                }
                else if (manager.GetQuibs().size() > 10)
                {
                    ASSERT_NE(manager.ReleaseQuib(manager.GetQuibs()[0]), nullptr);
                }
            }
            // The links, set astray after the last move (a move writes through them).
            const auto quibs = manager.GetQuibs();
            const std::vector<CQuib*> live(quibs.begin(), quibs.end());
            const auto count = static_cast<uint32_t>(live.size());
            for (int i = 0; i < c.copySlotLinks; ++i)
                live[next(count)]->m_pGridSlot = live[next(count)]->m_pGridSlot;
            for (int i = 0; i < c.copyReachLinks; ++i)
                live[next(count)]->m_pGridReach = live[next(count)]->m_pGridReach;
            if (c.dropSlotLinks > 0 && rebuild % c.dropEvery == 0)
            {
                for (uint32_t i = 0; i < count; ++i)
                {
                    if (i % static_cast<uint32_t>(c.dropSlotLinks) == 0)
                        live[i]->m_pGridSlot = nullptr;
                }
            }
            manager.RebuildGrid();

            const auto [byDistance, byStrength] = StableOrders(live);
            const float largest = std::min(manager.GetCellWidth(), manager.GetCellHeight());
            size_t listed = 0;
            auto check = [&](auto belongs, const std::vector<const CQuib*>& distanceList,
                             const std::vector<const CQuib*>& strengthList)
            {
                std::vector<const CQuib*> expectedDistance;
                std::copy_if(byDistance.begin(), byDistance.end(), std::back_inserter(expectedDistance), belongs);
                std::vector<const CQuib*> expectedStrength;
                std::copy_if(byStrength.begin(), byStrength.end(), std::back_inserter(expectedStrength), belongs);
                listed += distanceList.size();
                return distanceList == expectedDistance && strengthList == expectedStrength;
            };
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    auto inCell = [&](const CQuib* quib) {
                        return quib->GetRadius() <= largest &&
                               manager.GetCell(quib->GetXY()) == CQuibManager::SCell{column, row};
                    };
                    ASSERT_TRUE(
                        check(inCell, manager.GetDistanceList(column, row), manager.GetStrengthList(column, row)))
                        << "rebuild " << rebuild << " cell " << column << ", " << row;
                }
            }
            ASSERT_TRUE(check([&](const CQuib* quib) { return quib->GetRadius() > largest; },
                              manager.GetDistanceOverflow(), manager.GetStrengthOverflow()))
                << "rebuild " << rebuild << " large quibs";
            ASSERT_EQ(listed, live.size()) << "rebuild " << rebuild;
        }
    }
}

// A cell's reach is what SQuibGridReach::Include leaves, given the cell's quibs in the object
// list's order, to the bit: also where that order decides the sign of a zero bound or of the
// least addon, and where a place, a size or an addon is not a number or is infinite. The quibs'
// distances grow along the object list, so that each cell lists them the other way round.
TEST_F(QuibManagerTest, ACellsReachIsWhatIncludingItsQuibsInTheObjectListsOrderLeavesToTheBit)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct SPlaced
    {
        float x;
        float y;
        float radius;
        float hitAddon;
    };
    const struct
    {
        const char* name;
        std::vector<SPlaced> quibs;
        bool noDistance; // the first quib's distance is not a number
    } cases[] = {
        {"ordinary sizes over two cells",
         {{3, 4, 5, 1}, {15, 20, 2, 0}, {9, 9, 1, 3}, {30, 10, 4, 2}, {25, 5, 1, 1}},
         false},
        {"lower bounds of zero of both signs",
         {{0, 10, 0, 0}, {-0.0f, 12, 0, 0}, {5, 5, 5, 5}, {-0.0f, -0.0f, 0, 0}},
         false},
        {"upper bounds of zero", {{-3, -2, 3, 3}, {-0.0f, -5, -0.0f, 0}, {-4, -0.0f, 0, -0.0f}}, false},
        {"a least addon of zero of both signs", {{4, 4, 1, 0}, {6, 6, 1, -0.0f}, {8, 8, 1, 2}}, false},
        {"a least addon of zero, the other way round", {{4, 4, 1, -0.0f}, {6, 6, 1, 0}, {8, 8, 1, 2}}, false},
        {"negative sizes", {{5, 5, -2, -3}, {10, 12, 1, -1}, {7, 3, -4, 2}}, false},
        {"a place that is not a number", {{3, 3, 1, 1}, {kNaN, 5, 1, 1}, {8, 8, 2, 2}}, false},
        {"an addon that is not a number", {{3, 3, 1, 1}, {5, 5, 1, kNaN}, {8, 8, 2, 2}}, false},
        {"a radius that is not a number", {{3, 3, 1, 1}, {5, 5, kNaN, 1}, {8, 8, 2, 2}}, false},
        {"a radius that is not a number first", {{5, 5, kNaN, 1}, {3, 3, 1, 1}, {8, 8, 2, 2}}, false},
        {"an infinite place and addon", {{3, 3, 1, 1}, {kInfinity, 5, 1, kInfinity}, {8, 8, 2, -kInfinity}}, false},
        {"an infinite place", {{-kInfinity, 3, 1, 1}, {5, 5, 1, 1}}, false},
        {"a distance that is not a number", {{0, 10, 0, 0}, {-0.0f, 12, 0, -0.0f}, {5, 5, 1, 0}, {30, 3, 1, 1}}, true},
    };
    auto boxBits = [](const SQuibGridReach::SBox& box) { return std::bit_cast<std::array<uint32_t, 4>>(box); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        std::vector<CQuib*> quibs;
        for (const SPlaced& placed : c.quibs)
        {
            quibs.push_back(
                Place({placed.x, placed.y}, static_cast<float>(quibs.size()), 1, placed.radius, placed.hitAddon));
        }
        if (c.noDistance)
            quibs.front()->m_Distance = kNaN;
        // The first rebuild takes every quib anew, the second as one that stays in its cell.
        for (int rebuild = 0; rebuild < 2; ++rebuild)
        {
            manager.RebuildGrid();
            std::map<const SQuibGridReach*, SQuibGridReach> expected;
            for (const CQuib* quib : manager.GetQuibs())
            {
                ASSERT_NE(quib->m_pGridReach, nullptr);
                expected[quib->m_pGridReach].Include(quib->GetXY(), quib->GetHitAddon(), quib->GetRadius());
            }
            for (const auto& [reach, reference] : expected)
            {
                EXPECT_EQ(boxBits(reach->hit), boxBits(reference.hit)) << "rebuild " << rebuild;
                EXPECT_EQ(boxBits(reach->body), boxBits(reference.body)) << "rebuild " << rebuild;
                EXPECT_EQ(std::bit_cast<uint32_t>(reach->leastHitAddon),
                          std::bit_cast<uint32_t>(reference.leastHitAddon))
                    << "rebuild " << rebuild;
                EXPECT_EQ(reach->numbers, reference.numbers) << "rebuild " << rebuild;
                // The rebuild lays the grid out afresh: no cell is marked as moved since.
                EXPECT_FALSE(reach->moved) << "rebuild " << rebuild;
            }
        }
    }
}

// A rebuild finds a quib's last slot from its link. Should two quibs link to one slot (a link
// left over from elsewhere), the second is taken as a new quib: every quib is listed once, in
// order, in the cell of its position.
TEST_F(QuibManagerTest, QuibsLinkedToOneSlotAreEachListedOnceInOrder)
{
    CQuib* first = Place({10.0f, 10.0f}, 30.0f);
    CQuib* second = Place({12.0f, 12.0f}, 20.0f);
    CQuib* third = Place({100.0f, 100.0f}, 10.0f);
    manager.RebuildGrid();
    // The third links to the first's slot, a new quib to the second's, another to the third's.
    CQuib* joining = Place({14.0f, 14.0f}, 25.0f);
    CQuib* far = Place({100.0f, 102.0f}, 40.0f);
    third->m_pGridSlot = first->m_pGridSlot;
    joining->m_pGridSlot = second->m_pGridSlot;
    far->m_pGridSlot = third->m_pGridSlot;
    manager.RebuildGrid();
    const CQuibManager::SCell near = manager.GetCell({10.0f, 10.0f});
    const CQuibManager::SCell away = manager.GetCell({100.0f, 100.0f});
    ASSERT_NE(near, away);
    EXPECT_EQ(manager.GetDistanceList(near.column, near.row), (std::vector<const CQuib*>{first, joining, second}));
    EXPECT_EQ(manager.GetDistanceList(away.column, away.row), (std::vector<const CQuib*>{far, third}));
    size_t listed = 0;
    for (int column = 0; column < CQuibManager::kGridColumns; ++column)
    {
        for (int row = 0; row < CQuibManager::kGridRows; ++row)
            listed += manager.GetDistanceList(column, row).size();
    }
    EXPECT_EQ(listed, 5u);
    EXPECT_EQ(manager.GetFirstQuib(), far);
}

TEST_F(QuibManagerTest, LargeQuibGoesToTheOverflowListsAndIsStillFoundFirst)
{
    Place({100.0f, 200.0f}, 50.0f, 1, 5.0f);
    CQuib* big = Place({110.0f, 200.0f}, 80.0f, 1, 22.0f);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetDistanceOverflow().size(), 1u);
    ASSERT_EQ(manager.GetStrengthOverflow().size(), 1u);
    EXPECT_EQ(manager.GetDistanceOverflow().front(), big);
    EXPECT_EQ(manager.GetStrengthOverflow().front(), big);
    EXPECT_EQ(manager.GetFirstQuib({105.0f, 200.0f}, 50.0f), big);
    EXPECT_EQ(manager.GetFirstQuib(), big);
}

TEST_F(QuibManagerTest, EqualDistanceAnswersTheGreaterRBE)
{
    Place({200.0f, 200.0f}, 300.0f, 1);
    CQuib* strong = Place({210.0f, 200.0f}, 300.0f, 5);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetFirstQuib({205.0f, 200.0f}, 50.0f), strong);
}

TEST_F(QuibManagerTest, ClosestTieGoesToTheQuibVisitedLast)
{
    CQuib* right = Place({280.0f, 200.0f}, 10.0f);
    Place({220.0f, 200.0f}, 20.0f);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetClosestQuib({250.0f, 200.0f}, 50.0f), right) << "the later column is visited last";
}

TEST_F(QuibManagerTest, HitAddonWidensTheRange)
{
    // Both lie 104 from the point; only the addon of 5 brings one within a radius of 100.
    CQuib* reaching = Place({304.0f, 100.0f}, 10.0f, 1, 5.0f, 5.0f);
    Place({200.0f, 204.0f}, 10.0f, 1, 5.0f, 3.0f);
    manager.RebuildGrid();
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, {200.0f, 100.0f}, 100.0f);
    EXPECT_EQ(found, (std::vector<CQuib*>{reaching}));
}

TEST_F(QuibManagerTest, QuibMovedAfterTheGridWasBuiltIsStillFoundByEveryRangedQueryAndProjectile)
{
    // Searches and collisions skip cells whose quibs lay out of reach when the grid was built; a
    // quib that moves in reach afterwards, through any position setter, must still be found in its
    // old cell (one inside the search window: 21 x 24 cells, a window of one cell beyond the range).
    const CVec2 point(160.0f, 200.0f);
    const float radius = 40.0f;
    const struct
    {
        const char* setter;
        CVec2 start;
        void (*move)(CQuib&);
    } cases[] = {
        {"SetXY(CVec2)", {106.0f, 200.0f}, [](CQuib& q) { q.SetXY(CVec2(125.0f, 200.0f)); }},
        {"SetXY(x, y)", {106.0f, 200.0f}, [](CQuib& q) { q.SetXY(125.0f, 200.0f); }},
        {"SetXYZ", {106.0f, 200.0f}, [](CQuib& q) { q.SetXYZ(CVec3(125.0f, 200.0f, 0.0f)); }},
        {"SetX", {106.0f, 200.0f}, [](CQuib& q) { q.SetX(125.0f); }},
        {"SetY", {160.0f, 258.0f}, [](CQuib& q) { q.SetY(236.0f); }},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        CQuib* quib = Place(c.start, 10.0f);
        manager.RebuildGrid();
        EXPECT_EQ(manager.GetFirstQuib(point, radius), nullptr) << c.setter << ": out of range before the move";
        c.move(*quib);
        EXPECT_EQ(manager.GetFirstQuib(point, radius), quib) << c.setter;
        EXPECT_EQ(manager.GetLastQuib(point, radius), quib) << c.setter;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), quib) << c.setter;
        EXPECT_EQ(manager.GetClosestQuib(point, radius), quib) << c.setter;
        std::vector<CQuib*> found;
        manager.GetQuibsInRange(found, point, radius);
        EXPECT_EQ(found, (std::vector<CQuib*>{quib})) << c.setter;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 5);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{quib})) << c.setter << ": a still projectile touches it";
    }
}

TEST_F(QuibManagerTest, EachQuibOfAStepMovesAtTheSpeedOfItsOwnSidesRound)
{
    // A quib handed over from another side keeps that side's pointers: the step moves each quib by
    // the speed terms of its own side's round, the late-round ramp among them, whatever the quibs
    // before it in the list read.
    CRoundManager lateRounds;
    lateRounds.SetCurrentRound(150);
    rounds.SetCurrentRound(1);
    CGameSystemPointers otherSide{IBasePointers()};
    otherSide.m_pRoundManager = &lateRounds;
    otherSide.m_pGameRules = &rules;
    const struct
    {
        float start;
        bool handedOver;
    } quibs[] = {{100.0f, false}, {200.0f, true}, {300.0f, false}};
    std::vector<CQuib*> placed;
    for (const auto& q : quibs)
    {
        CQuib* quib = OnPath("Red.quib", q.start);
        quib->m_bHoldMovement = false;
        if (q.handedOver)
            quib->m_pGameSystemPointers = &otherSide;
        placed.push_back(quib);
    }
    ASSERT_GT(CQuib::GetLateRoundSpeedRamp(150), CQuib::GetLateRoundSpeedRamp(1)) << "the rounds move apart";
    const float seconds = 1.0f / 60.0f;
    Step(seconds);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const int round = quibs[i].handedOver ? 150 : 1;
        const float expected =
            quibs[i].start + CQuib::GetLateRoundSpeedRamp(round) * placed[i]->GetQuibSpeed() * seconds;
        EXPECT_EQ(placed[i]->m_Distance, expected) << "quib " << i;
    }
}

TEST_F(QuibManagerTest, SearchInTheStepsPassFindsAQuibThatMovedEarlierInThePass)
{
    // The pass moves each quib in turn and the grid is built anew after it; an effect that searches
    // in the pass must still find a quib that moved, earlier in the pass, from where its cell's
    // quibs lay at the last rebuild into the search's reach.
    const CVec2 point(160.0f, 200.0f);
    const float radius = 40.0f;
    CQuib* mover = Place(CVec2(106.0f, 200.0f), 10.0f);
    CQuib* searcher = Place(CVec2(400.0f, 300.0f), 5.0f);
    mover->AddStatusEffect(new CMovingEffect(1ull << 60, CVec2(125.0f, 200.0f)), true);
    SFoundInPass found;
    searcher->AddStatusEffect(new CSearchingEffect(1ull << 61, manager, point, radius, found), true);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetFirstQuib(point, radius), nullptr) << "out of range before the pass";

    Step();
    EXPECT_EQ(found.first, mover);
    EXPECT_EQ(found.closest, mover);
    EXPECT_EQ(found.inRange, (std::vector<CQuib*>{mover}));
    EXPECT_EQ(found.touched, (std::vector<CQuib*>{mover})) << "a still projectile touches it";
    // And after the pass, from the grid built anew.
    EXPECT_EQ(manager.GetFirstQuib(point, radius), mover);
}

// A quib placed like another stands at the distance on the other's path, with the other's move
// state: a new quib outside the grid, and one the grid holds.
TEST_F(QuibManagerTest, AQuibPlacedLikeAnotherStandsAtTheDistanceOnItsPathWithItsMoveState)
{
    const struct
    {
        const char* name;
        float distance;
        bool inGrid;
    } cases[] = {
        {"new, ahead of the other", 620.0f, false},      {"new, behind the other", 180.0f, false},
        {"new, at the path's start", 0.0f, false},       {"in the grid, ahead of the other", 620.0f, true},
        {"in the grid, behind the other", 180.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        CQuib* other = OnPath("Red.quib", 400.0f);
        std::unique_ptr<CQuib> fresh(world.quibs.Construct("Blue.quib"));
        ASSERT_NE(fresh, nullptr);
        CQuib* placed = fresh.get();
        if (c.inGrid)
        {
            placed->SetXY({50.0f, 50.0f});
            manager.Add(std::move(fresh));
            manager.RebuildGrid();
        }
        placed->PlaceLike(*other, c.distance);
        EXPECT_EQ(placed->m_pPath, &path);
        EXPECT_FLOAT_EQ(placed->m_Distance, c.distance);
        EXPECT_FLOAT_EQ(placed->GetXY().x, c.distance);
        EXPECT_FLOAT_EQ(placed->GetXY().y, 200.0f);
        EXPECT_EQ(placed->m_MoveState.distance, other->m_MoveState.distance);
        EXPECT_EQ(placed->m_MoveState.position, other->m_MoveState.position);
    }
}

TEST_F(QuibManagerTest, QuibThatLeavesTheGridBetweenRebuildsIsFoundByNoQueryNorProjectile)
{
    // Two quibs share a cell; the one further along leaves before the next rebuild. Its entry in
    // the grid must empty at once (a deleted quib would be read after it was freed), and the other
    // must still answer every query as before.
    const CVec2 point(100.0f, 100.0f);
    const float radius = 30.0f;
    const struct
    {
        const char* how;
        void (*leave)(CQuibManager&, CQuib*, std::unique_ptr<CQuib>&);
    } cases[] = {
        {"released and deleted", [](CQuibManager& m, CQuib* q, std::unique_ptr<CQuib>&) { m.ReleaseQuib(q).reset(); }},
        {"released and kept", [](CQuibManager& m, CQuib* q, std::unique_ptr<CQuib>& kept) { kept = m.ReleaseQuib(q); }},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        CQuib* leaving = Place({102.0f, 100.0f}, 50.0f, 3);
        CQuib* staying = Place({104.0f, 100.0f}, 20.0f, 1);
        manager.RebuildGrid();
        ASSERT_EQ(manager.GetFirstQuib(point, radius), leaving) << c.how;
        std::unique_ptr<CQuib> kept;
        c.leave(manager, leaving, kept);
        EXPECT_EQ(manager.GetFirstQuib(point, radius), staying) << c.how;
        EXPECT_EQ(manager.GetFirstQuib(), staying) << c.how;
        EXPECT_EQ(manager.GetLastQuib(point, radius), staying) << c.how;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), staying) << c.how;
        EXPECT_EQ(manager.GetStrongestQuib(), staying) << c.how;
        EXPECT_EQ(manager.GetClosestQuib(point, radius), staying) << c.how;
        std::vector<CQuib*> found;
        manager.GetQuibsInRange(found, point, radius);
        EXPECT_EQ(found, (std::vector<CQuib*>{staying})) << c.how;
        const CQuibManager::SCell cell = manager.GetCell(point);
        EXPECT_EQ(manager.GetDistanceList(cell.column, cell.row), (std::vector<const CQuib*>{staying})) << c.how;
        EXPECT_EQ(manager.GetStrengthList(cell.column, cell.row), (std::vector<const CQuib*>{staying})) << c.how;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 5);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{staying})) << c.how;
    }

    // Cleared whole: nothing answers until the next rebuild, and nothing freed is read.
    manager.Clear();
    EXPECT_EQ(manager.GetFirstQuib(point, radius), nullptr);
    EXPECT_EQ(manager.GetStrongestQuib(point, radius), nullptr);
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, point, radius);
    EXPECT_TRUE(found.empty());
}

TEST_F(QuibManagerTest, LentListsStartEmptyAndANestedBorrowerGetsItsOwn)
{
    CQuib* quib = Place({100.0f, 100.0f}, 10.0f);
    manager.RebuildGrid();
    const std::vector<CQuib*>* outerList = nullptr;
    {
        CQuibManager::CLentList outer(manager);
        outerList = &outer.Get();
        manager.GetQuibsInRange(outer.Get(), {100.0f, 100.0f}, 10.0f);
        {
            // A task fired while its parent still walks its list borrows in turn.
            CQuibManager::CLentList inner(manager);
            EXPECT_NE(&inner.Get(), &outer.Get());
            EXPECT_TRUE(inner.Get().empty());
            manager.GetQuibsInRange(inner.Get(), {100.0f, 100.0f}, 10.0f);
            inner.Get().push_back(quib);
        }
        EXPECT_EQ(outer.Get(), (std::vector<CQuib*>{quib})) << "the inner borrower left the outer list alone";
    }
    CQuibManager::CLentList again(manager);
    EXPECT_EQ(&again.Get(), outerList) << "a returned list is lent again rather than made anew";
    EXPECT_TRUE(again.Get().empty());
}

TEST_F(QuibManagerTest, TheKeyedListingHoldsTheListingsQuibsWithTheKeysTheyHaveNow)
{
    // Quibs over several cells, some out of range, some refused, one moved along its path after
    // the grid was built: the keys must follow the quib, not the rebuild.
    std::vector<CQuib*> placed;
    for (int i = 0; i < 24; ++i)
        placed.push_back(Place({60.0f + 13.0f * static_cast<float>(i), 100.0f + 7.0f * static_cast<float>(i % 5)},
                               10.0f * static_cast<float>(i % 4), 1 + static_cast<uint32_t>(i % 3)));
    manager.RebuildGrid();
    placed[3]->SetDistanceOutsidePass(500.0f);
    placed[5]->SetTargetable(false);
    const CVec2 point(180.0f, 110.0f);
    const float radius = 90.0f;

    std::vector<CQuib*> listed;
    manager.GetQuibsInRange(listed, point, radius);
    std::vector<SStrengthKeyedQuib> keyed;
    EXPECT_TRUE(manager.GetStrengthKeyedInRange(keyed, point, radius));
    ASSERT_EQ(keyed.size(), listed.size());
    ASSERT_GT(listed.size(), 8u) << "enough quibs for the keys to order";
    for (size_t i = 0; i < listed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(keyed[i].quib, listed[i]);
        EXPECT_EQ(keyed[i].key, PackStrengthThenDistance(listed[i]->GetRBE(), listed[i]->m_Distance));
    }
    // The keys order the quibs as the quibs order themselves.
    std::vector<CQuib*> sorted = listed;
    SortByStrengthThenDistance(sorted);
    SortKeyedByStrengthThenDistance(keyed);
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(keyed[i].quib, sorted[i]) << i;

    // A distance that is not a number has no key: the listing says so and still lists every quib.
    placed[8]->SetDistanceOutsidePass(std::numeric_limits<float>::quiet_NaN());
    keyed.clear();
    EXPECT_FALSE(manager.GetStrengthKeyedInRange(keyed, point, radius));
    ASSERT_EQ(keyed.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(keyed[i].quib, listed[i]) << i;

    // A distance that is not a number of a quib the listing passes over (in reach beside a listed
    // quib, but not a target) leaves every key usable.
    placed[8]->SetDistanceOutsidePass(80.0f);
    CQuib* passedOver = Place({placed[4]->GetXY().x + 1.0f, placed[4]->GetXY().y + 1.0f}, 10.0f);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetCell(passedOver->GetXY()), manager.GetCell(placed[4]->GetXY()));
    passedOver->SetTargetable(false);
    passedOver->SetDistanceOutsidePass(std::numeric_limits<float>::quiet_NaN());
    keyed.clear();
    EXPECT_TRUE(manager.GetStrengthKeyedInRange(keyed, point, radius));
    EXPECT_EQ(keyed.size(), listed.size());
}

// A distance that is not a number from the rebuild on is told by every keyed listing of a quib
// that has it, the later ones reading the cell's packed keys too; one of a quib no listing takes
// leaves the keys usable.
TEST_F(QuibManagerTest, TheKeyedListingsOfAPackedCellTellADistanceThatIsNotANumberOfAQuibTheyTake)
{
    const struct
    {
        const char* name;
        bool targetable;
        bool usable;
    } cases[] = {
        {"a target", true, false},
        {"no target", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        CQuib* quibs[] = {Place({90.0f, 100.0f}, 30.0f), Place({95.0f, 100.0f}, 20.0f), Place({100.0f, 100.0f}, 10.0f)};
        quibs[1]->m_Distance = std::numeric_limits<float>::quiet_NaN();
        quibs[1]->SetTargetable(c.targetable);
        manager.RebuildGrid();
        ASSERT_EQ(manager.GetCell(quibs[0]->GetXY()), manager.GetCell(quibs[2]->GetXY())) << "one cell for the three";
        for (const char* listing : {"first", "second", "third"})
        {
            std::vector<SStrengthKeyedQuib> keyed;
            EXPECT_EQ(manager.GetStrengthKeyedInRange(keyed, {95.0f, 100.0f}, 200.0f), c.usable) << listing;
            EXPECT_EQ(keyed.size(), c.targetable ? 3u : 2u) << listing;
        }
    }
}

// A cell's strength keys are packed once a rebuild, for the listings after the first: a quib that
// moves or whose distance is set after a listing packed them is listed with the key it has now.
TEST_F(QuibManagerTest, TheKeyedListingFollowsAQuibThatMovedAfterAnEarlierListing)
{
    CQuib* quibs[] = {OnPath("Red.quib", 90.0f), OnPath("Blue.quib", 95.0f), OnPath("Red.quib", 100.0f)};
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetCell(quibs[0]->GetXY()), manager.GetCell(quibs[2]->GetXY())) << "one cell for the three";
    const CVec2 point(95.0f, 200.0f);
    auto expectKeysAsNow = [&](const char* when)
    {
        std::vector<SStrengthKeyedQuib> keyed;
        EXPECT_TRUE(manager.GetStrengthKeyedInRange(keyed, point, 500.0f)) << when;
        ASSERT_EQ(keyed.size(), 3u) << when;
        for (const SStrengthKeyedQuib& item : keyed)
            EXPECT_EQ(item.key, PackStrengthThenDistance(item.quib->GetRBE(), item.quib->m_Distance)) << when;
    };
    expectKeysAsNow("after the rebuild");
    // Along the path, as the side's pass moves it.
    quibs[1]->m_Distance = 103.0f;
    quibs[1]->UpdateMotion(0.0f, 0.0f);
    ASSERT_EQ(manager.GetCell(quibs[1]->GetXY()), manager.GetCell(quibs[0]->GetXY()));
    expectKeysAsNow("after a move along the path");
    manager.RebuildGrid();
    expectKeysAsNow("after the next rebuild");
    // As an effect sets it, without a move.
    quibs[0]->SetDistanceOutsidePass(40.0f);
    expectKeysAsNow("after a distance set outside the pass");
}

// A listing that leaves out the underground passes over the test for a cell none of whose quibs
// was underground: a quib that went underground after an earlier listing is still left out.
TEST_F(QuibManagerTest, AQuibThatWentUndergroundAfterAListingIsLeftOutOfTheNext)
{
    CQuib* quibs[] = {Place({100.0f, 100.0f}, 10.0f), Place({102.0f, 100.0f}, 20.0f), Place({104.0f, 100.0f}, 30.0f)};
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetCell(quibs[0]->GetXY()), manager.GetCell(quibs[2]->GetXY())) << "one cell for the three";
    CQuibTargetingFilter noUnderground;
    noUnderground.AddFilterTerm(CTargetingFilter::eList_Terms,
                                {.attribute = CQuibTargetingFilter::eAttribute_Underground, .mask = 1, .mode = 1});
    const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
    manager.m_pCurrentFilter = &noUnderground;
    auto listed = [&]
    {
        std::vector<CQuib*> quibsListed;
        manager.GetQuibsInRange(quibsListed, {100.0f, 100.0f}, 500.0f);
        std::vector<SStrengthKeyedQuib> keyed;
        manager.GetStrengthKeyedInRange(keyed, {100.0f, 100.0f}, 500.0f);
        std::vector<CQuib*> keyedQuibs;
        for (const SStrengthKeyedQuib& item : keyed)
            keyedQuibs.push_back(item.quib);
        EXPECT_EQ(keyedQuibs, quibsListed) << "both listings take the same quibs";
        return quibsListed;
    };
    EXPECT_EQ(listed().size(), 3u);
    // An effect's move: the quib's ground is copied into its keys with its distance.
    quibs[1]->m_LastMoveFlags = CQuib::kUndergroundFlag;
    quibs[1]->SetDistanceOutsidePass(20.0f);
    ASSERT_TRUE(quibs[1]->IsUnderground());
    const std::vector<CQuib*> after = listed();
    EXPECT_EQ(after.size(), 2u);
    EXPECT_EQ(std::count(after.begin(), after.end(), quibs[1]), 0);
    manager.m_pCurrentFilter = own;
}

TEST_F(QuibManagerTest, TargetModesPickTheirQuib)
{
    CQuib* first = Place({300.0f, 200.0f}, 900.0f, 1);
    CQuib* last = Place({260.0f, 200.0f}, 100.0f, 2);
    CQuib* strong = Place({200.0f, 200.0f}, 500.0f, 50);
    CQuib* outside = Place({20.0f, 20.0f}, 950.0f, 1);
    manager.RebuildGrid();
    const CVec2 point(250.0f, 200.0f);
    const struct
    {
        uint32_t mode;
        CQuib* expected;
    } cases[] = {{1, first},    {1024, first}, {2, last},      {4, last},      {16, last},     {8, strong},
                 {32, outside}, {64, outside}, {128, outside}, {256, nullptr}, {512, nullptr}, {0, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.FindTarget(c.mode, point, 100.0f), c.expected) << "mode " << c.mode;
    EXPECT_EQ(manager.GetStrongestQuib(), strong);
    EXPECT_EQ(manager.FindTargetInArc(1, point, 100.0f, 90.0f, 0.1f), nullptr);
    EXPECT_EQ(manager.FindTargetInArc(256, point, 100.0f, 90.0f, 0.1f), last) << "the first in range that lies ahead";
    EXPECT_EQ(manager.FindTargetInArc(256, point, 100.0f, 270.0f, 0.1f), strong);
}

// Takes the quibs whose id is not a multiple of three, so the search must look past refusals.
class CEveryThirdRefused final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& quib) const override { return quib.GetId() % 3 != 0; }
};

// What a seeker chose before the search walked the cells itself: every quib the ranged list
// holds, in its order, the later one winning equal values.
CQuib* PreferredByListing(CQuibManager& manager, uint32_t mode, const CVec2& point, float radius,
                          const IQuibAcceptor& accept)
{
    std::vector<CQuib*> listed;
    manager.GetQuibsInRange(listed, point, radius);
    CQuib* chosen = nullptr;
    float best = mode == 1 ? -1.0f : 1e37f;
    uint32_t bestRBE = 0;
    for (CQuib* quib : listed)
    {
        if (!accept.Accepts(*quib))
            continue;
        const float dx = quib->GetXY().x - point.x;
        const float dy = quib->GetXY().y - point.y;
        const float value = mode == 4 ? dx * dx + dy * dy : quib->m_Distance;
        const bool wins = mode == 1 ? value >= best : mode == 8 ? quib->GetRBE() >= bestRBE : value <= best;
        if (!wins)
            continue;
        chosen = quib;
        best = value;
        bestRBE = quib->GetRBE();
    }
    return chosen;
}

// What a chain jumped to before the search walked the cells backwards itself: the last quib of
// the ranged list that the acceptor takes.
CQuib* LastByListing(CQuibManager& manager, const CVec2& point, float radius, const IQuibAcceptor& accept)
{
    std::vector<CQuib*> listed;
    manager.GetQuibsInRange(listed, point, radius);
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
    {
        if (accept.Accepts(**it))
            return *it;
    }
    return nullptr;
}

// Takes no quib at all: the backward search must come out empty after looking at every one.
class CNoneTaken final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& /*quib*/) const override { return false; }
};

// Refuses the quibs of strength 3, the large overflow quib among them, so the backward search
// must go on past the overflow list into the cells.
class CStrengthThreeRefused final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& quib) const override { return quib.GetRBE() != 3; }
};

TEST_F(QuibManagerTest, PreferredSearchChoosesAsAPassOverTheRangedListEvenAfterDistancesMove)
{
    world.pointers->m_pQuibManager = &manager;
    // Crowded cells with many equal distances and RBEs, some quibs untargetable, one too large for
    // a cell; a fixed Lehmer-like sequence keeps the layout the same every run.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    std::vector<CQuib*> placed;
    for (int i = 0; i < 600; ++i)
    {
        const CVec2 at(static_cast<float>(next(512)), static_cast<float>(next(384)));
        CQuib* quib = Place(at, static_cast<float>(next(40)) * 25.0f, 1 + next(4));
        quib->SetTargetable(next(10) != 0);
        placed.push_back(quib);
    }
    placed.push_back(Place({250.0f, 190.0f}, 500.0f, 3, 80.0f));
    manager.RebuildGrid();

    const CEveryThirdRefused accept;
    const CVec2 points[] = {{250.0f, 190.0f}, {10.0f, 10.0f}, {500.0f, 370.0f}, {130.0f, 300.0f}};
    const float radii[] = {0.0f, 30.0f, 90.0f, 400.0f};
    auto compareAll = [&](const char* when)
    {
        for (const uint32_t mode : {1u, 2u, 4u, 8u})
        {
            for (const CVec2& point : points)
            {
                for (const float radius : radii)
                {
                    EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, accept),
                              PreferredByListing(manager, mode, point, radius, accept))
                        << when << ": mode " << mode << " at " << point.x << "," << point.y << " within " << radius;
                }
            }
        }
        EXPECT_EQ(manager.FindPreferredInRange(16, points[0], 400.0f, accept), nullptr) << "not a seeker's mode";
        // A chain's jump: the last of the ranged list the acceptor takes, the large quib included.
        const CStrengthThreeRefused notThree;
        const CNoneTaken none;
        for (const CVec2& point : points)
        {
            for (const float radius : radii)
            {
                for (const IQuibAcceptor* taker :
                     {static_cast<const IQuibAcceptor*>(&accept), static_cast<const IQuibAcceptor*>(&notThree)})
                {
                    EXPECT_EQ(manager.FindLastInRange(point, radius, *taker),
                              LastByListing(manager, point, radius, *taker))
                        << when << ": last at " << point.x << "," << point.y << " within " << radius;
                }
                EXPECT_EQ(manager.FindLastInRange(point, radius, none), nullptr) << when;
            }
        }
    };
    compareAll("sorted");

    // Quibs handed over in the middle of the step leave their lists, runs of equal distance too.
    std::vector<std::unique_ptr<CQuib>> handedOver;
    for (size_t i = 5; i < placed.size(); i += 11)
    {
        std::unique_ptr<CQuib> released = manager.ReleaseQuib(placed[i]);
        ASSERT_EQ(released.get(), placed[i]);
        handedOver.push_back(std::move(released));
    }
    EXPECT_EQ(manager.ReleaseQuib(handedOver.front().get()), nullptr)
        << "a quib handed over is no longer the manager's";
    EXPECT_EQ(manager.ReleaseQuib(nullptr), nullptr);
    compareAll("handed over");
    std::erase_if(
        placed, [&](CQuib* quib)
        { return std::any_of(handedOver.begin(), handedOver.end(), [&](auto& q) { return q.get() == quib; }); });

    // Effects pull quibs back in the middle of the step: the cells' orders no longer hold.
    for (size_t i = 0; i < placed.size(); i += 7)
        placed[i]->SetDistanceOutsidePass(placed[i]->m_Distance * 0.25f + 400.0f);
    compareAll("pulled back");

    // A distance that is not a number leaves the orders unreliable for the whole step.
    manager.RebuildGrid();
    placed[3]->m_Distance = std::numeric_limits<float>::quiet_NaN();
    manager.RebuildGrid();
    compareAll("not a number");
    world.pointers->m_pQuibManager = nullptr;
}

// Takes every quib.
class CEveryQuibTaken final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& /*quib*/) const override { return true; }
};

// The seekers' searches for the furthest and the closest quib, with every third quib refused and
// with none, and the closest quib of the range, each against what the ranged list chooses.
void ExpectSearchesChooseAsTheListing(CQuibManager& manager, const CVec2& point, float radius, const std::string& where)
{
    const CEveryThirdRefused everyThird;
    const CEveryQuibTaken every;
    for (const IQuibAcceptor* accept :
         {static_cast<const IQuibAcceptor*>(&everyThird), static_cast<const IQuibAcceptor*>(&every)})
    {
        for (const uint32_t mode : {1u, 4u})
        {
            EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, *accept),
                      PreferredByListing(manager, mode, point, radius, *accept))
                << where << ", mode " << mode;
        }
    }
    EXPECT_EQ(manager.GetClosestQuib(point, radius), PreferredByListing(manager, 4, point, radius, every)) << where;
}

// Once a distance moved after the rebuild, the cells' orders and their first and last distances
// mislead: a seeker's search must then read every quib in reach, whatever its mode, and still
// choose as a pass over the ranged list does.
TEST_F(QuibManagerTest, SeekerSearchesAfterADistanceMovedChooseByTheDistancesAsTheyAre)
{
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    const CVec2 point(20.0f, 12.0f);
    const float radius = 100.0f;
    const struct
    {
        const char* name;
        uint32_t mode;
        CVec2 behindAt; // the quib behind at the rebuild, which then moves
        float movedTo;
        bool movedWins;
    } cases[] = {
        // Its cell's first distance at the rebuild lies behind the quib already chosen.
        {"furthest, moved ahead in a later cell", 1, {31.0f, 12.0f}, 300.0f, true},
        {"furthest, moved ahead in the same cell", 1, {12.0f, 14.0f}, 300.0f, true},
        // Last of its cell's list, so the backward walk meets it first.
        {"least far, moved ahead in the same cell", 2, {12.0f, 14.0f}, 200.0f, false},
        {"least far, moved back further", 2, {31.0f, 12.0f}, 10.0f, true},
        {"strongest, moved ahead", 8, {31.0f, 12.0f}, 300.0f, false},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        CQuib* ahead = Place({10.0f, 12.0f}, 100.0f, 2);
        CQuib* behind = Place(c.behindAt, 50.0f, 1);
        manager.RebuildGrid();
        behind->SetDistanceOutsidePass(c.movedTo);
        EXPECT_EQ(manager.FindPreferredInRange(c.mode, point, radius, accept), c.movedWins ? behind : ahead) << c.name;
        EXPECT_EQ(manager.FindPreferredInRange(c.mode, point, radius, accept),
                  PreferredByListing(manager, c.mode, point, radius, accept))
            << c.name;
    }
    world.pointers->m_pQuibManager = nullptr;
}

TEST_F(QuibManagerTest, TargetSearchesChooseAsAPassOverTheRangedListAmongRunsOfEqualQuibs)
{
    // Searches pass over cells none of whose quibs can beat the choice so far: among crowded cells
    // of few distances and strengths, with quibs gone from their slots and two too large for a
    // cell, each must still choose what one pass over the ranged list chooses, equal quibs alike.
    // The furthest (then strongest) goes to the first met, the least far to the last met, and the
    // strongest (then furthest) to the first met with the large quibs met first.
    uint32_t seed = 777;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    std::vector<CQuib*> placed;
    for (int i = 0; i < 400; ++i)
    {
        const CVec2 at(static_cast<float>(next(512)), static_cast<float>(next(384)));
        CQuib* quib = Place(at, static_cast<float>(next(6)) * 50.0f, 1 + next(3));
        quib->SetTargetable(next(8) != 0);
        placed.push_back(quib);
    }
    std::vector<CQuib*> large = {Place({200.0f, 150.0f}, 250.0f, 3, 60.0f), Place({300.0f, 250.0f}, 0.0f, 1, 60.0f)};
    manager.RebuildGrid();
    std::vector<std::unique_ptr<CQuib>> handedOver;
    for (size_t i = 3; i < placed.size(); i += 9)
        handedOver.push_back(manager.ReleaseQuib(placed[i]));

    auto before = [](const CQuib* a, const CQuib* b, bool strengthFirst)
    {
        const std::pair<float, uint32_t> da{a->m_Distance, a->GetRBE()};
        const std::pair<float, uint32_t> db{b->m_Distance, b->GetRBE()};
        const std::pair<uint32_t, float> sa{a->GetRBE(), a->m_Distance};
        const std::pair<uint32_t, float> sb{b->GetRBE(), b->m_Distance};
        return strengthFirst ? sa > sb : da > db;
    };
    const CVec2 points[] = {{250.0f, 190.0f}, {10.0f, 10.0f}, {500.0f, 370.0f}, {130.0f, 300.0f}, {300.0f, 40.0f}};
    for (const CVec2& point : points)
    {
        for (const float radius : {15.0f, 40.0f, 90.0f, 200.0f, 1000.0f})
        {
            std::vector<CQuib*> listed;
            manager.GetQuibsInRange(listed, point, radius);
            CQuib* first = nullptr;
            CQuib* last = nullptr;
            for (CQuib* quib : listed)
            {
                if (first == nullptr || before(quib, first, false))
                    first = quib;
                if (last == nullptr || !before(quib, last, false))
                    last = quib;
            }
            std::stable_partition(listed.begin(), listed.end(),
                                  [&](const CQuib* quib)
                                  { return std::find(large.begin(), large.end(), quib) != large.end(); });
            CQuib* strongest = nullptr;
            for (CQuib* quib : listed)
            {
                if (strongest == nullptr || before(quib, strongest, true))
                    strongest = quib;
            }
            const std::string where =
                std::to_string(point.x) + ", " + std::to_string(point.y) + " within " + std::to_string(radius);
            EXPECT_EQ(manager.GetFirstQuib(point, radius), first) << where;
            EXPECT_EQ(manager.GetLastQuib(point, radius), last) << where;
            EXPECT_EQ(manager.GetStrongestQuib(point, radius), strongest) << where;
        }
    }
}

TEST_F(QuibManagerTest, SearchesOverCrowdsAtOnePlaceChooseAsAPassOverTheRangedList)
{
    // Crowds stand at one place and distance, of several hit addons, some of them out of play: the
    // searches settle a crowd at once, yet the nearest and the furthest must still be what a pass
    // over the ranged list chooses, the later of equals winning, about the edge where only the
    // crowd's widest quibs reach. Each crowd has a cell to itself but the first two, which share
    // one and a distance; the cells are 21.33 by 24, and each crowd stands 6 in from its cell's
    // left edge and mid-height, so that a search 5 to its right within a small negative radius
    // (whose squared reach the nearest quibs pass and the widest fail) still reads the cell.
    world.pointers->m_pQuibManager = &manager;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        CVec2 at;
        float distance;
        int count;
        float oddAddon; // the third quib's addon instead of its share of 0 to 3, when not zero
    } crowds[] = {
        {"sharing a cell", {92.0f, 108.0f}, 300.0f, 40, 0.0f},
        {"sharing a cell too", {96.0f, 108.0f}, 300.0f, 20, 0.0f},
        {"with a negative addon", {304.0f, 204.0f}, 130.0f, 30, -2.0f},
        {"of twelve", {304.0f, 252.0f}, 90.0f, 12, 0.0f},
        {"losing a middle quib", {197.0f, 156.0f}, 210.0f, 25, 0.0f},
        {"of eight", {390.0f, 84.0f}, 170.0f, 8, 0.0f},
        {"of seven", {48.0f, 36.0f}, 30.0f, 7, 0.0f},
        {"with an addon not a number", {432.0f, 300.0f}, 250.0f, 10, kNaN},
        {"losing its last quib", {134.0f, 324.0f}, 50.0f, 9, 0.0f},
    };
    std::vector<std::vector<CQuib*>> members;
    int made = 0;
    for (const auto& crowd : crowds)
    {
        std::vector<CQuib*>& quibs = members.emplace_back();
        for (int i = 0; i < crowd.count; ++i, ++made)
        {
            const float addon = i == 2 && crowd.oddAddon != 0.0f ? crowd.oddAddon : static_cast<float>(i % 4);
            CQuib* quib = Place(crowd.at, crowd.distance, 1 + static_cast<uint32_t>(made % 3), 5.0f, addon);
            quib->SetTargetable(made % 5 != 0);
            quibs.push_back(quib);
        }
    }
    // Around them, at distances none of the crowds has.
    for (int i = 0; i < 60; ++i)
        Place({60.0f + 7.0f * static_cast<float>(i % 40), 90.0f + 3.0f * static_cast<float>(i)},
              static_cast<float>(i % 7) * 40.0f, 1, 5.0f, 1.0f);
    manager.RebuildGrid();
    // The run's last slot holds its crowd's last quib of the least RBE.
    std::vector<std::unique_ptr<CQuib>> handedOver;
    const std::vector<CQuib*>& losing = members[8];
    handedOver.push_back(manager.ReleaseQuib(
        *std::find_if(losing.rbegin(), losing.rend(), [](const CQuib* quib) { return quib->GetRBE() == 1; })));
    handedOver.push_back(manager.ReleaseQuib(members[4][10]));

    auto compareAll = [&](const char* when)
    {
        for (const auto& crowd : crowds)
        {
            // 20 across and 20 up: radii about 20 less each addon, well in and out of reach, and
            // none; 5 across within radii whose squares the nearest quibs pass. None is a number
            // in the last search.
            const struct
            {
                CVec2 point;
                std::vector<float> radii;
            } searches[] = {
                {{crowd.at.x + 20.0f, crowd.at.y},
                 {0.0f, 16.0f, 17.0f, 17.5f, 18.0f, 19.0f, 20.0f, 22.0f, 60.0f, 400.0f}},
                {{crowd.at.x, crowd.at.y - 20.0f}, {17.0f, 18.0f, 20.0f, kNaN}},
                {{crowd.at.x + 5.0f, crowd.at.y}, {-6.0f, -4.0f, -1.0f, 2.0f}},
                {{kNaN, crowd.at.y}, {20.0f}},
            };
            for (const auto& search : searches)
            {
                for (const float radius : search.radii)
                {
                    const std::string where = std::string(when) + ", crowd " + crowd.name + ", at " +
                                              std::to_string(search.point.x) + ", " + std::to_string(search.point.y) +
                                              " within " + std::to_string(radius);
                    ExpectSearchesChooseAsTheListing(manager, search.point, radius, where);
                }
            }
        }
    };
    compareAll("as rebuilt");
    // A quib that moves leaves its crowd's cell to be read quib by quib until the next rebuild,
    // which finds its crowd at two places. Each of them is a target, now nearer some points.
    for (CQuib* moving : {members[3][6], members[0][7], members[5][4]})
        ASSERT_TRUE(moving->IsTargetable());
    members[3][6]->SetXY(members[3][6]->GetXY() + CVec2(3.0f, 0.0f));
    members[0][7]->SetXY(members[0][7]->GetXY() + CVec2(0.0f, 0.5f));
    members[5][4]->SetXY(members[5][4]->GetXY() + CVec2(1.0f, 0.0f));
    compareAll("moved");
    manager.RebuildGrid();
    compareAll("rebuilt after the moves");
    world.pointers->m_pQuibManager = nullptr;
}

// A run of equal distance is a crowd at one place only when every member stands there: a member a
// little aside (first, last or in the middle of the run) leaves its run to be read quib by quib,
// places of zero of both signs are one place, and the widest addon may stand anywhere in the run.
// One RBE throughout, so that each run lies in its cell's list in the order the quibs were made.
TEST_F(QuibManagerTest, CrowdsWithOneMemberAsideOrTheWidestAnywhereAreSearchedAsTheRangedList)
{
    world.pointers->m_pQuibManager = &manager;
    const struct
    {
        const char* name;
        CVec2 at;
        int count;
        int odd;        // the member that differs, or -1
        CVec2 aside;    // how far the odd member stands from the others
        float oddAddon; // the odd member's addon (the others' is 1)
    } crowds[] = {
        {"first aside", {27.3f, 36.0f}, 10, 0, {-0.5f, 0.0f}, 1.0f},
        {"last aside", {70.0f, 84.0f}, 10, 9, {0.0f, -0.25f}, 1.0f},
        {"middle aside", {112.6f, 132.0f}, 12, 5, {1.0f, 0.0f}, 1.0f},
        {"widest first", {155.3f, 180.0f}, 9, 0, {0.0f, 0.0f}, 6.0f},
        {"widest last", {198.0f, 228.0f}, 9, 8, {0.0f, 0.0f}, 6.0f},
        {"widest in the middle", {240.6f, 276.0f}, 8, 3, {0.0f, 0.0f}, 6.0f},
        {"negative addon last", {283.3f, 324.0f}, 11, 10, {0.0f, 0.0f}, -2.0f},
        {"zeros of both signs", {0.0f, 60.0f}, 10, 4, {-0.0f, 0.0f}, 1.0f},
    };
    std::vector<CVec2> points;
    for (size_t c = 0; c < std::size(crowds); ++c)
    {
        const auto& crowd = crowds[c];
        const float distance = 100.0f + 10.0f * static_cast<float>(c);
        for (int i = 0; i < crowd.count; ++i)
        {
            const bool odd = i == crowd.odd;
            CVec2 at = crowd.at;
            if (odd)
                at = CVec2(at.x + crowd.aside.x, at.y + crowd.aside.y);
            if (odd && crowd.aside.x == 0.0f && std::signbit(crowd.aside.x))
                at.x = -at.x;
            Place(at, distance, 2, 5.0f, odd ? crowd.oddAddon : 1.0f);
        }
        points.push_back(crowd.at);
    }
    // A member that stands alone at each crowd's distance, in another cell.
    for (size_t c = 0; c < std::size(crowds); ++c)
        Place({400.0f, 20.0f + 40.0f * static_cast<float>(c)}, 100.0f + 10.0f * static_cast<float>(c), 2, 5.0f, 1.0f);
    manager.RebuildGrid();

    for (size_t c = 0; c < std::size(crowds); ++c)
    {
        const CVec2 at = points[c];
        // About the edge of the members' reach, from beside and from above: where only the odd
        // member, or only the others, reach the point.
        const struct
        {
            CVec2 point;
            std::vector<float> radii;
        } searches[] = {
            {{at.x + 10.0f, at.y}, {2.0f, 3.5f, 4.0f, 4.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f, 30.0f}},
            {{at.x, at.y - 9.0f}, {3.0f, 7.75f, 8.0f, 8.25f, 9.0f}},
            {{at.x - 4.0f, at.y}, {-6.0f, -3.5f, -1.0f, 2.0f}},
            {{at.x - 1.5f, at.y}, {0.0f, 0.25f, 1.0f}},
        };
        for (const auto& search : searches)
        {
            for (const float radius : search.radii)
            {
                const std::string where = std::string(crowds[c].name) + ", at " + std::to_string(search.point.x) +
                                          ", " + std::to_string(search.point.y) + " within " + std::to_string(radius);
                ExpectSearchesChooseAsTheListing(manager, search.point, radius, where);
            }
        }
    }
    world.pointers->m_pQuibManager = nullptr;
}

TEST_F(QuibManagerTest, QueriesSkipUntargetableQuibsAndAnEmptySideAnswersNothing)
{
    EXPECT_EQ(manager.GetFirstQuib(), nullptr);
    EXPECT_EQ(manager.GetLastQuib({0.0f, 0.0f}, 500.0f), nullptr);
    CQuib* hidden = Place({100.0f, 100.0f}, 90.0f);
    CQuib* visible = Place({100.0f, 100.0f}, 10.0f);
    hidden->SetTargetable(false);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetFirstQuib({100.0f, 100.0f}, 10.0f), visible);
    EXPECT_EQ(manager.GetLastQuib({100.0f, 100.0f}, 10.0f), visible);
}

// The searches read whether a quib is a target from its grid entry: a quib popped, captured or
// made untargetable after the rebuild is passed over by every search at once, and found again
// once it is a target again, without a rebuild between.
TEST_F(QuibManagerTest, AQuibTakenOutOfPlayAfterTheRebuildIsPassedOverUntilItIsATargetAgain)
{
    const CVec2 point(100.0f, 100.0f);
    const float radius = 30.0f;
    const struct
    {
        const char* how;
        void (*set)(CQuib&, bool outOfPlay);
    } cases[] = {
        {"popped", [](CQuib& q, bool out) { q.SetPopped(out); }},
        {"captured", [](CQuib& q, bool out) { q.SetCaptured(out); }},
        {"untargetable", [](CQuib& q, bool out) { q.SetTargetable(!out); }},
    };
    const CEveryQuibTaken every;
    for (const auto& c : cases)
    {
        manager.Clear();
        // The changing quib wins every mode while it is a target: further along, last listed,
        // stronger and nearer the point.
        CQuib* changing = Place({101.0f, 100.0f}, 50.0f, 3);
        CQuib* staying = Place({110.0f, 100.0f}, 20.0f, 1);
        manager.RebuildGrid();
        auto expectEverySearchFinds = [&](CQuib* first, const std::vector<CQuib*>& listed, const char* when)
        {
            EXPECT_EQ(manager.GetFirstQuib(point, radius), first) << c.how << when;
            EXPECT_EQ(manager.GetFirstQuib(), first) << c.how << when;
            EXPECT_EQ(manager.GetStrongestQuib(point, radius), first) << c.how << when;
            EXPECT_EQ(manager.GetStrongestQuib(), first) << c.how << when;
            EXPECT_EQ(manager.GetClosestQuib(point, radius), first) << c.how << when;
            EXPECT_EQ(manager.GetLastQuib(point, radius), staying) << c.how << when;
            for (const uint32_t mode : {1u, 4u, 8u})
            {
                EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, every), first) << c.how << when << mode;
            }
            EXPECT_EQ(manager.FindPreferredInRange(2, point, radius, every), staying) << c.how << when;
            EXPECT_EQ(manager.FindLastInRange(point, radius, every), listed.back()) << c.how << when;
            std::vector<CQuib*> found;
            manager.GetQuibsInRange(found, point, radius);
            EXPECT_EQ(found, listed) << c.how << when;
            CRecordingProjectile projectile;
            projectile.StandAt(point, radius, 5);
            manager.HandleCollision(&projectile);
            EXPECT_EQ(projectile.hits, listed) << c.how << when;
        };
        c.set(*changing, true);
        expectEverySearchFinds(staying, {staying}, ": out of play");
        c.set(*changing, false);
        expectEverySearchFinds(changing, {changing, staying}, ": back in play");
    }
}

// The searches and projectiles pass over a cell none of whose quibs is a target, from a count the
// quibs keep as they leave and re-enter play: however a quib of the cell goes out of play (twice
// over, already at the rebuild, or leaving the grid while out), its cell is looked at again as
// soon as one of its quibs is a target, and never passed over while one is.
TEST_F(QuibManagerTest, ACellWhoseQuibsAreAllOutOfPlayIsPassedOverOnlyWhileNoneIsATarget)
{
    const CVec2 point(100.0f, 100.0f);
    const float radius = 30.0f;
    const CEveryQuibTaken every;
    // The watched quib, first by every mode while it is a target; its partner beside it in the
    // same cell (further from the point, less far along and weaker), when the case has one.
    struct SQuibs
    {
        CQuib* watched;
        CQuib* partner;
    };
    enum class eChange
    {
        Untargetable,
        Targetable,
        Captured,
        Freed,
        Popped,
        Unpopped,
        Released,
    };
    struct SChange
    {
        bool onPartner;
        eChange change;
    };
    auto apply = [&](const std::vector<SChange>& changes, const SQuibs& quibs)
    {
        for (const SChange& c : changes)
        {
            CQuib* quib = c.onPartner ? quibs.partner : quibs.watched;
            switch (c.change)
            {
            case eChange::Untargetable:
            case eChange::Targetable:
                quib->SetTargetable(c.change == eChange::Targetable);
                break;
            case eChange::Captured:
            case eChange::Freed:
                quib->SetCaptured(c.change == eChange::Captured);
                break;
            case eChange::Popped:
            case eChange::Unpopped:
                quib->SetPopped(c.change == eChange::Popped);
                break;
            case eChange::Released:
                manager.ReleaseQuib(quib).reset();
                break;
            }
        }
    };
    const struct
    {
        const char* how;
        bool partner;
        std::vector<SChange> beforeRebuild;
        std::vector<SChange> afterRebuild;
        bool watchedFound; // else the partner (or nothing) is found
    } cases[] = {
        {"taken out after the rebuild and back",
         false,
         {},
         {{false, eChange::Untargetable}, {false, eChange::Targetable}},
         true},
        {"out at the rebuild, back after it", false, {{false, eChange::Captured}}, {{false, eChange::Freed}}, true},
        {"out twice over beside a target",
         true,
         {},
         {{false, eChange::Untargetable}, {false, eChange::Captured}},
         false},
        {"released while out, beside a target",
         true,
         {{false, eChange::Untargetable}},
         {{false, eChange::Released}},
         false},
        {"the partner out and back, the watched out",
         true,
         {},
         {{true, eChange::Popped}, {false, eChange::Untargetable}, {true, eChange::Unpopped}},
         false},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        SQuibs quibs{Place({101.0f, 100.0f}, 50.0f, 3), nullptr};
        if (c.partner)
            quibs.partner = Place({104.0f, 101.0f}, 20.0f, 1);
        ASSERT_EQ(manager.GetCell({101.0f, 100.0f}), manager.GetCell({104.0f, 101.0f})) << c.how;
        apply(c.beforeRebuild, quibs);
        manager.RebuildGrid();
        apply(c.afterRebuild, quibs);

        CQuib* expected = c.watchedFound ? quibs.watched : quibs.partner;
        const std::vector<CQuib*> listed =
            c.watchedFound
                ? (c.partner ? std::vector<CQuib*>{quibs.watched, quibs.partner} : std::vector<CQuib*>{quibs.watched})
                : std::vector<CQuib*>{quibs.partner};
        EXPECT_EQ(manager.GetFirstQuib(point, radius), expected) << c.how;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), expected) << c.how;
        EXPECT_EQ(manager.GetClosestQuib(point, radius), expected) << c.how;
        for (const uint32_t mode : {1u, 4u, 8u})
            EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, every), expected) << c.how << " mode " << mode;
        std::vector<CQuib*> found;
        manager.GetQuibsInRange(found, point, radius);
        EXPECT_EQ(found, listed) << c.how;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 5);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, listed) << c.how;
    }
}

// A projectile no wider than a cell, far from every cell with a target, is settled from where it
// stands: a quib that became a target since the last projectile was settled is hit all the same,
// one as wide as a cell hits what its circle touches wherever it stands about the quib, and one
// two columns from the cell of a quib that moved next to it since the rebuild hits that quib.
TEST_F(QuibManagerTest, AProjectileNoWiderThanACellHitsWhatItTouchesAboutAQuibBackInPlay)
{
    CQuib* quib = Place({100.0f, 100.0f}, 10.0f);
    quib->SetCaptured(true);
    manager.RebuildGrid();
    CRecordingProjectile held;
    held.StandAt(CVec2(104.0f, 100.0f), 2.0f, 5);
    manager.HandleCollision(&held);
    EXPECT_TRUE(held.hits.empty()) << "a held quib is no target";
    quib->SetCaptured(false);
    manager.HandleCollision(&held);
    EXPECT_EQ(held.hits, (std::vector<CQuib*>{quib})) << "freed since the last projectile";

    const float width = manager.GetCellWidth();
    const float height = manager.GetCellHeight();
    const float radius = std::min(width, height);
    for (int column = -5; column <= 5; ++column)
    {
        for (int row = -5; row <= 5; ++row)
        {
            const CVec2 point(100.0f + 0.4f * width * static_cast<float>(column),
                              100.0f + 0.4f * height * static_cast<float>(row));
            CRecordingProjectile projectile;
            projectile.StandAt(point, radius, 5);
            manager.HandleCollision(&projectile);
            const bool touches = CCollisionFunctions::CircleToCircle(point, radius, quib->GetXY(), quib->GetRadius());
            EXPECT_EQ(projectile.hits, touches ? std::vector<CQuib*>{quib} : std::vector<CQuib*>{})
                << point.x << ", " << point.y;
        }
    }

    manager.Clear();
    CQuib* mover = Place({4.5f * width, 4.5f * height}, 10.0f);
    manager.RebuildGrid();
    mover->SetXY(CVec2(6.1f * width, 4.5f * height));
    const CVec2 beside(6.05f * width, 4.5f * height);
    ASSERT_EQ(manager.GetCell(beside).column, manager.GetCell({4.5f * width, 4.5f * height}).column + 2);
    CRecordingProjectile projectile;
    projectile.StandAt(beside, radius, 5);
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{mover})) << "two columns from the quib's cell";
}

TEST_F(QuibManagerTest, ProjectileHitsOnlyAsManyQuibsAsItsPierceInDistanceOrder)
{
    CQuib* near = Place({105.0f, 100.0f}, 10.0f);
    CQuib* furthest = Place({108.0f, 100.0f}, 30.0f);
    CQuib* middle = Place({111.0f, 100.0f}, 20.0f);
    manager.RebuildGrid();
    CRecordingProjectile projectile;
    projectile.m_ProjectileId = 9;
    projectile.SetXY(CVec2(108.0f, 100.0f));
    projectile.m_LastPosition = CVec2(108.0f, 100.0f);
    projectile.m_Radius = 10.0f;
    projectile.m_NumPersists = 2;
    // Spent, it stays alive here so the second pass below can run.
    projectile.m_bTerminateOnZeroPersists = false;
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{furthest, middle}));
    EXPECT_TRUE(furthest->CheckHit(9u));
    EXPECT_FALSE(near->CheckHit(9u));

    // A "Once" projectile does not hit the same quib again.
    projectile.hits.clear();
    projectile.m_NumPersists = 5;
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{near}));
}

// A quib too large for a cell lies in no cell: a projectile whose window holds no quib of a cell
// still looks at it, and hits it when their circles touch.
TEST_F(QuibManagerTest, AProjectileFarFromEveryCellsQuibStillHitsALargeQuibThatReachesIt)
{
    Place({20.0f, 20.0f}, 10.0f);
    CQuib* big = Place({300.0f, 300.0f}, 40.0f, 1, 30.0f);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetDistanceOverflow().size(), 1u);
    CRecordingProjectile projectile;
    projectile.StandAt(CVec2(300.0f, 333.0f), 4.0f, 3);
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{big}));

    // Beyond the large quib's reach it hits nothing.
    projectile.hits.clear();
    projectile.StandAt(CVec2(300.0f, 336.0f), 4.0f, 3);
    manager.HandleCollision(&projectile);
    EXPECT_TRUE(projectile.hits.empty());
}

TEST_F(QuibManagerTest, ProjectileMissesCamoAndCatchesQuibsAcrossItsMovement)
{
    CQuib* camo = Place({100.0f, 100.0f}, 10.0f);
    camo->m_StatusEffects |= QSE_Camo;
    CQuib* crossed = Place({200.0f, 100.0f}, 10.0f);
    manager.RebuildGrid();
    CRecordingProjectile projectile;
    projectile.MovedTo(CVec2(100.0f, 103.0f), CVec2(100.0f, 100.0f), 2.0f, 5);
    manager.HandleCollision(&projectile);
    EXPECT_TRUE(projectile.hits.empty());
    projectile.m_LastPosition = CVec2(170.0f, 100.0f);
    projectile.SetXY(CVec2(230.0f, 100.0f));
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{crossed}));
}

// A projectile wide enough to reach over several crowded cells and empty ones, among quibs that
// moved a little or left since the rebuild: with pierce to spare it hits exactly the quibs a pass
// over every quib finds touching it, each once; with less it hits the first of those in the same
// order and stops. (The search looks around where the projectile is: its step's movement is short.)
TEST_F(QuibManagerTest, AProjectileAcrossCrowdedAndEmptyCellsHitsWhatAPassOverEveryQuibFindsInOneOrder)
{
    SDraws next{777u};
    for (int i = 0; i < 60; ++i)
    {
        const CVec2 at(100.0f + static_cast<float>(next() % 100), 100.0f + static_cast<float>(next() % 50));
        CQuib* quib =
            Place(at, static_cast<float>(i) * 3.0f + 1.0f, 1 + next() % 3, 3.0f + static_cast<float>(next() % 4));
        if (i % 11 == 5)
            quib->m_StatusEffects |= QSE_Camo;
    }
    manager.RebuildGrid();
    // Some move after the rebuild, across a cell edge or not; one leaves.
    std::vector<CQuib*> live(manager.GetQuibs().begin(), manager.GetQuibs().end());
    for (size_t i = 0; i < live.size(); i += 7)
        live[i]->SetXY(live[i]->GetXY() + CVec2(static_cast<float>(next() % 9) - 4.0f, 3.0f));
    std::unique_ptr<CQuib> released = manager.ReleaseQuib(live[3]);
    ASSERT_NE(released, nullptr);

    const CVec2 from(126.0f, 118.0f);
    const CVec2 to(150.0f, 125.0f);
    const float projectileRadius = 14.0f;
    auto launch = [&](CRecordingProjectile& projectile, int32_t pierce, uint32_t collision)
    {
        projectile.m_Radius = projectileRadius;
        projectile.m_NumPersists = pierce;
        projectile.m_CollisionType = collision;
        projectile.m_LastPosition = from;
        projectile.SetXY(to);
        manager.HandleCollision(&projectile);
    };

    std::vector<CQuib*> expected;
    for (CQuib* quib : manager.GetQuibs())
    {
        if ((quib->m_StatusEffects & QSE_Camo) != 0)
            continue;
        const float radius = quib->GetRadius();
        if (CCollisionFunctions::CircleToCircle(to, projectileRadius, quib->GetXY(), radius) ||
            CCollisionFunctions::CircleToLine(to, from - to, quib->GetXY(), radius))
            expected.push_back(quib);
    }
    ASSERT_GT(expected.size(), 5u) << "the sweep must touch quibs in several cells";

    CRecordingProjectile sweeping;
    launch(sweeping, -1, CProjectile::Collision_Continual);
    std::vector<CQuib*> hits = sweeping.hits;
    std::sort(hits.begin(), hits.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hits, expected);

    CRecordingProjectile short3;
    launch(short3, 3, CProjectile::Collision_Continual);
    ASSERT_GE(sweeping.hits.size(), 3u);
    EXPECT_EQ(short3.hits, std::vector<CQuib*>(sweeping.hits.begin(), sweeping.hits.begin() + 3));

    CRecordingProjectile never;
    launch(never, -1, CProjectile::Collision_None);
    EXPECT_TRUE(never.hits.empty());
}

TEST_F(QuibManagerTest, ProjectilesAlongACrowdedLineHitWhatAPassOverEveryCellsListFindsInItsOrder)
{
    // Hundreds of quibs along a wavy line, so that a projectile's scan passes over runs of slots
    // out of its reach at once; among them sizes below zero and places that are no number, which
    // are never passed over. Projectiles of every size, still or fast, hit what a pass over every
    // cell's list in the grid's order finds touching them, in that order; before and after some
    // quibs moved within the grid, and after the next rebuild; a pierce of two takes the first two.
    uint64_t state = 4242;
    auto next = [&state](float low, float high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 400; ++i)
    {
        const float x = 20.0f + static_cast<float>(i) * 0.45f;
        CVec2 at(x, 100.0f + 20.0f * std::sin(x / 15.0f) + next(-3.0f, 3.0f));
        if (i % 29 == 0)
            at.x = std::numeric_limits<float>::quiet_NaN();
        const float radius = i % 13 == 0 ? -2.0f : next(2.0f, 7.0f);
        Place(at, x, 1, radius);
    }
    manager.RebuildGrid();
    const CQuibManager::SCell last = manager.GetCell(CVec2(1.0e6f, 1.0e6f));

    for (const char* stage : {"still", "moved", "rebuilt"})
    {
        const bool moved = std::strcmp(stage, "moved") == 0;
        if (std::strcmp(stage, "rebuilt") == 0)
            manager.RebuildGrid();
        if (moved)
        {
            // Off the line, within their cells or across an edge, after the grid was laid out.
            int i = 0;
            for (CQuib* quib : manager.GetQuibs())
            {
                if (i++ % 9 == 0)
                    quib->SetXY(quib->GetXY() + CVec2(next(-3.0f, 3.0f), i % 2 == 0 ? 10.0f : -10.0f));
            }
        }
        int sweptOnly = 0;
        size_t total = 0;
        for (int shot = 0; shot < 150; ++shot)
        {
            const CVec2 to(next(10.0f, 210.0f), next(70.0f, 130.0f));
            const float radius = shot % 7 == 0 ? 0.0f : next(0.5f, 6.0f);
            const CVec2 motion = shot % 5 == 0 ? CVec2() : CVec2(next(-12.0f, 12.0f), next(-12.0f, 12.0f));
            std::vector<CQuib*> expected;
            for (int column = 0; column <= last.column; ++column)
            {
                for (int row = 0; row <= last.row; ++row)
                {
                    for (const CQuib* quib : manager.GetDistanceList(column, row))
                    {
                        const bool circles =
                            CCollisionFunctions::CircleToCircle(to, radius, quib->GetXY(), quib->GetRadius());
                        const bool swept =
                            !circles && CCollisionFunctions::CircleToLine(to, motion, quib->GetXY(), quib->GetRadius());
                        if (circles || swept)
                            expected.push_back(const_cast<CQuib*>(quib));
                        sweptOnly += swept ? 1 : 0;
                    }
                }
            }
            for (const int32_t pierce : {1000, 2})
            {
                CRecordingProjectile projectile;
                projectile.MovedTo(to, to + motion, radius, pierce);
                manager.HandleCollision(&projectile);
                const size_t count = std::min<size_t>(expected.size(), static_cast<size_t>(pierce));
                EXPECT_EQ(projectile.hits, std::vector<CQuib*>(expected.begin(), expected.begin() + count))
                    << stage << ": " << to.x << ", " << to.y << " radius " << radius << " moving " << motion.x << ", "
                    << motion.y << " pierce " << pierce;
            }
            total += expected.size();
        }
        EXPECT_GT(total, 300u) << "the shots must hit many quibs";
        EXPECT_GT(sweptOnly, 10) << "some hits only across the movement";
    }
}

TEST_F(QuibManagerTest, ProjectilesOverCellsOfThousandsOfQuibsHitWhatAPassOverEveryCellsListFindsInItsOrder)
{
    // Thousands of quibs winding to and fro over four cells, so that each cell holds many runs of
    // slots that a projectile passes over whole, in fours and singly, from a place in the list no
    // run starts at; among them sizes below zero and places that are no number. Each kind of shot
    // hits what a pass over every cell's list in the grid's order finds, before and after some
    // quibs moved within the grid; a pierce of two takes the first two.
    uint64_t state = 9191;
    auto next = [&state](float low, float high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    };
    constexpr int kQuibs = 3000;
    constexpr int kPerRow = 100;
    for (int i = 0; i < kQuibs; ++i)
    {
        const int row = i / kPerRow;
        const int along = row % 2 == 0 ? i % kPerRow : kPerRow - 1 - i % kPerRow;
        CVec2 at(22.0f + static_cast<float>(along) * 0.4f, 26.0f + static_cast<float>(row) * 1.4f);
        if (i % 997 == 0)
            at.y = std::numeric_limits<float>::quiet_NaN();
        const float radius = i % 613 == 0 ? -1.0f : next(0.5f, 2.5f);
        Place(at, static_cast<float>(i), 1, radius);
    }
    manager.RebuildGrid();
    const CQuibManager::SCell last = manager.GetCell(CVec2(1.0e6f, 1.0e6f));

    struct SShot
    {
        const char* kind;
        float leastRadius;
        float mostRadius;
        float mostMotion;
    };
    const SShot shots[] = {
        {"still and small", 0.0f, 0.0f, 0.0f}, {"still and wide", 3.0f, 12.0f, 0.0f}, {"slow", 0.5f, 3.0f, 2.0f},
        {"fast", 0.5f, 3.0f, 14.0f},           {"fast and wide", 4.0f, 10.0f, 20.0f},
    };
    for (const bool moved : {false, true})
    {
        if (moved)
        {
            int i = 0;
            for (CQuib* quib : manager.GetQuibs())
            {
                if (i++ % 211 == 0)
                    quib->SetXY(quib->GetXY() + CVec2(next(-2.0f, 2.0f), 6.0f));
            }
        }
        for (const SShot& shot : shots)
        {
            size_t total = 0;
            for (int n = 0; n < 40; ++n)
            {
                const CVec2 to(next(12.0f, 72.0f), next(18.0f, 76.0f));
                const float radius = next(shot.leastRadius, shot.mostRadius);
                const CVec2 motion(next(-shot.mostMotion, shot.mostMotion), next(-shot.mostMotion, shot.mostMotion));
                std::vector<CQuib*> expected;
                for (int column = 0; column <= last.column; ++column)
                {
                    for (int row = 0; row <= last.row; ++row)
                    {
                        for (const CQuib* quib : manager.GetDistanceList(column, row))
                        {
                            if (CCollisionFunctions::CircleToCircle(to, radius, quib->GetXY(), quib->GetRadius()) ||
                                CCollisionFunctions::CircleToLine(to, motion, quib->GetXY(), quib->GetRadius()))
                                expected.push_back(const_cast<CQuib*>(quib));
                        }
                    }
                }
                for (const int32_t pierce : {100000, 2})
                {
                    CRecordingProjectile projectile;
                    projectile.MovedTo(to, to + motion, radius, pierce);
                    manager.HandleCollision(&projectile);
                    const size_t count = std::min<size_t>(expected.size(), static_cast<size_t>(pierce));
                    EXPECT_EQ(projectile.hits, std::vector<CQuib*>(expected.begin(), expected.begin() + count))
                        << shot.kind << (moved ? ", moved: " : ": ") << to.x << ", " << to.y << " radius " << radius
                        << " moving " << motion.x << ", " << motion.y << " pierce " << pierce;
                }
                total += expected.size();
            }
            EXPECT_GT(total, 20u) << shot.kind << ": the shots must hit quibs";
        }
    }
}

TEST_F(QuibManagerTest, QuibsAtTheEdgeOfAMovingProjectilesReachAreHitAsTheExactTestsSay)
{
    // Quibs just inside and just outside every edge of what a projectile touches: the circle about
    // its point, the sides of its movement and the circles about both ends, where the scan's
    // shortcuts from the movement's middle come nearest to passing over a touched quib. Movements
    // below a unit, short and fast, beside the projectile's own size; small quibs in the cells and
    // large ones over reaches near and beyond the farthest the shortcut is made within.
    struct SShot
    {
        float moved;
        float radius;
        float quibRadius;
    };
    const SShot shots[] = {
        {0.5f, 1.0f, 5.0f},     // below the least movement
        {1.0f, 0.0f, 5.0f},     // the least movement
        {4.0f, 0.0f, 0.5f},     // quibs smaller than the movement
        {12.0f, 1.0f, 6.0f},    // a fast dart
        {16.0f, 10.0f, 4.0f},   // a radius beyond half the movement
        {40.0f, 2.0f, 30.0f},   // large quibs
        {70.0f, 0.0f, 50.0f},   // a reach near the farthest
        {150.0f, 5.0f, 100.0f}, // a reach beyond it
    };
    const float edges[] = {-0.01f, -1.0e-4f, 0.0f, 1.0e-4f, 0.01f, 0.5f, 1.0f, 1.5f};
    // The middle of a cell, whose window holds every small quib placed about it.
    const CVec2 to(262.5f, 204.0f);
    auto turned = [](CVec2 v, float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        return CVec2(v.x * std::cos(radians) - v.y * std::sin(radians),
                     v.x * std::sin(radians) + v.y * std::cos(radians));
    };
    int sweptOnly = 0;
    int nearMisses = 0;
    for (const SShot& shot : shots)
    {
        for (const float heading : {0.0f, 90.0f, 135.0f, 200.5f})
        {
            manager.Clear();
            const CVec2 direction = turned(CVec2(1.0f, 0.0f), heading);
            const CVec2 from = to + direction * shot.moved;
            const CVec2 normal(-direction.y, direction.x);
            std::vector<CVec2> places;
            for (const float edge : edges)
            {
                const float out = shot.quibRadius + edge;
                for (const float angle : {-80.0f, -45.0f, -15.0f, 0.0f, 15.0f, 45.0f, 80.0f})
                {
                    places.push_back(from + turned(direction, angle) * out);
                    places.push_back(to - turned(direction, angle) * out);
                }
                for (const float along : {0.25f, 0.5f, 0.75f})
                {
                    places.push_back(to + direction * (shot.moved * along) + normal * out);
                    places.push_back(to + direction * (shot.moved * along) - normal * out);
                }
                for (int eighth = 0; eighth < 8; ++eighth)
                    places.push_back(to + turned(direction, 45.0f * static_cast<float>(eighth)) * (shot.radius + out));
            }
            std::vector<CQuib*> expected;
            for (size_t i = 0; i < places.size(); ++i)
            {
                CQuib* quib = Place(places[i], static_cast<float>(i), 1, shot.quibRadius);
                const bool circles = CCollisionFunctions::CircleToCircle(to, shot.radius, places[i], shot.quibRadius);
                const bool swept =
                    !circles && CCollisionFunctions::CircleToLine(to, from - to, places[i], shot.quibRadius);
                if (circles || swept)
                    expected.push_back(quib);
                sweptOnly += swept ? 1 : 0;
                nearMisses += !circles && !swept ? 1 : 0;
            }
            manager.RebuildGrid();

            CRecordingProjectile projectile;
            projectile.MovedTo(to, from, shot.radius, -1);
            manager.HandleCollision(&projectile);
            std::vector<CQuib*> hits = projectile.hits;
            std::sort(hits.begin(), hits.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(hits, expected) << "moving " << shot.moved << " radius " << shot.radius << " quib radius "
                                      << shot.quibRadius << " heading " << heading;
        }
    }
    EXPECT_GT(sweptOnly, 500) << "many quibs are touched only across the movement";
    EXPECT_GT(nearMisses, 1000) << "many quibs lie just beyond touching";
}

TEST_F(QuibManagerTest, QuibsTouchedWhereTheShortcutsFromTheMiddleDoNotHoldAreHitAsTheExactTestsSay)
{
    // One quib a case, where the float tests stray most from the exact ones: far from the origin,
    // where the movement's middle rounds by units; at the edges of the least movement and the
    // farthest reach the shortcuts from the middle are made for; radii of nought; and places,
    // sizes and movements that are not numbers or endless. Each quib lies in the cells the
    // projectile's window looks at.
    constexpr float kFar = 33554432.0f; // 2^25, where floats lie four units apart
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kEndless = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* name;
        CVec2 to;
        CVec2 from;
        float radius;
        CVec2 quib;
        float quibRadius;
        bool touches; // as the exact tests answer
    };
    const SCase cases[] = {
        // The middle of 2^25 and 2^25 + 4 rounds to 2^25, the even one, two units short.
        {"far out, across the end it came from", CVec2(kFar, kFar), CVec2(kFar + 4.0f, kFar), 0.0f,
         CVec2(kFar + 8.0f, kFar), 4.5f, true},
        {"far out, just beyond the end it came from", CVec2(kFar, kFar), CVec2(kFar + 4.0f, kFar), 0.0f,
         CVec2(kFar + 12.0f, kFar), 4.5f, false},
        {"far out below nought", CVec2(-kFar, -kFar), CVec2(-kFar - 4.0f, -kFar), 0.0f, CVec2(-kFar - 8.0f, -kFar),
         4.5f, true},
        {"far out along the other axis", CVec2(100.0f, kFar), CVec2(100.0f, kFar + 4.0f), 0.0f,
         CVec2(100.0f, kFar + 8.0f), 4.5f, true},
        {"at the farthest place the shortcut is made", CVec2(65536.0f, 300.0f), CVec2(65546.0f, 300.0f), 1.0f,
         CVec2(65551.0f, 300.0f), 5.5f, true},
        {"a movement of a unit", CVec2(200.0f, 200.0f), CVec2(201.0f, 200.0f), 0.0f, CVec2(206.9f, 200.0f), 6.0f, true},
        {"a movement just short of a unit", CVec2(200.0f, 200.0f), CVec2(200.999f, 200.0f), 0.0f, CVec2(206.9f, 200.0f),
         6.0f, true},
        {"a movement beyond the farthest reach", CVec2(262.5f, 204.0f), CVec2(412.5f, 204.0f), 2.0f,
         CVec2(275.0f, 210.5f), 6.6f, true},
        {"a reach at the farthest", CVec2(100.0f, 300.0f), CVec2(170.0f, 300.0f), 0.0f, CVec2(226.5f, 300.0f), 57.0f,
         true},
        {"sizes of nought, on the movement", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 0.0f, CVec2(105.0f, 100.0f),
         0.0f, true},
        {"sizes of nought, at the end it came from", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 0.0f,
         CVec2(110.0f, 100.0f), 0.0f, true},
        {"sizes of nought, beside the movement", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 0.0f,
         CVec2(105.0f, 100.01f), 0.0f, false},
        {"a quib's size that is no number", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 2.0f, CVec2(105.0f, 100.0f),
         kNaN, false},
        // A size that is no number makes the window the first cell.
        {"a projectile's size that is no number", CVec2(5.0f, 5.0f), CVec2(15.0f, 5.0f), kNaN, CVec2(12.0f, 9.0f), 5.0f,
         true},
        {"a movement from no number", CVec2(100.0f, 100.0f), CVec2(kNaN, 100.0f), 2.0f, CVec2(104.0f, 100.0f), 5.0f,
         true},
        {"a movement from no number, beyond the circle", CVec2(100.0f, 100.0f), CVec2(kNaN, 100.0f), 2.0f,
         CVec2(110.0f, 100.0f), 5.0f, false},
        {"an endless movement", CVec2(100.0f, 100.0f), CVec2(kEndless, 100.0f), 2.0f, CVec2(104.0f, 100.0f), 5.0f,
         true},
        {"a quib at no number", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 2.0f, CVec2(kNaN, 100.0f), 5.0f, false},
    };
    for (const SCase& shot : cases)
    {
        const bool exact = CCollisionFunctions::CircleToCircle(shot.to, shot.radius, shot.quib, shot.quibRadius) ||
                           CCollisionFunctions::CircleToLine(shot.to, shot.from - shot.to, shot.quib, shot.quibRadius);
        ASSERT_EQ(exact, shot.touches) << shot.name;
        // Alone, the quib's block is settled by its own box; among points of no size at its place
        // before and after it, and one at the projectile's that keeps the block in reach, by its
        // slot beside three others.
        for (const bool alone : {true, false})
        {
            manager.Clear();
            if (!alone)
            {
                for (const float distance : {1.0f, 2.0f, 3.0f, 20.0f, 21.0f, 22.0f})
                    Place(shot.quib, distance, 1, 0.0f);
                Place(shot.to, 30.0f, 1, 0.0f);
            }
            CQuib* quib = Place(shot.quib, 10.0f, 1, shot.quibRadius);
            manager.RebuildGrid();

            CRecordingProjectile projectile;
            projectile.MovedTo(shot.to, shot.from, shot.radius, -1);
            manager.HandleCollision(&projectile);
            const bool hit = std::find(projectile.hits.begin(), projectile.hits.end(), quib) != projectile.hits.end();
            EXPECT_EQ(hit, shot.touches) << shot.name << (alone ? ", alone" : ", among others");
        }
    }
}

// A projectile settled as far from every target by the half cell it stands in (its radius below
// half a cell) or by its cell (up to a whole one) is never one that touches a quib: still
// projectiles stand on a fine lattice about a lone quib, wide enough to reach from two cells off,
// by a cell's corner, its borders and its middle, and each hits the quib exactly when their circles
// meet. The cells are 21 by 24.
TEST_F(QuibManagerTest, StillProjectilesAboutALoneQuibHitItExactlyWhenTheirCirclesMeet)
{
    const struct
    {
        const char* name;
        CVec2 quib;
        float quibRadius;
        float radius;
    } cases[] = {
        {"by a corner, below half a cell", {104.7f, 95.8f}, 20.5f, 9.4f},
        {"by a corner, just past half a cell", {104.7f, 95.8f}, 20.5f, 9.6f},
        {"by a corner, nearly a cell", {104.7f, 95.8f}, 20.5f, 20.9f},
        {"by a border, small", {126.1f, 132.0f}, 20.0f, 2.0f},
        {"in a cell's middle, below half a cell", {157.5f, 180.0f}, 15.0f, 9.0f},
        {"a point of a quib, below half a cell", {210.1f, 240.1f}, 0.0f, 9.4f},
    };
    for (const auto& shot : cases)
    {
        manager.Clear();
        CQuib* quib = Place(shot.quib, 10.0f, 1, shot.quibRadius);
        manager.RebuildGrid();
        const float reach = shot.quibRadius + shot.radius + 3.0f;
        int touched = 0;
        int missed = 0;
        for (float dy = -reach; dy <= reach; dy += 0.75f)
        {
            for (float dx = -reach; dx <= reach; dx += 0.75f)
            {
                const CVec2 at(shot.quib.x + dx, shot.quib.y + dy);
                CRecordingProjectile projectile;
                projectile.StandAt(at, shot.radius, -1);
                manager.HandleCollision(&projectile);
                const bool exact = CCollisionFunctions::CircleToCircle(at, shot.radius, shot.quib, shot.quibRadius);
                EXPECT_EQ(projectile.hits, exact ? std::vector<CQuib*>{quib} : std::vector<CQuib*>{})
                    << shot.name << ", at " << at.x << ", " << at.y;
                touched += exact ? 1 : 0;
                missed += exact ? 0 : 1;
            }
        }
        EXPECT_GT(touched, 100) << shot.name;
        EXPECT_GT(missed, 100) << shot.name;
    }
}

TEST_F(QuibManagerTest, ProjectilesOfManySpeedsAndSizesNearAndFarFromTheOriginHitWhatTheExactTestsSay)
{
    // Shots drawn from a fixed sequence about places near the origin, at the farthest the
    // shortcuts from the movement's middle are made and beyond: quibs just inside and outside the
    // edges of what each touches (its circle, the sides of its movement, the circles about both
    // ends) and of the shortcut's own circle about the middle.
    uint32_t state = 12345u;
    auto unit = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    auto between = [&unit](float low, float high) { return low + (high - low) * unit(); };
    struct SPlace
    {
        CVec2 centre;
        bool inOneCell; // the quibs must lie within the window's cells about it
    };
    const SPlace places[] = {
        {CVec2(262.5f, 204.0f), true},          {CVec2(65530.0f, 65000.0f), false}, {CVec2(-65530.0f, 4000.0f), false},
        {CVec2(1048576.0f, 1048576.0f), false}, {CVec2(3.0e7f, -3.0e7f), false},
    };
    int touched = 0;
    int missed = 0;
    for (const SPlace& place : places)
    {
        for (int shot = 0; shot < 40; ++shot)
        {
            const CVec2 to = place.centre + CVec2(between(-3.0f, 3.0f), between(-3.0f, 3.0f));
            const float heading = between(0.0f, 6.2831853f);
            const CVec2 direction(std::cos(heading), std::sin(heading));
            const float moved = shot % 4 == 0 ? between(0.0f, 2.0f) : between(1.0f, 140.0f);
            const CVec2 from = to + direction * moved;
            const float radius = shot % 3 == 0 ? 0.0f : between(0.0f, 10.0f);
            const float quibRadius = shot % 5 == 0 ? 0.0f : between(0.0f, shot % 2 == 0 ? 8.0f : 60.0f);
            const CVec2 normal(-direction.y, direction.x);
            const CVec2 middle = to + direction * (0.5f * moved);

            manager.Clear();
            std::vector<std::pair<CQuib*, bool>> quibs;
            for (int i = 0; i < 48; ++i)
            {
                const float edge = between(-1.0f, 1.5f);
                const float angle = between(0.0f, 6.2831853f);
                const CVec2 around(std::cos(angle), std::sin(angle));
                CVec2 at;
                switch (i % 4)
                {
                case 0: // beside the movement
                    at = to + direction * (moved * between(-0.2f, 1.2f)) +
                         normal * ((i % 8 == 0 ? 1.0f : -1.0f) * (quibRadius + edge));
                    break;
                case 1: // about the point
                    at = to + around * (radius + quibRadius + edge);
                    break;
                case 2: // about the end it came from
                    at = from + around * (quibRadius + edge);
                    break;
                default: // about the shortcut's circle
                    at = middle + around * (quibRadius + 0.5f * moved + edge);
                    break;
                }
                if (place.inOneCell && (std::fabs(at.x - to.x) > 18.0f || std::fabs(at.y - to.y) > 20.0f))
                    continue;
                const bool exact = CCollisionFunctions::CircleToCircle(to, radius, at, quibRadius) ||
                                   CCollisionFunctions::CircleToLine(to, from - to, at, quibRadius);
                quibs.emplace_back(Place(at, static_cast<float>(i), 1, quibRadius), exact);
                touched += exact ? 1 : 0;
                missed += exact ? 0 : 1;
            }
            manager.RebuildGrid();

            CRecordingProjectile projectile;
            projectile.MovedTo(to, from, radius, -1);
            manager.HandleCollision(&projectile);
            for (const auto& [quib, exact] : quibs)
            {
                const bool hit =
                    std::find(projectile.hits.begin(), projectile.hits.end(), quib) != projectile.hits.end();
                EXPECT_EQ(hit, exact) << "near " << place.centre.x << ", " << place.centre.y << " shot " << shot
                                      << " moving " << moved << " radius " << radius << " quib radius " << quibRadius
                                      << " quib at " << quib->GetXY().x << ", " << quib->GetXY().y;
            }
        }
    }
    EXPECT_GT(touched, 1500) << "many quibs are touched";
    EXPECT_GT(missed, 1500) << "many lie just beyond touching";
}

// --- Spawning ---

TEST_F(QuibManagerTest, HealthMultiplierScalesHealthAndReportsTheBonus)
{
    CQuib quib;
    quib.m_MaxHealth = 10.0f;
    quib.m_Health = 4.0f;
    EXPECT_FLOAT_EQ(CQuibManager::ApplyHealthMultiplier(quib, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(quib.m_Health, 20.0f);
    EXPECT_FLOAT_EQ(quib.m_MaxHealth, 20.0f);
    EXPECT_FLOAT_EQ(CQuibManager::ApplyHealthMultiplier(quib, 1.0f), -1.0f);
}

TEST_F(QuibManagerTest, ModifierWithACountChangesThatManyQuibsAndOnlyTheKindItAffects)
{
    SQuibSpawnModifier modifier;
    modifier.persists = 1;
    modifier.remainingTime = 10.0f;
    modifier.affects = SQuibSpawnModifier::kAffectsNatural;
    modifier.healthMultiplier = 2.0f;
    manager.AddQuibSpawnModifier(modifier);
    EXPECT_EQ(modifiersChanged.seen.size(), 1u);

    CQuib* sent = world.quibs.Construct("Red.quib");
    ASSERT_NE(sent, nullptr);
    manager.Add(std::unique_ptr<CQuib>(sent), true, false);
    EXPECT_FLOAT_EQ(sent->m_MaxHealth, 1.0f) << "natural-only modifiers leave sent quibs alone";
    CQuib* firstNatural = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(firstNatural));
    CQuib* secondNatural = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(secondNatural));
    EXPECT_FLOAT_EQ(firstNatural->m_MaxHealth, 2.0f);
    EXPECT_FLOAT_EQ(secondNatural->m_MaxHealth, 1.0f);
    EXPECT_EQ(manager.GetQuibSpawnModifiers().front().persists, 0);
    ASSERT_EQ(spawned.seen.size(), 3u);
    EXPECT_TRUE(spawned.seen[0].m_bSent);
    EXPECT_EQ(manager.GetNaturalList().size(), 2u);
}

TEST_F(QuibManagerTest, SpeedModifierBoostsMatchingQuibsOnBehalfOfTheNeutralTower)
{
    SQuibSpawnModifier modifier;
    modifier.remainingTime = 3.0f;
    modifier.affects = SQuibSpawnModifier::kAffectsSent;
    modifier.affectsChildren = true;
    modifier.speedMultiplier = 1.5f;
    manager.AddQuibSpawnModifier(modifier);
    CQuib* quib = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(quib), true, false);
    const auto* boost = dynamic_cast<const CModifySpeedStatusEffect*>(quib->GetStatusEffect(QSE_QuibSpeedBoost));
    ASSERT_NE(boost, nullptr);
    EXPECT_FLOAT_EQ(boost->m_SpeedFactor, 1.5f);
    EXPECT_FLOAT_EQ(boost->m_Duration, 3.0f);
    EXPECT_EQ(boost->m_Depth, -1) << "lasts through pops when the modifier affects children";
    EXPECT_EQ(boost->GetUserTower(), manager.GetNeutralTower());
    EXPECT_EQ(manager.GetNeutralTower()->GetRefCount(), 2);
    quib->RemoveStatusEffect(QSE_QuibSpeedBoost);
    EXPECT_EQ(manager.GetNeutralTower()->GetRefCount(), 1);
}

TEST_F(QuibManagerTest, RankIncreaseStopsAtTheMaximumAndSkipsMisdirectedQuibs)
{
    SQuibInfo pink;
    pink.type = QT_Pink;
    const struct
    {
        uint32_t maximum;
        uint32_t expected;
    } cases[] = {{QT_ZEZU, QT_Zebra}, {QT_Black, QT_Black}, {QT_Pink, 0}};
    for (const auto& c : cases)
    {
        CQuib quib;
        quib.m_pInfo = &pink;
        apply_rank_increase_to_quib(&quib, 2, c.maximum);
        EXPECT_EQ(quib.m_PendingUpgradeType, c.expected) << "maximum " << c.maximum;
    }

    SQuibSpawnModifier modifier;
    modifier.remainingTime = 10.0f;
    modifier.affects = SQuibSpawnModifier::kAffectsNatural;
    modifier.upgradeCount = 1;
    manager.AddQuibSpawnModifier(modifier);
    CQuib* misdirected = world.quibs.Construct("Red.quib");
    misdirected->m_StatusEffects |= QSE_Misdirection;
    manager.Add(std::unique_ptr<CQuib>(misdirected));
    EXPECT_EQ(misdirected->m_PendingUpgradeType, 0u);
    CQuib* plain = world.quibs.Construct("Red.quib");
    manager.Add(std::unique_ptr<CQuib>(plain));
    EXPECT_EQ(plain->m_PendingUpgradeType, static_cast<uint32_t>(QT_Blue));
}

TEST_F(QuibManagerTest, SentBlimpBeforeTheFullStrengthRoundComesAtHalfHealth)
{
    rules.GetInfo().DifficultyDIVUFullStrengthRound = 30;
    rounds.m_CurrentRound = 10;
    SCompoundSprite* a = reinterpret_cast<SCompoundSprite*>(0x10);
    SCompoundSprite* b = reinterpret_cast<SCompoundSprite*>(0x20);
    SCompoundSprite* c = reinterpret_cast<SCompoundSprite*>(0x30);
    SQuibInfo& divu = infos.emplace_back();
    divu.type = QT_DIVU;
    for (bool sent : {true, false})
    {
        auto* quib = new CQuib;
        quib->m_pInfo = &divu;
        quib->m_Health = quib->m_MaxHealth = 200.0f;
        quib->m_SpritesAtDamageLevels = {{0, a}, {100, b}, {200, c}};
        manager.Add(std::unique_ptr<CQuib>(quib), sent, false);
        if (sent)
        {
            EXPECT_FLOAT_EQ(quib->m_Health, 100.0f);
            EXPECT_FLOAT_EQ(quib->m_MaxHealth, 100.0f);
            EXPECT_EQ(quib->m_SpritesAtDamageLevels, (CQuib::tSpriteMap{{0, a}, {50, b}, {100, c}}));
        }
        else
        {
            EXPECT_FLOAT_EQ(quib->m_Health, 200.0f);
            EXPECT_EQ(quib->m_SpritesAtDamageLevels, (CQuib::tSpriteMap{{0, a}, {100, b}, {200, c}}));
        }
    }
}

TEST_F(QuibManagerTest, OneAdjustingTaskChangesEveryFifthNaturalSpawn)
{
    manager.SetQuibAdjustmentSeed(123);
    manager.IncreaseQuibAdjustmentCounter();
    std::vector<uint32_t> changed;
    for (uint32_t spawn = 1; spawn <= 15; ++spawn)
    {
        manager.IncreaseSpawnCounter();
        SWaveInfo wave;
        wave.Type = QT_Green;
        manager.ApplyQuibAdjustments(wave);
        if (wave.IsCamo || wave.IsRegen || wave.Type != QT_Green)
            changed.push_back(spawn);
    }
    EXPECT_EQ(changed, (std::vector<uint32_t>{5, 10, 15}));

    // The same counters and seed make the same change.
    SWaveInfo once;
    once.Type = QT_Green;
    manager.ApplyQuibAdjustments(once);
    SWaveInfo again;
    again.Type = QT_Green;
    manager.ApplyQuibAdjustments(again);
    EXPECT_EQ(once, again);
}

// --- The step ---

class QuibManagerStepTest : public QuibManagerTest
{
protected:
    QuibManagerStepTest()
    {
        Write("Rainbow.quib", Definition("Rainbow", 1, 1.0f, {}));
        Write("Leaf.quib", Definition("Red", 1, 20.0f, {}));
        // Children are those of the quib's type, so each case is a type of its own.
        Write("Lead.quib", Definition("Lead", 104, 10.0f, {"Rainbow.quib"}));
        Write("Ceramic.quib", Definition("Ceramic", 104, 10.0f, {"Rainbow.quib", "Rainbow.quib"}));
        Write("Zebra.quib", Definition("Zebra", 104, 10.0f, {"Rainbow.quib", "Rainbow.quib", "Rainbow.quib"}));
        // x = true RBE − maximum health = 12 − 2 = 10.
        Write("Green.quib", Definition("Green", 12, 2.0f, {"Leaf.quib"}));
    }
};

TEST_F(QuibManagerStepTest, PoppedQuibSpreadsItsChildrenBehindAndAtItsDistance)
{
    const struct
    {
        const char* file;
        std::vector<float> distances;
    } cases[] = {{"Lead.quib", {500.0f}}, {"Ceramic.quib", {480.0f, 500.0f}}, {"Zebra.quib", {480.0f, 500.0f, 520.0f}}};
    for (const auto& c : cases)
    {
        manager.SafeClear();
        popped.seen.clear();
        CQuib* quib = OnPath(c.file, 500.0f);
        quib->ApplyDamage(10.0f, 1, false);
        Step();
        ASSERT_EQ(popped.seen.size(), 1u) << c.file;
        EXPECT_FALSE(popped.seen[0].m_bDestroyedEntirely);
        const auto quibs = manager.GetQuibs();
        ASSERT_EQ(quibs.size(), c.distances.size()) << c.file;
        EXPECT_EQ(popped.seen[0].m_pFirstChild, quibs.front());
        for (size_t i = 0; i < quibs.size(); ++i)
        {
            EXPECT_FLOAT_EQ(quibs[i]->m_Distance, c.distances[i]) << c.file << " child " << i;
            EXPECT_FLOAT_EQ(quibs[i]->GetXY().x, c.distances[i]);
            EXPECT_EQ(quibs[i]->m_pPath, &path);
        }
    }
}

TEST_F(QuibManagerStepTest, ChildrenFirstMoveInTheNextStep)
{
    CQuib* quib = OnPath("Ceramic.quib", 500.0f);
    quib->ApplyDamage(10.0f, 1, false);
    Step();
    ASSERT_EQ(manager.GetQuibs().size(), 2u);
    CQuib* child = manager.GetQuibs().front();
    EXPECT_FLOAT_EQ(child->m_Distance, 480.0f);
    Step();
    EXPECT_GT(child->m_Distance, 480.0f);
}

TEST_F(QuibManagerStepTest, RBEDamageDestroysEntirelyWhereMultiLayerDamageLeavesChildren)
{
    CQuib* rbe = OnPath("Green.quib", 300.0f);
    rbe->ApplyDamage(12.0f, 1, false);
    ASSERT_FLOAT_EQ(-rbe->m_Health, 10.0f);
    rbe->AddStatusEffect(new CRBEDamageEffect(), false);
    Step();
    ASSERT_EQ(popped.seen.size(), 1u);
    EXPECT_TRUE(popped.seen[0].m_bDestroyedEntirely) << "an overkill of 10 reaches x = 10";
    EXPECT_TRUE(manager.GetQuibs().empty());

    CQuib* multi = OnPath("Green.quib", 300.0f);
    multi->ApplyDamage(12.0f, 1, false);
    multi->AddStatusEffect(new CMultiLayerDamageEffect(true, 0.0f, true), false);
    Step();
    ASSERT_EQ(popped.seen.size(), 2u);
    EXPECT_FALSE(popped.seen[1].m_bDestroyedEntirely) << "10 is not greater than 10";
    ASSERT_EQ(manager.GetQuibs().size(), 1u);
    CQuib* child = manager.GetQuibs().front();
    EXPECT_FLOAT_EQ(child->m_Health, 10.0f) << "the overkill is carried into the child";
    EXPECT_FALSE(child->IsStatusEffectPresent(QSE_MultiLayerDamage)) << "removed on pop";
}

TEST_F(QuibManagerStepTest, QuibAtThePathEndEscapesOnceInTheNextStep)
{
    Write("Fast.quib", Definition("Red", 1, 1.0f, {}, 600.0f));
    CQuib* quib = OnPath("Fast.quib", 999.0f);
    quib->m_bHoldMovement = false;
    Step(1.0f);
    EXPECT_TRUE(quib->IsAtPathEnd());
    EXPECT_TRUE(escaped.seen.empty());
    Step(1.0f);
    ASSERT_EQ(escaped.seen.size(), 1u);
    EXPECT_EQ(escaped.seen[0].m_pQuib, quib);
    EXPECT_TRUE(manager.GetQuibs().empty());
    EXPECT_TRUE(manager.GetNaturalList().empty());
    Step(1.0f);
    EXPECT_EQ(escaped.seen.size(), 1u);
}

TEST_F(QuibManagerStepTest, PendingTypeReplacesTheQuibUnlessItPopped)
{
    CQuib* quib = OnPath("Rainbow.quib", 400.0f);
    quib->m_PendingUpgradeType = QT_Blue;
    Step();
    ASSERT_EQ(upgraded.seen.size(), 1u);
    ASSERT_EQ(manager.GetQuibs().size(), 1u);
    CQuib* replacement = manager.GetQuibs().front();
    EXPECT_EQ(upgraded.seen[0].m_pNewQuib, replacement);
    EXPECT_EQ(replacement->GetType(), static_cast<uint32_t>(QT_Blue));
    EXPECT_FLOAT_EQ(replacement->m_Distance, 400.0f);
    EXPECT_EQ(replacement->m_PendingUpgradeType, 0u);

    CQuib* both = OnPath("Rainbow.quib", 100.0f);
    both->m_PendingUpgradeType = QT_Blue;
    both->ApplyDamage(5.0f, 1, false);
    Step();
    EXPECT_EQ(upgraded.seen.size(), 1u) << "a popped quib is not replaced";
    EXPECT_EQ(popped.seen.size(), 1u);
}

TEST_F(QuibManagerStepTest, ModifiersRunOutByCountOrTimeWithOneNoticePerStep)
{
    SQuibSpawnModifier spent;
    spent.persists = 0;
    spent.remainingTime = 10.0f;
    SQuibSpawnModifier timed;
    timed.remainingTime = 0.1f;
    manager.AddQuibSpawnModifier(spent);
    manager.AddQuibSpawnModifier(spent);
    manager.AddQuibSpawnModifier(timed);
    modifiersChanged.seen.clear();

    Step(0.04f);
    ASSERT_EQ(manager.GetQuibSpawnModifiers().size(), 1u);
    EXPECT_EQ(modifiersChanged.seen.size(), 1u);
    const float expected[] = {0.02f, -0.02f};
    for (float remaining : expected)
    {
        Step(0.04f);
        ASSERT_EQ(manager.GetQuibSpawnModifiers().size(), 1u);
        EXPECT_NEAR(manager.GetQuibSpawnModifiers().front().remainingTime, remaining, 1e-5f);
    }
    Step(0.04f);
    EXPECT_TRUE(manager.GetQuibSpawnModifiers().empty());
    EXPECT_EQ(modifiersChanged.seen.size(), 2u);
}

TEST_F(QuibManagerStepTest, DeletedQuibsStayValidUntilTheNextStep)
{
    CQuib* quib = OnPath("Rainbow.quib", 100.0f);
    CQuib* target = quib;
    quib->ApplyDamage(5.0f, 1, false);
    Step();
    EXPECT_TRUE(target->IsPopped()) << "still readable in the step it left";
    CQuibManager::NullifyTargetIfInvalid(&target);
    EXPECT_EQ(target, nullptr);
    Step();
}

TEST_F(QuibManagerStepTest, QuibsThatPopInAStepLeaveTheOthersInTheirOrder)
{
    // Each row: which of six quibs pop in one step ('x'); the rest stay, in the order they came.
    const char* const cases[] = {"......", "x.....", ".....x", ".xx...", "x.x.x.", "..xxx.", "xxxxxx", "xx..xx"};
    for (const char* pops : cases)
    {
        manager.SafeClear();
        Step();
        std::vector<CQuib*> made;
        std::vector<CQuib*> kept;
        for (size_t i = 0; i < 6; ++i)
        {
            CQuib* quib = OnPath("Rainbow.quib", 100.0f + 10.0f * static_cast<float>(i));
            made.push_back(quib);
            if (pops[i] == 'x')
                quib->ApplyDamage(5.0f, 1, false);
            else
                kept.push_back(quib);
        }
        Step();
        const auto live = manager.GetQuibs();
        EXPECT_EQ(std::vector<CQuib*>(live.begin(), live.end()), kept) << pops;
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->IsPopped(), pops[i] == 'x') << pops << " quib " << i << " stays readable";
        Step();
        const auto after = manager.GetQuibs();
        EXPECT_EQ(std::vector<CQuib*>(after.begin(), after.end()), kept) << pops;
    }
}

namespace
{
// Quibs of given strengths and distances, each with a record of its own.
class CStrengthOrderQuibs
{
public:
    CQuib* Make(uint32_t rbe, float distance)
    {
        SQuibInfo& info = m_Infos.emplace_back();
        info.RBE = rbe;
        auto& quib = m_Quibs.emplace_back(std::make_unique<CQuib>());
        quib->m_pInfo = &info;
        quib->m_Distance = distance;
        return quib.get();
    }

private:
    std::deque<SQuibInfo> m_Infos;
    std::vector<std::unique_ptr<CQuib>> m_Quibs;
};

// The order the weapons sorted by before: std::sort over the quibs with the shared comparison.
std::vector<CQuib*> SortedByComparison(std::vector<CQuib*> quibs)
{
    std::sort(quibs.begin(), quibs.end(),
              [](const CQuib* a, const CQuib* b) { return QuibCompare_StrengthThenDistance(*a, *b); });
    return quibs;
}

// Whether the list holds the same quibs as the other, each as often: std::is_permutation compares
// every quib with every other, which on lists of thousands costs seconds in the sanitized build.
bool HoldsTheSameQuibs(std::vector<CQuib*> list, std::vector<CQuib*> other)
{
    std::sort(list.begin(), list.end(), std::less<CQuib*>());
    std::sort(other.begin(), other.end(), std::less<CQuib*>());
    return list == other;
}

// A small generator of its own, so the lists are the same on every run.
uint32_t NextStrengthOrderValue(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct SStrengthOrderCase
{
    std::string name;
    size_t count;
    uint32_t rbeValues;      // distinct strengths drawn from
    uint32_t distanceValues; // distinct distances drawn from: few make many exact ties
};

// The case's quibs, their strengths and distances drawn from the state.
std::vector<CQuib*> MakeStrengthOrderCase(CStrengthOrderQuibs& made, const SStrengthOrderCase& c, uint32_t& state)
{
    std::vector<CQuib*> quibs;
    for (size_t i = 0; i < c.count; ++i)
    {
        const uint32_t rbe = 1u + NextStrengthOrderValue(state) % c.rbeValues;
        const float distance = static_cast<float>(NextStrengthOrderValue(state) % c.distanceValues) * 2.5f;
        quibs.push_back(made.Make(rbe, distance));
    }
    return quibs;
}
} // namespace

// The nearest search may read the cells in another order than the listing's, nearest box first:
// a tie still goes to the quib the listing meets last, whichever cell is read first. A wide hit
// addon brings a cell's box nearer the point than its quib is.
TEST_F(QuibManagerTest, ClosestTieGoesToTheQuibListedLastWhicheverCellIsNearer)
{
    const struct
    {
        const char* name;
        float leftAddon;
        float rightAddon;
    } cases[] = {
        {"the later cell's box is nearer", 0.0f, 20.0f},
        {"the earlier cell's box is nearer", 20.0f, 0.0f},
        {"the boxes are as near", 0.0f, 0.0f},
    };
    const CVec2 point(250.0f, 200.0f);
    for (const auto& c : cases)
    {
        manager.Clear();
        Place({220.0f, 200.0f}, 20.0f, 1, 5.0f, c.leftAddon);
        CQuib* right = Place({280.0f, 200.0f}, 10.0f, 1, 5.0f, c.rightAddon);
        manager.RebuildGrid();
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, 50.0f);
        ASSERT_EQ(listed.size(), 2u) << c.name;
        EXPECT_EQ(listed.back(), right) << c.name;
        EXPECT_EQ(manager.GetClosestQuib(point, 50.0f), right) << c.name;
        EXPECT_EQ(manager.FindPreferredInRange(4, point, 50.0f, CEveryQuibTaken()), right) << c.name;
    }
}

// Equal quibs (same strength, same distance) may come out in any order under an unstable sort,
// but the weapons' results depend on that order: it must be the one sorting the quibs gave.
TEST(QuibStrengthOrder, GivesTheOrderOfSortingByTheComparisonTiesIncluded)
{
    const SStrengthOrderCase cases[] = {
        {"empty", 0, 1, 1},
        {"one", 1, 1, 1},
        {"a few, all equal", 12, 1, 1},
        {"below the insertion-sort size, ties", 15, 2, 3},
        {"many exact ties", 200, 3, 4},
        {"strengths alone decide", 150, 40, 1},
        {"distances alone decide", 150, 1, 1000},
        {"a late game's crowd", 2000, 6, 50},
    };
    uint32_t state = 12345u;
    for (const SStrengthOrderCase& c : cases)
    {
        CStrengthOrderQuibs made;
        std::vector<CQuib*> quibs = MakeStrengthOrderCase(made, c, state);
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        SortByStrengthThenDistance(quibs);
        EXPECT_EQ(quibs, expected) << c.name;
    }
}

// The sort compares both keys as one number: every value a distance or a strength can take must
// compare as the pair does, zeros of either sign equal, negatives and infinities in their place.
TEST(QuibStrengthOrder, DistancesOfEverySignAndStrengthsOfEverySizeOrderAsTheComparisonDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float distances[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -2.5f, tiny, -tiny, 1e30f, -1e30f, inf, -inf};
    const uint32_t strengths[] = {0u, 1u, 2u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    uint32_t state = 99u;
    for (const size_t count : {size_t{12}, size_t{40}, size_t{300}})
    {
        CStrengthOrderQuibs made;
        std::vector<CQuib*> quibs;
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t rbe = strengths[NextStrengthOrderValue(state) % std::size(strengths)];
            quibs.push_back(made.Make(rbe, distances[NextStrengthOrderValue(state) % std::size(distances)]));
        }
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        std::vector<CQuib*> sorted = quibs;
        SortByStrengthThenDistance(sorted);
        EXPECT_EQ(sorted, expected) << count;
        for (const size_t first : {size_t{1}, size_t{5}, count - 1})
        {
            std::vector<CQuib*> selected = quibs;
            SelectStrongestThenFurthest(selected, first);
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(first), selected.begin()))
                << count << ", first " << first;
        }
    }
}

TEST(QuibStrengthOrder, AShorterListAfterALongerOneHoldsOnlyItsOwnQuibs)
{
    CStrengthOrderQuibs made;
    std::vector<CQuib*> longer;
    for (int i = 0; i < 60; ++i)
        longer.push_back(made.Make(static_cast<uint32_t>(i % 5), static_cast<float>(i)));
    SortByStrengthThenDistance(longer);

    std::vector<CQuib*> shorter = {made.Make(1, 10.0f), made.Make(3, 2.0f), made.Make(1, 30.0f)};
    const std::vector<CQuib*> expected = {shorter[1], shorter[2], shorter[0]};
    std::vector<CQuib*> sorted = shorter;
    SortByStrengthThenDistance(sorted);
    EXPECT_EQ(sorted, expected);

    // The selection packs its keys in the same kind of buffer: after a longer list it too reads
    // only the keys of its own.
    std::vector<CQuib*> selectedLonger = longer;
    SelectStrongestThenFurthest(selectedLonger, 3);
    std::vector<CQuib*> selected = shorter;
    SelectStrongestThenFurthest(selected, 2);
    EXPECT_EQ(std::vector<CQuib*>(selected.begin(), selected.begin() + 2),
              (std::vector<CQuib*>{expected[0], expected[1]}));
}

TEST(QuibStrengthOrder, ADistanceThatIsNotANumberLandsWhereSortingByTheComparisonPutsIt)
{
    CStrengthOrderQuibs made;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CQuib*> quibs = {made.Make(2, 5.0f), made.Make(2, nan), made.Make(4, 1.0f),
                                 made.Make(2, 9.0f), made.Make(1, nan), made.Make(2, 7.0f)};
    const std::vector<CQuib*> expected = SortedByComparison(quibs);
    SortByStrengthThenDistance(quibs);
    EXPECT_EQ(quibs, expected);
    EXPECT_EQ(quibs.front()->GetRBE(), 4u);
}

// An area that fires at its first few quibs only orders those places: they must be the quibs the
// whole sort puts there, in its order, ties and distances that are not numbers included, and the
// list must still hold every quib once.
TEST(QuibStrengthOrder, SelectingTheFirstPlacesGivesTheSortsFirstPlacesTiesIncluded)
{
    const SStrengthOrderCase cases[] = {
        {"one", 1, 1, 1},
        {"a few, all equal", 12, 1, 1},
        {"below the insertion-sort size, ties", 15, 2, 3},
        {"many exact ties", 200, 3, 4},
        {"strengths alone decide", 150, 40, 1},
        {"distances alone decide", 150, 1, 1000},
        {"every quib unlike the others", 300, 1, 1000000},
        {"a late game's crowd", 900, 6, 50},
        {"a late game's crowd, few ties", 900, 2, 100000},
    };
    uint32_t state = 777u;
    for (const SStrengthOrderCase& c : cases)
    {
        CStrengthOrderQuibs made;
        const std::vector<CQuib*> quibs = MakeStrengthOrderCase(made, c, state);
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        for (const size_t count : {size_t{0}, size_t{1}, size_t{4}, size_t{16}, c.count - 1, c.count, c.count + 3})
        {
            std::vector<CQuib*> selected = quibs;
            SelectStrongestThenFurthest(selected, count);
            const size_t placed = std::min(count, c.count);
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(placed), selected.begin()))
                << c.name << ", first " << count;
            EXPECT_TRUE(HoldsTheSameQuibs(selected, quibs)) << c.name << ", first " << count;
        }
    }

    // A distance that is not a number equals every other: the sort decides those places.
    CStrengthOrderQuibs made;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CQuib*> quibs;
    for (int i = 0; i < 40; ++i)
        quibs.push_back(made.Make(1u + static_cast<uint32_t>(i % 3), i == 17 ? nan : static_cast<float>(i * 7 % 40)));
    const std::vector<CQuib*> expected = SortedByComparison(quibs);
    std::vector<CQuib*> selected = quibs;
    SelectStrongestThenFurthest(selected, 10);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 10, selected.begin()));
}

// The selection leaves the sort of the parts past the first places out: on long lists with runs
// of equal quibs (a crowd entering at the path's start shares one distance) every first count
// places must still be the whole sort's, whichever part of the partition they end in.
TEST(QuibStrengthOrder, SelectingFromLongListsWithRunsOfEqualQuibsGivesTheSortsFirstPlaces)
{
    const SStrengthOrderCase cases[] = {
        {"every quib equal", 500, 1, 1},           {"two values", 700, 1, 2},     {"a crowd in runs", 2000, 2, 30},
        {"a crowd of one strength", 2000, 1, 400}, {"few ties", 2000, 3, 100000},
    };
    uint32_t state = 4242u;
    for (const SStrengthOrderCase& c : cases)
    {
        CStrengthOrderQuibs made;
        const std::vector<CQuib*> quibs = MakeStrengthOrderCase(made, c, state);
        const std::vector<CQuib*> expected = SortedByComparison(quibs);
        for (const size_t count :
             {size_t{2}, size_t{3}, size_t{17}, size_t{33}, size_t{100}, c.count / 2, c.count - 17, c.count - 2})
        {
            std::vector<CQuib*> selected = quibs;
            SelectStrongestThenFurthest(selected, count);
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(count), selected.begin()))
                << c.name << ", first " << count;
            EXPECT_TRUE(HoldsTheSameQuibs(selected, quibs)) << c.name << ", first " << count;
        }
    }
}

namespace
{
// The cell index the grid took before it stopped dividing: the quotient, floored and clamped; a
// quotient that is not a number falls into cell 0.
int DividedCellIndex(float coordinate, float cellSize, int last)
{
    const double value = static_cast<double>(coordinate) / cellSize;
    if (!(value >= 0.0))
        return 0;
    if (value >= static_cast<double>(last + 1))
        return last;
    return static_cast<int>(value);
}

// A fixed series of float bit patterns of every exponent.
float PatternFloat(uint64_t& state)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto bits = static_cast<uint32_t>(state >> 32);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The coordinates a cell test must settle like the division: a few steps of a float either
// side of every border, far beyond the grid, patterns of every exponent and the special values.
std::vector<float> BorderCoordinates(float cellSize, int cells)
{
    std::vector<float> coordinates;
    for (int k = -2; k <= cells + 2; ++k)
    {
        float at = static_cast<float>(static_cast<double>(k) * cellSize);
        for (int step = 0; step < 3; ++step)
            at = std::nextafter(at, -std::numeric_limits<float>::infinity());
        for (int step = 0; step < 7; ++step)
        {
            coordinates.push_back(at);
            at = std::nextafter(at, std::numeric_limits<float>::infinity());
        }
    }
    uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i)
        coordinates.push_back(PatternFloat(state));
    const float inf = std::numeric_limits<float>::infinity();
    for (const float special : {0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()})
        coordinates.push_back(special);
    return coordinates;
}
} // namespace

TEST_F(QuibManagerTest, AProjectileAboutACellBorderHitsALoneQuibAcrossItAsTheCirclesTouch)
{
    // A projectile with nothing near it leaves before its scan: about every border, and beyond the
    // grid, it must still find the lone quib just across the border (or on its own side) that its
    // circle touches, and none it does not. Each row: the quib's offset from the projectile, and
    // whether the offsets run along the columns or the rows.
    const struct
    {
        float offset;
        bool alongColumns;
    } cases[] = {{3.0f, true}, {-3.0f, true}, {3.0f, false}, {-3.0f, false}, {4.5f, true}, {-4.5f, false}};
    const float projectileRadius = 1.0f;
    const float quibRadius = 2.5f;
    for (const auto& c : cases)
    {
        manager.Clear();
        manager.RebuildGrid();
        const float cellSize = c.alongColumns ? manager.GetCellWidth() : manager.GetCellHeight();
        const int cells = c.alongColumns ? CQuibManager::kGridColumns : CQuibManager::kGridRows;
        for (const float along : BorderCoordinates(cellSize, cells))
        {
            if (!std::isfinite(along) || std::fabs(along) > 4.0f * cellSize * static_cast<float>(cells))
                continue;
            manager.Clear();
            const CVec2 at = c.alongColumns ? CVec2(along, 100.0f) : CVec2(100.0f, along);
            const CVec2 quibAt = c.alongColumns ? CVec2(along + c.offset, 100.0f) : CVec2(100.0f, along + c.offset);
            CQuib* quib = Place(quibAt, 1.0f, 1, quibRadius);
            manager.RebuildGrid();
            CRecordingProjectile projectile;
            projectile.StandAt(at, projectileRadius, 1);
            manager.HandleCollision(&projectile);
            const bool touches = CCollisionFunctions::CircleToCircle(at, projectileRadius, quibAt, quibRadius);
            EXPECT_EQ(projectile.hits, touches ? std::vector<CQuib*>{quib} : std::vector<CQuib*>{})
                << "projectile at " << along << ", quib " << c.offset << (c.alongColumns ? " along x" : " along y");
        }
    }
}

TEST_F(QuibManagerTest, ARebuildPutsEveryQuibInTheCellOfTheDivisionWhateverCellItHadBefore)
{
    // A rebuild first tries the cell a quib had at the last one, against that cell's borders. On
    // screens whose cells are whole, awkward, tiny, huge or of no size at all, quibs go from
    // coordinates about every border (and beyond the grid, of every exponent, not numbers) to
    // others of them: each is listed in the cell GetCell and the division give.
    const struct
    {
        int width;
        int height;
    } screens[] = {{512, 384}, {1366, 768}, {1000, 700}, {24, 16}, {23, 15}, {0, 0}, {2000000000, 7}, {49, 1000003}};
    for (const auto& screen : screens)
    {
        manager.Clear();
        CGlobalVariables::Instance()->screenWidth = screen.width;
        CGlobalVariables::Instance()->screenHeight = screen.height;
        manager.RebuildGrid();
        const float width = manager.GetCellWidth();
        const float height = manager.GetCellHeight();
        const std::vector<float> xs = BorderCoordinates(width, CQuibManager::kGridColumns);
        const std::vector<float> ys = BorderCoordinates(height, CQuibManager::kGridRows);
        const size_t count = std::max(xs.size(), ys.size());
        std::vector<CQuib*> quibs;
        for (size_t i = 0; i < count; ++i)
            quibs.push_back(Place({xs[i % xs.size()], ys[i % ys.size()]}, static_cast<float>(i), 1, 0.0f));
        // From each coordinate to the same, to the next ones, and to ones far along the lists.
        for (const size_t shift : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, count / 3})
        {
            for (size_t i = 0; i < count; ++i)
                quibs[i]->SetXY(CVec2(xs[(i + shift) % xs.size()], ys[(i * 3 + shift) % ys.size()]));
            manager.RebuildGrid();
            std::map<const CQuib*, CQuibManager::SCell> listedIn;
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    for (const CQuib* quib : manager.GetDistanceList(column, row))
                        listedIn[quib] = {column, row};
                }
            }
            ASSERT_EQ(listedIn.size(), quibs.size());
            for (CQuib* quib : quibs)
            {
                const CVec2 at = quib->GetXY();
                const CQuibManager::SCell cell{DividedCellIndex(at.x, width, CQuibManager::kGridColumns - 1),
                                               DividedCellIndex(at.y, height, CQuibManager::kGridRows - 1)};
                ASSERT_EQ(manager.GetCell(at), cell) << at.x << ", " << at.y;
                ASSERT_EQ(listedIn[quib], cell)
                    << screen.width << " x " << screen.height << ", shift " << shift << ": " << at.x << ", " << at.y;
            }
        }
    }
}

TEST_F(QuibManagerTest, QuibsThatCrossACellBorderBetweenRebuildsJoinTheirNewCell)
{
    // Quibs a float's step either side of the borders, then moved a step or a cell across them
    // (or to where no cell is a number): each rebuild lists every quib in the cell of its position.
    std::vector<CQuib*> quibs;
    for (int column = 0; column < CQuibManager::kGridColumns; column += 3)
    {
        for (int row = 0; row < CQuibManager::kGridRows; row += 2)
        {
            const float x = static_cast<float>(column) * 21.0f;
            const float y = static_cast<float>(row) * 24.0f;
            quibs.push_back(Place({std::nextafter(x, -1.0f), y}, static_cast<float>(quibs.size())));
            quibs.push_back(Place({x, std::nextafter(y, -1.0f)}, static_cast<float>(quibs.size())));
        }
    }
    const auto moves = std::vector<CVec2 (*)(const CVec2&, size_t)>{
        [](const CVec2& at, size_t) { return at; },
        [](const CVec2& at, size_t i)
        { return CVec2(std::nextafter(at.x, i % 2 == 0 ? 1.0e9f : -1.0e9f), std::nextafter(at.y, 1.0e9f)); },
        [](const CVec2& at, size_t i) { return CVec2(at.x + (i % 3 == 0 ? 21.0f : -21.0f), at.y - 24.0f); },
        [](const CVec2& at, size_t i)
        { return i % 5 == 0 ? CVec2(std::numeric_limits<float>::quiet_NaN(), at.y) : CVec2(at.x, at.y + 0.5f); },
        [](const CVec2& at, size_t i)
        { return i % 5 == 0 ? CVec2(30.0f, std::numeric_limits<float>::quiet_NaN()) : at; },
    };
    for (size_t m = 0; m < moves.size(); ++m)
    {
        for (size_t i = 0; i < quibs.size(); ++i)
            quibs[i]->SetXY(moves[m](quibs[i]->GetXY(), i));
        manager.RebuildGrid();
        for (CQuib* quib : quibs)
        {
            const CQuibManager::SCell cell{DividedCellIndex(quib->GetXY().x, 21.0f, CQuibManager::kGridColumns - 1),
                                           DividedCellIndex(quib->GetXY().y, 24.0f, CQuibManager::kGridRows - 1)};
            const std::vector<const CQuib*> list = manager.GetDistanceList(cell.column, cell.row);
            EXPECT_NE(std::find(list.begin(), list.end(), quib), list.end())
                << "move " << m << ": " << quib->GetXY().x << ", " << quib->GetXY().y;
        }
    }
}

TEST_F(QuibManagerTest, ListingsAndProjectilesOverCrowdedCellsFindWhatAPassOverEveryQuibFinds)
{
    // Many quibs in few cells (runs of slots longer than the four a step settles at once), some of
    // no size or where no coordinate is a number: the range listing (also under a negative range,
    // which no cell skips) and the projectiles' hits are those of a pass over every quib.
    uint64_t state = 99;
    auto next = [&state](float low, float high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    };
    std::vector<CQuib*> quibs;
    for (int i = 0; i < 300; ++i)
    {
        CVec2 at(next(80.0f, 160.0f), next(80.0f, 150.0f));
        if (i % 37 == 0)
            at.x = std::numeric_limits<float>::quiet_NaN();
        const float radius = i % 11 == 0 ? 0.0f : next(1.0f, 8.0f);
        quibs.push_back(Place(at, next(0.0f, 500.0f), 1 + static_cast<uint32_t>(i % 3), radius, next(0.0f, 4.0f)));
    }
    manager.RebuildGrid();
    auto inRange = [](const CQuib* quib, const CVec2& point, float radius)
    {
        const float dx = quib->GetXY().x - point.x;
        const float dy = quib->GetXY().y - point.y;
        const float reach = quib->GetHitAddon() + radius;
        return reach * reach >= dx * dx + dy * dy;
    };
    for (int search = 0; search < 60; ++search)
    {
        const CVec2 point(next(60.0f, 180.0f), next(60.0f, 170.0f));
        const float radius = search % 13 == 0 ? -2.0f : next(0.0f, 40.0f);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, radius);
        std::vector<CQuib*> expected;
        for (CQuib* quib : quibs)
        {
            if (inRange(quib, point, radius))
                expected.push_back(quib);
        }
        std::vector<CQuib*> sortedListed = listed;
        std::sort(sortedListed.begin(), sortedListed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedListed, expected) << point.x << ", " << point.y << " within " << radius;

        // A still projectile touches the quibs whose circles meet its own, each once.
        if (radius < 0.0f)
            continue;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 1000);
        manager.HandleCollision(&projectile);
        std::vector<CQuib*> touched;
        for (CQuib* quib : quibs)
        {
            if (CCollisionFunctions::CircleToCircle(point, radius, quib->GetXY(), quib->GetRadius()) ||
                CCollisionFunctions::CircleToLine(point, CVec2(0.0f, 0.0f), quib->GetXY(), quib->GetRadius()))
                touched.push_back(quib);
        }
        std::vector<CQuib*> hits = projectile.hits;
        std::sort(hits.begin(), hits.end());
        std::sort(touched.begin(), touched.end());
        EXPECT_EQ(hits, touched) << point.x << ", " << point.y << " radius " << radius;
    }
}

namespace
{
// A projectile that a hit moves on and shrinks (past zero, into sizes below it), as a hit may
// change a projectile in the middle of its scan.
class CShrinkingProjectile : public CRecordingProjectile
{
public:
    void OnCollision(CQuib* quib) override
    {
        CRecordingProjectile::OnCollision(quib);
        SetXY(GetXY() + step);
        m_Radius -= 1.0f;
    }
    CVec2 step;
};

// Whether a projectile at the point, of the radius, that moved by motion touches the quib: the
// collision's comparison of squares, then its two exact tests, one quib at a time.
bool TouchesOneByOne(const CVec2& at, float radius, const CVec2& motion, const CQuib& quib)
{
    const float quibRadius = quib.GetRadius();
    const float moved = std::sqrt(motion.x * motion.x + motion.y * motion.y);
    if (quibRadius >= 0.0f && radius >= 0.0f)
    {
        const float reach = quibRadius + std::max(radius, moved) + 1.0f;
        const float dx = quib.GetXY().x - at.x;
        const float dy = quib.GetXY().y - at.y;
        if (dx * dx + dy * dy > reach * reach)
            return false;
    }
    return CCollisionFunctions::CircleToCircle(at, radius, quib.GetXY(), quibRadius) ||
           CCollisionFunctions::CircleToLine(at, motion, quib.GetXY(), quibRadius);
}
} // namespace

TEST_F(QuibManagerTest, ProjectilesOnAWholeNumberLatticeHitWhatAOneByOnePassFindsTiesAndOddQuibsIncluded)
{
    // Quibs on a lattice of half points with whole radii, crowded into few cells, and projectiles
    // at whole points with whole radii and movements: so circles that just touch and movements that
    // graze a circle come often, with exact squares. Among the quibs sizes of zero, below zero and
    // no number; places that are no number or infinite; large quibs and one of infinite size in
    // the overflow list; some moved after the rebuild and some gone (empty slots). A projectile
    // that each hit moves on and shrinks hits, in the grid's order (cells by column then row, the
    // large quibs last), what a pass over every quib one by one finds, changing it alike.
    uint64_t state = 2027;
    auto below = [&state](uint32_t bound)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % bound;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<CQuib*> placed;
    for (int i = 0; i < 400; ++i)
    {
        CVec2 at(5.0f + 0.5f * static_cast<float>(below(130)), 5.0f + 0.5f * static_cast<float>(below(110)));
        float radius = static_cast<float>(below(7));
        if (i % 41 == 0)
            at.x = nan;
        if (i % 43 == 0)
            at.y = i % 2 == 0 ? infinity : -infinity;
        if (i % 31 == 0)
            radius = -static_cast<float>(1 + below(3));
        if (i % 53 == 0)
            radius = nan;
        placed.push_back(Place(at, static_cast<float>(below(300)), 1, radius));
    }
    for (const float large : {22.0f, 25.0f, 30.0f, 24.0f, infinity})
        placed.push_back(Place(CVec2(30.0f + large, 40.0f), 1.0f, 1, large));
    manager.RebuildGrid();
    for (size_t i = 0; i < placed.size(); i += 9)
        placed[i]->SetXY(placed[i]->GetXY() + CVec2(static_cast<float>(below(5)) - 2.0f, 1.0f));
    std::vector<std::unique_ptr<CQuib>> gone;
    for (size_t i = 4; i < placed.size(); i += 17)
        gone.push_back(manager.ReleaseQuib(placed[i]));
    ASSERT_NE(manager.GetDistanceOverflow().size(), 0u);

    // The grid's order over the cells a projectile looks at, those around its first place and
    // size with one of margin, then the large quibs: nothing leaves the grid during the shots.
    const CQuibManager::SCell last = manager.GetCell(CVec2(1.0e6f, 1.0e6f));
    const std::vector<const CQuib*> large = manager.GetDistanceOverflow();
    auto orderAround = [&](const CVec2& point, float radius)
    {
        auto index = [](float coordinate, float size, int margin, int highest)
        {
            const int floored = static_cast<int>(std::floor(static_cast<double>(coordinate) / size)) + margin;
            return std::clamp(floored, 0, highest);
        };
        std::vector<const CQuib*> order;
        const float width = manager.GetCellWidth();
        const float height = manager.GetCellHeight();
        for (int column = index(point.x - radius, width, -1, last.column);
             column <= index(point.x + radius, width, 1, last.column); ++column)
        {
            for (int row = index(point.y - radius, height, -1, last.row);
                 row <= index(point.y + radius, height, 1, last.row); ++row)
            {
                const std::vector<const CQuib*> cell = manager.GetDistanceList(column, row);
                order.insert(order.end(), cell.begin(), cell.end());
            }
        }
        order.insert(order.end(), large.begin(), large.end());
        return order;
    };

    size_t hitsSeen = 0;
    for (int shot = 0; shot < 400; ++shot)
    {
        const CVec2 to(static_cast<float>(5 + below(65)), static_cast<float>(5 + below(55)));
        const float radius = static_cast<float>(below(7));
        const int axis = shot % 3;
        const CVec2 motion(axis == 1 ? 0.0f : static_cast<float>(below(9)) - 4.0f,
                           axis == 2 ? 0.0f : static_cast<float>(below(9)) - 4.0f);
        const CVec2 step(static_cast<float>(below(3)) - 1.0f, static_cast<float>(below(3)) - 1.0f);
        const int32_t pierce = shot % 4 == 0 ? 3 : -1;

        std::vector<CQuib*> expected;
        CVec2 at = to;
        float size = radius;
        int32_t persists = pierce;
        for (const CQuib* quib : orderAround(to, radius))
        {
            if (persists == 0)
                break;
            if (!TouchesOneByOne(at, size, motion, *quib))
                continue;
            expected.push_back(const_cast<CQuib*>(quib));
            at = at + step;
            size -= 1.0f;
            persists -= persists > 0 ? 1 : 0;
        }

        CShrinkingProjectile projectile;
        projectile.MovedTo(to, to + motion, radius, pierce);
        projectile.step = step;
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, expected) << "shot " << shot << " at " << to.x << ", " << to.y << " radius "
                                             << radius << " moving " << motion.x << ", " << motion.y;
        hitsSeen += expected.size();
    }
    EXPECT_GT(hitsSeen, 1000u) << "the shots must hit many quibs";
}

TEST_F(QuibManagerTest, AHitThatBringsAFarQuibOfTheCellAndTheProjectileTogetherLetsItHitThatQuibToo)
{
    // One cell crowded with quibs on a lattice, too far apart to touch two at once, so that the
    // scan passes over the runs of slots away from the projectile; of every count up to many
    // runs' worth. A hit on the first in the cell's order that brings the last quib of the cell to
    // the projectile, or the projectile to it, lets the same projectile hit it at its place at the
    // end of the cell's order, as a pass one by one would.
    struct SCase
    {
        const char* name;
        bool pullsQuib; // else the projectile jumps
    };
    const SCase cases[] = {{"the quib is pulled to the projectile", true}, {"the projectile jumps to the quib", false}};
    class CMovingProjectile : public CRecordingProjectile
    {
    public:
        void OnCollision(CQuib* quib) override
        {
            CRecordingProjectile::OnCollision(quib);
            if (far == nullptr)
                return;
            if (pullsQuib)
                far->SetXY(GetXY());
            else
                SetXY(far->GetXY());
            far = nullptr;
        }
        CQuib* far = nullptr;
        bool pullsQuib = false;
    };
    for (const SCase& c : cases)
    {
        for (int count = 2; count <= 160; count += 3)
        {
            manager.Clear();
            std::vector<CQuib*> lattice;
            for (int i = 0; i < count; ++i)
                lattice.push_back(
                    Place(CVec2(127.0f + 1.2f * static_cast<float>(i % 16), 122.0f + 1.2f * static_cast<float>(i / 16)),
                          1000.0f - static_cast<float>(i), 1, 0.1f));
            manager.RebuildGrid();
            ASSERT_EQ(manager.GetCell(lattice.front()->GetXY()), manager.GetCell(lattice.back()->GetXY()));
            CMovingProjectile projectile;
            projectile.StandAt(lattice.front()->GetXY(), 0.3f, 5);
            projectile.far = lattice.back();
            projectile.pullsQuib = c.pullsQuib;
            manager.HandleCollision(&projectile);
            EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{lattice.front(), lattice.back()}))
                << c.name << ", " << count << " quibs";
        }
    }
}

TEST_F(QuibManagerTest, ClosestSearchChoosesAsAPassOverTheRangedListWhenNearerQuibsAreRefused)
{
    // Crowds where the nearest quibs are often untargetable, popped or captured, with exact ties of
    // distance and slots of no position: the closest quib is the one a pass over the range's list
    // chooses (nearest, the later of equals), however many nearer quibs were passed over first.
    uint64_t state = 7;
    auto next = [&state](uint32_t below)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % below;
    };
    std::vector<CQuib*> quibs;
    for (int i = 0; i < 400; ++i)
    {
        // Coordinates on a coarse lattice, so many distances tie exactly.
        CVec2 at(100.0f + 4.0f * static_cast<float>(next(40)), 80.0f + 4.0f * static_cast<float>(next(40)));
        if (i % 53 == 0)
            at.y = std::numeric_limits<float>::quiet_NaN();
        CQuib* quib = Place(at, static_cast<float>(next(500)), 1 + next(3), 5.0f, static_cast<float>(next(3)));
        quib->SetTargetable(next(4) != 0);
        quib->SetPopped(next(9) == 0);
        quib->SetCaptured(next(11) == 0);
        quibs.push_back(quib);
    }
    manager.RebuildGrid();
    for (int search = 0; search < 80; ++search)
    {
        const CVec2 point(90.0f + 2.0f * static_cast<float>(next(100)), 70.0f + 2.0f * static_cast<float>(next(100)));
        const float radius = search % 17 == 0 ? 0.0f : static_cast<float>(next(60));
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, radius);
        CQuib* expected = nullptr;
        float nearest = 1e37f;
        for (CQuib* quib : listed)
        {
            const float dx = quib->GetXY().x - point.x;
            const float dy = quib->GetXY().y - point.y;
            if (dx * dx + dy * dy <= nearest)
            {
                nearest = dx * dx + dy * dy;
                expected = quib;
            }
        }
        EXPECT_EQ(manager.GetClosestQuib(point, radius), expected)
            << point.x << ", " << point.y << " within " << radius;
    }
}

// A listing through a filter holds what the listing through none holds that the filter passes,
// in the same order, whether the filter turns quibs away or is known to pass them all.
TEST_F(QuibManagerTest, AListingThroughAFilterHoldsThePlainListingsQuibsThatTheFilterPasses)
{
    using STerm = CTargetingFilter::STerm;
    uint32_t seed = 4711;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    for (int i = 0; i < 400; ++i)
    {
        CQuib* quib = Place({static_cast<float>(next(512)), static_cast<float>(next(384))},
                            static_cast<float>(next(60)) * 10.0f, 1 + next(3));
        infos.back().type = next(4) == 0 ? QT_Lead : QT_Red;
        quib->m_StatusEffects = next(3) == 0 ? uint64_t{QSE_Camo} : uint64_t{0};
        quib->m_LastMoveFlags = next(5) == 0 ? CQuib::kUndergroundFlag : 0;
        quib->SetTargetable(next(9) != 0);
        quib->m_StatusImmunity = i % 7 == 0 ? 0x30u : 0x1u;
        quib->m_DamageImmunity = i % 5 == 0 ? 0x4u : 0u;
    }
    manager.RebuildGrid();

    const struct
    {
        const char* name;
        std::vector<STerm> terms;
    } filters[] = {
        {"no terms", {}},
        {"an exclusion of an empty mask", {{.attribute = 2, .mask = 0, .mode = 1}}},
        {"camo left out", {{.attribute = 2, .mask = QSE_Camo, .mode = 1}}},
        {"lead left out", {{.attribute = 1, .mask = QT_Lead, .mode = 1}}},
        {"underground left out", {{.attribute = 64, .mask = 1, .mode = 1}}},
        {"status immunity left out", {{.attribute = 4, .mask = 0x20, .mode = 1}}},
        {"damage immunity left out", {{.attribute = 8, .mask = 0x4, .mode = 1}}},
        {"camo and damage immunity left out",
         {{.attribute = 2, .mask = QSE_Camo, .mode = 1}, {.attribute = 8, .mask = 0x4, .mode = 1}}},
        {"lead alone", {{.attribute = 1, .mask = QT_Lead, .mode = 0}}},
        {"lead, camo and underground left out",
         {{.attribute = 1, .mask = QT_Lead, .mode = 1},
          {.attribute = 2, .mask = QSE_Camo, .mode = 1},
          {.attribute = 64, .mask = 1, .mode = 1}}},
    };
    const CVec2 points[] = {{256.0f, 192.0f}, {30.0f, 350.0f}, {400.0f, 60.0f}};
    for (const auto& f : filters)
    {
        CQuibTargetingFilter filter;
        for (const STerm& term : f.terms)
            filter.AddFilterTerm(CTargetingFilter::eList_Terms, term);
        for (const CVec2& point : points)
        {
            for (const float radius : {40.0f, 150.0f, 1000.0f})
            {
                std::vector<CQuib*> plain;
                manager.GetQuibsInRange(plain, point, radius);
                std::vector<CQuib*> expected;
                std::copy_if(plain.begin(), plain.end(), std::back_inserter(expected),
                             [&](const CQuib* quib) { return filter.Filter(quib); });
                const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
                manager.m_pCurrentFilter = &filter;
                std::vector<CQuib*> listed;
                manager.GetQuibsInRange(listed, point, radius);
                manager.m_pCurrentFilter = own;
                EXPECT_EQ(listed, expected) << f.name << " at " << point.x << "," << point.y << " within " << radius;
                EXPECT_FALSE(plain.empty()) << "the plain listing must hold quibs for the case to mean anything";
            }
        }
    }
}

namespace
{
// What each search through a filter finds around one point.
struct SFoundBySearches
{
    std::vector<CQuib*> listed;
    CQuib* first = nullptr;
    CQuib* closest = nullptr;
    CQuib* seeker = nullptr;
    bool operator==(const SFoundBySearches&) const = default;
};

void PrintTo(const SFoundBySearches& found, std::ostream* out)
{
    *out << "listed " << found.listed.size() << " {";
    for (const CQuib* quib : found.listed)
        *out << " id " << quib->GetId();
    auto id = [](const CQuib* quib) { return quib != nullptr ? static_cast<int64_t>(quib->GetId()) : -1; };
    *out << " }, first id " << id(found.first) << ", closest id " << id(found.closest) << ", seeker id "
         << id(found.seeker);
}
} // namespace

// An effect a quib takes or drops after the rebuild changes what every search through a filter
// on effects finds at once, not from the next rebuild on: the listing, the end and nearest
// searches, a seeker's and a projectile's.
TEST_F(QuibManagerTest, AnEffectTakenOrDroppedAfterTheRebuildChangesWhatTheSearchesFindAtOnce)
{
    CQuib* ahead = Place({100.0f, 100.0f}, 300.0f);
    CQuib* behind = Place({150.0f, 100.0f}, 200.0f);
    manager.RebuildGrid();
    CQuibTargetingFilter noCamo;
    noCamo.AddFilterTerm(CTargetingFilter::eList_Terms,
                         {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});
    const CVec2 point(100.0f, 100.0f);
    const float radius = 100.0f;
    auto search = [&]
    {
        const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
        manager.m_pCurrentFilter = &noCamo;
        SFoundBySearches found;
        manager.GetQuibsInRange(found.listed, point, radius);
        found.first = manager.GetFirstQuib(point, radius);
        found.closest = manager.GetClosestQuib(point, radius);
        found.seeker = manager.FindPreferredInRange(1, point, radius, CEveryQuibTaken());
        manager.m_pCurrentFilter = own;
        return found;
    };
    auto touched = [&]
    {
        CRecordingProjectile projectile;
        projectile.MovedTo(CVec2(100.0f, 100.0f), CVec2(100.0f, 100.0f), 2.0f, 5);
        manager.HandleCollision(&projectile);
        return projectile.hits;
    };
    const SFoundBySearches both{{ahead, behind}, ahead, ahead, ahead};
    EXPECT_EQ(search(), both);

    ahead->AddStatusEffect(new CCamoStatusEffect(), true);
    EXPECT_EQ(search(), (SFoundBySearches{{behind}, behind, behind, behind}));
    EXPECT_TRUE(touched().empty());

    ahead->RemoveStatusEffect(QSE_Camo);
    EXPECT_EQ(search(), both);
    EXPECT_EQ(touched(), (std::vector<CQuib*>{ahead}));
}

// A listing gathers its quibs in batches before they join the list: however many it finds, on
// either side of a batch's size, the list holds them in the grid's order, cell by cell (columns,
// then rows) and the large quibs last, behind what it held before.
TEST_F(QuibManagerTest, AListingOfAnyLengthHoldsItsQuibsInTheGridsOrderBehindWhatTheListHeld)
{
    uint32_t seed = 8191;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    for (const size_t count :
         {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{128}, size_t{129}, size_t{300}})
    {
        manager.Clear();
        for (size_t i = 0; i < count; ++i)
        {
            const bool large = next(40) == 0;
            CQuib* quib = Place({static_cast<float>(next(504)), static_cast<float>(next(384))},
                                static_cast<float>(next(30)) * 10.0f, 1, large ? 100.0f : 5.0f);
            quib->SetTargetable(next(8) != 0);
        }
        manager.RebuildGrid();
        std::vector<CQuib*> expected;
        auto take = [&expected](const std::vector<const CQuib*>& quibs)
        {
            for (const CQuib* quib : quibs)
            {
                if (quib->IsTargetable())
                    expected.push_back(const_cast<CQuib*>(quib));
            }
        };
        for (int column = 0; column < CQuibManager::kGridColumns; ++column)
        {
            for (int row = 0; row < CQuibManager::kGridRows; ++row)
                take(manager.GetDistanceList(column, row));
        }
        take(manager.GetDistanceOverflow());

        CQuib held;
        std::vector<CQuib*> listed = {&held};
        manager.GetQuibsInRange(listed, {252.0f, 192.0f}, 1000.0f);
        ASSERT_FALSE(listed.empty()) << count;
        EXPECT_EQ(listed.front(), &held) << count;
        EXPECT_EQ(std::vector<CQuib*>(listed.begin() + 1, listed.end()), expected) << count;
    }
}

TEST_F(QuibManagerTest, AListingAppendsBehindWhatTheListHoldsAndKeepsNothingOfALongerOne)
{
    // The weapons list into buffers they reuse: what the list held stays in front, and a listing
    // after a longer one holds only its own quibs, none of the earlier listing's left behind.
    CQuib* near = Place({100.0f, 100.0f}, 10.0f);
    CQuib* far = Place({300.0f, 100.0f}, 20.0f);
    std::vector<CQuib*> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.push_back(Place({200.0f + static_cast<float>(i % 8), 300.0f + static_cast<float>(i / 8)}, 30.0f));
    manager.RebuildGrid();

    std::vector<CQuib*> list = {far};
    manager.GetQuibsInRange(list, {100.0f, 100.0f}, 20.0f);
    EXPECT_EQ(list, (std::vector<CQuib*>{far, near}));

    list.clear();
    manager.GetQuibsInRange(list, {204.0f, 302.0f}, 30.0f);
    EXPECT_EQ(list.size(), crowd.size());
    list.clear();
    manager.GetQuibsInRange(list, {300.0f, 100.0f}, 5.0f);
    EXPECT_EQ(list, (std::vector<CQuib*>{far}));
}

// The cells are 21 wide and 24 high here. The nearest-quib searches pass over cells whose places
// cannot come nearer than the choice so far, yet choose what a pass over every quib in range does:
// the nearest, and of equal distances the quib later in the listing's order.
struct SNearestCase
{
    const char* name;
    struct SQuibAt
    {
        CVec2 at;
        float hitAddon;
        bool targetable;
    };
    std::vector<SQuibAt> quibs;
    CVec2 point;
    float radius;
    int expected; // an index into quibs, -1 for none
};

TEST_F(QuibManagerTest, NearestFirstSearchesChooseWhatTheWalkInTheListingsOrderChooses)
{
    const std::vector<SNearestCase> cases = {
        {"a farther cell's quib that its addon brings into range wins over refused nearer ones",
         {{{100.0f, 100.0f}, 0.0f, false}, {{105.0f, 100.0f}, 0.0f, false}, {{160.0f, 100.0f}, 20.0f, true}},
         {100.0f, 100.0f},
         50.0f,
         2},
        {"at equal distances the later cell wins though its box is the nearer",
         {{{85.0f, 100.0f}, 0.0f, true}, {{95.0f, 130.0f}, 0.0f, false}, {{125.0f, 100.0f}, 0.0f, true}},
         {105.0f, 100.0f},
         50.0f,
         2},
        {"at equal distances the later cell wins when it is visited last",
         {{{68.0f, 100.0f}, 0.0f, true}, {{108.0f, 100.0f}, 0.0f, true}},
         {88.0f, 100.0f},
         50.0f,
         1},
        {"a negative addon leaves its quib's place inside the cell's bound",
         {{{86.0f, 100.0f}, -5.0f, true}, {{76.0f, 88.0f}, 0.0f, true}},
         {76.0f, 100.0f},
         20.0f,
         0},
        {"nothing in range chooses nothing", {{{300.0f, 300.0f}, 0.0f, true}}, {50.0f, 50.0f}, 20.0f, -1},
    };
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    for (const SNearestCase& row : cases)
    {
        manager.Clear();
        std::vector<CQuib*> quibs;
        for (const SNearestCase::SQuibAt& quib : row.quibs)
        {
            quibs.push_back(Place(quib.at, 10.0f, 1, 5.0f, quib.hitAddon));
            quibs.back()->SetTargetable(quib.targetable);
        }
        manager.RebuildGrid();
        CQuib* expected = row.expected < 0 ? nullptr : quibs[static_cast<size_t>(row.expected)];
        EXPECT_EQ(manager.GetClosestQuib(row.point, row.radius), expected) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(4, row.point, row.radius, accept), expected) << row.name;
    }
}

// A cell's lists are read from their ends for their first target in range, past runs of other
// quibs of every length; the choice is the furthest (or nearest) along, or the strongest, of both
// cells' targets in range.
TEST_F(QuibManagerTest, TheEndQuibsInRangeAreFoundPastRunsOfQuibsOutOfPlayOrOutOfRange)
{
    // A letter a quib, furthest along first within its cell: T a target in range, o a target out
    // of range, u in range but not targetable, p in range but popped, c in range but captured.
    const struct
    {
        const char* name;
        const char* left;
        const char* right;
    } cases[] = {
        {"the first quib", "Tuuuuuu", ""},
        {"after three", "uuuTuuu", ""},
        {"after four", "uuuuTuu", ""},
        {"after five, the last", "upcuoT", ""},
        {"after seven", "uuuuuuuTT", ""},
        {"after eight", "oooooooouT", ""},
        {"the last of nine", "uuuupuuuT", ""},
        {"after eleven", "uuuuuuuuuuuTu", ""},
        {"after sixteen", "uuuuuuuupuuuuuuuTuuuuuuuuuuuT", ""},
        {"none in the cell", "uuuuooooupc", ""},
        {"none at all", "uuuuoooo", "ooouuuucp"},
        {"one in each cell", "uuuuuTuuu", "uuTuuuuuuuuu"},
        {"several in each cell", "uTuuuTuTTuuuuT", "ouuuuTTuuuuuuuTuuT"},
        {"only the right cell's", "uuuuuuuuuuuu", "uuuuuuuuTuuuuuuT"},
    };
    // The point lies at the border of columns 4 and 5 (the cells are 21 wide): the places in
    // range are a unit either side of it, those out of range well inside each cell.
    const CVec2 point(104.5f, 108.0f);
    const float radius = 3.0f;
    for (const auto& c : cases)
    {
        manager.Clear();
        struct SPlaced
        {
            CQuib* quib;
            char kind;
        };
        std::vector<SPlaced> placed;
        // The left cell's distances are the even ones from 500 down, the right's the odd ones,
        // so the two lists interleave along the path.
        auto fill = [&](const char* kinds, float inRangeX, float outOfRangeX, float first)
        {
            for (size_t i = 0; kinds[i] != '\0'; ++i)
            {
                const bool near = kinds[i] != 'o';
                const CVec2 at = near ? CVec2(inRangeX, 108.0f) : CVec2(outOfRangeX, 100.0f);
                const uint32_t rbe = 1 + static_cast<uint32_t>(placed.size() * 5 % 4);
                placed.push_back({Place(at, first - 2.0f * static_cast<float>(i), rbe), kinds[i]});
            }
        };
        fill(c.left, 103.5f, 88.0f, 500.0f);
        fill(c.right, 105.5f, 122.0f, 499.0f);
        manager.RebuildGrid();
        CQuib* furthest = nullptr;
        CQuib* nearest = nullptr;
        CQuib* strongest = nullptr; // by RBE, then the further along
        for (const SPlaced& p : placed)
        {
            if (p.kind == 'u')
                p.quib->SetTargetable(false);
            else if (p.kind == 'p')
                p.quib->SetPopped(true);
            else if (p.kind == 'c')
                p.quib->SetCaptured(true);
            if (p.kind != 'T')
                continue;
            if (furthest == nullptr || p.quib->m_Distance > furthest->m_Distance)
                furthest = p.quib;
            if (nearest == nullptr || p.quib->m_Distance < nearest->m_Distance)
                nearest = p.quib;
            if (strongest == nullptr || p.quib->GetRBE() > strongest->GetRBE() ||
                (p.quib->GetRBE() == strongest->GetRBE() && p.quib->m_Distance > strongest->m_Distance))
                strongest = p.quib;
        }
        EXPECT_EQ(manager.GetFirstQuib(point, radius), furthest) << c.name;
        EXPECT_EQ(manager.GetLastQuib(point, radius), nearest) << c.name;
        EXPECT_EQ(manager.FindTarget(1, point, radius), furthest) << c.name;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), strongest) << c.name;
    }
}

// The cells' first distances let the search for the furthest along pass over cells; at an equal
// distance the quib of the later cell still wins, whichever cell's list starts further along.
TEST_F(QuibManagerTest, FurthestFirstSearchKeepsTheLaterCellsQuibAtAnEqualDistance)
{
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    // Column 4 (the earlier cell) starts at 40, column 6 at 50; each has a target at 30.
    Place({90.0f, 100.0f}, 40.0f)->SetTargetable(false);
    Place({92.0f, 100.0f}, 30.0f);
    Place({130.0f, 100.0f}, 50.0f)->SetTargetable(false);
    CQuib* later = Place({132.0f, 100.0f}, 30.0f);
    manager.RebuildGrid();
    EXPECT_EQ(manager.FindPreferredInRange(1, {110.0f, 100.0f}, 60.0f, accept), later);
}

// A cell wholly within the range by its places lists its quibs without their own tests, but only
// when its least addon keeps every one of them in range.
TEST_F(QuibManagerTest, AListingTakesACellWholeOnlyWhenItsLeastAddonKeepsEveryQuibInRange)
{
    CQuib* centre = Place({90.0f, 100.0f}, 20.0f);
    CQuib* shy = Place({100.0f, 100.0f}, 10.0f, 1, 5.0f, -10.0f);
    manager.RebuildGrid();
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, {90.0f, 100.0f}, 15.0f);
    EXPECT_EQ(found, (std::vector<CQuib*>{centre})) << "the addon of -10 leaves the quib 10 away out of 15";
    found.clear();
    manager.GetQuibsInRange(found, {90.0f, 100.0f}, 20.0f);
    EXPECT_EQ(found, (std::vector<CQuib*>{centre, shy}));
}

// The cells are 21 wide and 24 high here. A quib's addon may be negative, and its place may not be
// a number: a cell's bound must still hold every place a quib of it can be reached from, so that
// no search passes over a cell with a quib in range.
struct SReachCase
{
    const char* name;
    struct SQuibAt
    {
        CVec2 at;
        float hitAddon;
        float distance;
        uint32_t rbe;
    };
    std::vector<SQuibAt> quibs;
    CVec2 point;
    float radius;
    size_t shy; // the quib in range the cell's bound must not leave out
    // Where the shy quib stood when the grid was built, in the same cell, when it moves after.
    std::optional<CVec2> shyAtRebuild;
};

TEST_F(QuibManagerTest, EverySearchFindsAQuibInRangeWhateverItsAddonOrItsCellsOtherPlaces)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The point (100, 100) lies in column 4, row 4; the shy quibs in column 5, row 4.
    const std::vector<SReachCase> cases = {
        {"a negative addon in a cell of its own",
         {{{110.6f, 110.6f}, -5.0f, 50.0f, 3}, {{300.0f, 300.0f}, 0.0f, 60.0f, 4}},
         {100.0f, 100.0f},
         20.0f,
         0,
         std::nullopt},
        {"a negative addon beside a quib of its cell out of range",
         {{{110.6f, 110.6f}, -5.0f, 50.0f, 3}, {{120.0f, 118.0f}, 0.0f, 60.0f, 4}},
         {100.0f, 100.0f},
         20.0f,
         0,
         std::nullopt},
        {"an addon more negative than the range is wide squares into a reach beyond the range",
         {{{120.0f, 118.0f}, 0.0f, 60.0f, 4}, {{119.8f, 119.8f}, -50.0f, 50.0f, 3}},
         {100.0f, 100.0f},
         20.0f,
         1,
         std::nullopt},
        {"a negative addon among quibs in range in other cells",
         {{{110.6f, 110.6f}, -5.0f, 50.0f, 3}, {{120.0f, 118.0f}, 0.0f, 60.0f, 4}, {{84.0f, 104.0f}, 0.0f, 20.0f, 1}},
         {100.0f, 100.0f},
         20.0f,
         0,
         std::nullopt},
        {"a negative addon that a move after the rebuild brings into range",
         {{{120.0f, 118.0f}, 0.0f, 60.0f, 4}, {{110.6f, 110.6f}, -5.0f, 50.0f, 3}},
         {100.0f, 100.0f},
         20.0f,
         1,
         CVec2(123.0f, 119.0f)},
        {"a place that is not a number met first in the cell",
         {{{nan, 100.0f}, 0.0f, 60.0f, 4}, {{10.0f, 100.0f}, 0.0f, 50.0f, 3}},
         {30.0f, 100.0f},
         25.0f,
         1,
         std::nullopt},
    };
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    for (const SReachCase& row : cases)
    {
        manager.Clear();
        std::vector<CQuib*> quibs;
        for (const SReachCase::SQuibAt& quib : row.quibs)
            quibs.push_back(Place(quib.at, quib.distance, quib.rbe, 5.0f, quib.hitAddon));
        if (row.shyAtRebuild)
            quibs[row.shy]->SetXY(*row.shyAtRebuild);
        manager.RebuildGrid();
        quibs[row.shy]->SetXY(row.quibs[row.shy].at);
        ASSERT_TRUE(IsInRangeOneByOne(quibs[row.shy], row.point, row.radius)) << row.name;

        const SEveryQuibPass pass = PassOverEveryQuib(quibs, row.point, row.radius);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, row.point, row.radius);
        EXPECT_NE(std::find(listed.begin(), listed.end(), quibs[row.shy]), listed.end()) << row.name;
        std::vector<CQuib*> sortedListed = listed;
        std::sort(sortedListed.begin(), sortedListed.end());
        EXPECT_EQ(sortedListed, pass.inRange) << row.name;
        EXPECT_EQ(manager.GetFirstQuib(row.point, row.radius), pass.furthest) << row.name;
        EXPECT_EQ(manager.GetLastQuib(row.point, row.radius), pass.nearest) << row.name;
        EXPECT_EQ(manager.GetStrongestQuib(row.point, row.radius), pass.strongest) << row.name;
        EXPECT_EQ(manager.GetClosestQuib(row.point, row.radius), pass.closest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(1, row.point, row.radius, accept), pass.furthest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(2, row.point, row.radius, accept), pass.nearest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(4, row.point, row.radius, accept), pass.closest) << row.name;
        EXPECT_EQ(manager.FindPreferredInRange(8, row.point, row.radius, accept), pass.strongest) << row.name;
        EXPECT_EQ(manager.FindLastInRange(row.point, row.radius, accept), listed.empty() ? nullptr : listed.back())
            << row.name;
    }
    world.pointers->m_pQuibManager = nullptr;
}

// A quib of negative size touches a projectile within the size of the sum of both sizes, as the
// touch tests square it: its cell's bound must hold it though another quib of the cell lies beyond.
TEST_F(QuibManagerTest, AProjectileTouchesAQuibOfNegativeSizeWhateverTheOtherQuibsOfItsCell)
{
    // The projectile stands in column 4, row 4; the quibs lie in column 5, row 4.
    struct SQuibOnRow
    {
        float x; // on the row y = 100
        float radius;
    };
    const struct
    {
        const char* name;
        std::vector<SQuibOnRow> quibs; // in the order they join
    } cases[] = {
        {"alone in its cell", {{114.0f, -20.0f}}},
        {"before a quib out of touch", {{114.0f, -20.0f}, {118.0f, 2.0f}}},
        {"after a quib out of touch", {{118.0f, 2.0f}, {114.0f, -20.0f}}},
        {"between quibs out of touch", {{121.0f, 1.0f}, {114.0f, -20.0f}, {118.0f, 2.0f}}},
        {"among a cell's worth of quibs out of touch",
         {{118.0f, 2.0f},
          {121.0f, 1.0f},
          {114.0f, -20.0f},
          {119.0f, 1.0f},
          {120.0f, 2.0f},
          {117.0f, 1.0f},
          {116.0f, 1.0f},
          {121.0f, 2.0f}}},
    };
    const CVec2 point(100.0f, 100.0f);
    for (const auto& row : cases)
    {
        manager.Clear();
        std::vector<CQuib*> quibs;
        for (const SQuibOnRow& quib : row.quibs)
            quibs.push_back(Place({quib.x, 100.0f}, 10.0f, 1, quib.radius));
        manager.RebuildGrid();
        std::vector<CQuib*> touched;
        for (CQuib* quib : quibs)
        {
            if (TouchesOneByOne(point, 5.0f, CVec2(0.0f, 0.0f), *quib))
                touched.push_back(quib);
        }
        ASSERT_EQ(touched.size(), 1u) << row.name;
        EXPECT_LT(touched.front()->GetRadius(), 0.0f) << row.name;
        CRecordingProjectile projectile;
        projectile.StandAt(point, 5.0f, 1000);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, touched) << row.name;
    }
}

// Cells wholly in range, none of whose quibs is camouflaged, are listed whole through a filter
// that leaves camo out; a quib of such a cell that takes camo after the rebuild, or drops it, is
// left out of the next listing, or back in it, as the filter answers for it then.
TEST_F(QuibManagerTest, AListingWithoutCamoFollowsQuibsOfWholeCellsThatTakeOrDropCamoAfterTheRebuild)
{
    // Three quibs to a cell over a block of cells about the point, the middle ones wholly in range.
    std::vector<CQuib*> placed;
    for (int column = 0; column < 6; ++column)
    {
        for (int row = 0; row < 6; ++row)
        {
            for (int i = 0; i < 3; ++i)
                placed.push_back(Place({150.0f + 21.0f * static_cast<float>(column) + 4.0f * static_cast<float>(i),
                                        120.0f + 21.0f * static_cast<float>(row) + 3.0f * static_cast<float>(i)},
                                       static_cast<float>(placed.size())));
        }
    }
    CQuib* camo = placed[40];
    camo->AddStatusEffect(new CCamoStatusEffect(), true);
    manager.RebuildGrid();
    CQuibTargetingFilter noCamo;
    noCamo.AddFilterTerm(CTargetingFilter::eList_Terms,
                         {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});
    const CVec2 point(210.0f, 180.0f);
    const float radius = 60.0f;
    auto check = [&](const char* when)
    {
        std::vector<CQuib*> plain;
        manager.GetQuibsInRange(plain, point, radius);
        std::vector<CQuib*> expected;
        std::copy_if(plain.begin(), plain.end(), std::back_inserter(expected),
                     [&](const CQuib* quib) { return noCamo.Filter(quib); });
        const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
        manager.m_pCurrentFilter = &noCamo;
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, point, radius);
        manager.m_pCurrentFilter = own;
        EXPECT_EQ(listed, expected) << when;
        return listed;
    };
    const std::vector<CQuib*> before = check("as rebuilt");
    ASSERT_GT(before.size(), 30u);
    EXPECT_EQ(std::count(before.begin(), before.end(), camo), 0);
    // A quib in the middle of the block, whose cell lay wholly in range without camo.
    CQuib* middle = placed[3 * (2 * 6 + 3) + 1];
    ASSERT_EQ(std::count(before.begin(), before.end(), middle), 1);
    middle->AddStatusEffect(new CCamoStatusEffect(), true);
    const std::vector<CQuib*> taken = check("taken");
    EXPECT_EQ(std::count(taken.begin(), taken.end(), middle), 0);
    EXPECT_EQ(taken.size(), before.size() - 1);
    middle->RemoveStatusEffect(QSE_Camo);
    camo->RemoveStatusEffect(QSE_Camo);
    const std::vector<CQuib*> after = check("dropped");
    EXPECT_EQ(std::count(after.begin(), after.end(), middle), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), camo), 1)
        << "the camo quib, in range, listed once it dropped camo";
}
