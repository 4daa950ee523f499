#include "Game/Managers/WeaponTaskManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/WeaponTaskMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"

using ::testing::ElementsAre;

TEST(WeaponTaskManagerTest, TaskAddedDuringAPassRunsFromTheNextStep)
{
    STaskSide side;
    CScriptedTask* spawner = side.Add(1);
    CScriptedTask* spawned = nullptr;
    spawner->m_OnStep = [&](CScriptedTask&)
    {
        if (spawned == nullptr)
            spawned = side.Add(2);
    };

    side.Step();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->m_Steps, 0);
    EXPECT_THAT(side.Names(), ElementsAre(1, 2));
    EXPECT_EQ(side.tasks->GetPendingAddCount(), 0u);

    side.Step();
    EXPECT_EQ(spawned->m_Steps, 1);
    EXPECT_THAT(side.log, ElementsAre(1, 1, 2));
}

TEST(WeaponTaskManagerTest, TasksTerminatedInOneStepAreAnnouncedOnceInListOrderThenDeleted)
{
    STaskSide side;
    // List order, not address order: the task at the higher address goes first.
    tWeaponTaskPtr first = CWeaponTaskPool::Make<CScriptedTask>(nullptr, 1, &side.log);
    tWeaponTaskPtr second = CWeaponTaskPool::Make<CScriptedTask>(nullptr, 2, &side.log);
    if (first.get() < second.get())
        std::swap(first, second);
    CWeaponTask* a = first.get();
    CWeaponTask* b = second.get();
    side.tasks->Add(std::move(first));
    side.Add(3);
    side.tasks->Add(std::move(second));

    side.Step();
    EXPECT_TRUE(side.recorder.m_Events.empty()) << "nothing terminated, nothing sent";

    b->Terminate();
    a->Terminate();
    side.Step();
    ASSERT_EQ(side.recorder.m_Events.size(), 1u);
    EXPECT_THAT(side.recorder.m_Events[0], ElementsAre(a, b));
    EXPECT_THAT(side.Names(), ElementsAre(3));

    side.Step();
    EXPECT_EQ(side.recorder.m_Events.size(), 1u);
}

TEST(WeaponTaskManagerTest, TerminationsDuringAPassFollowListOrder)
{
    // An earlier task ending a later one: the later one is noted when the walk reaches it, in
    // this step. A later task ending an earlier one (or a task ending itself): next step.
    STaskSide side;
    CScriptedTask* first = side.Add(1);
    CScriptedTask* second = side.Add(2);
    CScriptedTask* third = side.Add(3);
    first->m_OnStep = [&](CScriptedTask&) { side.tasks->Remove(second); };
    third->m_OnStep = [&](CScriptedTask& self)
    {
        self.Terminate();
        side.tasks->Remove(first);
    };

    side.Step();
    EXPECT_THAT(side.log, ElementsAre(1, 3));
    ASSERT_EQ(side.recorder.m_Events.size(), 1u);
    EXPECT_THAT(side.recorder.m_Events[0], ElementsAre(second));
    EXPECT_THAT(side.Names(), ElementsAre(1, 3));

    side.Step();
    ASSERT_EQ(side.recorder.m_Events.size(), 2u);
    EXPECT_THAT(side.recorder.m_Events[1], ElementsAre(first, third));
    EXPECT_TRUE(side.Names().empty());
}

TEST(WeaponTaskManagerTest, ChildTiedToItsParentEndsOneStepAfterIt)
{
    STaskSide side;
    CScriptedTask* parent = side.Add(1);
    CScriptedTask* child = side.Add(2);
    CScriptedTask* untied = side.Add(3);
    child->m_bTerminateWithParent = true;
    child->SetParentTask(parent);
    untied->SetParentTask(parent); // subscribed, but not tied

    parent->Terminate();
    side.Step();
    ASSERT_EQ(side.recorder.m_Events.size(), 1u);
    EXPECT_THAT(side.recorder.m_Events[0], ElementsAre(parent));
    EXPECT_TRUE(child->IsTerminated());
    EXPECT_FALSE(untied->IsTerminated());
    EXPECT_EQ(child->GetParentTask(), nullptr);

    side.Step();
    ASSERT_EQ(side.recorder.m_Events.size(), 2u);
    EXPECT_THAT(side.recorder.m_Events[1], ElementsAre(child));
    EXPECT_THAT(side.Names(), ElementsAre(3));
}

