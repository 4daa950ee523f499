#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Objects/StatusEffects/GlueStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectWorld.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
class ApplyStatusEffectTaskTest : public ::testing::Test
{
protected:
    ApplyStatusEffectTaskTest()
    {
        task.m_pGameSystemPointers = world.bag.get();
        task.SetUserTower(&world.tower);
        task.m_Duration = 2.0f;
    }
    void FireAt(CQuib* quib)
    {
        task.m_TimeLeft = 0.0f;
        task.FireAt(quib, quib->GetXY(), CVec2(1.0f, 0.0f));
    }

    CStatusEffectWorld world;
    SProbeEffectLog log;
    CApplyStatusEffectTask task;
};
} // namespace

TEST_F(ApplyStatusEffectTaskTest, SlowOfHalfForTwoSecondsThenGone)
{
    task.m_Status = QSE_Slow;
    task.m_SpeedScale = 0.5f;
    CQuib* quib = world.Quib();
    FireAt(quib);
    EXPECT_TRUE(task.IsTerminated()) << "a plain status task acts once";
    const auto* slow = static_cast<const CModifySpeedStatusEffect*>(quib->GetStatusEffect(QSE_Slow));
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(slow->m_SpeedFactor, 0.5f);
    EXPECT_FLOAT_EQ(slow->m_Duration, 2.0f);
    EXPECT_EQ(slow->GetUserTower(), &world.tower);
    world.Step(quib, 60);
    EXPECT_NEAR(quib->m_Distance, 30.0f, 0.01f);
    world.Step(quib, 61);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Slow));
}

TEST_F(ApplyStatusEffectTaskTest, ModifiersScaleTheDurationAndTheSpeedFactor)
{
    CTowerStatModifier modifier;
    modifier.m_StatusDuration = {2.0f, 0.0f};
    modifier.m_StatusSpeedScale = {3.0f, 0.0f};
    task.m_ModifierStack.AddModifier(modifier, 0);
    task.m_Status = QSE_QuibSpeedBoost;
    task.m_SpeedScale = 0.5f;
    CQuib* quib = world.Quib();
    FireAt(quib);
    const auto* boost = static_cast<const CModifySpeedStatusEffect*>(quib->GetStatusEffect(QSE_QuibSpeedBoost));
    ASSERT_NE(boost, nullptr);
    EXPECT_FLOAT_EQ(boost->m_Duration, 4.0f);
    EXPECT_FLOAT_EQ(boost->m_SpeedFactor, 1.5f);
    world.Step(quib, 60);
    EXPECT_NEAR(quib->m_Distance, 90.0f, 0.01f) << "a speed boost";
}

TEST_F(ApplyStatusEffectTaskTest, StrongGlueIsShorterButSlowerOnBlimpsOnly)
{
    const struct
    {
        uint64_t status;
        uint32_t quibType;
        float duration;
        float factor;
    } cases[] = {{QSE_StrongGlueTop, QT_ZUD, 1.0f, 0.5f * 1.33f},
                 {QSE_StrongGlueBottom, QT_ZEZU, 1.0f, 0.5f * 1.2f},
                 {QSE_StrongGlueTop, QT_Ceramic, 2.0f, 0.5f},
                 {QSE_Glue, QT_ZUD, 2.0f, 0.5f}};
    for (const auto& c : cases)
    {
        task.m_Status = c.status;
        task.m_SpeedScale = 0.5f;
        CQuib* quib = world.Quib(c.quibType);
        FireAt(quib);
        const auto* glue = static_cast<const CGlueStatusEffect*>(quib->GetStatusEffect(c.status));
        ASSERT_NE(glue, nullptr) << c.quibType;
        EXPECT_FLOAT_EQ(glue->m_TimeLeft, c.duration) << c.quibType;
        EXPECT_FLOAT_EQ(glue->m_SpeedFactor, c.factor) << c.quibType;
    }
}

