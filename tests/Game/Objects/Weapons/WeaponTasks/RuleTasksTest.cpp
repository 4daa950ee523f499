#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Events/AddLifeVampireEffect.h"
#include "Game/Events/DisableUIFeatureEvent.h"
#include "Game/Events/EnableUIFeatureEvent.h"
#include "Game/Events/FlashHealthBar.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/PowerUseTracker.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyQuibAdjustmentTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyQuibSpawnModifierTask.h"
#include "Game/Objects/Weapons/WeaponTasks/BoostReducerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectCollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/DisableUIFeatureTask.h"
#include "Game/Objects/Weapons/WeaponTasks/UITowerCostMultTask.h"
#include "tests/Game/Objects/Game/GameSideWorld.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
using json = nlohmann::json;

// The game profile's lock counters, in order.
constexpr size_t kLockAbilities = 0;
constexpr size_t kLockPowers = 1;
constexpr size_t kLockSelling = 2;

// The two sides of a test match, by index.
class CRuleTestSides : public IMatchSides
{
public:
    CGame* GetSideGame(int side) const override { return side == 0 || side == 1 ? games[side] : nullptr; }
    CGameSystemPointers* GetSidePointers(int side) const override
    {
        return side == 0 || side == 1 ? bags[side] : nullptr;
    }
    int GetLocalSideIndex() const override { return local; }

    std::array<CGame*, 2> games{};
    std::array<CGameSystemPointers*, 2> bags{};
    int local = 0;
};

// Side 0: a tower with a weapon and the task world's bag. Side 1: a whole game side, built
// Local with 10 lives, whose player index is 1.
class RuleTasksTest : public ::testing::Test
{
protected:
    RuleTasksTest()
    {
        CApplyQuibSpawnModifierTask::ResetModifierIds();
        other.WriteMode(json::object(), {{"Health", 10}, {"Money", 100.0}, {"StartRound", 1}});
        other.Build(CGame::Local);
        other.Profile().m_PlayerIndex = 1;
        sides.bags = {world.side.bag.get(), other.pointers.get()};
        sides.games = {nullptr, other.game.get()};
        world.side.bag->m_pMatchSides = &sides;
        other.pointers->m_pMatchSides = &sides;
        world.side.bag->m_pGameRules = &rules;
        world.side.bag->Own(world.side.bag->m_OwnedRoundManager,
                            std::unique_ptr<CRoundManager>(rounds)); // the bag owns it
        world.side.time.fDeltaTime = 0.5f;
        vampire.Subscribe(world.side.bag->m_pEventManager);
        flash.Subscribe(world.side.bag->m_pEventManager);
    }
    ~RuleTasksTest() override
    {
        vampire.Subscribe(nullptr);
        flash.Subscribe(nullptr);
        CApplyQuibSpawnModifierTask::ResetModifierIds();
    }

    // A task of the class on side 0 (or the bag given), with the tower and weapon of side 0.
    template <class T> T* Make(CGameSystemPointers* bag = nullptr)
    {
        tWeaponTaskPtr task = CWeaponTaskPool::Make<T>(nullptr);
        auto* made = static_cast<T*>(task.get());
        made->m_pGameSystemPointers = bag != nullptr ? bag : world.side.bag.get();
        made->SetWeapon(world.weapon);
        made->SetUserTower(&world.tower);
        made->m_pGameSystemPointers->m_pWeaponTaskManager->Add(std::move(task));
        return made;
    }
    static void Fire(CWeaponTask* task) { task->FireAt(nullptr, CVec2(10.0f, 20.0f), CVec2(1.0f, 0.0f)); }
    // The live collectables of side 0, in list order.
    std::vector<CCollectableTask*> Collectables() const
    {
        std::vector<CCollectableTask*> found;
        for (const tWeaponTaskPtr& task : world.side.tasks->GetObjects())
        {
            if (auto* collectable = dynamic_cast<CCollectableTask*>(task.get()))
                found.push_back(collectable);
        }
        return found;
    }

    CWeaponTaskWorld world;
    CGameSideWorld other;
    CRuleTestSides sides;
    CGameRules rules;
    CRoundManager* rounds = new CRoundManager();
    CEventRecorder<CAddLifeVampireEffect> vampire;
    CEventRecorder<CFlashHealthBar> flash;
};
} // namespace

// --- Interface locks ---

