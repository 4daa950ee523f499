#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Events/CollectedCollectablesEvent.h"
#include "Game/Events/GiveLivesEvent.h"
#include "Game/Events/GiveMoneyEvent.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
using json = nlohmann::json;

// One side with a tower whose weapon drops collectables and may carry a collector.
class FarmCollectablesTest : public ::testing::Test
{
protected:
    FarmCollectablesTest()
    {
        world.side.bag->m_pGameRules = &rules;
        world.side.bag->Own(world.side.bag->m_OwnedRoundManager,
                            std::unique_ptr<CRoundManager>(rounds)); // the bag owns it
        world.side.time.fDeltaTime = 0.5f;
        money.Subscribe(world.side.bag->m_pEventManager);
        lives.Subscribe(world.side.bag->m_pEventManager);
        collected.Subscribe(world.side.bag->m_pEventManager);
        world.tower.SetXY(CVec2(100.0f, 100.0f));
    }
    ~FarmCollectablesTest() override
    {
        money.Subscribe(nullptr);
        lives.Subscribe(nullptr);
        collected.Subscribe(nullptr);
    }

    static json Collectable(const json& keys)
    {
        json definition = {{"Type", "Collectable"}};
        definition.update(keys);
        return definition;
    }
    // Reads the weapon and fires every top-level task of one firing at the point.
    std::vector<CWeaponTask*> Fire(const json& tasks, CVec2 at = CVec2(50.0f, 50.0f))
    {
        if (!defined)
        {
            EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(tasks)), nullptr);
            defined = true;
        }
        std::vector<CWeaponTask*> fired;
        for (tWeaponTaskPtr& task : world.Fire())
        {
            CWeaponTask* raw = task.get();
            world.side.tasks->Add(std::move(task));
            raw->FireAt(nullptr, at, CVec2(1.0f, 0.0f));
            fired.push_back(raw);
        }
        return fired;
    }
    CCollectableTask* FireOne(const json& keys, CVec2 at = CVec2(50.0f, 50.0f))
    {
        std::vector<CWeaponTask*> fired = Fire(Collectable(keys), at);
        EXPECT_EQ(fired.size(), 1u);
        return fired.empty() ? nullptr : dynamic_cast<CCollectableTask*>(fired.front());
    }
    // A collectable of the tower's weapon built from its keys alone, added and fired.
    CCollectableTask* Direct(const SCollectableTaskKeys& keys, CVec2 at = CVec2(50.0f, 50.0f))
    {
        tWeaponTaskPtr task = CWeaponTaskPool::Make<CCollectableTask>(nullptr);
        auto* crate = static_cast<CCollectableTask*>(task.get());
        static_cast<SCollectableTaskKeys&>(*crate) = keys;
        crate->m_pGameSystemPointers = world.side.bag.get();
        crate->m_TaskType = CCollectableTask::kTaskType;
        crate->SetWeapon(world.weapon);
        crate->SetUserTower(&world.tower);
        world.side.tasks->Add(std::move(task));
        crate->FireAt(nullptr, at, CVec2(1.0f, 0.0f));
        return crate;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            world.side.Step();
    }

    CWeaponTaskWorld world;
    CGameRules rules;
    CRoundManager* rounds = new CRoundManager();
    CEventRecorder<CGiveMoneyEvent> money;
    CEventRecorder<CGiveLivesEvent> lives;
    CEventRecorder<CCollectedCollectablesEvent> collected;
    bool defined = false;
};
} // namespace