TEST_F(ApplyStatusEffectTaskTest, SecondEffectOfATypeIsDeletedUnappliedEvenWhenForced)
{
    task.m_Status = QSE_Slow;
    task.m_SpeedScale = 0.5f;
    CQuib* quib = world.Quib();
    FireAt(quib);
    const CStatusEffect* first = quib->GetStatusEffect(QSE_Slow);
    task.m_SpeedScale = 0.1f;
    task.m_bIgnoreImmunity = true;
    FireAt(quib);
    EXPECT_EQ(quib->GetStatusEffect(QSE_Slow), first);
    EXPECT_FLOAT_EQ(static_cast<const CModifySpeedStatusEffect*>(first)->m_SpeedFactor, 0.5f);
}

TEST_F(ApplyStatusEffectTaskTest, ImmunityHoldsUnlessForcedOrTheTowerPopsEverythingOnASmallQuib)
{
    CTowerStatModifier popAll;
    popAll.m_CanPopAllQuibs = {true, true};
    const struct
    {
        bool ignoreImmunity;
        bool canPopAll;
        uint32_t quibType;
        bool attached;
    } cases[] = {{false, false, QT_Red, false},
                 {true, false, QT_Red, true},
                 {false, true, QT_Red, true},
                 {false, true, QT_ZUD, false},
                 {true, true, QT_ZUD, true}};
    for (const auto& c : cases)
    {
        CApplyStatusEffectTask subject;
        subject.m_pGameSystemPointers = world.bag.get();
        subject.m_Status = QSE_Slow;
        subject.m_Duration = 2.0f;
        subject.m_bIgnoreImmunity = c.ignoreImmunity;
        if (c.canPopAll)
            subject.m_ModifierStack.AddModifier(popAll, 0);
        CQuib* quib = world.Quib(c.quibType);
        quib->m_StatusImmunity = QSE_Slow;
        subject.FireAt(quib, quib->GetXY(), CVec2(1.0f, 0.0f));
        EXPECT_EQ(quib->IsStatusEffectPresent(QSE_Slow), c.attached)
            << c.ignoreImmunity << c.canPopAll << " " << c.quibType;
    }
}

TEST_F(ApplyStatusEffectTaskTest, KindsTheGameGivesAndCombinationsBuildNothing)
{
    for (uint64_t status : {uint64_t{QSE_Camo}, uint64_t{QSE_Regen}, uint64_t{QSE_DiminishingReturns},
                            uint64_t{QSE_Slow | QSE_Ice}, uint64_t{0}})
    {
        task.m_Status = status;
        CQuib* quib = world.Quib();
        FireAt(quib);
        EXPECT_EQ(quib->m_StatusEffects, 0u) << status;
    }
}

TEST_F(ApplyStatusEffectTaskTest, MoveToPathDrawsFromTheTowerEvenWhenTheChanceFails)
{
    task.m_Status = QSE_MoveToPath;
    task.m_PercentageChance = 0.0f;
    CQuib* quib = world.Quib(QT_Red, 600.0f);
    uint32_t seed = world.tower.m_RandomSeed;
    FireAt(quib);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_MoveToPath));
    EXPECT_NE(world.tower.m_RandomSeed, seed);

    task.m_PercentageChance = 1.0f;
    seed = world.tower.m_RandomSeed;
    FireAt(quib);
    ASSERT_TRUE(quib->IsStatusEffectPresent(QSE_MoveToPath));
    EXPECT_LT(quib->m_Distance, 600.0f * 0.7f + 0.01f);
    CBaseTower other;
    other.m_RandomSeed = seed;
    other.NextRandom();
    other.NextRandom();
    EXPECT_EQ(world.tower.m_RandomSeed, other.m_RandomSeed) << "the chance and the target: two draws";
}