TEST(WeaponTaskManagerTest, ParentAndChildEndingInOneStepGoTogether)
{
    STaskSide side;
    CScriptedTask* child = side.Add(1);
    CScriptedTask* parent = side.Add(2);
    child->m_bTerminateWithParent = true;
    child->SetParentTask(parent);
    child->Terminate();
    parent->Terminate();

    side.Step();
    ASSERT_EQ(side.recorder.m_Events.size(), 1u);
    EXPECT_THAT(side.recorder.m_Events[0], ElementsAre(child, parent));
    EXPECT_TRUE(side.Names().empty());
    EXPECT_EQ(side.tasks->GetPool().GetLiveCount(), 0u);
    side.Step();
    EXPECT_EQ(side.recorder.m_Events.size(), 1u);
}

TEST(WeaponTaskManagerTest, RemoveOutsideAPassHandsTheTaskBackAndDetachesItsWeapon)
{
    STaskSide side;
    CWeapon weapon;
    weapon.m_Type = 9;
    tWeaponTaskPtr made = CWeaponTaskPool::Make<CScriptedTask>(nullptr, 1, &side.log);
    CWeaponTask* task = made.get();
    task->SetWeapon(&weapon);
    side.tasks->Add(std::move(made));
    EXPECT_THAT(weapon.GetTasks(), ElementsAre(task));

    tWeaponTaskPtr back = side.tasks->Remove(task);
    EXPECT_EQ(back.get(), task);
    EXPECT_TRUE(weapon.GetTasks().empty());
    EXPECT_TRUE(side.Names().empty());
    EXPECT_FALSE(task->IsTerminated());

    // A task the list does not hold is only detached.
    task->SetWeapon(&weapon);
    weapon.AddTask(task);
    EXPECT_EQ(side.tasks->Remove(task), nullptr);
    EXPECT_TRUE(weapon.GetTasks().empty());
}

TEST(WeaponTaskManagerTest, WeaponKeepsItsTasksOldestFirstAcrossRemovalsAndDeletions)
{
    STaskSide side;
    CWeapon weapon;
    CWeapon other;
    std::vector<tWeaponTaskPtr> owned;
    for (int name = 1; name <= 5; ++name)
        owned.push_back(CWeaponTaskPool::Make<CScriptedTask>(nullptr, name, &side.log));
    for (const tWeaponTaskPtr& task : owned)
        weapon.AddTask(task.get());
    EXPECT_EQ(weapon.GetTasks().size(), 5u);

    // Out of the middle, the front and the back; the rest keep their order.
    weapon.RemoveTask(owned[2].get());
    weapon.RemoveTask(owned[0].get());
    weapon.RemoveTask(owned[4].get());
    EXPECT_THAT(weapon.GetTasks(), ElementsAre(owned[1].get(), owned[3].get()));
    EXPECT_EQ(weapon.GetTasks().size(), 2u);

    // Another weapon can neither take out nor take over a task this one lists, and a task listed
    // twice would walk in a circle.
    other.RemoveTask(owned[1].get());
    other.AddTask(owned[1].get());
    weapon.AddTask(owned[3].get());
    EXPECT_THAT(weapon.GetTasks(), ElementsAre(owned[1].get(), owned[3].get()));
    EXPECT_TRUE(other.GetTasks().empty());

    // A task let go joins the back again; one deleted while listed leaves the list.
    weapon.AddTask(owned[0].get());
    owned[3].reset();
    EXPECT_THAT(weapon.GetTasks(), ElementsAre(owned[1].get(), owned[0].get()));
    EXPECT_EQ(weapon.GetTasks().size(), 2u);

    // Tasks outliving their weapon are free to join another.
    {
        CWeapon shortLived;
        weapon.RemoveTask(owned[1].get());
        shortLived.AddTask(owned[1].get());
        EXPECT_EQ(shortLived.GetTasks().size(), 1u);
    }
    other.AddTask(owned[1].get());
    EXPECT_THAT(other.GetTasks(), ElementsAre(owned[1].get()));
}

