// One side's fixed step on the shipped map "park" with real towers firing real weapons, by tier:
//   (a) 10 towers / 100 quibs, (b) 40 / 500, (c) 80 / 2,000, (d) spotting stress: tier (c) where
//   every weapon may also search from every other tower when it has no target of its own; tier (c)
//   again with every tower upgraded to the top of one path and two tiers of the other, so that the
//   weapons the upper tiers add (fire patterns, areas, homing, timers, spreads, chains, rays, burns,
//   shredding) fire too; and the late game, tier (c) as the budget means it: the upgraded towers
//   lining the path under rate and range buffs, among quibs that take several hits, with about
//   5,000 live tasks, over 500 to 8,000 quibs for the growth of the step in quibs. The late game as a
//   match has it spawns its replacement quibs inside the timed step, as the waves do: alone, with
//   several quib types and every fifth quib sent, and at the shipped rates and ranges.
// The towers are the shipped RodoDiridi, TackTower and BombTower in turn, spread over the map; their
// projectiles and damage tasks live in the side's task manager, at the shipped weapons' rates. Red quibs are first
// spread evenly along the path, then the side is topped up at the path's start to its count before each step (outside
// the timing), so pops and escapes keep it full. Reported per step: time, live tasks, quibs and their status effects,
// heap allocations inside the step, events sent to the opponent, and the process's peak memory (run one tier per
// process to read it per tier). BM_NoAllocationsOverALongRun runs every tier for a minute of the game's time and fails
// when a step of the second half allocated.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "bench/AllocationTally.h"
#include "bench/BenchContent.h"
#include "bench/BenchTowers.h"
#include "bench/CountingAllocator.h"
#include "bench/InstructionCount.h"
#include "bench/SentEventCounter.h"
#include "tests/Match/MatchHarness.h"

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

// How a benchmark side is built.
struct SBenchSetup
{
    int towers = 0;
    bool spotting = false; // every weapon may also search from every other tower
    bool upgraded = false; // top of one path and two tiers of the other
    // Towers stand beside the path, spread evenly along it, instead of over the whole map.
    bool alongPath = false;
    // Cooldowns are divided by this and ranges multiplied by it, as the rate and range buffs of a
    // late game do; 1 keeps the shipped values.
    float boost = 1.0f;
    // The health every quib enters with; 0 keeps the definition's. A late game's quibs take many
    // hits, so they stay spread along the path under the towers' fire instead of dying at its start.
    float quibHealth = 0.0f;
    // The types of the quibs made, in turn, and every how many a quib is sent (0: none).
    std::vector<const char*> quibTypes{"Red"};
    int sentEvery = 0;
    // The replacement quibs are made inside the timed step, as a match spawns them.
    bool spawnsInStep = false;
};

// A side of a one-side match on park with the setup's towers.
struct SBenchSide
{
    explicit SBenchSide(const SBenchSetup& setup)
        : harness(MakeScript()), quibHealth(setup.quibHealth), quibTypes(setup.quibTypes), sentEvery(setup.sentEvery)
    {
        // A side that refused to start (no Assets found, a map that did not load) has nothing to
        // step: the benchmark reports why and skips.
        if (!harness.IsReady() || harness.GetSide(0).GetGameProfile() == nullptr)
        {
            error = "the side refused to start: " +
                    (harness.IsReady() ? std::string("it has no profile") : harness.GetError());
            return;
        }
        CGameSystemPointers& bag = harness.GetBag(0);
        quibs = bag.m_pQuibManager;
        tasks = bag.m_pWeaponTaskManager;
        factory = bag.m_pQuibFactory;
        BenchContent::LoadQuibDefinitions(bag);
        // Sent quibs take the natural path where the map names no send path.
        if (quibs->m_pSendPath == nullptr)
            quibs->m_pSendPath = quibs->m_pNaturalPath;
        // Lives enough for every quib that escapes while the benchmark runs.
        harness.GetSide(0).GetGameProfile()->AddHealth(1000000000);
        const CPath* path = FindPath(bag);
        for (int i = 0; i < setup.towers; ++i)
        {
            CBaseTower* tower = bag.m_pTowerFactory->Construct(std::string(kTowerTypes[i % 3]) + ".tower");
            if (tower == nullptr)
                continue;
            tower->SetGameSystemPointers(&bag);
            tower->SetXY(BenchTowers::Place(i, setup.towers, setup.alongPath, path));
            bag.m_pTowerManager->Add(tower);
            BenchTowers::UpgradeAndBuff(bag, tower, i, setup.upgraded, setup.spotting, setup.boost);
        }
    }