TEST_F(RuleTasksTest, ALockInRoundsEndsAtItsRoundOrLaterWithOneEnableEvent)
{
    CEventRecorder<CEnableUIFeatureEvent> enabled;
    enabled.Subscribe(other.pointers->m_pEventManager);
    for (int reached : {7, 9})
    {
        enabled.seen.clear();
        other.rounds.m_CurrentRound = 5;
        auto* lock = Make<CDisableUIFeatureTask>(other.pointers.get());
        const JSONObject keys =
            json{{"DurationRound", 2}, {"DurationTime", 100.0}, {"DisablePowers", true}}.get<JSONObject>();
        other.weapons.m_Reader.Unload();
        other.weapons.m_Reader.m_pObject = &keys;
        lock->ReadJSON(other.weapons.m_Reader, keys, nullptr, false, 0);
        EXPECT_EQ(lock->m_EndRound, 7);
        Fire(lock);
        EXPECT_EQ(other.Profile().m_UIFeatureLocks[kLockPowers], 1);
        SGameTime step;
        step.fDeltaTime = 1.0f;
        other.rounds.m_CurrentRound = 6;
        lock->Process(step);
        EXPECT_FALSE(lock->IsTerminated()) << reached;
        other.rounds.m_CurrentRound = reached; // 9: rounds 7 and 8 went by unseen
        lock->Process(step);
        lock->Process(step);
        lock->Terminate();
        EXPECT_TRUE(lock->IsTerminated()) << reached;
        EXPECT_EQ(enabled.seen.size(), 1u) << reached;
        EXPECT_EQ(other.Profile().m_UIFeatureLocks[kLockPowers], 0) << reached;
    }
    enabled.Subscribe(nullptr);
}

TEST_F(RuleTasksTest, LocksAddUpAndALockThatNeverFiredLiftsNothing)
{
    auto* first = Make<CDisableUIFeatureTask>(other.pointers.get());
    auto* second = Make<CDisableUIFeatureTask>(other.pointers.get());
    auto* unfired = Make<CDisableUIFeatureTask>(other.pointers.get());
    for (CDisableUIFeatureTask* lock : {first, second, unfired})
    {
        lock->m_bDisablePowers = true;
        lock->m_DurationTime = 1.0f;
    }
    first->m_bDisableSellingTowers = true;
    Fire(first);
    Fire(second);
    const auto& locks = other.Profile().m_UIFeatureLocks;
    EXPECT_EQ(locks[kLockPowers], 2);
    EXPECT_EQ(locks[kLockSelling], 1);
    EXPECT_EQ(locks[kLockAbilities], 0);

    unfired->Terminate();
    EXPECT_EQ(locks[kLockPowers], 2) << "a task that locked nothing lifts nothing";
    first->Terminate();
    EXPECT_EQ(locks[kLockPowers], 1) << "powers stay locked until both have ended";
    EXPECT_EQ(locks[kLockSelling], 0);
    SGameTime step;
    step.fDeltaTime = 1.0f;
    second->Process(step);
    EXPECT_TRUE(second->IsTerminated());
    EXPECT_EQ(locks[kLockPowers], 0);
}

TEST_F(RuleTasksTest, TowerCostMultipliersMultiplyAndEachEndTakesBackItsOwn)
{
    auto* a = Make<CUITowerCostMultTask>(other.pointers.get());
    auto* b = Make<CUITowerCostMultTask>(other.pointers.get());
    auto* c = Make<CUITowerCostMultTask>(other.pointers.get());
    a->m_Multiplier = 1.5f;
    b->m_Multiplier = 2.0f;
    c->m_Multiplier = 1.5f;
    Fire(a);
    Fire(b);
    Fire(c);
    EXPECT_EQ(other.Profile().m_UITowerCostMultipliers, (std::vector<float>{1.5f, 2.0f, 1.5f}));
    a->Terminate();
    a->Terminate();
    EXPECT_EQ(other.Profile().m_UITowerCostMultipliers, (std::vector<float>{2.0f, 1.5f}))
        << "one equal entry goes, once";
    EXPECT_EQ(b->m_pTargetSide, other.pointers.get()) << "the side's own entry of the match";
}

// --- Quib-send modifiers ---