TEST(WeaponTaskManagerTest, WeaponListsItsLiveTasksUntilTheyAreAnnounced)
{
    STaskSide side;
    auto weapon = std::make_unique<CWeapon>();
    weapon->m_Type = 4;
    CScriptedTask* kept = side.Add(1);
    CScriptedTask* ended = side.Add(2);
    for (CScriptedTask* task : {kept, ended})
    {
        // Tasks of a weapon tell it when they are added; re-add to register.
        tWeaponTaskPtr owned = side.tasks->Remove(task);
        owned->SetWeapon(weapon.get());
        side.tasks->Add(std::move(owned));
    }
    EXPECT_EQ(kept->m_WeaponType, 4u);
    ended->Terminate();
    side.Step();
    EXPECT_THAT(weapon->GetTasks(), ElementsAre(kept));

    weapon.reset();
    EXPECT_EQ(kept->GetWeapon(), nullptr);
    EXPECT_EQ(kept->m_WeaponType, 4u);
    side.Step();
    EXPECT_EQ(kept->m_Steps, 2);
}

TEST(WeaponTaskManagerTest, ClearDeletesListedTasksAndLeavesPendingOnes)
{
    STaskSide side;
    side.Add(1);
    side.Add(2);
    side.tasks->AddPendingCollectable(7);
    side.tasks->Clear();
    EXPECT_TRUE(side.Names().empty());
    EXPECT_TRUE(side.tasks->GetPendingCollectables().empty());
    EXPECT_EQ(side.tasks->GetPool().GetLiveCount(), 0u);

    // Asked during a pass, clearing cannot pull the list from under the walk: the listed tasks
    // end and go in the next pass, and the pending one stays pending.
    CScriptedTask* clearer = side.Add(3);
    CScriptedTask* other = side.Add(4);
    bool cleared = false;
    clearer->m_OnStep = [&](CScriptedTask&)
    {
        if (cleared)
            return;
        cleared = true;
        side.Add(5);
        side.tasks->Clear();
        EXPECT_EQ(side.tasks->GetPendingAddCount(), 1u);
    };
    side.Step();
    // The later task ends in this pass (the walk reaches it terminated), the clearer in the next.
    ASSERT_EQ(side.recorder.m_Events.size(), 1u);
    EXPECT_THAT(side.recorder.m_Events[0], ElementsAre(other));
    EXPECT_THAT(side.Names(), ElementsAre(3, 5));
    side.Step();
    EXPECT_THAT(side.Names(), ElementsAre(5));
}