TEST_F(FarmCollectablesTest, AnIdIsTowerRoundAndTheWeaponsCountInTheRound)
{
    world.tower.m_Id = 0x1234;
    world.side.bag->m_pGameProfile->m_CurrentRound = 7;
    const json keys = {{"MoneyRange", {10, 10}}};
    const uint64_t first = FireOne(keys)->m_CollectableId;
    const uint64_t second = FireOne(keys)->m_CollectableId;
    EXPECT_EQ(first, (uint64_t{0x1234} << 32) | (uint64_t{7} << 16) | 0u);
    EXPECT_EQ(second, first + 1) << "the second of the round differs in the count";

    // A new round starts the count again; after 65536 of one round it wraps.
    world.weapon->m_CollectableCounter = 0;
    world.side.bag->m_pGameProfile->m_CurrentRound = 8;
    EXPECT_EQ(FireOne(keys)->m_CollectableId, (uint64_t{0x1234} << 32) | (uint64_t{8} << 16));
    world.weapon->m_CollectableCounter = 0xFFFF;
    EXPECT_EQ(CCollectableTask::CalculateUID(&world.tower, 8, world.weapon) & 0xFFFFu, 0xFFFFu);
    EXPECT_EQ(CCollectableTask::CalculateUID(&world.tower, 8, world.weapon) & 0xFFFFu, 0u);
    EXPECT_EQ(CCollectableTask::CalculateUID(&world.tower, 8, nullptr) & 0xFFFFu, 0u) << "no weapon, no count";
}

TEST_F(FarmCollectablesTest, CollectingPaysTheAdjustedMoneyAndLivesOnceAndEnds)
{
    rules.GetInfo().CollectableIncomeMul = 2.0f;
    CTowerStatModifier richer;
    richer.m_CollectableMoney = {1.5f, 0.0f};
    world.tower.m_ModifierStack.AddModifier(richer, 0);
    CCollectableTask* crate =
        FireOne({{"MoneyRange", {40, 40}}, {"MoneyMultiplier", 2.0}, {"LivesRange", {3, 3}}, {"LimitHealth", true}});
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->m_Money, 80u) << "the rules' collectable income multiplier";
    EXPECT_EQ(crate->m_Lives, 3u);
    crate->Collect();
    crate->Collect();
    ASSERT_EQ(money.seen.size(), 1u);
    EXPECT_EQ(money.seen[0].m_Amount, 240u) << "80 through the tower's 1.5, times the collectable's 2";
    ASSERT_EQ(lives.seen.size(), 1u);
    EXPECT_TRUE(lives.seen[0].m_bCapped);
    EXPECT_EQ(lives.seen[0].m_Amount, 3);
    EXPECT_TRUE(crate->IsTerminated());
    EXPECT_TRUE(collected.seen.empty()) << "a collection by the collectable itself is not reported";
}

TEST_F(FarmCollectablesTest, WithoutRangesNothingIsPaidAndNoEventSent)
{
    CCollectableTask* crate = FireOne(json::object());
    ASSERT_NE(crate, nullptr);
    crate->Collect();
    EXPECT_TRUE(money.seen.empty());
    EXPECT_TRUE(lives.seen.empty());
    EXPECT_TRUE(crate->IsTerminated());
}

TEST_F(FarmCollectablesTest, HealthGainOffGivesNoLives)
{
    world.side.bag->m_pGameProfile->m_LivesGainMultiplier = 0.0f;
    CCollectableTask* crate = FireOne({{"LivesRange", {5, 5}}, {"LivesMultiplier", 2.0}});
    ASSERT_NE(crate, nullptr);
    crate->Collect();
    ASSERT_EQ(lives.seen.size(), 1u);
    EXPECT_EQ(lives.seen[0].m_Amount, 0);
}