TEST_F(RuleTasksTest, AdjustmentTasksRaiseTheOpponentsCounterWhileTheirTowerStands)
{
    CBaseTower second;
    auto* a = Make<CApplyQuibAdjustmentTask>();
    auto* b = Make<CApplyQuibAdjustmentTask>();
    b->SetUserTower(&second);
    auto* unfired = Make<CApplyQuibAdjustmentTask>();
    Fire(a);
    Fire(b);
    EXPECT_EQ(other.quibManager.GetQuibAdjustmentCounter(), 2);
    EXPECT_EQ(world.side.bag->m_pQuibManager, nullptr) << "side 0 has no quibs here: only the opponent's counter";

    world.side.bag->m_pEventManager->SendEvent(std::make_unique<CTowerRemovedEvent>(&second, false));
    EXPECT_TRUE(b->IsTerminated());
    EXPECT_EQ(other.quibManager.GetQuibAdjustmentCounter(), 1);
    b->Terminate();
    unfired->Terminate();
    EXPECT_EQ(other.quibManager.GetQuibAdjustmentCounter(), 1) << "lowered once, and only by a task that raised it";
    a->Terminate();
    other.quibManager.DecreaseQuibAdjustmentCounter();
    EXPECT_EQ(other.quibManager.GetQuibAdjustmentCounter(), 0) << "never below zero";
    b->SetUserTower(nullptr);
}

TEST_F(RuleTasksTest, ASpawnModifierIsInstalledOnItsOwnSideWithAFreshId)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(
        {{"Type", "ApplyQuibSpawnModifier"}, {"HealthMultiplier", 2.0}, {"Affects", "Natural"}}));
    ASSERT_NE(info, nullptr);
    auto* prototype = dynamic_cast<CApplyQuibSpawnModifierTask*>(info->taskTree->children[0]->task.get());
    ASSERT_NE(prototype, nullptr);
    EXPECT_FLOAT_EQ(prototype->m_Duration, 12.0f);
    EXPECT_EQ(prototype->m_Persists, -1);
    EXPECT_EQ(prototype->m_UpgradeQuibMax, 0x4000u);
    EXPECT_TRUE(prototype->m_bAffectsChildren);

    for (int i = 0; i < 2; ++i)
    {
        tWeaponTaskPtr task = prototype->Clone();
        task->m_pGameSystemPointers = other.pointers.get();
        Fire(task.get());
        EXPECT_TRUE(task->IsTerminated());
    }
    const std::vector<SQuibSpawnModifier>& installed = other.quibManager.GetQuibSpawnModifiers();
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0].id, 0);
    EXPECT_EQ(installed[1].id, 1);
    EXPECT_FLOAT_EQ(installed[0].healthMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(installed[0].remainingTime, 12.0f);
    EXPECT_EQ(installed[0].affects, SQuibSpawnModifier::kAffectsNatural);
}

// --- Player damage ---

TEST_F(RuleTasksTest, PlayerDamageTakesLivesDownToTheMinimumAndPaysThemBack)
{
    struct SCase
    {
        int lives;
        uint32_t amount;
        uint32_t minimum;
        int taken; // 0: nothing could be taken, child 1 fires
    };
    const SCase cases[] = {{10, 3, 1, 3}, {3, 3, 1, 2}, {1, 3, 1, 0}, {2, 5, 1, 1}};
    const json drain = {{"Type", "PlayerDamage"},
                        {"Amount", 0},
                        {"Tasks", json::array({{{"Type", "Collectable"}, {"LivesRange", {0, 0}}},
                                               {{"Type", "Collectable"}, {"MoneyRange", {7, 7}}}})}};
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon(drain)), nullptr);
    sides.local = 1; // side 0 is the opponent as mirrored here
    for (const SCase& test : cases)
    {
        world.side.tasks->Clear();
        vampire.seen.clear();
        other.Profile().m_Health = test.lives;
        tWeaponTaskList fired = world.Fire();
        ASSERT_EQ(fired.size(), 1u);
        auto* task = static_cast<CApplyPlayerDamageTask*>(fired.front().get());
        task->m_Amount = test.amount;
        task->m_MinHealth = test.minimum;
        world.side.tasks->Add(std::move(fired.front()));
        Fire(task);
        EXPECT_TRUE(task->IsTerminated());
        EXPECT_EQ(other.Profile().m_Health, test.lives - test.taken) << test.lives;
        const std::vector<CCollectableTask*> children = Collectables();
        ASSERT_EQ(children.size(), 1u) << test.lives;
        if (test.taken > 0)
        {
            EXPECT_FLOAT_EQ(children[0]->m_LivesRange.x, static_cast<float>(test.taken));
            EXPECT_EQ(children[0]->m_Lives, static_cast<uint32_t>(test.taken));
            ASSERT_EQ(vampire.seen.size(), 1u);
            EXPECT_EQ(vampire.seen[0].m_DamagedSide, 1);
            EXPECT_EQ(vampire.seen[0].m_Amount, test.taken);
        }
        else
        {
            EXPECT_FLOAT_EQ(children[0]->m_MoneyRange.x, 7.0f) << "child 1";
            EXPECT_TRUE(vampire.seen.empty());
        }
    }
    EXPECT_FALSE(other.Sent(eNET_OpponentSyncRetrieved).empty()) << "the damaged side reports its lives";
}

