#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/MultiFireTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponBurstFireTask.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using nlohmann::json;

class WeaponFactoryFirePatternsTest : public ::testing::Test
{
protected:
    // The node of the first top-level task of a weapon holding the task definition.
    WeaponTaskHierarchy::SNode* Read(const json& task)
    {
        const json weapon = {{"Type", "TestWeapon"},
                             {"TargetRange", 160},
                             {"CooldownTime", 1.0},
                             {"FireDelayTime", 0.0},
                             {"Tasks", json::array({task})}};
        // A factory of its own each time: a factory keeps the first definition read under a name.
        factories.push_back(std::make_unique<CWeaponFactory>());
        SWeaponInfo* info = factories.back()->GetInfo(weapon.get<JSONObject>(), "TestTower/TestWeapon.weapon");
        EXPECT_NE(info, nullptr);
        return info != nullptr ? info->taskTree->children.at(0).get() : nullptr;
    }

    std::vector<std::unique_ptr<CWeaponFactory>> factories;
};
} // namespace

TEST_F(WeaponFactoryFirePatternsTest, MultiFireReadsItsKeysAndTheOffsetAngles)
{
    WeaponTaskHierarchy::SNode* node = Read({{"Type", "MultiFire"},
                                             {"AngleIncrement", 12},
                                             {"InitialOffset", -6},
                                             {"FireCount", 2},
                                             {"ShotDelay", 0.25},
                                             {"AimAtTarget", false},
                                             {"Offsets", {{0, 10}, {-3, -4}}}});
    const auto* multi = dynamic_cast<const CMultiFireTask*>(node->task.get());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->m_TaskType, 1u);
    EXPECT_FLOAT_EQ(multi->m_AngleIncrement, 12.0f);
    EXPECT_FLOAT_EQ(multi->m_InitialOffset, -6.0f);
    EXPECT_EQ(multi->m_FireCount, 2u);
    EXPECT_FLOAT_EQ(multi->m_ShotDelay, 0.25f);
    EXPECT_FALSE(multi->m_bAimAtTarget);
    ASSERT_EQ(multi->m_OffsetAngles.size(), 2u);
    EXPECT_NEAR(multi->m_OffsetAngles[0], 1.5708f, 1e-4f);
    // A negative angle is moved into [0, 2π).
    EXPECT_NEAR(multi->m_OffsetAngles[1], std::atan2(-4.0f, -3.0f) + 6.2831855f, 1e-5f);
}

TEST_F(WeaponFactoryFirePatternsTest, AMissingRequiredKeyDropsTheTask)
{
    const json cases[] = {
        {{"Type", "MultiFire"}, {"AngleIncrement", 1}, {"InitialOffset", 0}},
        {{"Type", "AreaOfEffect"}, {"Range", 10}},
        {{"Type", "RandomFire"}, {"Range", 100}},
        {{"Type", "WeaponBurstFire"}},
        {{"Type", "MultiFire"}, {"AngleIncrement", 1}, {"InitialOffset", 0}, {"FireCount", 1}, {"Offsets", {{1}}}},
    };
    for (const json& definition : cases)
    {
        SCOPED_TRACE(definition.dump());
        CCaptureLog log;
        WeaponTaskHierarchy::SNode* node = Read(definition);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->task, nullptr);
        EXPECT_TRUE(log.HasLineContaining("dropped"));
    }
}

TEST_F(WeaponFactoryFirePatternsTest, BurstFireReadsItsOwnKeysAndItsTowerFilter)
{
    WeaponTaskHierarchy::SNode* node = Read(
        {{"Type", "WeaponBurstFire"},
         {"MaxShotsMult", 1.5},
         {"TargetingFilter", {{"Include", {{"TowerType", "TackTower"}}}, {"Exclude", {{"TowerMinPath", {4, 4}}}}}}});
    auto* burst = dynamic_cast<CWeaponBurstFireTask*>(node->task.get());
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->m_MaxShotsMult, 1.5f);
    const CTargetingFilter::tTerms& terms = burst->m_TargetingFilter.GetTerms();
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0], (CTargetingFilter::STerm{.attribute = 1, .mask = 4, .mode = 0}));
    EXPECT_EQ(terms[1], (CTargetingFilter::STerm{.attribute = 2, .mask = uint64_t{1} << 24, .mode = 1}));
}