TEST_F(FarmCollectablesTest, TheManualBonusDependsOnTheLifetime)
{
    struct SCase
    {
        float duration;
        bool paysOnExpiry;
        int steps; // of 0.5 s before the manual collection; -1: left to expire
        uint32_t paid;
    };
    const SCase cases[] = {
        {10.0f, false, 6, 150}, // collected after 3 s: 1.5 times
        {10.2f, true, -1, 100}, // paid at expiry, 10.5 s: 1.0 times
        {-1.0f, false, 6, 100}, // never expires: never a bonus
        {0.0f, false, 0, 150},  // a lifetime of 0 always takes it
    };
    for (const SCase& test : cases)
    {
        money.seen.clear();
        SCollectableTaskKeys keys;
        keys.m_MoneyRange = CVec2(100.0f, 100.0f);
        keys.m_Duration = test.duration;
        keys.m_bGivesCashWhenExpired = test.paysOnExpiry;
        keys.m_BonusMultiplierForManualCollection = 0.5f;
        CCollectableTask* crate = Direct(keys);
        if (test.steps < 0)
            Steps(22);
        else
        {
            Steps(test.steps);
            crate->Collect();
        }
        ASSERT_EQ(money.seen.size(), 1u) << test.duration;
        EXPECT_EQ(money.seen[0].m_Amount, test.paid) << test.duration;
        Steps(1);
    }
}

TEST_F(FarmCollectablesTest, ExpiryWithoutPaymentEndsSilently)
{
    CCollectableTask* crate = FireOne({{"MoneyRange", {100, 100}}, {"Duration", 1.0}});
    ASSERT_NE(crate, nullptr);
    Steps(1);
    EXPECT_FALSE(crate->IsTerminated());
    Steps(1);
    EXPECT_TRUE(crate->IsTerminated());
    EXPECT_TRUE(money.seen.empty());
}

TEST_F(FarmCollectablesTest, AutoCollectAndAReportedIdPayInTheFrameOfFiring)
{
    CCollectableTask* automatic = FireOne({{"MoneyRange", {5, 5}}, {"AutoCollect", true}});
    ASSERT_NE(automatic, nullptr);
    EXPECT_TRUE(automatic->IsTerminated());
    EXPECT_EQ(money.seen.size(), 1u);

    // The opponent's client took the next one before this side fired it.
    world.tower.m_Id = 9;
    const uint64_t next = (uint64_t{9} << 32) | world.weapon->m_CollectableCounter;
    EXPECT_EQ(CCollectableTask::CollectReceived(*world.side.bag, {next}), 0u);
    EXPECT_EQ(world.side.tasks->GetPendingCollectables(), std::vector<uint64_t>{next});
    SCollectableTaskKeys keys;
    keys.m_MoneyRange = CVec2(5.0f, 5.0f);
    CCollectableTask* mirrored = Direct(keys);
    EXPECT_EQ(mirrored->m_CollectableId, next);
    EXPECT_TRUE(mirrored->IsTerminated());
    EXPECT_EQ(money.seen.size(), 2u);
    EXPECT_TRUE(world.side.tasks->GetPendingCollectables().empty());
}

TEST_F(FarmCollectablesTest, ReceivedIdsCollectLiveOnesAndRefuseImplausibleOnes)
{
    world.tower.m_Id = 3;
    world.side.bag->m_pGameProfile->m_CurrentRound = 5;
    CCollectableTask* crate = FireOne({{"MoneyRange", {5, 5}}});
    ASSERT_NE(crate, nullptr);
    const uint64_t far = (uint64_t{3} << 32) | (uint64_t{40} << 16);
    const uint64_t old = (uint64_t{3} << 32) | (uint64_t{2} << 16);
    EXPECT_EQ(CCollectableTask::CollectReceived(*world.side.bag, {0, far, old, crate->m_CollectableId}), 1u);
    EXPECT_TRUE(crate->IsTerminated());
    EXPECT_TRUE(world.side.tasks->GetPendingCollectables().empty()) << "refused ids are not kept";
    EXPECT_EQ(money.seen.size(), 1u);
}

