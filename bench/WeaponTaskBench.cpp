#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// A task that flies for a number of steps and then ends, like a short-lived projectile.
class CBenchTask : public CWeaponTask
{
public:
    CBenchTask() = default;
    CBenchTask(const CBenchTask& other) = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override
    {
        return CWeaponTaskPool::Make<CBenchTask>(pool, *this);
    }
    void FireAt(CQuib* /*target*/, CVec2 position, CVec2 direction) override
    {
        SetXY(position);
        m_Velocity = direction;
    }
    void Process(const SGameTime& time) override
    {
        MoveXY(m_Velocity * time.fDeltaTime);
        if (--m_StepsLeft <= 0)
            Terminate();
    }

    CVec2 m_Velocity;
    int m_StepsLeft = 1;
};

// One side's bag with what the task manager reads.
struct SBenchSide
{
    SBenchSide()
    {
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>());
        bag->m_pGameProfile = gameProfile.get();
        tasks = new CWeaponTaskManager();
        bag->Own(bag->m_OwnedWeaponTaskManager, std::unique_ptr<CWeaponTaskManager>(tasks));
        tasks->SetGameSystemPointers(bag.get());
        time.fDeltaTime = 1.0f / 60.0f;
    }

    void Fire(const CBenchTask& prototype, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            tWeaponTaskPtr task = prototype.CloneInto(&tasks->GetPool());
            task->FireAt(nullptr, CVec2(static_cast<float>(i), 0.0f), CVec2(100.0f, 50.0f));
            tasks->Add(std::move(task));
        }
    }

    IBasePointers base;
    std::unique_ptr<CGameProfile> gameProfile = std::make_unique<CGameProfile>();
    std::unique_ptr<CGameSystemPointers> bag;
    CWeaponTaskManager* tasks = nullptr; // owned by the bag
    SGameTime time;
};
} // namespace

// Tasks created from a prototype, stepped once, ended and deleted: the life of a one-step hit.
static void BM_WeaponTaskCreateStepEnd(benchmark::State& state)
{
    SBenchSide side;
    CBenchTask prototype;
    prototype.m_pGameSystemPointers = side.bag.get();
    prototype.m_StepsLeft = 1;
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        side.Fire(prototype, batch);
        side.tasks->Process(side.time); // each task steps and ends
        side.tasks->Process(side.time); // announced and deleted
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_WeaponTaskCreateStepEnd)->Arg(100)->Arg(1000);

// The step of a busy match: about 5,000 live tasks, a sixtieth of them ending and replaced each
// step (each lives 60 steps).
static void BM_WeaponTaskSteadyStep(benchmark::State& state)
{
    SBenchSide side;
    CBenchTask prototype;
    prototype.m_pGameSystemPointers = side.bag.get();
    prototype.m_StepsLeft = 60;
    const int live = static_cast<int>(state.range(0));
    const int perStep = live / 60;
    for (int i = 0; i < 60; ++i)
    {
        side.Fire(prototype, perStep);
        side.tasks->Process(side.time);
    }
    for (auto _ : state)
    {
        side.Fire(prototype, perStep);
        side.tasks->Process(side.time);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side.tasks->GetObjects().size()));
    state.counters["live"] = static_cast<double>(side.tasks->GetObjects().size());
}
BENCHMARK(BM_WeaponTaskSteadyStep)->Arg(5000);