    SBenchSide(const SBenchSide&) = delete;
    SBenchSide& operator=(const SBenchSide&) = delete;

    static SMatchScript MakeScript()
    {
        SMatchScript script;
        script.rounds = 1;
        return script;
    }

    static const CPath* FindPath(CGameSystemPointers& bag)
    {
        if (bag.m_pPathManager != nullptr && bag.m_pPathManager->GetCurrentSpawnPath() != nullptr)
            return bag.m_pPathManager->GetCurrentSpawnPath();
        return bag.m_pQuibManager->m_pNaturalPath;
    }

    // Makes the next quib of the setup's types and adds it, sent when its turn is; null when none
    // could be built.
    CQuib* AddQuib()
    {
        const char* type = quibTypes[made % quibTypes.size()];
        CQuib* quib = factory->Construct(std::string(type) + ".quib");
        if (quib == nullptr)
            return nullptr;
        if (quibHealth > 0.0f)
        {
            quib->m_Health = quibHealth;
            quib->m_MaxHealth = quibHealth;
        }
        const bool sent = sentEvery > 0 && made % static_cast<size_t>(sentEvery) == 0;
        ++made;
        quibs->Add(std::unique_ptr<CQuib>(quib), sent, false);
        return quib;
    }

    // Keeps the side at its number of quibs, new ones entering at the path's start.
    void TopUp(size_t count)
    {
        while (quibs->GetQuibs().size() < count)
        {
            if (AddQuib() == nullptr)
                return;
        }
    }

    // The spread of quibs along the path that a steady stream gives: each quib enters at the start
    // and is moved on at once to its place, evenly spaced over the path; then the towers' fire
    // meets it long enough for the tasks to reach their steady number.
    void Spread(size_t count)
    {
        for (size_t i = quibs->GetQuibs().size(); i < count; ++i)
        {
            CQuib* quib = AddQuib();
            if (quib == nullptr)
                break;
            if (quib->m_pPath != nullptr)
            {
                const float fraction = static_cast<float>(i) / static_cast<float>(count);
                quib->PlaceLike(*quib, quib->m_pPath->GetPathLength() * fraction);
            }
        }
        SGameTime time;
        time.fDeltaTime = CMatchHarness::kStep;
        for (int i = 0; i < kSettleSteps; ++i)
        {
            TopUp(count);
            harness.GetSide(0).Process(time);
        }
    }

    static constexpr int kSettleSteps = 300;

    CMatchHarness harness;
    CSentEventCounter sentEvents; // after the harness: it replaces the harness's record
    CQuibManager* quibs = nullptr;
    CWeaponTaskManager* tasks = nullptr;
    CQuibFactory* factory = nullptr;
    float quibHealth = 0.0f;
    std::vector<const char*> quibTypes;
    int sentEvery = 0;
    size_t made = 0;   // quibs made, for the turn of types and sends
    std::string error; // why the side cannot be stepped; empty when it can
};

// False, with the benchmark skipped and the reason given, when the side cannot be stepped.
bool CanStep(benchmark::State& state, const SBenchSide& side)
{
    if (side.error.empty())
        return true;
    std::fprintf(stderr, "%s\n", side.error.c_str());
    state.SkipWithError(side.error.c_str());
    CLogging::DestroySingleton();
    return false;
}