TEST_F(ApplyStatusEffectTaskTest, ApplyOnSpawnLivesForItsDurationAndPicksQuibsBySender)
{
    task.m_Status = QSE_Slow;
    task.m_SpeedScale = 0.5f;
    task.m_bApplyOnSpawn = true;
    task.m_bApplyToNatural = false;
    task.m_bApplyToPlayerSent = true;
    CQuib* first = world.Quib();
    FireAt(first);
    EXPECT_FALSE(task.IsTerminated());
    CQuib* sent = world.Quib();
    CQuib* natural = world.Quib();
    world.bag->m_pEventManager->SendEvent(std::make_unique<CQuibSpawnedEvent>(sent, true, false));
    world.bag->m_pEventManager->SendEvent(std::make_unique<CQuibSpawnedEvent>(natural, false, false));
    EXPECT_TRUE(sent->IsStatusEffectPresent(QSE_Slow));
    EXPECT_FALSE(natural->IsStatusEffectPresent(QSE_Slow));

    // Effects applied later are shorter: they take the task's time left.
    task.Process(world.time);
    for (int step = 0; step < 59; ++step)
        task.Process(world.time);
    CQuib* late = world.Quib();
    world.bag->m_pEventManager->SendEvent(std::make_unique<CQuibSpawnedEvent>(late, true, false));
    ASSERT_TRUE(late->IsStatusEffectPresent(QSE_Slow));
    EXPECT_NEAR(late->GetStatusEffect(QSE_Slow)->m_Duration, 1.0f, 1e-3f);

    for (int step = 0; step < 70 && !task.IsTerminated(); ++step)
        task.Process(world.time);
    EXPECT_TRUE(task.IsTerminated());

    CApplyStatusEffectTask instant;
    instant.m_bApplyOnSpawn = true;
    instant.FireAt(nullptr, CVec2(), CVec2());
    instant.Process(world.time);
    EXPECT_TRUE(instant.IsTerminated()) << "duration 0: ends at its first step";
}

TEST_F(ApplyStatusEffectTaskTest, TimeRemainingOverridesOnlyWhenAllowed)
{
    task.TimeRemaining(7.0f);
    EXPECT_FLOAT_EQ(task.m_TimeLeft, 0.0f);
    task.m_bAllowTimeRemainingOverride = true;
    task.TimeRemaining(7.0f);
    EXPECT_FLOAT_EQ(task.m_TimeLeft, 7.0f);
}

TEST_F(ApplyStatusEffectTaskTest, RemoveTaskTakesOffTheNamedKindsAndEnds)
{
    CQuib* quib = world.Quib();
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Ice, 1, log), false);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Glue, 1, log), false);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Camo, 1, log), false);
    CRemoveStatusEffectTask remove;
    remove.m_Status = static_cast<uint32_t>(QSE_Ice | QSE_Glue);
    remove.FireAt(quib, CVec2(), CVec2());
    EXPECT_EQ(quib->m_StatusEffects, QSE_Camo);
    EXPECT_TRUE(remove.IsTerminated());

    CRemoveStatusEffectTask none;
    none.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(none.IsTerminated());
}

namespace
{
// A burning area of the world's weapon and tower, a tick every quarter second, over every quib in
// its range.
void MakeBurningArea(CApplyStatusEffectTask& task, CQuibRangeWorld& world)
{
    task.m_pGameSystemPointers = world.world.side.bag.get();
    task.SetWeapon(world.world.weapon);
    task.SetUserTower(&world.world.tower);
    task.m_Status = QSE_DamageOverTime;
    task.m_DamageRate = 0.25f;
    task.m_bTargetAll = true;
}
} // namespace