TEST_F(RuleTasksTest, PlayerDamageFiredByTheLocalPlayerTakesNoLivesHere)
{
    const json drain = {{"Type", "PlayerDamage"},
                        {"Amount", 4},
                        {"Tasks", json::array({{{"Type", "Collectable"}}, {{"Type", "Collectable"}}})}};
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon(drain)), nullptr);
    other.Profile().m_Health = 10;
    for (bool canSend : {true, false})
    {
        rules.GetInfo().CanSendQuibs = canSend;
        tWeaponTaskList fired = world.Fire();
        CWeaponTask* task = fired.front().get();
        world.side.tasks->Add(std::move(fired.front()));
        Fire(task);
    }
    EXPECT_EQ(other.Profile().m_Health, 10);
    EXPECT_EQ(vampire.seen.size(), 1u) << "the effect shows on the firing client too; not without sending";
    EXPECT_EQ(flash.seen.size(), 1u);
    EXPECT_EQ(Collectables().size(), 2u);
}

// --- Boost reducers ---

TEST_F(RuleTasksTest, BoostReducersShortenTowerPowersWhileTheirTowersStand)
{
    CGameProfile& profile = *world.side.bag->m_pGameProfile;
    profile.m_PowerTrackers[12] = PowerUseTracker(12, CBoostReducerTask::kTowerPowers, 5.0f, 30.0f, 0.0f, 0, 3);
    const PowerUseTracker& tracker = profile.m_PowerTrackers[12];
    const float base = tracker.GetCooldownDuration();
    CBaseTower second;
    auto* a = Make<CBoostReducerTask>();
    auto* b = Make<CBoostReducerTask>();
    auto* unfired = Make<CBoostReducerTask>();
    b->SetUserTower(&second);
    a->m_Amount = 5.0f;
    b->m_Amount = 3.0f;
    Fire(a);
    Fire(b);
    EXPECT_FLOAT_EQ(tracker.GetCooldownDuration(), base - 8.0f);
    unfired->Terminate();
    EXPECT_FLOAT_EQ(tracker.GetCooldownDuration(), base - 8.0f) << "an unfired task of the same tower removes nothing";
    world.side.bag->m_pEventManager->SendEvent(std::make_unique<CTowerRemovedEvent>(&world.tower, false));
    EXPECT_TRUE(a->IsTerminated());
    EXPECT_FLOAT_EQ(tracker.GetCooldownDuration(), base - 3.0f);

    auto* roundReducer = Make<CBoostReducerTask>();
    roundReducer->m_Boost = CBoostReducerTask::kBoostQuibRound;
    Fire(roundReducer);
    Fire(roundReducer);
    EXPECT_EQ(profile.m_QuibRoundReducers.size(), 1u) << "once per tower";
    roundReducer->Terminate();
    EXPECT_TRUE(profile.m_QuibRoundReducers.empty());
    b->Terminate();
    b->SetUserTower(nullptr);
}

// --- Farm collectables between the clients ---

TEST_F(RuleTasksTest, ACollectorsCollectionIsReportedToTheOpponentWithinAFifthOfASecond)
{
    world.tower.m_Id = 77;
    world.tower.SetXY(CVec2(40.0f, 20.0f));
    other.Profile().m_CurrentRound = 3;
    auto* crate = Make<CCollectableTask>(other.pointers.get());
    crate->m_TaskType = CCollectableTask::kTaskType;
    crate->m_MoneyRange = CVec2(5.0f, 5.0f);
    Fire(crate);
    const uint64_t id = crate->m_CollectableId;
    EXPECT_EQ(id, (uint64_t{77} << 32) | (uint64_t{3} << 16) | (id & 0xFFFFu));
    auto* pull = Make<CCollectCollectableTask>(other.pointers.get());
    pull->m_Range = 100.0f;
    pull->m_Speed = 600.0f;
    Fire(pull);
    ASSERT_EQ(pull->GetTarget(), crate);

    int steps = 0;
    while (other.Sent(eNET_OpponentCollectedCollectable).empty() && steps < 60)
    {
        other.Step();
        ++steps;
    }
    EXPECT_LE(steps, 13) << "pulled in within three steps, reported at most 0.2 s after the first";
    const auto reports = other.Sent(eNET_OpponentCollectedCollectable);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(CGameSideWorld::Read<SOpponentCollectedCollectable>(reports[0]).ids, std::vector<uint64_t>{id});
}