void SideStep(benchmark::State& state, SBenchSetup setup, size_t count)
{
    SBenchSide side(setup);
    if (!CanStep(state, side))
        return;
    side.Spread(count);
    CGame& game = side.harness.GetSide(0);
    SGameTime time;
    time.fDeltaTime = CMatchHarness::kStep;
    uint64_t allocations = 0;
    uint64_t liveTasks = 0;
    uint64_t liveQuibs = 0;
    uint64_t liveEffects = 0;
    uint64_t spawned = 0;
    const uint64_t sentBefore = side.sentEvents.GetCount();
    // KESH5_BENCH_ALLOC_SITES=N prints the N call stacks that allocated most inside the steps.
    const char* sites = std::getenv("KESH5_BENCH_ALLOC_SITES");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!setup.spawnsInStep)
            side.TopUp(count);
        liveTasks += side.tasks->GetObjects().size();
        const size_t madeBefore = side.made;
        const uint64_t before = CountedAllocations();
        if (sites != nullptr)
            StartRecordingAllocationSites();
        state.ResumeTiming();
        {
            CCollectedSection collected;
            if (setup.spawnsInStep)
                side.TopUp(count);
            game.Process(time);
        }
        allocations += CountedAllocations() - before;
        if (sites != nullptr)
            StopRecordingAllocationSites();
        state.PauseTiming();
        spawned += side.made - madeBefore;
        liveQuibs += side.quibs->GetQuibs().size();
        for (const auto& quib : side.quibs->GetQuibs())
            liveEffects += quib->GetStatusEffects().size();
        // The frame's share: what the step held for it goes out between steps, as in the game.
        game.SendHeldAnalytics();
        state.ResumeTiming();
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["towers"] = static_cast<double>(side.harness.GetBag(0).m_pTowerManager->GetTowers().size());
    state.counters["quibs"] = static_cast<double>(liveQuibs) / steps; // left after the step
    state.counters["tasks"] = static_cast<double>(liveTasks) / steps;
    state.counters["effects"] = static_cast<double>(liveEffects) / steps; // status effects on the quibs
    state.counters["steps"] = steps;
    state.counters["spawned_per_step"] = static_cast<double>(spawned) / steps;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["sent_per_step"] = static_cast<double>(side.sentEvents.GetCount() - sentBefore) / steps;
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
    if (sites != nullptr)
        PrintAllocationSites(std::atoi(sites));
    CLogging::DestroySingleton();
}

// Tiers (a) to (c): towers over the whole map at their shipped values.
void BM_SideStep(benchmark::State& state)
{
    SideStep(state, {.towers = static_cast<int>(state.range(0))}, static_cast<size_t>(state.range(1)));
}

// Tier (d).
void BM_SideStepSpotting(benchmark::State& state)
{
    SideStep(state, {.towers = static_cast<int>(state.range(0)), .spotting = true},
             static_cast<size_t>(state.range(1)));
}

void BM_SideStepUpgraded(benchmark::State& state)
{
    SideStep(state, {.towers = static_cast<int>(state.range(0)), .upgraded = true},
             static_cast<size_t>(state.range(1)));
}

// Tier (c) as a late game has it: 80 upgraded towers lining the path under rate and range buffs,
// whose projectiles, effects, areas and chains keep about 5,000 tasks alive, at the quib count
// given (2,000 for the tier; the other counts give the growth in quibs).
constexpr float kLateGameBoost = 15.0f;
constexpr float kLateGameQuibHealth = 24.0f;
SBenchSetup LateGameSetup(bool spawnsInStep)
{
    return {.towers = 80,
            .upgraded = true,
            .alongPath = true,
            .boost = kLateGameBoost,
            .quibHealth = kLateGameQuibHealth,
            .spawnsInStep = spawnsInStep};
}
void BM_SideStepLateGame(benchmark::State& state)
{
    SideStep(state, LateGameSetup(false), static_cast<size_t>(state.range(0)));
}
// The late game as a match plays it: the quibs that replace the popped and escaped ones are made
// inside the timed step; alone, among several quib types with every fifth quib sent, and with the
// towers at their shipped rates and ranges (where far fewer tasks live).
const std::vector<const char*> kLateGameQuibTypes = {"Red",   "Blue", "Green", "Yellow",  "Pink",   "Black",
                                                     "White", "Lead", "Zebra", "Rainbow", "Ceramic"};
SBenchSetup LateGameMixedSetup()
{
    SBenchSetup setup = LateGameSetup(true);
    setup.quibTypes = kLateGameQuibTypes;
    setup.sentEvery = 5;
    return setup;
}
SBenchSetup LateGameShippedSetup()
{
    SBenchSetup setup = LateGameSetup(true);
    setup.boost = 1.0f;
    return setup;
}
void BM_SideStepLateGameSpawning(benchmark::State& state)
{
    SideStep(state, LateGameSetup(true), static_cast<size_t>(state.range(0)));
}
void BM_SideStepLateGameMixed(benchmark::State& state)
{
    SideStep(state, LateGameMixedSetup(), static_cast<size_t>(state.range(0)));
}
void BM_SideStepLateGameShipped(benchmark::State& state)
{
    SideStep(state, LateGameShippedSetup(), static_cast<size_t>(state.range(0)));
}

