#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"
#include "tests/Support/CaptureLog.h"

TEST(WeaponTaskTest, CloneCopiesThePrototypeButNotItsParentOrMovement)
{
    STaskSide side;
    CWeapon weapon;
    weapon.m_Type = 31;
    CScriptedTask parent(0, nullptr);
    CScriptedTask prototype(7, nullptr);
    prototype.m_TaskType = 12;
    prototype.m_DrawLayer = CWeaponTask::eDrawLayer_Text;
    prototype.m_CacheLocation = {.taskUpgradeCounts = {1, 2}, .towerType = 64, .weaponType = 31, .slotIndex = 3};
    prototype.m_Location = {.root = 31, .path = {1, 0}};
    prototype.EditSubtaskFilter().AddFilterTerm(1, {.attribute = 1, .mask = 4, .mode = 1});
    prototype.EditSubtaskFilter().AddFilterTerm(0, {.attribute = 1, .mask = 2, .mode = 1});
    prototype.m_pGameSystemPointers = side.bag.get();
    prototype.m_bCanHitCamo = true;
    prototype.m_bTerminateWithParent = true;
    prototype.SetWeapon(&weapon);
    prototype.m_pMovement = std::make_unique<CForwardMovement>();
    CTowerStatModifier range;
    range.m_TargetRange = {2.0f, 0.0f};
    prototype.m_ModifierStack.AddModifier(range, 0);
    prototype.SetParentTask(&parent);
    prototype.SetXY(CVec2(4.0f, 5.0f));

    tWeaponTaskPtr made = prototype.CloneInto(&side.tasks->GetPool());
    const CWeaponTask& clone = *made;
    EXPECT_EQ(clone.m_TaskType, 12u);
    EXPECT_EQ(clone.m_DrawLayer, static_cast<uint32_t>(CWeaponTask::eDrawLayer_Text));
    EXPECT_EQ(clone.m_CacheLocation, prototype.m_CacheLocation);
    EXPECT_EQ(clone.m_Location, prototype.m_Location);
    EXPECT_EQ(clone.GetSubtaskFilter().GetTerms().size(), 1u);
    EXPECT_EQ(clone.GetSubtaskFilter().GetPreCheckTerms().size(), 1u);
    EXPECT_EQ(clone.m_pGameSystemPointers, side.bag.get());
    EXPECT_TRUE(clone.CanHitCamo());
    EXPECT_TRUE(clone.m_bTerminateWithParent);
    EXPECT_EQ(clone.GetWeapon(), &weapon);
    EXPECT_EQ(clone.m_WeaponType, 31u);
    EXPECT_FLOAT_EQ(clone.m_ModifierStack.CalculateTargetRange(1.0f), 2.0f);
    EXPECT_EQ(clone.GetParentTask(), nullptr);
    EXPECT_EQ(clone.m_pMovement, nullptr);
    EXPECT_FLOAT_EQ(clone.GetXY().x, 0.0f) << "the scene-node part is new";
    EXPECT_EQ(clone.CObserver<CWeaponTasksTerminatedEvent>::GetSubscribedManager(), nullptr);
    EXPECT_EQ(prototype.CObserver<CWeaponTasksTerminatedEvent>::GetSubscribedManager(), side.bag->m_pEventManager);
}

