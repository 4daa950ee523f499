// The quib side of one side's step on the shipped map "park", beside SimulationBench's tiers:
//   BM_QuibSideStep/N: tier (c)'s 80 shipped towers over the map among N red quibs (500 to 8,000),
//     for the growth of the step in quibs; reported per step, with the time per quib.
//   BM_QuibSideDigest/K: no timing, but a digest of the side after every step of set-up K (tier (c),
//     the late game, spotting, upgraded towers, and mixes of every quib type, many tower kinds and
//     every target mode with sent quibs), printed on the standard error every 50 steps and at the
//     end. Two builds whose lines are the same stepped the same quibs, towers and tasks alike: a
//     change meant only to be faster is checked against the build before it with
//     --benchmark_filter=BM_QuibSideDigest.
// Quibs are first spread evenly along the path, then topped up at its start before each step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Events/NetworkEventSink.h"
#include "Game/Events/NetworkEvents.h"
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
#include "bench/BenchTowers.h"
#include "bench/InstructionCount.h"
#include "tests/Match/MatchHarness.h"

namespace
{
// FNV-1a over the bytes of what it is given.
struct SDigest
{
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    template <class T> void Add(const T& item) { Bytes(&item, sizeof(item)); }
};

// How a side is built.
struct SSideSetup
{
    std::vector<std::string> towerTypes{"RodoDiridi", "TackTower", "BombTower"};
    std::vector<std::string> quibTypes{"Red"};
    std::vector<uint32_t> targetModes; // by tower in turn; empty: the definitions' own
    int towers = 80;
    bool spotting = false;   // every weapon may also search from every other tower
    bool upgraded = false;   // top of one path and two tiers of the other
    bool alongPath = false;  // beside the path, spread along it, instead of over the map
    float boost = 1.0f;      // cooldowns divided and ranges multiplied by it
    float quibHealth = 0.0f; // 0: the definitions' own
    size_t quibs = 2000;
    int sentEvery = 0; // every n-th quib made is sent (0: none)
};

uint64_t gSentEvents = 0;
void CountSentEvent(void*, uint32_t, const std::vector<uint8_t>&)
{
    ++gSentEvents;
}

SMatchScript OneRound()
{
    SMatchScript script;
    script.rounds = 1;
    return script;
}

// A side of a one-side match on park with the set-up's towers and quibs.
class CQuibSide
{
public:
    explicit CQuibSide(const SSideSetup& setup) : m_Setup(setup), m_Harness(OneRound())
    {
        if (!m_Harness.IsReady() || m_Harness.GetSide(0).GetGameProfile() == nullptr)
        {
            m_Error = "the side refused to start: " +
                      (m_Harness.IsReady() ? std::string("it has no profile") : m_Harness.GetError());
            return;
        }
        SetNetworkEventRecorder(nullptr);
        SetNetworkEventSink(&CountSentEvent, nullptr);
        gSentEvents = 0;
        CGameSystemPointers& bag = m_Harness.GetBag(0);
        m_pQuibs = bag.m_pQuibManager;
        m_Harness.GetSide(0).GetGameProfile()->AddHealth(1000000000);
        if (m_pQuibs->m_pSendPath == nullptr)
            m_pQuibs->m_pSendPath = m_pQuibs->m_pNaturalPath;
        const CPath* path = bag.m_pPathManager != nullptr && bag.m_pPathManager->GetCurrentSpawnPath() != nullptr
                                ? bag.m_pPathManager->GetCurrentSpawnPath()
                                : m_pQuibs->m_pNaturalPath;
        for (int i = 0; i < setup.towers; ++i)
            AddTower(i, path);
        for (size_t i = 0; i < setup.quibs; ++i)
        {
            CQuib* quib = AddQuib();
            if (quib == nullptr)
                break;
            if (quib->m_pPath != nullptr)
                quib->PlaceLike(*quib, quib->m_pPath->GetPathLength() * static_cast<float>(i) /
                                           static_cast<float>(setup.quibs));
        }
    }
    ~CQuibSide() { SetNetworkEventSink(nullptr, nullptr); }
    CQuibSide(const CQuibSide&) = delete;
    CQuibSide& operator=(const CQuibSide&) = delete;

    const std::string& GetError() const { return m_Error; }
    size_t GetQuibCount() const { return m_pQuibs->GetQuibs().size(); }