// Whether a long run of each tier's steps allocates. After the settling, half a minute more of the
// game's time lets every list reach the room its highs need; the steps after it are counted, the
// tiers' replacement quibs made where the tier makes them, the frame's analytics sent between
// steps. Reported per tier; a tier whose steps allocated fails the benchmark, named with its count.
constexpr int kLongRunWarmUpSteps = 1800;
constexpr int kLongRunSteps = 1800;
struct SLongRunTier
{
    const char* name;
    SBenchSetup setup;
    size_t quibs;
};
void BM_NoAllocationsOverALongRun(benchmark::State& state)
{
    const SLongRunTier tiers[] = {
        {"SideStep/10/100", {.towers = 10}, 100},
        {"SideStep/40/500", {.towers = 40}, 500},
        {"SideStep/80/2000", {.towers = 80}, 2000},
        {"SideStepSpotting/80/2000", {.towers = 80, .spotting = true}, 2000},
        {"SideStepUpgraded/80/2000", {.towers = 80, .upgraded = true}, 2000},
        {"SideStepLateGame/500", LateGameSetup(false), 500},
        {"SideStepLateGame/2000", LateGameSetup(false), 2000},
        {"SideStepLateGame/8000", LateGameSetup(false), 8000},
        {"SideStepLateGameSpawning/2000", LateGameSetup(true), 2000},
        {"SideStepLateGameMixed/2000", LateGameMixedSetup(), 2000},
        {"SideStepLateGameShipped/2000", LateGameShippedSetup(), 2000},
    };
    CAllocationTally tally;
    for (auto _ : state)
    {
        for (const SLongRunTier& tier : tiers)
        {
            SBenchSide side(tier.setup);
            if (!CanStep(state, side))
                return;
            side.Spread(tier.quibs);
            CGame& game = side.harness.GetSide(0);
            SGameTime time;
            time.fDeltaTime = CMatchHarness::kStep;
            uint64_t allocations = 0;
            for (int step = 0; step < kLongRunWarmUpSteps + kLongRunSteps; ++step)
            {
                if (!tier.setup.spawnsInStep)
                    side.TopUp(tier.quibs);
                const uint64_t before = CountedAllocations();
                if (tier.setup.spawnsInStep)
                    side.TopUp(tier.quibs);
                game.Process(time);
                if (step >= kLongRunWarmUpSteps)
                    allocations += CountedAllocations() - before;
                game.SendHeldAnalytics();
            }
            tally.Note(state, tier.name, allocations);
            CLogging::DestroySingleton();
        }
    }
    tally.Judge(state, "steps");
}

// Whether the late game's task count is a level or a leak: after the late game has run, the
// towers stop and the quibs go, and the side steps on until every task that can end has ended.
// Reported: tasks before the stop and those still alive 20 seconds after it, with their kinds on
// the standard error.
constexpr int kDrainRunSteps = 1200;
constexpr int kDrainSteps = 1200;
void BM_LateGameDrain(benchmark::State& state)
{
    SBenchSide side({.towers = 80,
                     .upgraded = true,
                     .alongPath = true,
                     .boost = kLateGameBoost,
                     .quibHealth = kLateGameQuibHealth});
    if (!CanStep(state, side))
        return;
    side.Spread(2000);
    CGame& game = side.harness.GetSide(0);
    SGameTime time;
    time.fDeltaTime = CMatchHarness::kStep;
    double running = 0.0;
    double left = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kDrainRunSteps; ++i)
        {
            side.TopUp(2000);
            game.Process(time);
        }
        running = static_cast<double>(side.tasks->GetObjects().size());
        for (CBaseTower* tower : side.harness.GetBag(0).m_pTowerManager->GetTowers())
            tower->m_bIsEnabled = false;
        side.quibs->SafeClear();
        for (int i = 0; i < kDrainSteps; ++i)
            game.Process(time);
        left = static_cast<double>(side.tasks->GetObjects().size());
    }
    std::map<std::string, int> kinds;
    for (const auto& task : side.tasks->GetObjects())
        ++kinds[typeid(*task).name()];
    for (const auto& [kind, count] : kinds)
        std::fprintf(stderr, "left after the drain: %d %s\n", count, kind.c_str());
    state.counters["tasks_running"] = running;
    state.counters["tasks_left"] = left;
    CLogging::DestroySingleton();
}
} // namespace

BENCHMARK(BM_SideStep)
    ->Args({10, 100})
    ->Args({40, 500})
    ->Args({80, 2000})
    ->Apply(IterationsFromEnvironment)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepSpotting)->Args({80, 2000})->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepUpgraded)->Args({80, 2000})->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepLateGame)
    ->Arg(2000)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Apply(IterationsFromEnvironment)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepLateGameSpawning)->Arg(2000)->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepLateGameMixed)->Arg(2000)->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepLateGameShipped)->Arg(2000)->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LateGameDrain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoAllocationsOverALongRun)->Iterations(1)->Unit(benchmark::kSecond);