TEST(WeaponTaskManagerTest, FindTasksInRangeCountsTheCircleEdgeAndTerminatedTasks)
{
    STaskSide side;
    struct SPlaced
    {
        int name;
        uint32_t type;
        CVec2 position;
        bool terminated;
    };
    const SPlaced placed[] = {
        {1, 7, {10.0f, 10.0f}, false}, // at the point
        {2, 7, {13.0f, 14.0f}, false}, // exactly 5 away
        {3, 7, {13.0f, 14.1f}, false}, // just outside
        {4, 8, {10.0f, 10.0f}, false}, // another type
        {5, 7, {11.0f, 10.0f}, true},  // terminated, not yet deleted
    };
    for (const SPlaced& entry : placed)
    {
        CScriptedTask* task = side.Add(entry.name);
        task->m_TaskType = entry.type;
        task->SetXY(entry.position);
        if (entry.terminated)
            task->Terminate();
    }

    std::vector<CWeaponTask*> found;
    side.tasks->FindTasksInRange(7, {10.0f, 10.0f}, 5.0f, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(static_cast<CScriptedTask*>(found[0])->m_Name, 1);
    EXPECT_EQ(static_cast<CScriptedTask*>(found[1])->m_Name, 2);
    EXPECT_EQ(static_cast<CScriptedTask*>(found[2])->m_Name, 5);

    std::vector<CWeaponTask*> atPoint{nullptr};
    side.tasks->FindTasksInRange(7, {10.0f, 10.0f}, 0.0f, atPoint);
    ASSERT_EQ(atPoint.size(), 2u) << "appended, not replaced";
    EXPECT_EQ(static_cast<CScriptedTask*>(atPoint[1])->m_Name, 1);

    std::vector<CWeaponTask*> ofType;
    side.tasks->FindTasksOfType(8, ofType);
    ASSERT_EQ(ofType.size(), 1u);
    EXPECT_EQ(static_cast<CScriptedTask*>(ofType[0])->m_Name, 4);
}

TEST(WeaponTaskManagerTest, DrawByLayerWalksLastToFirstOverMatchingLayers)
{
    STaskSide side;
    side.Add(1)->m_DrawLayer = CWeaponTask::eDrawLayer_Ground;
    side.Add(2)->m_DrawLayer = CWeaponTask::eDrawLayer_Text;
    side.Add(3)->m_DrawLayer = CWeaponTask::eDrawLayer_Ground | CWeaponTask::eDrawLayer_UnderQuibs;
    side.tasks->Draw(CWeaponTask::eDrawLayer_Ground);
    EXPECT_THAT(side.log, ElementsAre(3, 1));
    side.log.clear();
    side.tasks->Draw();
    EXPECT_THAT(side.log, ElementsAre(1, 2, 3));
}

TEST(WeaponTaskManagerTest, PruningKeepsCollectablesOfTheCurrentRoundAndTheTwoBefore)
{
    struct SCase
    {
        int32_t round;
        std::vector<uint32_t> kept; // rounds of the ids kept, of ids made in rounds 0 to 6
    };
    const SCase cases[] = {
        {5, {3, 4, 5, 6}},
        {0, {0, 1, 2, 3, 4, 5, 6}},
        {1, {0, 1, 2, 3, 4, 5, 6}},
        {2, {0, 1, 2, 3, 4, 5, 6}},
        {3, {1, 2, 3, 4, 5, 6}},
        // Only the low 16 bits of the round count, as in the id.
        {0x10005, {3, 4, 5, 6}},
    };
    for (const SCase& test : cases)
    {
        STaskSide side;
        side.bag->m_pGameProfile->m_CurrentRound = test.round;
        for (uint32_t round = 0; round <= 6; ++round)
            side.tasks->AddPendingCollectable((uint64_t{42} << 32) | (uint64_t{round} << 16) | 3u);
        side.tasks->PrunePendingCollectables();
        std::vector<uint32_t> kept;
        for (uint64_t id : side.tasks->GetPendingCollectables())
            kept.push_back(static_cast<uint32_t>((id >> 16) & 0xFFFF));
        EXPECT_EQ(kept, test.kept) << "round " << test.round;
    }
}

TEST(WeaponTaskManagerTest, EachStepPrunesCollectablesAndRemovalTakesTheFirstCopy)
{
    STaskSide side;
    side.bag->m_pGameProfile->m_CurrentRound = 9;
    const uint64_t old = uint64_t{1} << 16;
    const uint64_t fresh = uint64_t{9} << 16;
    side.tasks->AddPendingCollectable(fresh);
    side.tasks->AddPendingCollectable(old);
    side.tasks->AddPendingCollectable(fresh);
    EXPECT_TRUE(side.tasks->RemovePendingCollectable(fresh));
    EXPECT_THAT(side.tasks->GetPendingCollectables(), ElementsAre(old, fresh));
    EXPECT_FALSE(side.tasks->RemovePendingCollectable(12345));

    side.Step();
    EXPECT_THAT(side.tasks->GetPendingCollectables(), ElementsAre(fresh));
}

TEST(WeaponTaskManagerTest, PooledTasksGiveTheirMemoryBack)
{
    STaskSide side;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 100; ++i)
            side.Add(i)->Terminate();
        EXPECT_EQ(side.tasks->GetPool().GetLiveCount(), 100u);
        side.Step();
        EXPECT_EQ(side.tasks->GetPool().GetLiveCount(), 0u);
    }
    // A task handed back by Remove still returns to the pool when its owner lets go.
    CScriptedTask* task = side.Add(1);
    tWeaponTaskPtr back = side.tasks->Remove(task);
    EXPECT_EQ(side.tasks->GetPool().GetLiveCount(), 1u);
    back.reset();
    EXPECT_EQ(side.tasks->GetPool().GetLiveCount(), 0u);
}

