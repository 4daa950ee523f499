#include "Game/Objects/Weapons/WeaponTasks/QuibSpawnedEventWeaponTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;
using tLaunch = std::pair<int, CQuib*>;

// A watcher in the world with two recording children (the second switched off when asked).
CQuibSpawnedEventWeaponTask* MakeWatcher(CQuibRangeWorld& world, const json& keys)
{
    json watcher = keys;
    watcher["Type"] = "QuibSpawnedEvent";
    watcher["Tasks"] = json::array({CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)});
    EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(watcher), {{0, 0}, {0, 1}}), nullptr);
    return world.FireFirst<CQuibSpawnedEventWeaponTask>();
}

class QuibSpawnedEventWeaponTaskTest : public ::testing::Test
{
protected:
    CQuibSpawnedEventWeaponTask* Make(const json& keys) { return MakeWatcher(world, keys); }
    void Step(CQuibSpawnedEventWeaponTask& watcher, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        watcher.Process(time);
    }

    CQuibRangeWorld world;
};
} // namespace

TEST_F(QuibSpawnedEventWeaponTaskTest, OnlyQuibsSpawnedWhileItWatchesAreServedEachWithItsOwnClones)
{
    CQuibSpawnedEventWeaponTask* watcher = Make({{"Duration", 3.0}});
    ASSERT_NE(watcher, nullptr);
    world.Place(CVec2(10.0f, 10.0f));
    EXPECT_TRUE(world.Launched().empty()) << "not fired yet";

    watcher->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(watcher->GetSubTasks().size(), 2u);
    CQuib* first = world.Place(CVec2(20.0f, 30.0f));
    Step(*watcher, 1.0f);
    CQuib* second = world.Place(CVec2(40.0f, 50.0f));
    const std::vector<tLaunch> expected = {{1, first}, {2, first}, {1, second}, {2, second}};
    EXPECT_EQ(world.Launched(), expected);
    const auto children = world.Live<CRecordingTask>();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->m_Position, CVec2(20.0f, 30.0f)) << "at the quib";
    EXPECT_EQ(children[0]->m_Direction, CVec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(children[0]->m_TimeRemaining, 3.0f);
    EXPECT_FLOAT_EQ(children[2]->m_TimeRemaining, 2.0f) << "told what is left of the watch";
    EXPECT_EQ(children[2]->GetWeapon(), world.world.weapon);
    EXPECT_EQ(watcher->m_pTarget, nullptr) << "held only while one quib is served";

    Step(*watcher, 2.0f);
    EXPECT_TRUE(watcher->IsTerminated());
    world.Place(CVec2(60.0f, 70.0f));
    EXPECT_EQ(world.Launched().size(), 4u) << "nothing after the watch";
}

TEST_F(QuibSpawnedEventWeaponTaskTest, AQuibTheFilterRefusesGetsNothing)
{
    CQuibSpawnedEventWeaponTask* watcher =
        Make({{"Duration", 5.0}, {"TargetingFilter", {{"Exclude", {{"QuibType", json::array({"DIVU", "ZUD"})}}}}}});
    ASSERT_NE(watcher, nullptr);
    watcher->FireAt(nullptr, CVec2(), CVec2());
    world.Place(CVec2(10.0f, 10.0f), QT_DIVU, 200.0f, 616);
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_EQ(world.world.side.tasks->GetObjects().size(), 0u) << "no child was even built";
    CQuib* red = world.Place(CVec2(10.0f, 10.0f));
    EXPECT_EQ(world.Launched(), (std::vector<tLaunch>{{1, red}, {2, red}}));
}

TEST_F(QuibSpawnedEventWeaponTaskTest, AZeroDurationEndsAtTheFirstStepButServesSpawnsBeforeIt)
{
    CQuibSpawnedEventWeaponTask* watcher = Make({{"Duration", 0.0}});
    ASSERT_NE(watcher, nullptr);
    watcher->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_FALSE(watcher->IsTerminated());
    CQuib* early = world.Place(CVec2(10.0f, 10.0f));
    EXPECT_EQ(world.Launched(), (std::vector<tLaunch>{{1, early}, {2, early}}));
    Step(*watcher, 1.0f / 60.0f);
    EXPECT_TRUE(watcher->IsTerminated());
}

TEST_F(QuibSpawnedEventWeaponTaskTest, FiringAnActiveWatcherAgainChangesNothing)
{
    CQuibSpawnedEventWeaponTask* watcher = Make({{"Duration", 5.0}});
    ASSERT_NE(watcher, nullptr);
    watcher->FireAt(nullptr, CVec2(), CVec2());
    watcher->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(watcher->GetSubTasks().size(), 2u);
    CQuib* quib = world.Place(CVec2(10.0f, 10.0f));
    EXPECT_EQ(world.Launched(), (std::vector<tLaunch>{{1, quib}, {2, quib}})) << "one subscription, one set";
}

