#include <string>

#include <gtest/gtest.h>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ChainWeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CreateAtPathPointTask.h"
#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"
#include "Game/Objects/Weapons/WeaponTasks/QuibSpawnedEventWeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TargetAllQuibsInRangeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TimerFireTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

class WeaponFactoryChainTest : public ::testing::Test
{
protected:
    ~WeaponFactoryChainTest() override { CLogging::DestroySingleton(); }

    // The first top-level prototype of a weapon whose only task is the given one.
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

TEST_F(WeaponFactoryChainTest, EachKindIsBuiltAsItsClassWithItsTypeAndChildren)
{
    const struct
    {
        const char* type;
        json keys;
        uint32_t id;
        bool (*isClass)(const CWeaponTask*);
    } cases[] = {
        {"TimerFire",
         {{"TimeDelay", 1.0}},
         7,
         [](const CWeaponTask* t) { return dynamic_cast<const CTimerFireTask*>(t) != nullptr; }},
        {"QuibSpawnedEvent",
         {{"Duration", 2.0}},
         10,
         [](const CWeaponTask* t) { return dynamic_cast<const CQuibSpawnedEventWeaponTask*>(t) != nullptr; }},
        {"RayIntersect", json::object(), 11,
         [](const CWeaponTask* t) { return dynamic_cast<const CRayIntersectionTask*>(t) != nullptr; }},
        {"ChainTasks",
         {{"NumPersists", 1}, {"NumJumps", 2}, {"CutOffDistance", 80}},
         12,
         [](const CWeaponTask* t) { return dynamic_cast<const CChainWeaponTask*>(t) != nullptr; }},
        {"DamageSpread",
         {{"Range", 80}, {"MaxTargets", 3}, {"Amount", 10}, {"DamageType", "Piercing"}},
         33,
         [](const CWeaponTask* t) { return dynamic_cast<const CDamageSpreadTask*>(t) != nullptr; }},
        {"TargetAlLQuibsInRange", json::object(), 43,
         [](const CWeaponTask* t) { return dynamic_cast<const CTargetAllQuibsInRangeTask*>(t) != nullptr; }},
        {"CreateAtPathPoint", json::object(), 47,
         [](const CWeaponTask* t) { return dynamic_cast<const CCreateAtPathPointTask*>(t) != nullptr; }},
    };
    for (const auto& c : cases)
    {
        CWeaponTaskWorld side;
        CCaptureLog log;
        json task = c.keys;
        task["Type"] = c.type;
        task["Tasks"] = json::array({CWeaponTaskWorld::Damage(4)});
        SWeaponInfo* info = side.Define(CWeaponTaskWorld::Weapon(task));
        ASSERT_NE(info, nullptr) << c.type;
        const WeaponTaskHierarchy::SNode& node = *info->taskTree->children.at(0);
        ASSERT_NE(node.task, nullptr) << c.type;
        EXPECT_TRUE(c.isClass(node.task.get())) << c.type;
        EXPECT_EQ(node.task->m_TaskType, c.id) << c.type;
        ASSERT_EQ(node.children.size(), 1u) << c.type;
        EXPECT_NE(dynamic_cast<CApplyDamageTask*>(node.children[0]->task.get()), nullptr) << c.type;
        EXPECT_TRUE(log.lines.empty()) << c.type << ": " << (log.lines.empty() ? "" : log.lines.front());
        // A firing clones the kind, type and all.
        tWeaponTaskList fired = side.Fire();
        ASSERT_EQ(fired.size(), 1u) << c.type;
        EXPECT_TRUE(c.isClass(fired[0].get())) << c.type;
        EXPECT_EQ(fired[0]->m_TaskType, c.id) << c.type;
    }
}

TEST_F(WeaponFactoryChainTest, TheTimerKeysAndTheirDefaults)
{
    auto* timer = dynamic_cast<CTimerFireTask*>(Read({{"Type", "TimerFire"},
                                                      {"TimeDelay", 2.5},
                                                      {"Loops", true},
                                                      {"NumLoops", 3},
                                                      {"SpriteList", json::array({"a", "b"})}}));
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->m_TimeDelay, 2.5f);
    EXPECT_FLOAT_EQ(timer->m_InitialTime, 2.5f) << "no InitialTime: the first wait is the delay";
    EXPECT_TRUE(timer->m_bLoops);
    EXPECT_EQ(timer->m_NumLoops, 3);
    EXPECT_EQ(timer->m_LoopsLeft, 3);
    ASSERT_NE(timer->m_pSpriteList, nullptr);
    EXPECT_EQ(timer->m_pSpriteList->size(), 2u) << "one entry per name, found or not";

    CWeaponTaskWorld other;
    SWeaponInfo* info =
        other.Define(CWeaponTaskWorld::Weapon(json{{"Type", "TimerFire"}, {"TimeDelay", 2.5}, {"InitialTime", 0.5}}));
    ASSERT_NE(info, nullptr);
    auto* started = dynamic_cast<CTimerFireTask*>(info->taskTree->children[0]->task.get());
    ASSERT_NE(started, nullptr);
    EXPECT_FLOAT_EQ(started->m_InitialTime, 0.5f);
    EXPECT_FALSE(started->m_bLoops);
    EXPECT_EQ(started->m_LoopsLeft, 0);
}

