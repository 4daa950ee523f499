#include "Game/Objects/Weapons/WeaponTasks/RBELimitedProjectile.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
class RBELimitedProjectileTest : public ::testing::Test
{
protected:
    RBELimitedProjectileTest() { CProjectile::ResetProjIDs(); }

    // An RBE projectile with a budget whose one child is damage told the budget (and a second,
    // replaced by a collectable below, fired on termination).
    static nlohmann::json Definition(int budget)
    {
        nlohmann::json damage = CWeaponTaskWorld::Damage(1000);
        damage["InformDamageFromParentTask"] = true;
        return {{"Type", "RBEProjectile"},
                {"MaxRBE", budget},
                {"NumPersists", -1},
                {"TerminateOnZeroPersists", false},
                {"CollisionType", "Once"},
                {"TasksToProcessOnCollision", {0}},
                {"TasksToProcessOnTerminate", {1}},
                {"Movement", {{"Type", "Forward"}, {"Speed", 160}}},
                {"Tasks", {damage, CWeaponTaskWorld::Damage(1)}}};
    }

    CRBELimitedProjectile* Launch(const nlohmann::json& definition)
    {
        SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(definition));
        EXPECT_NE(info, nullptr);
        if (info == nullptr)
            return nullptr;
        // The second child becomes a collectable (no definition builds one yet).
        WeaponTaskHierarchy::SNode* node = info->taskTree->children[0]->children[1].get();
        tWeaponTaskPtr collectable = CWeaponTaskPool::Make<CCollectableTask>(nullptr);
        collectable->m_Location = node->task->m_Location;
        collectable->m_CacheLocation = node->task->m_CacheLocation;
        collectable->m_pGameSystemPointers = node->task->m_pGameSystemPointers;
        collectable->m_TaskType = 13;
        node->task = std::move(collectable);

        tWeaponTaskList tasks = world.Fire();
        EXPECT_EQ(tasks.size(), 1u);
        auto* fired = dynamic_cast<CRBELimitedProjectile*>(tasks.front().get());
        world.side.tasks->Add(std::move(tasks.front()));
        fired->FireAt(nullptr, CVec2(10.0f, 10.0f), CVec2(1.0f, 0.0f));
        return fired;
    }
    // A quib with that much RBE, its outer layer at health of maximum.
    CQuib* Quib(uint32_t rbe, float health = 1.0f, float maximum = 1.0f)
    {
        CQuib* quib = world.Quib(QT_Ceramic, maximum);
        world.infos.back()->RBE = rbe;
        quib->m_Health = health;
        return quib;
    }
    // The damage amounts handed to the side's manager, in order.
    std::vector<uint32_t> DamageAmounts() const
    {
        std::vector<uint32_t> amounts;
        for (const tWeaponTaskPtr& task : world.side.tasks->GetObjects())
        {
            if (const auto* damage = dynamic_cast<const CApplyDamageTask*>(task.get()))
                amounts.push_back(damage->m_Amount);
        }
        return amounts;
    }
    const CCollectableTask* Collectable() const
    {
        for (const tWeaponTaskPtr& task : world.side.tasks->GetObjects())
        {
            if (const auto* collectable = dynamic_cast<const CCollectableTask*>(task.get()))
                return collectable;
        }
        return nullptr;
    }

    CWeaponTaskWorld world;
};
} // namespace

TEST_F(RBELimitedProjectileTest, EachHitSpendsTheQuibsRBEAndTheLastOneTheRestOfTheBudget)
{
    CRBELimitedProjectile* bolt = Launch(Definition(50));
    ASSERT_NE(bolt, nullptr);
    bolt->OnCollision(Quib(23));
    EXPECT_EQ(bolt->m_RBESpent, 23u);
    EXPECT_FALSE(bolt->IsTerminated());
    bolt->OnCollision(Quib(47));
    EXPECT_EQ(bolt->m_RBESpent, 70u);
    EXPECT_TRUE(bolt->IsTerminated());
    // The second hit's damage was the budget left, and it fired before the end.
    EXPECT_EQ(DamageAmounts(), (std::vector<uint32_t>{23, 27}));
    // What it leaves pays what was spent, under the projectile's collectable id.
    const CCollectableTask* collectable = Collectable();
    ASSERT_NE(collectable, nullptr);
    EXPECT_FLOAT_EQ(collectable->m_MoneyRange.x, 70.0f);
    EXPECT_FLOAT_EQ(collectable->m_MoneyRange.y, 70.0f);
    EXPECT_EQ(collectable->m_CollectableId, bolt->m_CollectableId);
    EXPECT_EQ(bolt->m_CollectableId >> 32, world.tower.m_Id);
}

TEST_F(RBELimitedProjectileTest, WithNoChildrenNamedEveryChildFiresAtAHitToldTheBudgetLeft)
{
    nlohmann::json damage = CWeaponTaskWorld::Damage(1000);
    damage["InformDamageFromParentTask"] = true;
    const nlohmann::json definition = {{"Type", "RBEProjectile"}, {"MaxRBE", 30},
                                       {"NumPersists", -1},       {"TerminateOnZeroPersists", false},
                                       {"CollisionType", "Once"}, {"Movement", {{"Type", "Forward"}, {"Speed", 160}}},
                                       {"Tasks", {damage}}};
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon(definition)), nullptr);
    tWeaponTaskList tasks = world.Fire();
    ASSERT_EQ(tasks.size(), 1u);
    auto* bolt = dynamic_cast<CRBELimitedProjectile*>(tasks.front().get());
    ASSERT_NE(bolt, nullptr);
    world.side.tasks->Add(std::move(tasks.front()));
    bolt->FireAt(nullptr, CVec2(10.0f, 10.0f), CVec2(1.0f, 0.0f));

    bolt->OnCollision(Quib(23));
    bolt->OnCollision(Quib(47));
    EXPECT_EQ(DamageAmounts(), (std::vector<uint32_t>{23, 7}));
    EXPECT_TRUE(bolt->IsTerminated());
}