// A firing's containers (a long chain's bolts) can outgrow the largest pooled size; such blocks
// take another road, and each must come back by the road it went.
TEST(WeaponTaskManagerTest, PoolBlocksOfEverySizeAreWholeAndComeBack)
{
    const size_t sizes[] = {1, 144, 16384 - 16, 16384, 20000, 1 << 20};
    CWeaponTaskPool pool;
    for (int round = 0; round < 2; ++round)
    {
        std::vector<unsigned char*> blocks;
        for (const size_t size : sizes)
        {
            auto* block = static_cast<unsigned char*>(pool.Allocate(size));
            ASSERT_NE(block, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
            std::memset(block, static_cast<int>(blocks.size()), size);
            blocks.push_back(block);
        }
        EXPECT_EQ(pool.GetLiveCount(), std::size(sizes));
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i)) << sizes[i];
            EXPECT_EQ(blocks[i][sizes[i] - 1], static_cast<unsigned char>(i)) << sizes[i];
            pool.Free(blocks[i]);
        }
        EXPECT_EQ(pool.GetLiveCount(), 0u);
    }
}

TEST(WeaponTaskManagerTest, CleanTargetsLetsGoOfPoppedQuibsOnLiveTasks)
{
    STaskSide side;
    side.bag->Own(side.bag->m_OwnedQuibManager, std::make_unique<CQuibManager>());
    CQuib alive;
    CQuib popped;
    popped.SetToBeDeleted();
    CScriptedTask* holdsAlive = side.Add(1);
    CScriptedTask* holdsPopped = side.Add(2);
    CScriptedTask* ended = side.Add(3);
    CScriptedTask* none = side.Add(4);
    holdsAlive->FireAt(&alive, CVec2(), CVec2());
    holdsPopped->FireAt(&popped, CVec2(), CVec2());
    ended->FireAt(&popped, CVec2(), CVec2());
    ended->Terminate();

    side.tasks->CleanTargets();
    EXPECT_EQ(holdsAlive->m_pTarget, &alive);
    EXPECT_EQ(holdsPopped->m_pTarget, nullptr);
    EXPECT_EQ(ended->m_pTarget, &popped) << "terminated tasks are left alone";
    EXPECT_EQ(none->m_pTarget, nullptr);
}

namespace
{
// A movement that only holds a target, as a homing one does.
class CHeldTargetMovement : public CWeaponTaskMovement
{
public:
    CHeldTargetMovement() : CWeaponTaskMovement(eMovement_Target) {}
    CWeaponTaskMovement* Clone() const override { return new CHeldTargetMovement(*this); }
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    CQuib* m_pTarget = nullptr;
};

// A side whose tasks hold quibs in every state the clean-up tells apart.
struct STargetSide : STaskSide
{
    STargetSide()
    {
        bag->Own(bag->m_OwnedQuibManager, std::make_unique<CQuibManager>());
        popped.SetToBeDeleted();
        upgrading.m_PendingUpgradeType = 7;
    }