    // Tops the side up to its count at the path's start.
    void TopUp()
    {
        while (m_pQuibs->GetQuibs().size() < m_Setup.quibs)
        {
            if (AddQuib() == nullptr)
                return;
        }
    }

    void Step()
    {
        SGameTime time;
        time.fDeltaTime = CMatchHarness::kStep;
        m_Harness.GetSide(0).Process(time);
    }

    // The quibs (where, how healthy, how they move), the towers' pops, targets and aims, the
    // tasks with their targets, the money, the lives and the events sent.
    uint64_t Digest() const
    {
        CGameSystemPointers& bag = m_Harness.GetBag(0);
        SDigest digest;
        digest.Add(static_cast<uint64_t>(m_pQuibs->GetQuibs().size()));
        for (const CQuib* quib : m_pQuibs->GetQuibs())
        {
            digest.Add(quib->GetId());
            digest.Add(quib->GetType());
            digest.Add(quib->GetXY());
            digest.Add(quib->GetAngle());
            digest.Add(quib->m_Health);
            digest.Add(quib->m_Distance);
            digest.Add(quib->m_StatusEffects);
            digest.Add(quib->IsPopped());
            digest.Add(quib->m_DrawLayer);
            digest.Add(quib->m_LastMoveFlags);
            digest.Add(quib->m_MoveState.fraction);
            digest.Add(quib->m_MoveState.previousPoint);
            digest.Add(quib->m_MoveState.nextPoint);
            digest.Add(quib->m_MoveState.linkNodes);
        }
        for (const CBaseTower* tower : bag.m_pTowerManager->GetTowers())
        {
            digest.Add(tower->GetPopCount());
            for (const auto& slot : tower->m_WeaponSlots)
            {
                const CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
                if (weapon == nullptr)
                    continue;
                digest.Add(weapon->m_pTarget != nullptr ? weapon->m_pTarget->GetId() : 0u);
                digest.Add(weapon->m_Direction);
            }
        }
        digest.Add(static_cast<uint64_t>(bag.m_pWeaponTaskManager->GetObjects().size()));
        for (const auto& task : bag.m_pWeaponTaskManager->GetObjects())
        {
            digest.Add(task->GetXY());
            CQuib** target = task->GetTargetPointer();
            digest.Add(target != nullptr && *target != nullptr ? (*target)->GetId() : 0u);
        }
        const CGameProfile* profile = m_Harness.GetSide(0).GetGameProfile();
        digest.Add(profile->GetMoney());
        digest.Add(profile->m_Health);
        digest.Add(gSentEvents);
        return digest.value;
    }

private:
    void AddTower(int i, const CPath* path)
    {
        CGameSystemPointers& bag = m_Harness.GetBag(0);
        const std::string& type = m_Setup.towerTypes[static_cast<size_t>(i) % m_Setup.towerTypes.size()];
        CBaseTower* tower = bag.m_pTowerFactory->Construct(type + ".tower");
        if (tower == nullptr)
            return;
        tower->SetGameSystemPointers(&bag);
        const CVec2 at = BenchTowers::Place(i, m_Setup.towers, m_Setup.alongPath, path);
        tower->SetXY(at);
        bag.m_pTowerManager->Add(tower);
        BenchTowers::UpgradeAndBuff(bag, tower, i, m_Setup.upgraded, m_Setup.spotting, m_Setup.boost);
        if (!m_Setup.targetModes.empty())
            tower->m_TargetMode = m_Setup.targetModes[static_cast<size_t>(i) % m_Setup.targetModes.size()];
    }

    CQuib* AddQuib()
    {
        CGameSystemPointers& bag = m_Harness.GetBag(0);
        const std::string& type = m_Setup.quibTypes[m_Made % m_Setup.quibTypes.size()];
        CQuib* quib = bag.m_pQuibFactory->Construct(type + ".quib");
        if (quib == nullptr)
            return nullptr;
        if (m_Setup.quibHealth > 0.0f)
        {
            quib->m_Health = m_Setup.quibHealth;
            quib->m_MaxHealth = m_Setup.quibHealth;
        }
        const bool sent = m_Setup.sentEvery > 0 && m_Made % static_cast<size_t>(m_Setup.sentEvery) == 0;
        ++m_Made;
        if (sent)
            m_pQuibs->Add(std::unique_ptr<CQuib>(quib), true, false);
        else
            m_pQuibs->Add(std::unique_ptr<CQuib>(quib));
        return quib;
    }