TEST_F(QuibSpawnedEventWeaponTaskTest, ACloneKeepsItsTypeAndSwitchesButStartsIdleAndUnlinked)
{
    CQuibSpawnedEventWeaponTask* fired = Make({{"Duration", 4.0}, {"DisabledTasks", json::array({1})}});
    ASSERT_NE(fired, nullptr);
    EXPECT_EQ(fired->m_TaskType, static_cast<uint32_t>(CWeaponFactory::eTaskType_QuibSpawnedEvent));
    EXPECT_EQ(fired->GetWeapon(), world.world.weapon) << "handed over by the firing";
    EXPECT_FLOAT_EQ(fired->m_Duration, 4.0f);

    fired->FireAt(nullptr, CVec2(), CVec2());
    tWeaponTaskPtr copy = fired->Clone();
    auto& clone = static_cast<CQuibSpawnedEventWeaponTask&>(*copy);
    EXPECT_EQ(clone.m_TaskType, static_cast<uint32_t>(CWeaponFactory::eTaskType_QuibSpawnedEvent));
    EXPECT_FLOAT_EQ(clone.m_Duration, 4.0f);
    EXPECT_EQ(clone.m_Location.path, fired->m_Location.path);
    EXPECT_EQ(clone.m_pGameSystemPointers, fired->m_pGameSystemPointers);
    EXPECT_FALSE(clone.IsActive());
    EXPECT_EQ(clone.CObserver<CQuibSpawnedEvent>::GetSubscribedManager(), nullptr);
    EXPECT_EQ(clone.GetWeapon(), nullptr);
    EXPECT_EQ(clone.GetUserTower(), nullptr);

    // The switched-off child stays off in the clone's firings too.
    clone.FireAt(nullptr, CVec2(), CVec2());
    ASSERT_EQ(clone.GetSubTasks().size(), 1u);
    EXPECT_EQ(static_cast<const CRecordingTask&>(*clone.GetSubTasks()[0]).m_Name, 1);
}

// Each spawned quib is served exactly when the filter itself passes it, for filters of types
// (includes, excludes and both), whose answers the watcher keeps by type.
TEST(QuibSpawnedEventWeaponTask, ASpawnIsServedExactlyWhenTheFilterPassesIt)
{
    const json filters[] = {
        {{"Include", {{"QuibType", json::array({"Blue", "Lead"})}}}},
        {{"Exclude", {{"QuibType", "Lead"}}}},
        {{"Include", {{"QuibType", json::array({"Red", "Lead", "DIVU"})}}}, {"Exclude", {{"QuibType", "DIVU"}}}},
    };
    // Each type enters twice: the second time the watcher answers from what it kept.
    const uint32_t types[] = {QT_Red, QT_Blue, QT_Lead, QT_DIVU, QT_Lead, QT_Red, QT_DIVU, QT_Blue};
    for (const json& filter : filters)
    {
        CQuibRangeWorld side;
        CQuibSpawnedEventWeaponTask* watcher = MakeWatcher(side, {{"Duration", 5.0}, {"TargetingFilter", filter}});
        ASSERT_NE(watcher, nullptr) << filter.dump();
        watcher->FireAt(nullptr, CVec2(), CVec2());
        std::vector<tLaunch> expected;
        size_t refused = 0;
        for (const uint32_t type : types)
        {
            CQuib* quib = side.Place(CVec2(10.0f, 10.0f), type);
            if (watcher->m_TargetingFilter.Filter(quib))
            {
                expected.push_back({1, quib});
                expected.push_back({2, quib});
            }
            else
                ++refused;
        }
        EXPECT_FALSE(expected.empty()) << filter.dump() << ": the case passes some quib";
        EXPECT_GT(refused, 0u) << filter.dump() << ": the case refuses some quib";
        EXPECT_EQ(side.Launched(), expected) << filter.dump();
    }
}

// A filter that reads more than the type is asked about every quib: two red quibs, one of them
// camouflaged, get different answers.
TEST(QuibSpawnedEventWeaponTask, AFilterOfMoreThanTypesIsAskedAboutEveryQuib)
{
    CQuibRangeWorld side;
    CQuibSpawnedEventWeaponTask* watcher =
        MakeWatcher(side, {{"Duration", 5.0}, {"TargetingFilter", {{"Exclude", {{"StatusEffect", "Camo"}}}}}});
    ASSERT_NE(watcher, nullptr);
    watcher->FireAt(nullptr, CVec2(), CVec2());
    auto enter = [&side](uint64_t effects)
    {
        auto& info = side.infos.emplace_back(std::make_unique<SQuibInfo>());
        info->type = QT_Red;
        info->RBE = 1;
        info->initialHealth = 1.0f;
        auto* quib = new CQuib;
        quib->m_pInfo = info.get();
        quib->m_pGameSystemPointers = side.world.side.bag.get();
        quib->m_StatusEffects = effects;
        side.quibs->Add(std::unique_ptr<CQuib>(quib));
        return quib;
    };
    CQuib* plain = enter(0);
    enter(QSE_Camo);
    CQuib* again = enter(0);
    EXPECT_EQ(side.Launched(), (std::vector<tLaunch>{{1, plain}, {2, plain}, {1, again}, {2, again}}));
}