TEST_F(WeaponFactoryChainTest, DistancesAreScaledWhereTheKeysSaySo)
{
    auto* chain = dynamic_cast<CChainWeaponTask*>(
        Read({{"Type", "ChainTasks"}, {"NumPersists", 2}, {"NumJumps", 3}, {"CutOffDistance", 80}}));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->m_NumPersists, 2);
    EXPECT_EQ(chain->m_NumJumps, 3);
    EXPECT_FLOAT_EQ(chain->m_CutOffDistance, 50.0f);

    CWeaponTaskWorld spreadSide;
    SWeaponInfo* info =
        spreadSide.Define(CWeaponTaskWorld::Weapon(json{{"Type", "DamageSpread"},
                                                        {"Range", 160},
                                                        {"MaxTargets", 4},
                                                        {"Amount", 12},
                                                        {"DamageType", json::array({"Fire", "Explosive"})}}));
    ASSERT_NE(info, nullptr);
    auto* spread = dynamic_cast<CDamageSpreadTask*>(info->taskTree->children[0]->task.get());
    ASSERT_NE(spread, nullptr);
    EXPECT_FLOAT_EQ(spread->m_Range, 100.0f);
    EXPECT_EQ(spread->m_MaxTargets, 4u);
    EXPECT_EQ(spread->m_Amount, 12u);
    EXPECT_EQ(spread->m_DamageType, 2u | 4u);

    CWeaponTaskWorld allSide;
    info = allSide.Define(CWeaponTaskWorld::Weapon(
        json{{"Type", "TargetAlLQuibsInRange"},
             {"Range", 160},
             {"TargetingFilter",
              {{"Type", "ignored"}, {"Include", {{"QuibType", "Red"}}}, {"Exclude", {{"StatusEffect", "Camo"}}}}}}));
    ASSERT_NE(info, nullptr);
    auto* all = dynamic_cast<CTargetAllQuibsInRangeTask*>(info->taskTree->children[0]->task.get());
    ASSERT_NE(all, nullptr);
    EXPECT_FLOAT_EQ(all->m_Range, 160.0f) << "not scaled";
    const CTargetingFilter::tTerms expected = {{.attribute = 1, .mask = QT_Red, .mode = 0},
                                               {.attribute = 2, .mask = 1u << 10, .mode = 1}};
    EXPECT_EQ(all->m_TargetingFilter.GetTerms(), expected);
}

TEST_F(WeaponFactoryChainTest, TheWatchersDurationAndFilter)
{
    auto* watcher = dynamic_cast<CQuibSpawnedEventWeaponTask*>(Read(
        {{"Type", "QuibSpawnedEvent"}, {"Duration", 6.5}, {"TargetingFilter", {{"Exclude", {{"QuibType", "DIVU"}}}}}}));
    ASSERT_NE(watcher, nullptr);
    EXPECT_FLOAT_EQ(watcher->m_Duration, 6.5f);
    const CTargetingFilter::tTerms expected = {{.attribute = 1, .mask = QT_DIVU, .mode = 1}};
    EXPECT_EQ(watcher->m_TargetingFilter.GetTerms(), expected);
    EXPECT_FALSE(watcher->IsActive());
}

TEST_F(WeaponFactoryChainTest, AMissingOrMistypedRequiredKeyDropsTheTaskInItsPlace)
{
    const struct
    {
        const char* name;
        json task;
        const char* key;
    } cases[] = {
        {"timer without a delay", {{"Type", "TimerFire"}}, "TimeDelay"},
        {"timer with a word for loops", {{"Type", "TimerFire"}, {"TimeDelay", 1}, {"NumLoops", "two"}}, "NumLoops"},
        {"watcher without a duration", {{"Type", "QuibSpawnedEvent"}}, "Duration"},
        {"chain without jumps", {{"Type", "ChainTasks"}, {"NumPersists", 1}, {"CutOffDistance", 10}}, "NumJumps"},
        {"chain without a reach", {{"Type", "ChainTasks"}, {"NumPersists", 1}, {"NumJumps", 1}}, "CutOffDistance"},
        {"spread without an amount",
         {{"Type", "DamageSpread"}, {"Range", 10}, {"MaxTargets", 1}, {"DamageType", "Piercing"}},
         "Amount"},
        {"spread without a damage type",
         {{"Type", "DamageSpread"}, {"Range", 10}, {"MaxTargets", 1}, {"Amount", 1}},
         "DamageType"},
        {"all in range with a word for its range", {{"Type", "TargetAlLQuibsInRange"}, {"Range", "far"}}, "Range"},
    };
    for (const auto& c : cases)
    {
        CWeaponTaskWorld side;
        CCaptureLog log;
        json broken = c.task;
        broken["Tasks"] = json::array({CWeaponTaskWorld::Damage(1)});
        SWeaponInfo* info = side.Define(CWeaponTaskWorld::Weapon({broken, CWeaponTaskWorld::Damage(2)}));
        ASSERT_NE(info, nullptr) << c.name;
        ASSERT_EQ(info->taskTree->children.size(), 2u) << c.name;
        EXPECT_EQ(info->taskTree->children[0]->task, nullptr) << c.name;
        EXPECT_TRUE(info->taskTree->children[0]->children.empty()) << c.name;
        bool named = false;
        for (const std::string& line : log.lines)
            named = named || line.find(c.key) != std::string::npos;
        EXPECT_TRUE(named) << c.name;
        EXPECT_EQ(side.Fire().size(), 1u) << c.name;
    }
}