TEST(WeaponTaskTest, AFilterChangedOnOneTaskLeavesTheTasksThatShareItAsTheyWere)
{
    // Clones share their prototype's filter: switching a child off on any one of them must reach
    // none of the others, whether the prototype had a filter of its own or none.
    const CTargetingFilter::STerm notOne{.attribute = 1, .mask = 2, .mode = 1};
    const CTargetingFilter::STerm notTwo{.attribute = 1, .mask = 4, .mode = 1};
    const struct
    {
        const char* name;
        bool prototypeSwitchesOne; // the prototype's filter switches child 1 off
        size_t edited;             // 0 the prototype, 1 and 2 its clones, made before the change
    } cases[] = {
        {"a clone of a filtered prototype", true, 1}, {"the other clone", true, 2},
        {"the filtered prototype itself", true, 0},   {"a clone of a prototype without a filter", false, 1},
        {"a prototype without a filter", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedTask prototype(0, nullptr);
        if (c.prototypeSwitchesOne)
            prototype.EditSubtaskFilter().AddFilterTerm(CTargetingFilter::eList_Terms, notOne);
        tWeaponTaskPtr first = prototype.Clone();
        tWeaponTaskPtr second = prototype.Clone();
        CWeaponTask* const tasks[] = {&prototype, first.get(), second.get()};
        tasks[c.edited]->EditSubtaskFilter().AddFilterTerm(CTargetingFilter::eList_Terms, notTwo);

        for (size_t i = 0; i < 3; ++i)
        {
            const CEnabledSubtaskFilter& filter = tasks[i]->GetSubtaskFilter();
            EXPECT_TRUE(filter.FilterIndex(0)) << i;
            EXPECT_EQ(filter.FilterIndex(1), !c.prototypeSwitchesOne) << i;
            EXPECT_EQ(filter.FilterIndex(2), i != c.edited) << i;
            EXPECT_EQ(filter.GetTerms().size(), (c.prototypeSwitchesOne ? 1u : 0u) + (i == c.edited ? 1u : 0u)) << i;
        }
        // A clone made after the change takes the changed filter.
        tWeaponTaskPtr later = tasks[c.edited]->Clone();
        EXPECT_FALSE(later->GetSubtaskFilter().FilterIndex(2));
    }
}

TEST(WeaponTaskTest, OnlyAParentWithAPointerBagSubscribesTheTask)
{
    STaskSide side;
    CScriptedTask parent(0, nullptr);
    CScriptedTask noBag(1, nullptr);
    noBag.SetParentTask(&parent);
    EXPECT_EQ(noBag.GetParentTask(), &parent);
    EXPECT_EQ(noBag.CObserver<CWeaponTasksTerminatedEvent>::GetSubscribedManager(), nullptr);

    CScriptedTask noParent(2, nullptr);
    noParent.m_pGameSystemPointers = side.bag.get();
    noParent.SetParentTask(nullptr);
    EXPECT_EQ(noParent.CObserver<CWeaponTasksTerminatedEvent>::GetSubscribedManager(), nullptr);
}

TEST(WeaponTaskTest, TerminatedParentEndsOnlyTasksTiedToIt)
{
    CScriptedTask parent(0, nullptr);
    CScriptedTask other(1, nullptr);
    CScriptedTask tied(2, nullptr);
    CScriptedTask untied(3, nullptr);
    CScriptedTask tiedElsewhere(4, nullptr);
    tied.m_bTerminateWithParent = true;
    tied.SetParentTask(&parent);
    untied.SetParentTask(&parent);
    tiedElsewhere.m_bTerminateWithParent = true;
    tiedElsewhere.SetParentTask(&other);

    const std::vector<CWeaponTask*> ended{&parent, &parent};
    CWeaponTasksTerminatedEvent event(&ended);
    bool handled = false;
    for (CScriptedTask* task : {&tied, &untied, &tiedElsewhere})
        task->HandleEvent(&event, handled);
    EXPECT_TRUE(tied.IsTerminated());
    EXPECT_FALSE(untied.IsTerminated());
    EXPECT_FALSE(tiedElsewhere.IsTerminated());
    EXPECT_FALSE(handled);
}

TEST(WeaponTaskTest, BaseOperationsAreNeutral)
{
    CScriptedTask task(0, nullptr);
    EXPECT_FLOAT_EQ(task.CWeaponTask::GetDirection().x, 1.0f);
    EXPECT_FLOAT_EQ(task.CWeaponTask::GetDirection().y, 0.0f);
    EXPECT_EQ(task.CWeaponTask::GetTargetPointer(), nullptr);
    EXPECT_EQ(task.m_DrawLayer, static_cast<uint32_t>(CWeaponTask::eDrawLayer_Ground));
    EXPECT_EQ(task.m_CacheLocation.slotIndex, -1);
    task.Terminate();
    EXPECT_TRUE(task.IsTerminated());

    CCaptureLog log;
    JSON_PropertyReader reader;
    task.ReadJSON(reader, JSONObject(), nullptr, false, 0);
    EXPECT_TRUE(log.HasLineContaining("Unhandled call, method must be overridden."));
}

TEST(WeaponTaskTest, SubtaskTakesItsParentsContextAndRecomputesCamo)
{
    CWeapon weapon;
    weapon.m_Type = 3;
    CScriptedTask parent(0, nullptr);
    parent.SetWeapon(&weapon);
    parent.m_bCanHitCamo = true;
    CTowerStatModifier range;
    range.m_TargetRange = {1.0f, 10.0f};
    parent.m_ModifierStack.AddModifier(range, 0);

    CScriptedTask child(1, nullptr);
    parent.PrepareSubtask(&child);
    EXPECT_EQ(child.GetWeapon(), &weapon);
    EXPECT_EQ(child.m_WeaponType, 3u);
    EXPECT_TRUE(child.CanHitCamo());
    EXPECT_FLOAT_EQ(child.m_ModifierStack.CalculateTargetRange(0.0f), 10.0f);

    // A modifier on the child's level takes camo away for everything below it, and a later one
    // may give it back.
    CTowerStatModifier noCamo;
    noCamo.m_CanTargetCamo = {true, false};
    child.m_ModifierStack.AddModifier(noCamo, 1);
    CScriptedTask grandchild(2, nullptr);
    grandchild.m_ModifierStack.AddModifier(range, 0); // replaced by the parent's
    child.PrepareSubtask(&grandchild);
    EXPECT_FALSE(grandchild.CanHitCamo());
    EXPECT_FLOAT_EQ(grandchild.m_ModifierStack.CalculateTargetRange(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(parent.m_ModifierStack.CalculateTargetRange(0.0f), 10.0f);

    CTowerStatModifier camo;
    camo.m_CanTargetCamo = {true, true};
    grandchild.m_ModifierStack.AddModifier(camo, 2);
    CScriptedTask leaf(3, nullptr);
    grandchild.PrepareSubtask(&leaf);
    EXPECT_TRUE(leaf.CanHitCamo());

    // A task prepared as its own sub-task keeps its stack.
    grandchild.PrepareSubtask(&grandchild);
    EXPECT_TRUE(grandchild.CanHitCamo());
}

TEST(WeaponTaskTest, TasksHoldAReferenceOnTheirTowerForAsLongAsTheyLive)
{
    CBaseTower tower;
    CBaseTower other;
    const int32_t base = tower.GetRefCount();
    {
        CScriptedTask prototype(0, nullptr);
        prototype.SetUserTower(&tower);
        EXPECT_EQ(tower.GetRefCount(), base + 1);
        {
            tWeaponTaskPtr clone = prototype.Clone();
            EXPECT_EQ(clone->GetUserTower(), &tower);
            EXPECT_EQ(tower.GetRefCount(), base + 2);

            CScriptedTask child(1, nullptr);
            child.SetUserTower(&other);
            prototype.PrepareSubtask(&child);
            EXPECT_EQ(tower.GetRefCount(), base + 3);
            EXPECT_EQ(other.GetRefCount(), base);
        }
        EXPECT_EQ(tower.GetRefCount(), base + 1);
        prototype.SetUserTower(&tower);
        EXPECT_EQ(tower.GetRefCount(), base + 1) << "the same tower again takes nothing more";
    }
    EXPECT_EQ(tower.GetRefCount(), base);
}