TEST_F(FarmCollectablesTest, PendingIdsAreCapped)
{
    world.side.bag->m_pGameProfile->m_CurrentRound = 1;
    std::vector<uint64_t> ids;
    for (uint64_t i = 0; i < CWeaponTaskManager::kMaxPendingCollectables + 10; ++i)
        ids.push_back((uint64_t{4} << 32) | (uint64_t{1} << 16) | i);
    CCollectableTask::CollectReceived(*world.side.bag, ids);
    const std::vector<uint64_t>& pending = world.side.tasks->GetPendingCollectables();
    ASSERT_EQ(pending.size(), CWeaponTaskManager::kMaxPendingCollectables);
    EXPECT_EQ(pending.front(), ids[10]) << "the oldest went";
    EXPECT_EQ(pending.back(), ids.back());
}

TEST_F(FarmCollectablesTest, ABankCollectablePaysTheWeaponAndIsNeverDrawnOrCollected)
{
    world.weapon->m_MaxMoney = 1000;
    world.weapon->m_BankedMoney = 990;
    CCollectableTask* bank =
        FireOne({{"MoneyRange", {30, 30}}, {"MoneyMultiplier", 4.0}, {"LivesRange", {2, 2}}, {"Bank", true}});
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(world.weapon->m_BankedMoney, 1000u) << "capped at the bank's capacity";
    EXPECT_TRUE(bank->IsTerminated());
    bank->Collect();
    EXPECT_TRUE(money.seen.empty());
    EXPECT_TRUE(lives.seen.empty());

    // A bank near the top of the range does not wrap.
    world.weapon->m_MaxMoney = 0xFFFFFFFFu;
    world.weapon->m_BankedMoney = 0xFFFFFFF0u;
    world.weapon->AddFunds(0x100u);
    EXPECT_EQ(world.weapon->m_BankedMoney, 0xFFFFFFFFu);
}

TEST_F(FarmCollectablesTest, AmountsOutOfRangeAreClamped)
{
    CCollectableTask* crate = FireOne({{"MoneyRange", {1e12, 1e12}}, {"LivesRange", {-50, -50}}});
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->m_Money, 0xFFFFFFFFu);
    EXPECT_EQ(crate->m_Lives, 0u);
}

TEST_F(FarmCollectablesTest, ACollectorPullsTheFirstCollectableInRangeToItsTowerAndReportsIt)
{
    const json crate = Collectable({{"MoneyRange", {20, 20}}});
    const json collector = {{"Type", "CollectCollectables"}, {"Range", 80}, {"Speed", 50}};
    std::vector<CWeaponTask*> fired = Fire(json::array({crate, collector}), CVec2(60.0f, 100.0f));
    ASSERT_EQ(fired.size(), 2u);
    auto* pickup = dynamic_cast<CCollectableTask*>(fired[0]);
    auto* pull = dynamic_cast<CCollectCollectableTask*>(fired[1]);
    ASSERT_NE(pickup, nullptr);
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->GetTarget(), pickup);
    EXPECT_FALSE(pickup->CanBeCollected()) << "reserved";
    EXPECT_FLOAT_EQ(pull->GetDestination().x, 100.0f);

    Steps(1); // pulled 25 units, 15 short
    EXPECT_TRUE(money.seen.empty());
    Steps(1);
    ASSERT_EQ(money.seen.size(), 1u);
    EXPECT_EQ(money.seen[0].m_Amount, 20u);
    EXPECT_TRUE(pull->IsTerminated());
    ASSERT_EQ(collected.seen.size(), 1u);
    EXPECT_EQ(collected.seen[0].m_Ids, std::vector<uint64_t>{pickup->m_CollectableId});
    Steps(2); // both are deleted; nothing touches them afterwards
}