TEST(ApplyStatusEffectTaskRangeTest, ABurnForEveryQuibInRangeSkipsOnlyThoseThatBurnAlready)
{
    CQuibRangeWorld world;
    world.world.weapon->m_TargetRange = 50.0f;
    const CVec2 centre(100.0f, 100.0f);
    SProbeEffectLog log;
    CQuib* bare = world.Place(CVec2(centre.x - 10.0f, centre.y));
    CQuib* burning = world.Place(CVec2(centre.x + 10.0f, centre.y));
    auto* held = new CDamageOverTimeStatusEffect(1, 0.5f, -1.0f, false);
    burning->AddStatusEffect(held, false);
    CQuib* iced = world.Place(CVec2(centre.x, centre.y + 10.0f));
    iced->AddStatusEffect(new CProbeStatusEffect(QSE_Ice, 1, log), false);
    // The burn's bit without a burn: the quib's effects, not the bit, decide.
    CQuib* markedOnly = world.Place(CVec2(centre.x, centre.y - 10.0f));
    markedOnly->m_StatusEffects = QSE_DamageOverTime;
    CQuib* lead = world.Place(CVec2(centre.x + 5.0f, centre.y + 5.0f), QT_Lead);
    CQuib* far = world.Place(CVec2(centre.x + 200.0f, centre.y));
    world.Settle();

    CApplyStatusEffectTask task;
    MakeBurningArea(task, world);
    task.m_QuibFilter.AddFilterTerm(CTargetingFilter::eList_Terms,
                                    {.attribute = CQuibTargetingFilter::eAttribute_Type, .mask = QT_Lead, .mode = 1});
    task.FireAt(nullptr, centre, CVec2(1.0f, 0.0f));

    EXPECT_EQ(burning->GetStatusEffect(QSE_DamageOverTime), held) << "the burn it had stays";
    for (CQuib* quib : {bare, iced, markedOnly})
    {
        const auto* burn = dynamic_cast<const CDamageOverTimeStatusEffect*>(quib->GetStatusEffect(QSE_DamageOverTime));
        ASSERT_NE(burn, nullptr);
        EXPECT_FLOAT_EQ(burn->m_TickInterval, 0.25f);
        EXPECT_NE((quib->m_StatusEffects & QSE_DamageOverTime), 0u);
    }
    EXPECT_TRUE(iced->IsStatusEffectPresent(QSE_Ice));
    EXPECT_EQ(lead->GetStatusEffect(QSE_DamageOverTime), nullptr) << "the filter leaves lead out";
    EXPECT_EQ(far->GetStatusEffect(QSE_DamageOverTime), nullptr) << "out of range";
    EXPECT_TRUE(task.IsTerminated());
}

// A burning area reaches every quib of a listing of any length once. A quib holding a burn keeps
// it, even one whose burn bit went with another effect's, and every other quib takes one burn.
TEST(ApplyStatusEffectTaskRangeTest, ABurnReachesEveryQuibOfAListingOfAnyLengthOnce)
{
    for (size_t length = 0; length <= 24; ++length)
    {
        SCOPED_TRACE(::testing::Message() << length << " quibs");
        CQuibRangeWorld world;
        world.world.weapon->m_TargetRange = 500.0f;
        const CVec2 centre(300.0f, 300.0f);
        std::vector<CQuib*> placed;
        std::vector<CStatusEffect*> held;
        for (size_t q = 0; q < length; ++q)
        {
            CQuib* quib = world.Place(CVec2(centre.x - 100.0f + 8.0f * static_cast<float>(q), centre.y));
            CStatusEffect* burn = nullptr;
            if (q % 3 != 0)
            {
                burn = new CDamageOverTimeStatusEffect(1, 0.5f, -1.0f, false);
                quib->AddStatusEffect(burn, false);
                if (q % 3 == 2)
                    quib->m_StatusEffects &= ~QSE_DamageOverTime;
            }
            placed.push_back(quib);
            held.push_back(burn);
        }
        world.Settle();

        CApplyStatusEffectTask task;
        MakeBurningArea(task, world);
        task.FireAt(nullptr, centre, CVec2(1.0f, 0.0f));

        for (size_t q = 0; q < length; ++q)
        {
            const auto* burn =
                dynamic_cast<const CDamageOverTimeStatusEffect*>(placed[q]->GetStatusEffect(QSE_DamageOverTime));
            ASSERT_NE(burn, nullptr) << q;
            EXPECT_EQ(placed[q]->GetStatusEffects().size(), 1u) << q;
            if (held[q] != nullptr)
            {
                EXPECT_EQ(burn, held[q]) << q << ": the burn it had stays";
                EXPECT_FLOAT_EQ(burn->m_TickInterval, 0.5f) << q;
            }
            else
            {
                EXPECT_FLOAT_EQ(burn->m_TickInterval, 0.25f) << q << ": a new burn";
                EXPECT_NE((placed[q]->m_StatusEffects & QSE_DamageOverTime), 0u) << q;
            }
        }
    }
}
