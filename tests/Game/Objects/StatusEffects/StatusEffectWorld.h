#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"

// An effect that records what its quib does with it, and runs what the test gives it in its step.
struct SProbeEffectLog
{
    int applied = 0;
    int removed = 0;
    int deleted = 0;
    std::vector<uint64_t> processed;
    std::vector<uint64_t> drawn;
};

class CProbeStatusEffect : public CStatusEffect
{
public:
    CProbeStatusEffect(uint64_t type, int depth, SProbeEffectLog& log, float speedFactor = 1.0f)
        : CStatusEffect(depth, CQuibTargetingFilter()), m_Type(type), m_SpeedFactor(speedFactor), m_Log(log)
    {
    }
    ~CProbeStatusEffect() override { ++m_Log.deleted; }
    CStatusEffect* GetCopy() override { return new CProbeStatusEffect(m_Type, m_Depth, m_Log, m_SpeedFactor); }
    uint64_t GetType() override { return m_Type; }
    void Apply() override { ++m_Log.applied; }
    void Remove() override { ++m_Log.removed; }
    void Process(const SGameTime& /*time*/) override
    {
        m_Log.processed.push_back(m_Type);
        if (m_OnStep)
            m_OnStep(*this);
    }
    void Draw() override { m_Log.drawn.push_back(m_Type); }
    float CalculateQuibSpeed(float speed) override { return speed * m_SpeedFactor; }

    uint64_t m_Type;
    float m_SpeedFactor;
    SProbeEffectLog& m_Log;
    std::function<void(CProbeStatusEffect&)> m_OnStep;
};

// One side for effects: an event manager, a straight path of length 1000 along y = 200 from
// x = 0, a tower at (500, 100), and quibs made to order on the path (base speed 60 map units a
// second). Steps are 1/60 s.
class CStatusEffectWorld
{
public:
    static constexpr float kStep = 1.0f / 60.0f;

    CStatusEffectWorld()
    {
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>());
        SGraphNode node;
        node.Points = {CVec2(0.0f, 200.0f), CVec2(1000.0f, 200.0f)};
        graph.AddNode(node);
        path.Setup({0});
        tower.SetGameSystemPointers(bag.get());
        tower.SetXY(CVec2(500.0f, 100.0f));
        time.fDeltaTime = kStep;
    }

    // A quib of a type on the path at a distance, owned by the world.
    CQuib* Quib(uint32_t type = QT_Red, float distance = 0.0f, float health = 1.0f)
    {
        SQuibInfo& info = infos.emplace_back();
        info.type = type;
        info.RBE = 1;
        info.initialHealth = health;
        info.baseSpeed = 60.0f;
        info.speedMultiplier = 1.0f;
        auto quib = std::make_unique<CQuib>();
        quib->m_pInfo = &info;
        quib->m_Health = health;
        quib->m_MaxHealth = health;
        quib->m_pPath = &path;
        quib->m_Distance = distance;
        quib->UpdateMotion(0.0f, 0.0f);
        quibs.push_back(std::move(quib));
        return quibs.back().get();
    }
    // Steps a quib n times.
    void Step(CQuib* quib, int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            quib->Process(time);
    }

    // The tower outlives the quibs, whose effects hold references on it.
    CBaseTower tower;
    IBasePointers base;
    std::unique_ptr<CGameSystemPointers> bag;
    CSparseGraph graph;
    CPath path{graph};
    std::deque<SQuibInfo> infos;
    std::vector<std::unique_ptr<CQuib>> quibs;
    SGameTime time;
};

// The tower seed whose next draw is exactly the wanted multiple of 2^-31: the draw is
// (seed × 48271 mod 2147483647) × 2^-31, so the seed is the wanted state × 48271^-1.
inline uint32_t SeedForNextDraw(uint32_t wantedState)
{
    constexpr uint64_t kModulus = 2147483647u;
    uint64_t inverse = 1;
    uint64_t base = 48271u;
    for (uint64_t exponent = kModulus - 2; exponent != 0; exponent >>= 1)
    {
        if ((exponent & 1u) != 0)
            inverse = inverse * base % kModulus;
        base = base * base % kModulus;
    }
    return static_cast<uint32_t>(wantedState * inverse % kModulus);
}