TEST_F(FarmCollectablesTest, ACollectorIgnoresClickOnlyAndEndsWithNothingInRange)
{
    const json crate = Collectable({{"MoneyRange", {20, 20}}, {"ClickOnly", true}});
    const json collector = {{"Type", "CollectCollectables"}, {"Range", 80}, {"Speed", 100}};
    std::vector<CWeaponTask*> fired = Fire(json::array({crate, collector}), CVec2(60.0f, 100.0f));
    ASSERT_EQ(fired.size(), 2u);
    auto* pull = dynamic_cast<CCollectCollectableTask*>(fired[1]);
    ASSERT_NE(pull, nullptr);
    EXPECT_TRUE(pull->IsTerminated());
    EXPECT_TRUE(dynamic_cast<CCollectableTask*>(fired[0])->CanBeCollected());

    // A pointer-following collector may take it.
    tWeaponTaskPtr follower = pull->Clone();
    auto* pointer = static_cast<CCollectCollectableTask*>(follower.get());
    pointer->m_bTerminated = false;
    pointer->m_bFollowsPointer = true;
    pointer->SetXY(CVec2(60.0f, 100.0f));
    EXPECT_EQ(pointer->FindTarget(), fired[0]);
}

TEST_F(FarmCollectablesTest, AReservedCollectableThatExpiresPaysNothingAndItsCollectorEnds)
{
    const json crate = Collectable({{"MoneyRange", {20, 20}}, {"Duration", 1.0}, {"GivesCashWhenExpired", true}});
    const json collector = {{"Type", "CollectCollectables"}, {"Range", 80}, {"Speed", 1}, {"CollectionDelay", 5.0}};
    std::vector<CWeaponTask*> fired = Fire(json::array({crate, collector}), CVec2(60.0f, 100.0f));
    ASSERT_EQ(fired.size(), 2u);
    auto* pull = dynamic_cast<CCollectCollectableTask*>(fired[1]);
    ASSERT_NE(pull, nullptr);
    Steps(2); // the crate expires in its second step, before the collector's delay is over
    EXPECT_TRUE(money.seen.empty());
    EXPECT_EQ(pull->GetTarget(), nullptr);
    EXPECT_TRUE(pull->IsTerminated());
    Steps(2);
}

TEST_F(FarmCollectablesTest, SlotsAreEnabledOnlyOnceRoundsHaveStartedAndWithinTheSlotList)
{
    const json crate = Collectable({{"MoneyRange", {1, 1}}});
    const json collector = {
        {"Type", "CollectCollectables"}, {"Range", 80}, {"Speed", 1000}, {"EnableSlots", {0, 3, -1}}};
    world.tower.m_WeaponSlots[0]->m_bEnabled = false;
    Fire(json::array({crate, collector}), CVec2(90.0f, 100.0f));
    Steps(2);
    EXPECT_EQ(money.seen.size(), 1u);
    EXPECT_FALSE(world.tower.m_WeaponSlots[0]->m_bEnabled) << "before the first round";

    rounds->m_CurrentRound = 1;
    Fire(json::array({crate, collector}), CVec2(90.0f, 100.0f));
    Steps(2);
    EXPECT_EQ(money.seen.size(), 2u);
    EXPECT_TRUE(world.tower.m_WeaponSlots[0]->m_bEnabled);
}

TEST_F(FarmCollectablesTest, APatchKeepsTheGraphicAndChangesOnlyTheKeysItNames)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(Collectable({{"MoneyRange", {1, 2}}, {"Duration", 4}})));
    ASSERT_NE(info, nullptr);
    auto* prototype = dynamic_cast<CCollectableTask*>(info->taskTree->children[0]->task.get());
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->m_DrawLayer, CCollectableTask::kDrawLayer);
    EXPECT_FLOAT_EQ(prototype->m_Duration, 4.0f);
    EXPECT_FLOAT_EQ(prototype->m_BonusMultiplierForManualCollection, 0.0f);
    const JSONObject patch = json{{"Duration", 9}}.get<JSONObject>();
    world.factory->m_Reader.Unload();
    world.factory->m_Reader.m_pObject = &patch;
    world.factory->ReadTask(patch, info->taskTree->children[0].get(), true, 0);
    EXPECT_FLOAT_EQ(prototype->m_Duration, 9.0f);
    EXPECT_FLOAT_EQ(prototype->m_MoneyRange.y, 2.0f);
}
