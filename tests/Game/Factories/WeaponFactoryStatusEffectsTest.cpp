#include <string>

#include <gtest/gtest.h>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

class WeaponFactoryStatusEffectsTest : public ::testing::Test
{
protected:
    ~WeaponFactoryStatusEffectsTest() override { CLogging::DestroySingleton(); }

    // The first top-level task of a weapon with the one task definition; null when dropped.
    CWeaponTask* Read(const json& task)
    {
        SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(task));
        if (info == nullptr || info->taskTree->children.empty())
            return nullptr;
        return info->taskTree->children[0]->task.get();
    }

    CWeaponTaskWorld world;
};
} // namespace

TEST_F(WeaponFactoryStatusEffectsTest, StatusTaskKeysAreReadWithTheirConversions)
{
    CCaptureLog log;
    auto* task =
        dynamic_cast<CApplyStatusEffectTask*>(Read({{"Type", "StatusEffect"},
                                                    {"Status", "Slow"},
                                                    {"Duration", 2.5},
                                                    {"SpeedScale", 0.5},
                                                    {"NumPersists", 2},
                                                    {"FireMode", {"FireOnPop", "FireOnRemove"}},
                                                    {"DiminishingReturnsDur", 10},
                                                    {"DiminishingReturnsMult", 0.5},
                                                    {"DiminishingReturnsMax", 3},
                                                    {"RangeFromTower", 80},
                                                    {"ApplyToPlayerSent", false},
                                                    {"TargetAll", true},
                                                    {"TargetingFilter", {{"Exclude", {{"StatusEffect", "Camo"}}}}}}));
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(task->m_TaskType, 3u);
    EXPECT_EQ(task->m_Status, QSE_Slow);
    EXPECT_FLOAT_EQ(task->m_Duration, 2.5f);
    EXPECT_FLOAT_EQ(task->m_SpeedScale, 0.5f);
    EXPECT_EQ(task->m_NumPersists, 2);
    EXPECT_EQ(task->m_FireMode, 6u);
    EXPECT_FLOAT_EQ(task->m_DiminishingReturnsDur, 10.0f);
    EXPECT_FLOAT_EQ(task->m_DiminishingReturnsMult, 0.5f);
    EXPECT_EQ(task->m_DiminishingReturnsMax, 3);
    EXPECT_FLOAT_EQ(task->m_RangeFromTower, 50.0f);
    EXPECT_FALSE(task->m_bApplyToPlayerSent);
    EXPECT_TRUE(task->m_bTargetAll);
    EXPECT_EQ(task->m_QuibFilter.GetTerms().size() + task->m_QuibFilter.GetPreCheckTerms().size(), 1u);
    // Defaults of the keys not named.
    EXPECT_FLOAT_EQ(task->m_DamageRate, -1.0f);
    EXPECT_FLOAT_EQ(task->m_PercentageChance, 1.0f);
    EXPECT_TRUE(task->m_bRemoveOnPop);
}

TEST_F(WeaponFactoryStatusEffectsTest, StatusNamesAreSixtyFourBitsButTheRemoveMaskKeepsThirtyTwo)
{
    auto* glue = dynamic_cast<CApplyStatusEffectTask*>(Read({{"Type", "StatusEffect"}, {"Status", "StrongGlueTop"}}));
    ASSERT_NE(glue, nullptr);
    EXPECT_EQ(glue->m_Status, 0x1000000000ull);

    const struct
    {
        json status;
        uint32_t mask;
    } cases[] = {{"StrongGlueTop", 0u}, {json::array({"Ice", "Glue"}), 3u}, {"HoldQuib", 0x80000000u}};
    for (const auto& c : cases)
    {
        CWeaponTaskWorld side;
        SWeaponInfo* info =
            side.Define(CWeaponTaskWorld::Weapon({{"Type", "RemoveStatusEffect"}, {"Status", c.status}}));
        ASSERT_NE(info, nullptr);
        auto* remove = dynamic_cast<CRemoveStatusEffectTask*>(info->taskTree->children[0]->task.get());
        ASSERT_NE(remove, nullptr) << c.status.dump();
        EXPECT_EQ(remove->m_Status, c.mask) << c.status.dump();
    }
}

TEST_F(WeaponFactoryStatusEffectsTest, NegativeOrInfiniteLengthsAndFactorsRefuseTheTask)
{
    const struct
    {
        const char* key;
        json value;
    } cases[] = {{"Duration", -1.0},
                 {"Duration", 1e39},
                 {"SpeedScale", -0.5},
                 {"DiminishingReturnsDur", -10},
                 {"DiminishingReturnsMult", -0.5},
                 {"DamageRate", -1e39},
                 {"RangeFromTower", -80},
                 {"Status", "NoSuchKind"},
                 {"Duration", "long"}};
    for (const auto& c : cases)
    {
        CWeaponTaskWorld side;
        CCaptureLog log;
        json task = {{"Type", "StatusEffect"}, {"Status", "Slow"}};
        task[c.key] = c.value;
        SWeaponInfo* info = side.Define(CWeaponTaskWorld::Weapon(task));
        ASSERT_NE(info, nullptr) << "a task's fault does not fail the weapon";
        EXPECT_EQ(info->taskTree->children[0]->task, nullptr) << c.key << " " << c.value.dump();
        bool named = false;
        for (const std::string& line : log.lines)
            named = named || line.find(c.key) != std::string::npos || line.find("NoSuchKind") != std::string::npos;
        EXPECT_TRUE(named) << c.key;
    }

    CCaptureLog log;
    EXPECT_NE(Read({{"Type", "StatusEffect"}, {"Status", "Glue"}, {"DamageRate", -1}, {"InitialTimer", -0.5}}), nullptr)
        << "a negative tick means no damage";
    CWeaponTaskWorld fresh;
    SWeaponInfo* info = fresh.Define(CWeaponTaskWorld::Weapon({{"Type", "StatusEffect"}, {"Duration", 1}}));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->taskTree->children[0]->task, nullptr) << "Status is required";
}

TEST_F(WeaponFactoryStatusEffectsTest, FiredCopyOfAReadTaskSlowsItsTarget)
{
    world.Define(CWeaponTaskWorld::Weapon(
        {{"Type", "StatusEffect"}, {"Status", "Slow"}, {"Duration", 1}, {"SpeedScale", 0.25}}));
    tWeaponTaskList tasks = world.Fire();
    ASSERT_EQ(tasks.size(), 1u);
    CQuib* quib = world.Quib(QT_Red);
    tasks.front()->FireAt(quib, CVec2(), CVec2(1.0f, 0.0f));
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_Slow));
    EXPECT_FLOAT_EQ(quib->GetStatusEffect(QSE_Slow)->CalculateQuibSpeed(4.0f), 1.0f);
    EXPECT_EQ(quib->GetStatusEffect(QSE_Slow)->GetUserTower(), &world.tower);
}