    SSideSetup m_Setup;
    CMatchHarness m_Harness;
    CQuibManager* m_pQuibs = nullptr;
    size_t m_Made = 0;
    std::string m_Error;
};

bool CanStep(benchmark::State& state, const CQuibSide& side)
{
    if (side.GetError().empty())
        return true;
    std::fprintf(stderr, "%s\n", side.GetError().c_str());
    state.SkipWithError(side.GetError().c_str());
    return false;
}

void BM_QuibSideStep(benchmark::State& state)
{
    SSideSetup setup;
    setup.quibs = static_cast<size_t>(state.range(0));
    {
        CQuibSide side(setup);
        if (!CanStep(state, side))
        {
            CLogging::DestroySingleton();
            return;
        }
        // The towers' fire meets the spread quibs until the tasks reach their steady number.
        for (int i = 0; i < 300; ++i)
        {
            side.TopUp();
            side.Step();
        }
        for (auto _ : state)
        {
            state.PauseTiming();
            side.TopUp();
            state.ResumeTiming();
            CCollectedSection collected;
            side.Step();
        }
        const double quibs = static_cast<double>(setup.quibs);
        state.counters["quibs"] = quibs;
        state.counters["per_quib"] = benchmark::Counter(quibs * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    CLogging::DestroySingleton();
}

SSideSetup DigestSetup(int64_t kind)
{
    const std::vector<std::string> manyTowers = {"RodoDiridi",    "TackTower",   "BombTower",    "SniperRazevi",
                                                 "DazeZiraz",     "MortarTower", "ZiriroRive",   "ZizivRazevi",
                                                 "RazeviVillage", "RazeviAce",   "SaboteurTower"};
    const std::vector<std::string> everyQuib = {"Red",  "Blue",   "Green",   "Yellow",  "Pink", "Black", "White",
                                                "Lead", "Zebra",  "Rainbow", "Ceramic", "Red",  "Blue",  "Green",
                                                "Pink", "Yellow", "Black",   "DIVU",    "Red",  "Blue",  "ZUD"};
    SSideSetup setup;
    switch (kind)
    {
    case 1: // the late game
        setup.upgraded = true;
        setup.alongPath = true;
        setup.boost = 15.0f;
        setup.quibHealth = 24.0f;
        break;
    case 2:
        setup.spotting = true;
        break;
    case 3:
        setup.upgraded = true;
        break;
    case 4:
        setup.towerTypes = manyTowers;
        setup.quibTypes = everyQuib;
        setup.targetModes = {1, 2, 4, 8, 256, 16, 32};
        setup.upgraded = true;
        setup.quibs = 1500;
        setup.sentEvery = 3;
        break;
    case 5:
        setup.towerTypes = manyTowers;
        setup.quibTypes = everyQuib;
        setup.targetModes = {8, 1, 2, 4};
        setup.upgraded = true;
        setup.alongPath = true;
        setup.boost = 6.0f;
        setup.quibs = 1000;
        setup.sentEvery = 5;
        break;
    case 6:
        setup.towerTypes = manyTowers;
        setup.quibTypes = everyQuib;
        setup.targetModes = {1, 2, 4, 8};
        setup.towers = 30;
        setup.quibs = 300;
        break;
    default: // tier (c)
        break;
    }
    return setup;
}

void BM_QuibSideDigest(benchmark::State& state)
{
    const int64_t kind = state.range(0);
    static const char* const kNames[] = {"tier-c", "late-game", "spotting", "upgraded", "mixed", "mixed-late", "small"};
    static const int kSteps[] = {400, 150, 200, 200, 300, 300, 600};
    for (auto _ : state)
    {
        CQuibSide side(DigestSetup(kind));
        if (!CanStep(state, side))
            break;
        SDigest total;
        const int steps = kSteps[kind];
        for (int step = 0; step < steps; ++step)
        {
            side.TopUp();
            side.Step();
            const uint64_t digest = side.Digest();
            total.Add(digest);
            if (step % 50 == 49 || step + 1 == steps)
                std::fprintf(stderr, "%s step %d %016llx\n", kNames[kind], step + 1,
                             static_cast<unsigned long long>(digest));
        }
        std::fprintf(stderr, "%s total %016llx\n", kNames[kind], static_cast<unsigned long long>(total.value));
    }
    CLogging::DestroySingleton();
}
} // namespace

BENCHMARK(BM_QuibSideStep)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Apply(IterationsFromEnvironment)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuibSideDigest)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);