    // A task holding the target, with a movement holding its own when movementTarget is given.
    CScriptedTask* Hold(int name, CQuib* target, std::optional<CQuib*> movementTarget = std::nullopt)
    {
        tWeaponTaskPtr task = CWeaponTaskPool::Make<CScriptedTask>(&tasks->GetPool(), name, &log);
        auto* scripted = static_cast<CScriptedTask*>(task.get());
        scripted->m_pGameSystemPointers = bag.get();
        if (movementTarget)
        {
            auto movement = std::make_unique<CHeldTargetMovement>();
            movement->m_pTarget = *movementTarget;
            scripted->m_pMovement = std::move(movement);
        }
        scripted->FireAt(target, CVec2(), CVec2());
        tasks->Add(std::move(task));
        return scripted;
    }

    // Every target slot of the listed tasks, as a walk of the list finds them.
    std::vector<CQuib**> Slots() const
    {
        std::vector<CQuib**> slots;
        for (const tWeaponTaskPtr& task : tasks->GetObjects())
        {
            slots.push_back(task->GetTargetPointer());
            if (task->m_pMovement)
                slots.push_back(task->m_pMovement->GetTargetPointer());
        }
        return slots;
    }

    // What a walk of the list would leave in each slot: an invalid quib goes unless its task
    // ended.
    std::vector<CQuib*> WalkedTargets() const
    {
        std::vector<CQuib*> targets;
        for (const tWeaponTaskPtr& task : tasks->GetObjects())
        {
            for (CQuib** slot :
                 {task->GetTargetPointer(), task->m_pMovement ? task->m_pMovement->GetTargetPointer() : nullptr})
            {
                if (slot == nullptr)
                    continue;
                CQuib* target = *slot;
                if (!task->IsTerminated())
                    CQuibManager::NullifyTargetIfInvalid(&target);
                targets.push_back(target);
            }
        }
        return targets;
    }

    std::vector<CQuib*> Targets() const
    {
        std::vector<CQuib*> targets;
        for (CQuib** slot : Slots())
        {
            if (slot != nullptr)
                targets.push_back(*slot);
        }
        return targets;
    }

    CQuib alive;
    CQuib popped;
    CQuib upgrading;
};
} // namespace

TEST(WeaponTaskManagerTest, CleanTargetsLeavesWhatAWalkOfTheListWouldAfterEveryWayOfJoiningAndLeaving)
{
    // The clean-up reads the slots listed as the tasks joined or were stepped: each way in and out
    // of the list must leave the same targets as a walk of every listed task.
    STargetSide side;
    side.Hold(1, &side.alive);
    side.Hold(2, &side.popped, &side.upgrading);
    side.Hold(3, nullptr, &side.popped);
    side.Hold(4, &side.upgrading, nullptr);
    CScriptedTask* endsAtOnce = side.Hold(5, &side.popped, &side.popped);
    CScriptedTask* endsInItsStep = side.Hold(6, &side.popped, &side.upgrading);
    CScriptedTask* removed = side.Hold(7, &side.popped);
    CScriptedTask* spawner = side.Hold(8, &side.alive, &side.alive);
    spawner->m_OnStep = [&side](CScriptedTask& self)
    {
        if (self.m_Steps == 1)
            side.Hold(9, &side.upgrading, &side.popped); // waits for the end of the pass
    };
    endsInItsStep->m_OnStep = [](CScriptedTask& self) { self.Terminate(); };
    endsAtOnce->Terminate();

    const auto expectTheWalksTargets = [&side](const char* when)
    {
        const std::vector<CQuib*> walked = side.WalkedTargets();
        ASSERT_NE(side.Targets(), walked) << when << ": nothing to clean";
        side.tasks->CleanTargets();
        EXPECT_EQ(side.Targets(), walked) << when;
        // Every emptied slot gets an invalid quib again for what follows.
        for (CQuib** slot : side.Slots())
        {
            if (slot != nullptr && *slot == nullptr)
                *slot = &side.popped;
        }
    };
    expectTheWalksTargets("tasks added before any pass");

    // The pass deletes task 5, keeps task 6, which ended in its step, and takes in task 9; task
    // 10 joins before the pass, 11 and 12 after it (12 ending at once), and 7 leaves.
    side.Hold(10, &side.popped, &side.popped);
    side.Step();
    side.Hold(11, &side.popped, &side.upgrading);
    tWeaponTaskPtr keptByTheTest = side.tasks->Remove(removed);
    ASSERT_EQ(keptByTheTest.get(), removed);
    side.Hold(12, &side.alive, &side.popped)->Terminate();
    EXPECT_THAT(side.Names(), ElementsAre(1, 2, 3, 4, 6, 8, 10, 9, 11, 12));
    expectTheWalksTargets("after a pass");
    EXPECT_EQ(removed->m_pTarget, &side.popped) << "a task out of the list is not the list's to clean";

    // The next pass lists the tasks that joined through its own walk.
    side.Step();
    expectTheWalksTargets("after a second pass");

    side.tasks->Clear();
    side.tasks->CleanTargets();
    EXPECT_TRUE(side.Targets().empty());
}

