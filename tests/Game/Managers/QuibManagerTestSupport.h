#pragma once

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
#include "Game/Application/GameSystemPointers.h"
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

// The fixture and helpers of the quib manager's tests, in a namespace of their own: the test
// files that share them are batched with others.
namespace QuibManagerTesting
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

inline nlohmann::json Definition(const std::string& type, uint32_t rbe, float health,
                                 const std::vector<std::string>& children, float speed = 10.0f)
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
inline bool IsInRangeOneByOne(const CQuib* quib, const CVec2& point, float radius)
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

inline SEveryQuibPass PassOverEveryQuib(const std::vector<CQuib*>& quibs, const CVec2& point, float radius)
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
// Takes every quib.
class CEveryQuibTaken final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& /*quib*/) const override { return true; }
};

} // namespace QuibManagerTesting
