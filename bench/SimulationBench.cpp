// One side's fixed step on the shipped map "park" with real towers firing real weapons, by tier:
//   (a) 10 towers / 100 quibs, (b) 40 / 500, (c) 80 / 2,000, (d) spotting stress: tier (c) where
//   every weapon may also search from every other tower when it has no target of its own; and
//   tier (c) again with every tower upgraded to the top of one path and two tiers of the other, so
//   that the weapons the upper tiers add (fire patterns, areas, homing, timers, spreads, chains,
//   rays, burns, shredding) fire too.
// The towers are the shipped RodoDiridi, TackTower and BombTower in turn, spread over the map; their
// projectiles and damage tasks live in the side's task manager, at the shipped weapons' rates. Red quibs enter at the
// path's start and the side is topped up to its count before each step (outside the timing), so pops and escapes keep
// it full. Reported per step: time, live tasks, heap allocations inside the step, and the process's peak memory (run
// one tier per process to read it per tier).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Match/MatchHarness.h"

// Every heap allocation of the process is counted, so a step can be checked for allocating.
namespace
{
std::atomic<uint64_t> s_Allocations{0};

void* CountedAllocation(std::size_t size)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* memory = CountedAllocation(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* memory = CountedAllocation(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* memory = CountedAlignedAllocation(size, alignment))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    if (void* memory = CountedAlignedAllocation(size, alignment))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

namespace
{
// The process's peak resident memory in KiB, from the kernel's accounting.
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

const char* const kTowerTypes[] = {"RodoDiridi", "TackTower", "BombTower"};
constexpr int kTopTier = 4;
constexpr int kCrossPathTier = 2;

// A side of a one-side match on park with the tier's towers spread over the map.
struct SBenchSide
{
    SBenchSide(int towers, bool spotting, bool upgraded) : harness(MakeScript())
    {
        CGameSystemPointers& bag = harness.GetBag(0);
        quibs = bag.m_pQuibManager;
        tasks = bag.m_pWeaponTaskManager;
        factory = bag.m_pQuibFactory;
        // Lives enough for every quib that escapes while the benchmark runs.
        harness.GetSide(0).GetGameProfile()->AddHealth(1000000000);
        for (int i = 0; i < towers; ++i)
        {
            CBaseTower* tower = bag.m_pTowerFactory->Construct(std::string(kTowerTypes[i % 3]) + ".tower");
            if (tower == nullptr)
                continue;
            tower->SetGameSystemPointers(&bag);
            tower->SetXY(30.0f + static_cast<float>((i * 37) % 400), 30.0f + static_cast<float>((i * 53) % 320));
            for (const auto& slot : tower->m_WeaponSlots)
            {
                CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
                if (weapon == nullptr)
                    continue;
                weapon->m_bCanSpotFromOtherTowers = spotting;
            }
            bag.m_pTowerManager->Add(tower);
            // Every other trio of towers takes the other path to the top; the second path stops
            // at the usual cross-path limit.
            const unsigned int topPath = static_cast<unsigned int>(i / 3) % 2;
            for (unsigned int path = 0; upgraded && path < 2; ++path)
            {
                const int tiers = path == topPath ? kTopTier : kCrossPathTier;
                for (int tier = 0; tier < tiers; ++tier)
                    bag.m_pTowerManager->UpgradeTower(tower, path, false, false, false);
            }
        }
    }

    static SMatchScript MakeScript()
    {
        SMatchScript script;
        script.rounds = 1;
        return script;
    }

    // Keeps the side at its number of quibs, new ones entering at the path's start.
    void TopUp(size_t count)
    {
        while (quibs->GetQuibs().size() < count)
        {
            CQuib* quib = factory->Construct("Red.quib");
            if (quib == nullptr)
                return;
            quibs->Add(quib);
        }
    }

    // The spread of quibs along the path that a steady stream gives, and the towers' fire that
    // meets it.
    void Spread(size_t count)
    {
        SGameTime time;
        time.fDeltaTime = CMatchHarness::kStep;
        for (size_t i = 0; i < count; ++i)
        {
            TopUp(i + 1);
            harness.GetSide(0).Process(time);
        }
    }

    CMatchHarness harness;
    CQuibManager* quibs = nullptr;
    CWeaponTaskManager* tasks = nullptr;
    CQuibFactory* factory = nullptr;
};

void SideStep(benchmark::State& state, bool spotting, bool upgraded = false)
{
    const int towers = static_cast<int>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    SBenchSide side(towers, spotting, upgraded);
    side.Spread(count);
    CGame& game = side.harness.GetSide(0);
    SGameTime time;
    time.fDeltaTime = CMatchHarness::kStep;
    uint64_t allocations = 0;
    uint64_t liveTasks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        side.TopUp(count);
        liveTasks += side.tasks->GetObjects().size();
        const uint64_t before = s_Allocations.load(std::memory_order_relaxed);
        state.ResumeTiming();
        game.Process(time);
        allocations += s_Allocations.load(std::memory_order_relaxed) - before;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["towers"] = static_cast<double>(side.harness.GetBag(0).m_pTowerManager->GetTowers().size());
    state.counters["quibs"] = static_cast<double>(side.quibs->GetQuibs().size());
    state.counters["tasks"] = static_cast<double>(liveTasks) / steps;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
    CLogging::DestroySingleton();
}

void BM_SideStep(benchmark::State& state)
{
    SideStep(state, false);
}

void BM_SideStepSpotting(benchmark::State& state)
{
    SideStep(state, true);
}

void BM_SideStepUpgraded(benchmark::State& state)
{
    SideStep(state, false, true);
}
} // namespace

BENCHMARK(BM_SideStep)->Args({10, 100})->Args({40, 500})->Args({80, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepSpotting)->Args({80, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepUpgraded)->Args({80, 2000})->Unit(benchmark::kMicrosecond);