TEST(WeaponTaskManagerTest, CleanTargetsLeavesWhatAWalkOfTheListWouldOverALongList)
{
    // Longer than the clean-up's and the step's reach ahead, so their walks over the body of the
    // list are checked as well as over its last few tasks; tasks go from the front, the middle and
    // near the end, before a pass and in their own step.
    STargetSide side;
    CQuib* const held[] = {&side.alive, &side.popped, &side.upgrading, nullptr};
    std::vector<CScriptedTask*> listed;
    for (int name = 0; name < 60; ++name)
    {
        CQuib* own = held[name % 4];
        if (name % 3 == 0)
            listed.push_back(side.Hold(name, own));
        else
            listed.push_back(side.Hold(name, own, held[(name / 4) % 4]));
    }
    for (int name : {0, 21, 22, 40, 57})
        listed[static_cast<size_t>(name)]->Terminate();
    for (int name : {5, 33, 58})
        listed[static_cast<size_t>(name)]->m_OnStep = [](CScriptedTask& self) { self.Terminate(); };

    for (const char* when : {"after a pass", "after a second pass"})
    {
        side.Step();
        for (CQuib** slot : side.Slots())
        {
            if (slot != nullptr && *slot == nullptr)
                *slot = &side.popped;
        }
        const std::vector<CQuib*> walked = side.WalkedTargets();
        ASSERT_NE(side.Targets(), walked) << when << ": nothing to clean";
        side.tasks->CleanTargets();
        EXPECT_EQ(side.Targets(), walked) << when;
    }
    EXPECT_EQ(side.tasks->GetObjects().size(), 52u);
}

