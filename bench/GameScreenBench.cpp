// The main thread's work for one frame of a busy match, as the in-game screen runs it: both sides
// of a two-side match on "park" at tier (c) of the side-step benchmark (80 towers and 2,000
// quibs on each side), stepped through the screen's fixed-step loop with the controllers' frame
// call and the fired powers' clean-up, the HUD absent. A frame of 1/60 s runs one step of each
// side; a catch-up frame (a tenth of a second or more) runs the loop's six. The late-game frames
// hold the side-step benchmark's late game on both sides instead (80 upgraded towers lining the
// path under rate and range buffs, 2,000 quibs that take several hits), whose replacement quibs
// are made inside each step, as a match's waves make them. BM_MatchFrameNoAllocationsOverALongRun
// runs each kind of frame for a minute of the game's time and fails when a frame of the second
// half allocated.
//
// Build with -DKESH5_BENCH=ON in the optimised configuration, then:
//   build/optimised/bench/kesh5_bench --benchmark_filter=BM_MatchFrame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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
#include "bench/AllocationTally.h"
#include "bench/BenchContent.h"
#include "bench/BenchTowers.h"
#include "bench/CountingAllocator.h"
#include "bench/InstructionCount.h"
#include "bench/SentEventCounter.h"
#include "tests/Match/MatchHarness.h"

namespace
{
const char* const kFrameTowerTypes[] = {"RodoDiridi", "TackTower", "BombTower"};
constexpr int kFrameTowers = 80;
constexpr size_t kFrameQuibs = 2000;
constexpr int kFrameSettleFrames = 300;
// The steps a side of a catch-up frame: the fixed-step loop's most a frame.
constexpr int kCatchUpSteps = 6;
// The late game's buffs and quib health, as the side-step benchmark's.
constexpr float kLateGameBoost = 15.0f;
constexpr float kLateGameQuibHealth = 24.0f;

// A two-side match whose sides hold tier (c)'s towers and keep tier (c)'s quibs; or, late, the
// late game's towers and quibs, topped up inside each step.
class CBusyMatch
{
public:
    explicit CBusyMatch(bool lateGame = false) : m_Harness(MakeScript()), m_bLateGame(lateGame)
    {
        // Without the shipped content the sides have no profile: nothing to measure.
        for (int side = 0; side < 2; ++side)
        {
            if (m_Harness.GetSide(side).GetGameProfile() == nullptr)
                return;
        }
        m_bReady = true;
        // The factories are shared by both sides.
        BenchContent::LoadQuibDefinitions(m_Harness.GetBag(0));
        for (int side = 0; side < 2; ++side)
        {
            CGameSystemPointers& bag = m_Harness.GetBag(side);
            // Lives enough for every quib that escapes while the benchmark runs.
            m_Harness.GetSide(side).GetGameProfile()->AddHealth(1000000000);
            const CPath* path = bag.m_pPathManager != nullptr && bag.m_pPathManager->GetCurrentSpawnPath() != nullptr
                                    ? bag.m_pPathManager->GetCurrentSpawnPath()
                                    : bag.m_pQuibManager->m_pNaturalPath;
            for (int i = 0; i < kFrameTowers; ++i)
            {
                CBaseTower* tower = bag.m_pTowerFactory->Construct(std::string(kFrameTowerTypes[i % 3]) + ".tower");
                if (tower == nullptr)
                    continue;
                tower->SetGameSystemPointers(&bag);
                tower->SetXY(BenchTowers::Place(i, kFrameTowers, lateGame, path));
                bag.m_pTowerManager->Add(tower);
                if (lateGame)
                    BenchTowers::UpgradeAndBuff(bag, tower, i, true, false, kLateGameBoost);
            }
            if (lateGame)
                Spread(bag);
        }
        // The late game's replacements are made in every step, before the sides step.
        if (lateGame)
            m_Harness.SetStepHooks([this] { TopUp(); }, nullptr);
        // The stream of quibs and the towers' fire at it settle before measuring.
        for (int frame = 0; frame < kFrameSettleFrames; ++frame)
        {
            TopUp();
            m_Harness.RunFrame(CMatchHarness::kStep);
        }
    }

    static SMatchScript MakeScript()
    {
        SMatchScript script;
        script.sides = 2;
        script.rounds = 1000000; // the match never runs out of rounds while measured
        script.maxSteps = 1 << 30;
        return script;
    }

    // Keeps both sides at tier (c)'s number of quibs.
    void TopUp()
    {
        for (int side = 0; side < 2; ++side)
        {
            CGameSystemPointers& bag = m_Harness.GetBag(side);
            while (bag.m_pQuibManager->GetQuibs().size() < kFrameQuibs)
            {
                if (AddQuib(bag) == nullptr)
                    return;
            }
        }
    }

    CMatchHarness& Harness() { return m_Harness; }
    bool IsReady() const { return m_bReady; }
    bool IsLateGame() const { return m_bLateGame; }

private:
    CQuib* AddQuib(CGameSystemPointers& bag)
    {
        CQuib* quib = bag.m_pQuibFactory->Construct("Red.quib");
        if (quib == nullptr)
            return nullptr;
        if (m_bLateGame)
        {
            quib->m_Health = kLateGameQuibHealth;
            quib->m_MaxHealth = kLateGameQuibHealth;
        }
        bag.m_pQuibManager->Add(std::unique_ptr<CQuib>(quib));
        return quib;
    }