TEST_F(RBELimitedProjectileTest, WithoutABudgetTheFirstHitEndsItUnharmed)
{
    CRBELimitedProjectile* bolt = Launch(Definition(0));
    ASSERT_NE(bolt, nullptr);
    CQuib* quib = Quib(5);
    bolt->OnCollision(quib);
    EXPECT_TRUE(bolt->IsTerminated());
    EXPECT_TRUE(DamageAmounts().empty());
    EXPECT_FALSE(quib->IsPopped());
}

TEST_F(RBELimitedProjectileTest, AQuibThatLostPartOfItsLayerCostsLess)
{
    CRBELimitedProjectile* bolt = Launch(Definition(100));
    ASSERT_NE(bolt, nullptr);
    bolt->OnCollision(Quib(10, 3.0f, 5.0f));
    EXPECT_EQ(bolt->m_RBESpent, 8u);
    EXPECT_EQ(DamageAmounts(), (std::vector<uint32_t>{8}));
}

TEST_F(RBELimitedProjectileTest, QuibsEarlyOnTheirPathOrFilteredOutAreNotHit)
{
    nlohmann::json definition = Definition(100);
    definition["MinRequiredPathTraversal"] = 0.5;
    definition["TargetingFilter"] = {{"Exclude", {{"QuibType", "Lead"}}}};
    CRBELimitedProjectile* bolt = Launch(definition);
    ASSERT_NE(bolt, nullptr);
    CSparseGraph graph;
    SGraphNode line;
    line.Points = {CVec2(0.0f, 0.0f), CVec2(100.0f, 0.0f)};
    graph.AddNode(line);
    CPath path(graph);
    path.Setup({0});

    CQuib* early = Quib(5);
    early->m_pPath = &path;
    early->m_Distance = 40.0f;
    bolt->OnCollision(early);
    CQuib* lead = world.Quib(QT_Lead);
    lead->m_pPath = &path;
    lead->m_Distance = 80.0f;
    bolt->OnCollision(lead);
    EXPECT_EQ(bolt->m_RBESpent, 0u);
    EXPECT_TRUE(DamageAmounts().empty());

    CQuib* late = Quib(5);
    late->m_pPath = &path;
    late->m_Distance = 60.0f;
    bolt->OnCollision(late);
    EXPECT_EQ(bolt->m_RBESpent, 5u);
}

TEST_F(RBELimitedProjectileTest, TheFrameFollowsTheBudgetLeft)
{
    CRBELimitedProjectile bolt;
    bolt.m_MaxRBE = 100;
    bolt.m_RBESpent = 30;
    bolt.m_GraphicsAtPierceLevels = {{90, 0.1f}, {70, 0.5f}, {0, 0.9f}};
    EXPECT_FLOAT_EQ(bolt.GetGraphicAtKeyFrame(static_cast<int32_t>(bolt.m_MaxRBE - bolt.m_RBESpent)), 0.5f);
}

TEST_F(RBELimitedProjectileTest, AFiredCloneIgnoresNoStatusEffects)
{
    CRBELimitedProjectile prototype;
    prototype.m_IgnoreStatusEffect = QSE_Camo;
    prototype.m_bOnlyFireTerminateTasksOnZeroPersists = true;
    prototype.m_MaxRBE = 40;
    prototype.m_MinRequiredPathTraversal = 0.3f;
    prototype.m_TargetingFilter.AddFilterTerm(CTargetingFilter::eList_Terms, {.attribute = 1, .mask = 2, .mode = 1});
    tWeaponTaskPtr clone = prototype.Clone();
    auto* copy = static_cast<CRBELimitedProjectile*>(clone.get());
    EXPECT_EQ(copy->m_IgnoreStatusEffect, 0u);
    EXPECT_FALSE(copy->m_bOnlyFireTerminateTasksOnZeroPersists);
    EXPECT_EQ(copy->m_MaxRBE, 40u);
    EXPECT_FLOAT_EQ(copy->m_MinRequiredPathTraversal, 0.3f);
    EXPECT_EQ(copy->m_TargetingFilter.GetTerms().size(), 1u);
    EXPECT_NE(copy->GetProjectileId(), prototype.GetProjectileId());
}

TEST(CollectableTaskTest, TheIdHoldsTheTowerTheRoundAndTheWeaponsCounter)
{
    CBaseTower tower;
    CWeapon weapon;
    weapon.m_CollectableCounter = 7;
    const uint64_t id = CCollectableTask::CalculateUID(&tower, 5, &weapon);
    EXPECT_EQ(id >> 32, tower.m_Id);
    EXPECT_EQ(id & 0xFFFFFFFFu, (5u << 16) | 7u);
    EXPECT_EQ(weapon.m_CollectableCounter, 8u);
    EXPECT_EQ(CCollectableTask::CalculateUID(&tower, 5, nullptr) & 0xFFFFu, 0u);
}
