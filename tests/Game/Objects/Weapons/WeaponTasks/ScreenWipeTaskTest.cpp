#include "Game/Objects/Weapons/WeaponTasks/ScreenWipeTask.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

namespace
{
constexpr uint32_t kScreenWipeType = 45;
constexpr uint32_t kProjectileType = 0;

class ScreenWipeTaskTest : public ::testing::Test
{
protected:
    CBaseTower* Wipe(nlohmann::json keys)
    {
        keys["Type"] = "ScreenWipe";
        keys["Tasks"] = {{{"Type", "Projectile"},
                          {"NumPersists", 1},
                          {"TerminateOnZeroPersists", true},
                          {"CollisionType", "Once"},
                          {"Movement", {{"Type", "Forward"}, {"Speed", 160}}}}};
        CBaseTower* tower = world.Armed(CVec2(300.0f, 200.0f), world.Define(keys));
        tower->m_RandomSeed = 12345;
        return tower;
    }
    // The x of each column released so far, as distances from the map's left edge.
    std::vector<float> ReleasedColumns() const
    {
        std::vector<float> columns;
        for (CWeaponTask* task : world.TasksOfType(kProjectileType))
            columns.push_back(task->GetXY().x);
        return columns;
    }

    CEffectsWorld world;
};
} // namespace

TEST_F(ScreenWipeTaskTest, BothSidesGetTheSameColumnsStrictlyInsideTheMap)
{
    for (int side : {0, 1})
    {
        CEffectsWorld local;
        local.profile.m_PlayerIndex = side;
        CBaseTower* tower = local.Armed(CVec2(), local.Define({{"Type", "ScreenWipe"}, {"Count", 3}}));
        auto* wipe = static_cast<CScreenWipeTask*>(local.Fire(tower, nullptr, CVec2()).front());
        std::vector<float> columns;
        for (float offset : wipe->m_ColumnOffsets)
            columns.push_back(wipe->m_WipeOrigin.x + offset);
        std::sort(columns.begin(), columns.end());
        EXPECT_EQ(columns, (std::vector<float>{150.0f, 300.0f, 450.0f})) << "side " << side;
        EXPECT_FLOAT_EQ(wipe->m_WipeOrigin.y, 0.0f);
    }
}

TEST_F(ScreenWipeTaskTest, WithoutDurationEveryColumnGoesInTheFirstStepAndTheTaskEndsInTheNext)
{
    Wipe({{"Count", 4}, {"SpeedMultiplierRange", {2.0, 3.0}}});
    world.Fire(world.towers.GetTowers().back(), nullptr, CVec2());
    world.Steps(1);
    EXPECT_EQ(ReleasedColumns().size(), 4u);
    ASSERT_EQ(world.TasksOfType(kScreenWipeType).size(), 1u);
    CWeaponTask* wipe = world.TasksOfType(kScreenWipeType).front();
    EXPECT_FALSE(wipe->IsTerminated());
    world.Steps(1);
    EXPECT_TRUE(wipe->IsTerminated()) << "the step after the last column";
    // Each column flies down at its own multiplier of the child's speed (100 a second).
    for (CWeaponTask* task : world.TasksOfType(kProjectileType))
    {
        const float speed = task->m_ModifierStack.CalculateProjectileSpeed(100.0f);
        EXPECT_GE(speed, 200.0f);
        EXPECT_LE(speed, 300.0f);
        EXPECT_FLOAT_EQ(task->GetDirection().y, 1.0f);
    }
}

TEST_F(ScreenWipeTaskTest, WithADurationColumnsGoOnePerStepThenTheRestTogether)
{
    CBaseTower* tower = Wipe({{"Count", 5}, {"Duration", 2.0 / 60.0}});
    world.Fire(tower, nullptr, CVec2());
    world.Steps(1);
    EXPECT_EQ(ReleasedColumns().size(), 1u);
    world.Steps(1);
    EXPECT_EQ(ReleasedColumns().size(), 2u);
    world.Steps(1);
    EXPECT_EQ(ReleasedColumns().size(), 5u);
}

TEST_F(ScreenWipeTaskTest, TheSameTowerSeedLaysOutTheSameCurtain)
{
    CBaseTower* tower = Wipe({{"Count", 6}, {"SpeedMultiplierRange", {0.5, 1.5}}});
    auto* first = static_cast<CScreenWipeTask*>(world.Fire(tower, nullptr, CVec2()).front());
    const uint32_t after = tower->m_RandomSeed;
    tower->m_RandomSeed = 12345;
    auto* second = static_cast<CScreenWipeTask*>(world.Fire(tower, nullptr, CVec2()).front());
    EXPECT_EQ(first->m_ColumnOffsets, second->m_ColumnOffsets);
    EXPECT_EQ(first->m_ColumnSpeeds, second->m_ColumnSpeeds);
    EXPECT_EQ(tower->m_RandomSeed, after);
    // Six speeds and five swaps.
    uint32_t seed = 12345;
    for (int i = 0; i < 11; ++i)
        seed = static_cast<uint32_t>((uint64_t{seed} * 48271u) % 2147483647u);
    EXPECT_EQ(after, seed);
}

TEST_F(ScreenWipeTaskTest, OneColumnSitsMidMapAndDrawsOnlyItsSpeed)
{
    CBaseTower* tower = Wipe({{"Count", 1}, {"SpeedMultiplierRange", {1.0, 1.0}}});
    auto* wipe = static_cast<CScreenWipeTask*>(world.Fire(tower, nullptr, CVec2()).front());
    EXPECT_EQ(tower->m_RandomSeed, static_cast<uint32_t>((uint64_t{12345} * 48271u) % 2147483647u));
    ASSERT_EQ(wipe->m_ColumnOffsets.size(), 1u);
    EXPECT_FLOAT_EQ(wipe->m_WipeOrigin.x + wipe->m_ColumnOffsets[0], 300.0f);
    EXPECT_FLOAT_EQ(wipe->m_ColumnSpeeds[0], 1.0f);
}

TEST_F(ScreenWipeTaskTest, CountZeroEndsInTheFirstStepFiringNothing)
{
    CBaseTower* tower = Wipe({{"Count", 0}});
    CWeaponTask* wipe = world.Fire(tower, nullptr, CVec2()).front();
    world.Steps(1);
    EXPECT_TRUE(wipe->IsTerminated());
    EXPECT_TRUE(ReleasedColumns().empty());
}