    // The late game's quibs spread evenly along the path, as a steady stream leaves them.
    void Spread(CGameSystemPointers& bag)
    {
        for (size_t i = bag.m_pQuibManager->GetQuibs().size(); i < kFrameQuibs; ++i)
        {
            CQuib* quib = AddQuib(bag);
            if (quib == nullptr)
                return;
            if (quib->m_pPath != nullptr)
                quib->PlaceLike(*quib, quib->m_pPath->GetPathLength() * static_cast<float>(i) /
                                           static_cast<float>(kFrameQuibs));
        }
    }

    CMatchHarness m_Harness;
    CSentEventCounter m_SentEvents; // after the harness: it replaces the harness's record
    bool m_bReady = false;
    bool m_bLateGame = false;
};

void MatchFrame(benchmark::State& state, float frameSeconds, bool lateGame = false)
{
    CBusyMatch match(lateGame);
    if (!match.IsReady())
    {
        state.SkipWithError("the match's content did not load; KESH5_RESOURCES names the folder holding Assets/");
        return;
    }
    uint64_t allocations = 0;
    uint64_t steps = 0;
    uint64_t liveTasks = 0;
    // KESH5_BENCH_ALLOC_SITES=N prints the N call stacks that allocated most inside the frames.
    const char* sites = std::getenv("KESH5_BENCH_ALLOC_SITES");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!match.IsLateGame())
            match.TopUp();
        for (int side = 0; side < 2; ++side)
            liveTasks += match.Harness().GetBag(side).m_pWeaponTaskManager->GetObjects().size();
        const int32_t stepBefore = match.Harness().GetStep();
        const uint64_t before = CountedAllocations();
        if (sites != nullptr)
            StartRecordingAllocationSites();
        state.ResumeTiming();
        {
            CCollectedSection collected;
            match.Harness().RunFrame(frameSeconds);
        }
        state.PauseTiming();
        allocations += CountedAllocations() - before;
        if (sites != nullptr)
            StopRecordingAllocationSites();
        steps += static_cast<uint64_t>(match.Harness().GetStep() - stepBefore);
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    state.counters["steps_per_frame"] = static_cast<double>(steps) / frames;
    state.counters["quibs_per_side"] = static_cast<double>(match.Harness().GetBag(0).m_pQuibManager->GetQuibs().size());
    state.counters["tasks_both_sides"] = static_cast<double>(liveTasks) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    if (sites != nullptr)
        PrintAllocationSites(std::atoi(sites));
    state.counters["allocs_per_step"] = steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
    CLogging::DestroySingleton();
}

// A frame at the display's rate: one step of each side.
void BM_MatchFrame(benchmark::State& state)
{
    MatchFrame(state, CMatchHarness::kStep);
}

// A catch-up frame: the loop's six steps of each side.
void BM_MatchFrameCatchUp(benchmark::State& state)
{
    MatchFrame(state, 0.1f);
}

// The late game: a frame at the display's rate, and a catch-up frame of six steps a side.
void BM_MatchFrameLateGame(benchmark::State& state)
{
    MatchFrame(state, CMatchHarness::kStep, true);
}
void BM_MatchFrameLateGameCatchUp(benchmark::State& state)
{
    MatchFrame(state, 0.1f, true);
}

// Whether a long run of each kind of frame allocates: after the settling, half a minute more of the
// game's time lets every list reach the room its highs need; the frames of the half minute after it
// are counted. Reported per kind; a kind whose frames allocated fails the benchmark, named with its
// count.
constexpr float kLongRunWarmUpSeconds = 30.0f;
constexpr float kLongRunSeconds = 30.0f;
void BM_MatchFrameNoAllocationsOverALongRun(benchmark::State& state)
{
    const struct
    {
        const char* name;
        float frameSeconds;
        bool lateGame;
    } kinds[] = {{"MatchFrame", CMatchHarness::kStep, false},
                 {"MatchFrameCatchUp", 0.1f, false},
                 {"MatchFrameLateGame", CMatchHarness::kStep, true},
                 {"MatchFrameLateGameCatchUp", 0.1f, true}};
    CAllocationTally tally;
    for (auto _ : state)
    {
        for (const auto& kind : kinds)
        {
            CBusyMatch match(kind.lateGame);
            if (!match.IsReady())
            {
                state.SkipWithError(
                    "the match's content did not load; KESH5_RESOURCES names the folder holding Assets/");
                return;
            }
            const auto warmUpFrames = static_cast<int>(kLongRunWarmUpSeconds / kind.frameSeconds);
            const auto countedFrames = static_cast<int>(kLongRunSeconds / kind.frameSeconds);
            uint64_t allocations = 0;
            for (int frame = 0; frame < warmUpFrames + countedFrames; ++frame)
            {
                if (!match.IsLateGame())
                    match.TopUp();
                const uint64_t before = CountedAllocations();
                match.Harness().RunFrame(kind.frameSeconds);
                if (frame >= warmUpFrames)
                    allocations += CountedAllocations() - before;
            }
            tally.Note(state, kind.name, allocations);
            CLogging::DestroySingleton();
        }
    }
    tally.Judge(state, "frames");
}
} // namespace

BENCHMARK(BM_MatchFrame)->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameCatchUp)->Apply(StepsFromEnvironment<kCatchUpSteps>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameLateGame)->Apply(IterationsFromEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameLateGameCatchUp)->Apply(StepsFromEnvironment<kCatchUpSteps>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameNoAllocationsOverALongRun)->Iterations(1)->Unit(benchmark::kSecond);
