// One side's fixed step on the shipped map "park", by tier of towers and quibs:
//   (a) 10 towers / 100 quibs, (b) 40 / 500, (c) 80 / 2,000, (d) spotting stress: 80 towers each
//   listing every quib within a wide radius. Towers look for targets the way their weapons will
//   (a first-quib query each per step) until weapons fire; the quibs move along the path and are
//   topped up as they escape. Reported: ns per side-step; tier (c) also the process's peak memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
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

// A side of a one-side match on park with the tier's towers spread over the map.
struct SBenchSide
{
    explicit SBenchSide(int towers) : harness(MakeScript())
    {
        CGameSystemPointers& bag = harness.GetBag(0);
        quibs = bag.m_pQuibManager;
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
            bag.m_pTowerManager->Add(tower);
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

    // The spread of quibs along the path that a steady stream gives.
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
    CQuibFactory* factory = nullptr;
};

void SideStep(benchmark::State& state, bool spotting)
{
    const int towers = static_cast<int>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    SBenchSide side(towers);
    side.Spread(count);
    CGame& game = side.harness.GetSide(0);
    const std::vector<CBaseTower*>& placed = side.harness.GetBag(0).m_pTowerManager->GetTowers();
    std::vector<CQuib*> inRange;
    inRange.reserve(count);
    SGameTime time;
    time.fDeltaTime = CMatchHarness::kStep;
    for (auto _ : state)
    {
        side.TopUp(count);
        game.Process(time);
        for (CBaseTower* tower : placed)
        {
            if (spotting)
            {
                inRange.clear();
                side.quibs->GetQuibsInRange(inRange, tower->GetXY(), 150.0f);
                benchmark::DoNotOptimize(inRange.data());
            }
            else
            {
                benchmark::DoNotOptimize(side.quibs->FindTarget(1, tower->GetXY(), 100.0f));
            }
        }
    }
    state.counters["quibs"] = static_cast<double>(side.quibs->GetQuibs().size());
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
} // namespace

BENCHMARK(BM_SideStep)->Args({10, 100})->Args({40, 500})->Args({80, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideStepSpotting)->Args({80, 2000})->Unit(benchmark::kMicrosecond);
