// The main thread's work for one frame of a busy match, as the in-game screen runs it: both sides
// of a two-side match on "park" at tier (c) of the side-step benchmark (80 towers and 2,000
// quibs on each side), stepped through the screen's fixed-step loop with the controllers' frame
// call and the fired powers' clean-up, the HUD absent. A frame of 1/60 s runs one step of each
// side; a catch-up frame (a tenth of a second or more) runs the loop's six.
//
// Build with -DKESH5_BENCH=ON in the optimised configuration, then:
//   build/optimised/bench/kesh5_bench --benchmark_filter=BM_MatchFrame
#include <benchmark/benchmark.h>

#include <string>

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
#include "bench/CountingAllocator.h"
#include "tests/Match/MatchHarness.h"

namespace
{
const char* const kFrameTowerTypes[] = {"RodoDiridi", "TackTower", "BombTower"};
constexpr int kFrameTowers = 80;
constexpr size_t kFrameQuibs = 2000;
constexpr int kFrameSettleFrames = 300;

// A two-side match whose sides hold tier (c)'s towers and keep tier (c)'s quibs.
class CBusyMatch
{
public:
    CBusyMatch() : m_Harness(MakeScript())
    {
        // Without the shipped content the sides have no profile: nothing to measure.
        for (int side = 0; side < 2; ++side)
        {
            if (m_Harness.GetSide(side).GetGameProfile() == nullptr)
                return;
        }
        m_bReady = true;
        for (int side = 0; side < 2; ++side)
        {
            CGameSystemPointers& bag = m_Harness.GetBag(side);
            // Lives enough for every quib that escapes while the benchmark runs.
            m_Harness.GetSide(side).GetGameProfile()->AddHealth(1000000000);
            for (int i = 0; i < kFrameTowers; ++i)
            {
                CBaseTower* tower = bag.m_pTowerFactory->Construct(std::string(kFrameTowerTypes[i % 3]) + ".tower");
                if (tower == nullptr)
                    continue;
                tower->SetGameSystemPointers(&bag);
                tower->SetXY(
                    CVec2(30.0f + static_cast<float>((i * 37) % 400), 30.0f + static_cast<float>((i * 53) % 320)));
                bag.m_pTowerManager->Add(tower);
            }
        }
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
                CQuib* quib = bag.m_pQuibFactory->Construct("Red.quib");
                if (quib == nullptr)
                    return;
                bag.m_pQuibManager->Add(std::unique_ptr<CQuib>(quib));
            }
        }
    }

    CMatchHarness& Harness() { return m_Harness; }
    bool IsReady() const { return m_bReady; }

private:
    CMatchHarness m_Harness;
    bool m_bReady = false;
};

void MatchFrame(benchmark::State& state, float frameSeconds)
{
    CBusyMatch match;
    if (!match.IsReady())
    {
        state.SkipWithError("the match's content did not load; KESH5_RESOURCES names the folder holding Assets/");
        return;
    }
    uint64_t allocations = 0;
    uint64_t steps = 0;
    uint64_t liveTasks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        match.TopUp();
        for (int side = 0; side < 2; ++side)
            liveTasks += match.Harness().GetBag(side).m_pWeaponTaskManager->GetObjects().size();
        const int32_t stepBefore = match.Harness().GetStep();
        const uint64_t before = CountedAllocations();
        state.ResumeTiming();
        match.Harness().RunFrame(frameSeconds);
        state.PauseTiming();
        allocations += CountedAllocations() - before;
        steps += static_cast<uint64_t>(match.Harness().GetStep() - stepBefore);
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["steps_per_frame"] = static_cast<double>(steps) / frames;
    state.counters["quibs_per_side"] = static_cast<double>(match.Harness().GetBag(0).m_pQuibManager->GetQuibs().size());
    state.counters["tasks_both_sides"] = static_cast<double>(liveTasks) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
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
} // namespace

BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameCatchUp)->Unit(benchmark::kMicrosecond);