TEST(WeaponTaskManagerTest, PassClosesUpOverEveryPatternOfEndedTasks)
{
    // The close-up moves the runs of kept tasks between the ended ones: ended tasks at either
    // end, side by side, alternating, all or none must leave the others in order, each with its
    // own target slots.
    const struct
    {
        const char* name;
        std::vector<int> ended;
    } cases[] = {
        {"none", {}},
        {"the first", {0}},
        {"the last", {7}},
        {"the first and the last", {0, 7}},
        {"side by side in the middle", {3, 4}},
        {"every other", {1, 3, 5, 7}},
        {"all but one", {0, 1, 2, 3, 5, 6, 7}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        STargetSide side;
        CQuib* const held[] = {&side.alive, &side.popped, &side.upgrading};
        std::vector<CScriptedTask*> listed;
        for (int name = 0; name < 8; ++name)
            listed.push_back(side.Hold(name, held[name % 3], held[(name + 1) % 3]));
        std::vector<int> kept;
        for (int name = 0; name < 8; ++name)
        {
            if (std::find(c.ended.begin(), c.ended.end(), name) != c.ended.end())
                listed[static_cast<size_t>(name)]->Terminate();
            else
                kept.push_back(name);
        }

        side.Step();
        EXPECT_EQ(side.Names(), kept);
        const std::vector<CQuib*> walked = side.WalkedTargets();
        side.tasks->CleanTargets();
        EXPECT_EQ(side.Targets(), walked);
        for (const int name : kept)
        {
            const CScriptedTask& task = *listed[static_cast<size_t>(name)];
            EXPECT_EQ(task.m_pTarget, name % 3 == 0 ? &side.alive : nullptr) << name;
        }
    }
}

TEST(WeaponTaskManagerTest, ClosedUpTasksKeepTheirOwnRoadBackToThePoolOrTheHeap)
{
    // Tasks from the pool and from the heap side by side: each kept task must still be owned
    // once, through its own deleter, wherever the close-up moved it, and an ended one must go
    // back to where it came from.
    const struct
    {
        const char* name;
        std::vector<int> ended;
    } cases[] = {
        {"the first", {0}},
        {"a run in the middle", {2, 3, 4}},
        {"every other", {0, 2, 4, 6, 8}},
        {"the last two", {7, 8}},
        {"all but the last", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        STaskSide side;
        CWeaponTaskPool& pool = side.tasks->GetPool();
        // Names 0, 3, 6 come from the heap, the others from the pool.
        auto fromHeap = [](int name) { return name % 3 == 0; };
        std::vector<CScriptedTask*> listed;
        for (int name = 0; name < 9; ++name)
        {
            tWeaponTaskPtr task =
                CWeaponTaskPool::Make<CScriptedTask>(fromHeap(name) ? nullptr : &pool, name, &side.log);
            listed.push_back(static_cast<CScriptedTask*>(task.get()));
            side.tasks->Add(std::move(task));
        }
        std::vector<int> kept;
        size_t keptPooled = 0;
        for (int name = 0; name < 9; ++name)
        {
            if (std::find(c.ended.begin(), c.ended.end(), name) != c.ended.end())
                listed[static_cast<size_t>(name)]->Terminate();
            else
            {
                kept.push_back(name);
                keptPooled += fromHeap(name) ? 0 : 1;
            }
        }

        side.Step();
        EXPECT_EQ(side.Names(), kept);
        EXPECT_EQ(pool.GetLiveCount(), keptPooled);
        const std::vector<tWeaponTaskPtr>& objects = side.tasks->GetObjects();
        for (size_t place = 0; place < objects.size(); ++place)
        {
            const int name = kept[place];
            EXPECT_EQ(objects[place].get(), listed[static_cast<size_t>(name)]) << name;
            EXPECT_EQ(objects[place].get_deleter().pool, fromHeap(name) ? nullptr : &pool) << name;
        }

        // Ending the kept ones gives every pooled block back.
        for (const tWeaponTaskPtr& task : objects)
            task->Terminate();
        side.Step();
        EXPECT_TRUE(side.tasks->GetObjects().empty());
        EXPECT_EQ(pool.GetLiveCount(), 0u);
    }
}

TEST(WeaponTaskManagerTest, CleanTargetsDuringAPassReachesTheTasksNotYetStepped)
{
    STargetSide side;
    side.Hold(1, &side.alive)->m_OnStep = [&side](CScriptedTask&) { side.tasks->CleanTargets(); };
    CScriptedTask* later = side.Hold(2, &side.popped, &side.upgrading);
    side.Step();
    EXPECT_EQ(later->m_pTarget, nullptr);
    EXPECT_EQ(static_cast<CHeldTargetMovement&>(*later->m_pMovement).m_pTarget, nullptr);
}

TEST(WeaponTaskManagerTest, TasksOfATypeIncludeThoseAddedDuringThePass)
{
    STaskSide side;
    side.Add(1)->m_TaskType = 8;
    std::vector<int> seen;
    side.Add(2)->m_OnStep = [&side, &seen](CScriptedTask& self)
    {
        if (self.m_Steps != 1)
            return;
        // A task made in the pass waits to join the list, but is live already.
        tWeaponTaskPtr made = CWeaponTaskPool::Make<CScriptedTask>(&side.tasks->GetPool(), 3, nullptr);
        made->m_TaskType = 8;
        side.tasks->Add(std::move(made));
        std::vector<CWeaponTask*> found;
        side.tasks->FindTasksOfType(8, found);
        for (CWeaponTask* task : found)
            seen.push_back(static_cast<CScriptedTask*>(task)->m_Name);
    };
    side.Step();
    EXPECT_THAT(seen, ElementsAre(1, 3));
}
