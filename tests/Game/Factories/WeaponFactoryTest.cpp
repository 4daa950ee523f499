#include "Game/Factories/WeaponFactory.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

bool Logged(const CCaptureLog& log, const std::string& text)
{
    for (const std::string& line : log.lines)
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class WeaponFactoryTest : public ::testing::Test
{
protected:
    ~WeaponFactoryTest() override { CLogging::DestroySingleton(); }

    // The task of the node at the path of the definition's tree.
    static CWeaponTask* TaskAt(SWeaponInfo* info, std::initializer_list<uint32_t> path)
    {
        WeaponTaskHierarchy::SNode* node = info->taskTree.get();
        for (uint32_t index : path)
            node = node->children.at(index).get();
        return node->task.get();
    }

    CWeaponTaskWorld world;
};
} // namespace

// --- Name tables ---

TEST_F(WeaponFactoryTest, NameTablesGiveIndicesOrBitsByCategory)
{
    struct SCase
    {
        unsigned int category;
        const char* name;
        unsigned long long value;
    };
    const SCase cases[] = {
        {CWeaponFactory::eCategory_WeaponType, "TestWeapon", 0},
        {CWeaponFactory::eCategory_WeaponType, "RodoDiridi", 1},
        {CWeaponFactory::eCategory_WeaponType, "GlueGunnerStrongBottom", 234},
        {CWeaponFactory::eCategory_DamageType, "Ice", 64},
        {CWeaponFactory::eCategory_TaskType, "Projectile", 0},
        {CWeaponFactory::eCategory_TaskType, "FireTaskAtLocation", 29},
        {CWeaponFactory::eCategory_TaskType, "TargetAlLQuibsInRange", 43},
        {CWeaponFactory::eCategory_TaskType, "UITowerCostMult", 54},
        {CWeaponFactory::eCategory_CollisionType, "None", 4},
        {CWeaponFactory::eCategory_PatchOperation, "Replace", 8},
        {CWeaponFactory::eCategory_MovementType, "MoveToTouch", 64},
        {CWeaponFactory::eCategory_DrawLayer, "Ground", 4},
        {CWeaponFactory::eCategory_TerrainType, "Water", 4},
        {CWeaponFactory::eCategory_StatusFireMode, "FireOnPop", 2},
        {CWeaponFactory::eCategory_BoostType, "QuibRound", 4},
        {CWeaponFactory::eCategory_DamageType, "Frost", 0},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(world.factory->StringToFlag(test.category, test.name), test.value) << test.name;
    EXPECT_TRUE(world.factory->ValidateState());
}

// --- Weapon definitions ---

TEST_F(WeaponFactoryTest, AWeaponWithOnlyTheRequiredKeysLoads)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(json::array()));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->prototype, nullptr);
    EXPECT_EQ(info->prototype->m_Type, 0u);
    EXPECT_EQ(info->prototype->m_pWeaponInfo, info);
    EXPECT_TRUE(info->taskTree->children.empty());
    const CWeapon& weapon = *info->prototype;
    EXPECT_FLOAT_EQ(weapon.m_TargetRange, 100.0f);
    EXPECT_FLOAT_EQ(weapon.m_CooldownTime, 1.0f);
    EXPECT_TRUE(weapon.m_bRotatesToTarget);
    EXPECT_TRUE(weapon.m_bRequiresTargetToFire);
    EXPECT_EQ(weapon.m_TotalAmmo, -1);
    EXPECT_EQ(weapon.m_TaskLimit, -1);
    EXPECT_FALSE(weapon.m_bHasCamoOverride);
    EXPECT_FALSE(weapon.m_bHasSelfTargetMode);
    EXPECT_FLOAT_EQ(world.factory->m_Reader.m_baseScale, 1.0f) << "the range's scale is put back";
    // Underground quibs are out of a weapon that cannot reach them: exactly one term.
    ASSERT_EQ(info->targetingFilter.GetTerms().size(), 1u);
    EXPECT_EQ(info->targetingFilter.GetTerms()[0], (CTargetingFilter::STerm{.attribute = 64, .mask = 1, .mode = 1}));
}

TEST_F(WeaponFactoryTest, AWeaponLackingARequiredKeyOrWithAMistypedOneIsNotCached)
{
    const json complete = CWeaponTaskWorld::Weapon(json::array());
    const char* required[] = {"Type", "TargetRange", "CooldownTime", "FireDelayTime", "Tasks"};
    for (const char* key : required)
    {
        CCaptureLog log;
        json definition = complete;
        definition.erase(key);
        EXPECT_EQ(world.Define(definition, std::string("Missing") + key), nullptr) << key;
        EXPECT_TRUE(Logged(log, "No property or adjustment could be found by this name")) << key;
        EXPECT_TRUE(Logged(log, "CBaseFactory::Create() returned invalid Info pointer (NULL)")) << key;
        EXPECT_FALSE(world.factory->IsCached(std::string("TestTower/Missing") + key + ".weapon")) << key;
    }
    const std::pair<const char*, json> mistyped[] = {{"TargetRange", "far"},
                                                     {"Tasks", json::object()},
                                                     {"RequiresTargetToFire", 1},
                                                     {"TaskLimit", 1.5},
                                                     {"LaunchOffset", json::array({3})}};
    for (const auto& [key, value] : mistyped)
    {
        CCaptureLog log;
        json definition = complete;
        definition[key] = value;
        EXPECT_EQ(world.Define(definition, std::string("Mistyped") + key), nullptr) << key;
        EXPECT_FALSE(log.lines.empty()) << key;
    }
}

TEST_F(WeaponFactoryTest, WeaponKeysTakeTheirConversions)
{
    json definition = CWeaponTaskWorld::Weapon(json::array());
    definition["LaunchOffset"] = json::array({0, -10});
    definition["CanSelfTargetCamo"] = false;
    definition["TargetingArc"] = 90;
    definition["TotalAmmo"] = 3;
    definition["MaxShots"] = 4;
    definition["DisabledOnTargetModes"] = json::array({"First", "Close"});
    SWeaponInfo* info = world.Define(definition);
    ASSERT_NE(info, nullptr);
    const CWeapon& weapon = *info->prototype;
    EXPECT_NEAR(weapon.m_LaunchAngle, 4.712389f, 1e-5f);
    EXPECT_TRUE(weapon.m_bHasCamoOverride) << "present, even false, it overrides the tower";
    EXPECT_FALSE(weapon.m_bCanSelfTargetCamo);
    EXPECT_FLOAT_EQ(weapon.m_TargetingArc, 0.0f) << "an arc without a target mode of its own is ignored";
    EXPECT_EQ(weapon.m_TotalAmmo, 3);
    EXPECT_EQ(weapon.m_MaxShots, 4u);
    EXPECT_EQ(weapon.m_DisabledOnTargetModes, 1u | 4u);

    json arc = CWeaponTaskWorld::Weapon(json::array());
    arc["LaunchOffset"] = json::array({-1, 0});
    arc["SelfTargetMode"] = "Arc";
    arc["TargetingArc"] = 90;
    SWeaponInfo* arced = world.Define(arc, "RodoDiridi");
    ASSERT_NE(arced, nullptr);
    EXPECT_NEAR(arced->prototype->m_LaunchAngle, 3.1415927f, 1e-5f);
    EXPECT_TRUE(arced->prototype->m_bHasSelfTargetMode);
    EXPECT_EQ(arced->prototype->m_SelfTargetMode, 256u);
    EXPECT_FLOAT_EQ(arced->prototype->m_TargetingArc, 45.0f);
}

TEST_F(WeaponFactoryTest, ABudgetSpreadOverNoShotsIsRefusedAtLoad)
{
    json definition = CWeaponTaskWorld::Weapon(json::array());
    definition["AllowFiringOnlyOnRoundStart"] = true;
    CCaptureLog log;
    EXPECT_EQ(world.Define(definition), nullptr);
    EXPECT_TRUE(Logged(log, "refused"));
    definition["SpreadCooldownOverRound"] = false;
    EXPECT_NE(world.Define(definition, "RodoDiridi"), nullptr) << "without spreading nothing is divided";
    definition["SpreadCooldownOverRound"] = true;
    definition["MaxShots"] = 4;
    EXPECT_NE(world.Define(definition, "TackTower"), nullptr);
}

TEST_F(WeaponFactoryTest, DisabledTopLevelTasksStayOutOfEveryFiring)
{
    json definition = CWeaponTaskWorld::Weapon(
        {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2), CWeaponTaskWorld::Damage(3)});
    definition["DisabledTasks"] = json::array({0, 2});
    SWeaponInfo* info = world.Define(definition);
    ASSERT_NE(info, nullptr);
    CWeapon* instance = world.factory->Instantiate(info);
    ASSERT_NE(instance, nullptr);
    instance->SetUserTower(&world.tower, false);
    world.tower.m_WeaponSlots[0]->SetWeapon(instance);
    world.weapon = instance;
    tWeaponTaskList fired = world.Fire();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(static_cast<CApplyDamageTask&>(*fired[0]).m_Amount, 2u);
}

TEST_F(WeaponFactoryTest, TheWeaponsTargetingFilterTermsComeBeforeTheUndergroundTerm)
{
    json definition = CWeaponTaskWorld::Weapon(json::array());
    definition["TargetingFilter"] = {{"Include", {{"QuibType", json::array({"DIVU", "ZUD"})}}},
                                     {"Exclude", {{"StatusEffect", "Camo"}}}};
    SWeaponInfo* info = world.Define(definition);
    ASSERT_NE(info, nullptr);
    const auto& terms = info->targetingFilter.GetTerms();
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0], (CTargetingFilter::STerm{.attribute = 1, .mask = QT_DIVU | QT_ZUD, .mode = 0}));
    EXPECT_EQ(terms[1].attribute, 2u);
    EXPECT_EQ(terms[1].mode, 1u);
    EXPECT_NE(terms[1].mask, 0u);
    EXPECT_EQ(terms[2].attribute, 64u);

    json deep = CWeaponTaskWorld::Weapon(json::array());
    deep["CanTargetUnderground"] = true;
    SWeaponInfo* reaching = world.Define(deep, "RodoDiridi");
    ASSERT_NE(reaching, nullptr);
    EXPECT_TRUE(reaching->targetingFilter.GetTerms().empty());
}

// --- Task definitions ---

TEST_F(WeaponFactoryTest, TasksAreNumberedByTheirPlaceUnderTheWeaponsType)
{
    const json tasks = {CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1)}),
                        CWeaponTaskWorld::Projectile(2, {CWeaponTaskWorld::Damage(2), CWeaponTaskWorld::Damage(3)})};
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(tasks, "RodoDiridi"), "RodoDiridi");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->taskTree->children.size(), 2u);
    CWeaponTask* second = TaskAt(info, {1});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_TaskType, 0u);
    EXPECT_EQ(second->m_Location, (WeaponTaskHierarchy::SLocation{.root = 1, .path = {1}}));
    CWeaponTask* damage = TaskAt(info, {1, 0});
    ASSERT_NE(dynamic_cast<CApplyDamageTask*>(damage), nullptr);
    EXPECT_EQ(damage->m_TaskType, 2u);
    EXPECT_EQ(damage->m_Location, (WeaponTaskHierarchy::SLocation{.root = 1, .path = {1, 0}}));
    EXPECT_EQ(static_cast<CApplyDamageTask*>(TaskAt(info, {1, 1}))->m_Amount, 3u);
}

TEST_F(WeaponFactoryTest, TheProjectileAndDamageKeysAreReadWithTheirConversions)
{
    json dart = {{"Type", "Projectile"},
                 {"NumPersists", 3},
                 {"TerminateOnZeroPersists", false},
                 {"CollisionType", json::array({"Once", "Continual"})},
                 {"DrawLayer", "UnderTowers"},
                 {"SpreadAngle", 10},
                 {"GraphicsAtPierceLevels", json::array({json::array({0.5, 1}), json::array({0.2, 3})})},
                 {"TasksToProcessOnCollision", json::array({0})},
                 {"HasLimitedDuration", false},
                 {"LimitedDuration", 2},
                 {"Tasks", json::array({{{"Type", "Damage"},
                                         {"DamageType", json::array({"Piercing", "Ice"})},
                                         {"Amount", 4},
                                         {"InformDamageFromParentTask", true}}})}};
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({dart}));
    ASSERT_NE(info, nullptr);
    const auto* projectile = dynamic_cast<const CProjectile*>(TaskAt(info, {0}));
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->m_NumPersists, 3);
    EXPECT_FALSE(projectile->m_bTerminateOnZeroPersists);
    EXPECT_EQ(projectile->m_CollisionType, 3u);
    EXPECT_EQ(projectile->m_DrawLayer, 2u);
    EXPECT_TRUE(projectile->m_bHasSpreadAngle);
    EXPECT_FLOAT_EQ(projectile->m_Radius, 5.0f) << "no sprite cell";
    ASSERT_EQ(projectile->m_GraphicsAtPierceLevels.size(), 2u);
    EXPECT_EQ(projectile->m_GraphicsAtPierceLevels[0], (std::pair<int32_t, float>(3, 0.2f)));
    EXPECT_EQ(projectile->m_GraphicsAtPierceLevels[1], (std::pair<int32_t, float>(1, 0.5f)));
    EXPECT_FLOAT_EQ(projectile->m_LimitedDuration, 2.0f);
    EXPECT_EQ(projectile->m_pMovement, nullptr);
    const auto* damage = dynamic_cast<const CApplyDamageTask*>(TaskAt(info, {0, 0}));
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->m_DamageType, 1u | 64u);
    EXPECT_EQ(damage->m_Amount, 4u);
    EXPECT_TRUE(damage->m_bInformDamageFromParentTask);
}

TEST_F(WeaponFactoryTest, HasLimitedDurationGivenAsFalseStillRequiresTheDuration)
{
    json dart = CWeaponTaskWorld::Projectile(1, json::array());
    dart["HasLimitedDuration"] = false;
    CCaptureLog log;
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({dart}));
    ASSERT_NE(info, nullptr) << "a task's fault does not fail the weapon";
    EXPECT_EQ(TaskAt(info, {0}), nullptr);
    EXPECT_TRUE(Logged(log, "LimitedDuration"));
}

TEST_F(WeaponFactoryTest, APartialOrRefusedTaskIsDroppedInItsPlaceAndTheWeaponKept)
{
    struct SCase
    {
        const char* name;
        json task;
        const char* logged;
    };
    const SCase cases[] = {
        {"damage without an amount", {{"Type", "Damage"}, {"DamageType", "Piercing"}}, "Amount"},
        {"mistyped amount", {{"Type", "Damage"}, {"DamageType", "Piercing"}, {"Amount", "lots"}}, "Amount"},
        {"projectile without a collision type",
         {{"Type", "Projectile"}, {"NumPersists", 1}, {"TerminateOnZeroPersists", true}},
         "CollisionType"},
        {"fire at a location", {{"Type", "FireTaskAtLocation"}}, "FireTaskAtLocation"},
        {"not an object", json::array({1}), "not an object"},
        {"forward movement without a speed",
         {{"Type", "Projectile"},
          {"NumPersists", 1},
          {"TerminateOnZeroPersists", true},
          {"CollisionType", "Once"},
          {"Movement", {{"Type", "Forward"}}}},
         "Speed"},
        {"a child index past 30",
         {{"Type", "Projectile"},
          {"NumPersists", 1},
          {"TerminateOnZeroPersists", true},
          {"CollisionType", "Once"},
          {"TasksToProcessOnCollision", json::array({31})}},
         "TasksToProcessOnCollision"},
    };
    for (const SCase& test : cases)
    {
        CWeaponTaskWorld side;
        CCaptureLog log;
        json broken = test.task;
        if (broken.is_object())
            broken["Tasks"] = json::array({CWeaponTaskWorld::Damage(1)});
        const json tasks = {CWeaponTaskWorld::Damage(1), broken, CWeaponTaskWorld::Damage(3)};
        SWeaponInfo* info = side.Define(CWeaponTaskWorld::Weapon(tasks));
        ASSERT_NE(info, nullptr) << test.name;
        ASSERT_EQ(info->taskTree->children.size(), 3u) << test.name;
        EXPECT_EQ(info->taskTree->children[1]->task, nullptr) << test.name;
        EXPECT_TRUE(info->taskTree->children[1]->children.empty()) << test.name;
        EXPECT_TRUE(Logged(log, test.logged)) << test.name;
        // The siblings keep their places, and a firing builds them alone.
        EXPECT_EQ(info->taskTree->children[2]->task->m_Location.path, (WeaponTaskHierarchy::SLocation::tPath{2}));
        tWeaponTaskList fired = side.Fire();
        ASSERT_EQ(fired.size(), 2u) << test.name;
        EXPECT_EQ(static_cast<CApplyDamageTask&>(*fired[1]).m_Amount, 3u) << test.name;
    }
}

TEST_F(WeaponFactoryTest, AnUnknownTypeNameReadsAsAProjectile)
{
    json odd = CWeaponTaskWorld::Projectile(2, json::array());
    odd["Type"] = "Catapult";
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({odd}));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(dynamic_cast<CProjectile*>(TaskAt(info, {0})), nullptr);
}

TEST_F(WeaponFactoryTest, FiringsOfTwoWeaponTypesInTurnBuildEachFromItsOwnTree)
{
    // Two weapon types of the tower, each with its own projectile children: fired in any order,
    // each firing and its projectile's children come from its own definition.
    using World = CWeaponTaskWorld;
    ASSERT_NE(world.Define(World::Weapon({World::Projectile(1, World::Damage(1))})), nullptr);
    ASSERT_NE(world.Define(World::Weapon({World::Projectile(2, {World::Damage(2), World::Damage(3)})}, "RodoDiridi"),
                           "RodoDiridi"),
              nullptr);
    const struct
    {
        uint32_t type;
        int32_t persists;
        std::vector<uint32_t> amounts;
    } weapons[] = {
        {static_cast<uint32_t>(world.factory->StringToFlag(CWeaponFactory::eCategory_WeaponType, "TestWeapon")),
         1,
         {1}},
        {static_cast<uint32_t>(world.factory->StringToFlag(CWeaponFactory::eCategory_WeaponType, "RodoDiridi")),
         2,
         {2, 3}},
    };
    const size_t order[] = {0, 1, 1, 0, 1, 0, 0};
    for (const size_t which : order)
    {
        const auto& weapon = weapons[which];
        SCOPED_TRACE(which);
        world.weapon->m_Type = weapon.type;
        tWeaponTaskList fired = world.Fire();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(static_cast<CProjectile&>(*fired[0]).m_NumPersists, weapon.persists);
        tWeaponTaskList children;
        world.factory->ConstructSubTasks(fired[0].get(), children, nullptr);
        std::vector<uint32_t> amounts;
        for (const tWeaponTaskPtr& child : children)
            amounts.push_back(static_cast<CApplyDamageTask&>(*child).m_Amount);
        EXPECT_EQ(amounts, weapon.amounts);
    }
}

TEST_F(WeaponFactoryTest, DisabledChildrenAreReadAndNumberedButNotBuilt)
{
    json parent = CWeaponTaskWorld::Projectile(
        1, {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2), CWeaponTaskWorld::Damage(3)});
    parent["DisabledTasks"] = json::array({1});
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({parent}));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(TaskAt(info, {0, 1}), nullptr);
    EXPECT_EQ(TaskAt(info, {0, 2})->m_Location.path, (WeaponTaskHierarchy::SLocation::tPath{0, 2}));
    tWeaponTaskList fired = world.Fire();
    ASSERT_EQ(fired.size(), 1u);
    tWeaponTaskList children;
    EXPECT_EQ(world.factory->ConstructSubTasks(fired[0].get(), children, nullptr), 2u);
    EXPECT_EQ(static_cast<CApplyDamageTask&>(*children[0]).m_Amount, 1u);
    EXPECT_EQ(static_cast<CApplyDamageTask&>(*children[1]).m_Amount, 3u);
}

// --- Movements ---

TEST_F(WeaponFactoryTest, AForwardMovementScalesItsDistancesAndKeepsItsDefaults)
{
    json dart = CWeaponTaskWorld::Projectile(1, json::array());
    dart["Movement"] = {{"Type", "Forward"}, {"Speed", 160}, {"Direction", json::array({0, 2})}};
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({dart}));
    ASSERT_NE(info, nullptr);
    const auto* forward = dynamic_cast<const CForwardMovement*>(TaskAt(info, {0})->m_pMovement.get());
    ASSERT_NE(forward, nullptr);
    EXPECT_FLOAT_EQ(forward->m_Speed, 100.0f);
    EXPECT_FLOAT_EQ(forward->m_SpeedDecay, 1.0f);
    EXPECT_FLOAT_EQ(forward->m_CutOffDistance, -1.0f);
    EXPECT_TRUE(forward->m_bTerminateOnCutOffEnd);
    EXPECT_FALSE(forward->m_bKeepOnScreen);
    EXPECT_TRUE(forward->m_bHasDirection);
    EXPECT_FLOAT_EQ(forward->m_Direction.y, 2.0f);
    EXPECT_FLOAT_EQ(world.factory->m_Reader.m_baseScale, 1.0f) << "the scale is put back";

    json cut = CWeaponTaskWorld::Projectile(1, json::array());
    cut["Movement"] = {{"Type", "Forward"}, {"Speed", 16}, {"CutOffDistance", 320}, {"SpeedDecay", 0.5}};
    SWeaponInfo* second = world.Define(CWeaponTaskWorld::Weapon({cut}), "RodoDiridi");
    ASSERT_NE(second, nullptr);
    const auto& other = static_cast<const CForwardMovement&>(*TaskAt(second, {0})->m_pMovement);
    EXPECT_FLOAT_EQ(other.m_Speed, 10.0f);
    EXPECT_FLOAT_EQ(other.m_CutOffDistance, 200.0f);
    EXPECT_FLOAT_EQ(other.m_SpeedDecay, 0.5f);
}

TEST_F(WeaponFactoryTest, AMovementTypeThatIsNoSingleKindGivesNoMovement)
{
    for (const json& type : {json(json::array({"Forward", "Target"})), json("Sideways")})
    {
        CWeaponTaskWorld side;
        json dart = CWeaponTaskWorld::Projectile(1, json::array());
        dart["Movement"] = {{"Type", type}, {"Speed", 160}};
        SWeaponInfo* info = side.Define(CWeaponTaskWorld::Weapon({dart}));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(TaskAt(info, {0}), nullptr) << type.dump();
        EXPECT_EQ(TaskAt(info, {0})->m_pMovement, nullptr) << type.dump();
    }
}

// --- Filter terms ---

TEST_F(WeaponFactoryTest, FilterTermsFollowTheKeysInTheirOrder)
{
    struct SCase
    {
        const char* name;
        json object;
        std::vector<CTargetingFilter::STerm> terms;
    };
    const uint64_t all = (uint64_t{1} << 25) - 1;
    const SCase cases[] = {
        {"empty", json::object(), {}},
        {"quib types", {{"QuibType", json::array({"DIVU", "ZUD"})}}, {{1, QT_DIVU | QT_ZUD, 1}}},
        {"tower and quib type", {{"QuibType", "Red"}, {"TowerType", "RodoDiridi"}}, {{1, 2, 1}, {1, QT_Red, 1}}},
        {"unknown name", {{"QuibType", "Purple"}}, {{1, 0, 1}}},
        {"damage immunity", {{"DamageImmunity", "Explosive"}}, {{8, 4, 1}}},
        {"min path 0 0", {{"TowerMinPath", json::array({0, 0})}}, {{2, all, 1}}},
        {"min path 4 4", {{"TowerMinPath", json::array({4, 4})}}, {{2, uint64_t{1} << 24, 1}}},
        {"min path 2 3",
         {{"TowerMinPath", json::array({2, 3})}},
         {{2, (1u << 13) | (1u << 14) | (1u << 18) | (1u << 19) | (1u << 23) | (1u << 24), 1}}},
        {"min path 1", {{"TowerMinPath", json::array({1})}}, {{2, all & ~uint64_t{0x1F}, 1}}},
        {"min path 5 0", {{"TowerMinPath", json::array({5, 0})}}, {{2, 0, 1}}},
        {"min path 256 0", {{"TowerMinPath", json::array({256, 0})}}, {{2, all, 1}}},
    };
    for (const SCase& test : cases)
    {
        CTowerTargetingFilter filter;
        world.factory->CreateFilterTerms(test.object.get<JSONObject>(), &filter, 1);
        ASSERT_EQ(filter.GetTerms().size(), test.terms.size()) << test.name;
        for (size_t i = 0; i < test.terms.size(); ++i)
            EXPECT_EQ(filter.GetTerms()[i], test.terms[i]) << test.name << " " << i;
    }
}

TEST_F(WeaponFactoryTest, AnEmptyMaskPassesNothingUnderIncludeAndEverythingUnderExclude)
{
    const JSONObject object = json{{"TowerMinPath", json::array({5, 0})}}.get<JSONObject>();
    CBaseTower tower;
    CTowerTargetingFilter include;
    world.factory->CreateFilterTerms(object, &include, 0);
    EXPECT_FALSE(include.Filter(&tower));
    CTowerTargetingFilter exclude;
    world.factory->CreateFilterTerms(object, &exclude, 1);
    EXPECT_TRUE(exclude.Filter(&tower));
}

// --- Building the tasks of a firing ---

TEST_F(WeaponFactoryTest, AFiringClonesTheCachedTreeOfItsCountsAndReusesIt)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(
        {CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1)}), CWeaponTaskWorld::Damage(2)}));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->upgradedTrees[0][0], nullptr);
    tWeaponTaskList first = world.Fire();
    ASSERT_EQ(first.size(), 2u);
    WeaponTaskHierarchy::SNode* tree = info->upgradedTrees[0][0].get();
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(first[0].get(), tree->children[0]->task.get());
    EXPECT_EQ(first[0]->m_CacheLocation,
              (SWeaponTaskCacheLocation{.taskUpgradeCounts = {0, 0}, .towerType = 1, .weaponType = 0, .slotIndex = 0}));
    EXPECT_EQ(first[0]->m_pGameSystemPointers, world.side.bag.get());
    EXPECT_EQ(first[1]->m_Location.path, (WeaponTaskHierarchy::SLocation::tPath{1}));
    tWeaponTaskList second = world.Fire();
    EXPECT_EQ(info->upgradedTrees[0][0].get(), tree) << "the second firing reuses the tree";
    EXPECT_EQ(world.side.tasks->GetPool().GetLiveCount(), 4u) << "live tasks come from the side's pool";
}

TEST_F(WeaponFactoryTest, ASubtaskSwitchOfTheTowerActsOnItsSlotOnly)
{
    json tasks = json::array();
    for (int i = 0; i < 5; ++i)
        tasks.push_back(CWeaponTaskWorld::Damage(i));
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon(tasks)), nullptr);
    CTowerStatModifier off;
    off.SetSubtaskEnabled(CTowerStatModifier::tSubtaskAttr(0, std::vector<int>{3}), false);
    world.tower.m_ModifierStack.AddModifier(off, 0);
    tWeaponTaskList fired = world.Fire();
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(static_cast<CApplyDamageTask&>(*fired[3]).m_Amount, 4u);

    // The same weapon in slot 1 is untouched.
    auto* other = new CWeapon;
    other->m_pGameSystemPointers = world.side.bag.get();
    other->SetUserTower(&world.tower, false);
    world.tower.m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(other));
    tWeaponTaskList second;
    world.factory->ConstructTasksForWeapon(other, second);
    EXPECT_EQ(second.size(), 5u);
}

TEST_F(WeaponFactoryTest, ASwitchOnChildTwentyOrAboveDoesNothing)
{
    CTowerStatModifier off;
    off.SetSubtaskEnabled(CTowerStatModifier::tSubtaskAttr(0, std::vector<int>{20}), false);
    CModifierStack stack;
    stack.AddModifier(off, 0);
    CEnabledSubtaskFilter filter;
    CWeaponFactory::ApplySubtaskModifiersToFilter(&stack, &filter, 0, WeaponTaskHierarchy::SLocation());
    EXPECT_TRUE(filter.GetTerms().empty());
    CTowerStatModifier on;
    on.SetSubtaskEnabled(CTowerStatModifier::tSubtaskAttr(0, std::vector<int>{2}), true);
    stack.AddModifier(on, 0);
    filter.AddFilterTerm(CTargetingFilter::eList_Terms, {.attribute = 1, .mask = 4, .mode = 1});
    CWeaponFactory::ApplySubtaskModifiersToFilter(&stack, &filter, 0, WeaponTaskHierarchy::SLocation());
    EXPECT_TRUE(filter.GetTerms().empty()) << "a switch that enables lifts the exclusion";
}

TEST_F(WeaponFactoryTest, ChildrenFollowTheGivenOrParentFilterThenTheParentsSwitchesWhichChangeNeitherFilter)
{
    // A stack without switches builds through the filter itself; one with switches through a copy.
    const CTargetingFilter::STerm notOne{.attribute = 1, .mask = 2, .mode = 1};
    const CTargetingFilter::STerm notTwo{.attribute = 1, .mask = 4, .mode = 1};
    struct SCase
    {
        const char* name;
        bool ownFilter;                             // the given filter (leaves out 2), else the parent's (leaves out 1)
        std::vector<std::pair<int, bool>> switches; // (child, enabled) on the parent's stack
        std::vector<uint32_t> built;                // the children's amounts
    };
    const SCase cases[] = {
        {"the parent's filter", false, {}, {0, 2, 3}},
        {"the given filter", true, {}, {0, 1, 3}},
        {"the parent's filter and a switch off", false, {{3, false}}, {0, 2}},
        {"the given filter and a switch off", true, {{0, false}}, {1, 3}},
        {"a switch on lifts the parent's exclusion", false, {{1, true}}, {0, 1, 2, 3}},
        {"a switch on lifts the given exclusion", true, {{2, true}, {3, false}}, {0, 1, 2}},
    };
    json children = json::array();
    for (int i = 0; i < 4; ++i)
        children.push_back(CWeaponTaskWorld::Damage(i));
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Projectile(1, children)})), nullptr);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tWeaponTaskList fired = world.Fire();
        ASSERT_EQ(fired.size(), 1u);
        CWeaponTask& parent = *fired[0];
        parent.EditSubtaskFilter().AddFilterTerm(CTargetingFilter::eList_Terms, notOne);
        CEnabledSubtaskFilter given;
        given.AddFilterTerm(CTargetingFilter::eList_Terms, notTwo);
        std::vector<CTowerStatModifier> switches(c.switches.size());
        for (size_t i = 0; i < c.switches.size(); ++i)
        {
            switches[i].SetSubtaskEnabled(CTowerStatModifier::tSubtaskAttr(0, std::vector<int>{0, c.switches[i].first}),
                                          c.switches[i].second);
            parent.m_ModifierStack.AddModifier(switches[i], 0);
        }

        tWeaponTaskList built;
        EXPECT_EQ(world.factory->ConstructSubTasks(&parent, built, c.ownFilter ? &given : nullptr), c.built.size());
        std::vector<uint32_t> amounts;
        for (const tWeaponTaskPtr& child : built)
            amounts.push_back(static_cast<CApplyDamageTask&>(*child).m_Amount);
        EXPECT_EQ(amounts, c.built);
        EXPECT_EQ(parent.GetSubtaskFilter().GetTerms(), CTargetingFilter::tTerms{notOne});
        EXPECT_EQ(given.GetTerms(), CTargetingFilter::tTerms{notTwo});
    }
}

TEST_F(WeaponFactoryTest, OnlyChildrenMarkedSoAreTiedToTheirParent)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(
        {CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)})}));
    ASSERT_NE(info, nullptr);
    TaskAt(info, {0, 0})->m_bTerminateWithParent = true;
    tWeaponTaskList fired = world.Fire();
    ASSERT_EQ(fired.size(), 1u);
    tWeaponTaskList children;
    world.factory->ConstructSubTasks(fired[0].get(), children, nullptr);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetParentTask(), fired[0].get());
    EXPECT_EQ(children[1]->GetParentTask(), nullptr);
}

TEST_F(WeaponFactoryTest, ChildrenDealtInPlaceAreTheDefinitionsOwnWhenEveryEnabledOneIsAnUntiedHit)
{
    // A projectile with two hits and a child projectile; what is listed are the tree's own tasks,
    // in the order ConstructSubTasks builds them, appended after what the list held.
    struct SCase
    {
        const char* name;
        bool tieFirst;             // the first hit ends with its parent
        std::vector<int> off;      // children the parent's stack switches off
        bool found;                // listed (else nothing is appended)
        std::vector<uint32_t> own; // the children listed, by index
    };
    const SCase cases[] = {
        {"a child that is not a hit", false, {}, false, {}},
        {"it switched off", false, {2}, true, {0, 1}},
        {"it and the first hit switched off", false, {0, 2}, true, {1}},
        {"a hit tied to its parent", true, {2}, false, {}},
        {"every child switched off", false, {0, 1, 2}, true, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWeaponTaskWorld side;
        SWeaponInfo* info = side.Define(CWeaponTaskWorld::Weapon(
            {CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2),
                                              CWeaponTaskWorld::Projectile(1, CWeaponTaskWorld::Damage(3))})}));
        ASSERT_NE(info, nullptr);
        TaskAt(info, {0, 0})->m_bTerminateWithParent = c.tieFirst;
        tWeaponTaskList fired = side.Fire();
        ASSERT_EQ(fired.size(), 1u);
        CWeaponTask& parent = *fired[0];
        std::vector<CTowerStatModifier> switches(c.off.size());
        for (size_t i = 0; i < c.off.size(); ++i)
        {
            switches[i].SetSubtaskEnabled(CTowerStatModifier::tSubtaskAttr(0, std::vector<int>{0, c.off[i]}), false);
            parent.m_ModifierStack.AddModifier(switches[i], 0);
        }

        tWeaponTaskViews listed{&parent};
        EXPECT_EQ(side.factory->FindInPlaceSubTasks(&parent, listed), c.found);
        ASSERT_EQ(listed.size(), c.own.size() + 1);
        EXPECT_EQ(listed[0], &parent) << "what the list held stays first";
        for (size_t i = 0; i < c.own.size(); ++i)
        {
            EXPECT_EQ(listed[i + 1]->m_Location.path, (WeaponTaskHierarchy::SLocation::tPath{0, c.own[i]}));
            EXPECT_EQ(static_cast<const CApplyDamageTask*>(listed[i + 1])->m_Amount, c.own[i] + 1);
        }
        if (!c.found)
            continue;
        // The tree's own tasks: the same ones at every firing, where ConstructSubTasks builds copies.
        tWeaponTaskViews again;
        EXPECT_TRUE(side.factory->FindInPlaceSubTasks(&parent, again));
        EXPECT_EQ(std::vector<const CWeaponTask*>(again.begin(), again.end()),
                  std::vector<const CWeaponTask*>(listed.begin() + 1, listed.end()));
        tWeaponTaskList built;
        side.factory->ConstructSubTasks(&parent, built, nullptr);
        ASSERT_EQ(built.size(), c.own.size()) << "what a firing would build";
        for (size_t i = 0; i < built.size(); ++i)
        {
            EXPECT_NE(built[i].get(), listed[i + 1]);
            EXPECT_EQ(built[i]->m_Location.path, listed[i + 1]->m_Location.path);
        }
    }
}

TEST_F(WeaponFactoryTest, ADeepCloneKeepsItsOwnRecordsAndAShallowOneSharesThem)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1)}));
    ASSERT_NE(info, nullptr);
    std::unique_ptr<CWeaponFactory> shallow(world.factory->Clone(nullptr, false));
    std::unique_ptr<CWeaponFactory> deep(world.factory->Clone(nullptr, true));
    EXPECT_EQ(shallow->GetInfo("TestTower/TestWeapon.weapon"), info);
    SWeaponInfo* copy = deep->GetInfo("TestTower/TestWeapon.weapon");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, info);
    EXPECT_EQ(copy->prototype->m_pWeaponInfo, copy);
    ASSERT_EQ(copy->taskTree->children.size(), 1u);
    EXPECT_NE(copy->taskTree->children[0]->task.get(), info->taskTree->children[0]->task.get());
    EXPECT_EQ(deep->StringToFlag(CWeaponFactory::eCategory_TaskType, "Damage"), 2u);
}

// --- Files ---

TEST(WeaponFactoryFileTest, LookUpsInTurnAnswerEachTypeAndARebuiltCacheIsReadAfresh)
{
    CDefinitionWorld files;
    CCaptureLog log;
    // One weapon definition under two towers, each with its own range.
    const struct
    {
        uint64_t tower;
        float range;
    } towers[] = {{2, 160.0f}, {4, 240.0f}};
    for (const auto& t : towers)
        files.Write("Assets/JSON/WeaponDefinitions/" + files.weapons.GetWeaponFileName(t.tower, 1),
                    json{{"Type", "RodoDiridi"},
                         {"TargetRange", t.range},
                         {"CooldownTime", 1},
                         {"FireDelayTime", 0},
                         {"Tasks", json::array()}});
    SWeaponInfo* first = files.weapons.GetWeaponInfo(2, 1);
    SWeaponInfo* second = files.weapons.GetWeaponInfo(4, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->prototype->m_TargetRange, second->prototype->m_TargetRange);
    // Asked in turn, and twice over, each type keeps its own record.
    const uint64_t order[] = {2, 2, 4, 4, 2, 4};
    for (const uint64_t tower : order)
        EXPECT_EQ(files.weapons.GetWeaponInfo(tower, 1), tower == 2 ? first : second) << tower;
    EXPECT_EQ(files.weapons.GetWeaponInfo(8, 1), nullptr) << "a tower without a file finds nothing";
    EXPECT_EQ(files.weapons.GetWeaponInfo(2, 1), first) << "a failed look-up forgets nothing found";

    // A rebuilt cache retires the records: the next look-up reads the file again.
    files.Write("Assets/JSON/WeaponDefinitions/CacheList.json", json{{"Files", json::array()}});
    files.weapons.RebuildCache();
    SWeaponInfo* reread = files.weapons.GetWeaponInfo(2, 1);
    ASSERT_NE(reread, nullptr);
    EXPECT_NE(reread, first);
    EXPECT_FLOAT_EQ(reread->prototype->m_TargetRange, first->prototype->m_TargetRange);
}

TEST(WeaponFactoryFileTest, DefinitionsAreFoundByTowerAndWeaponTypeAndAFailureIsRetried)
{
    CDefinitionWorld files;
    CCaptureLog log;
    EXPECT_EQ(files.weapons.GetWeaponFileName(2, 1), "RodoDiridi/RodoDiridi.weapon");
    EXPECT_EQ(files.weapons.GetWeaponInfo(2, 1), nullptr);
    EXPECT_TRUE(Logged(log, "CBaseFactory::Create() returned invalid Info pointer (NULL)"));
    files.Write("Assets/JSON/WeaponDefinitions/RodoDiridi/RodoDiridi.weapon", json{{"Type", "RodoDiridi"},
                                                                                   {"TargetRange", 160},
                                                                                   {"CooldownTime", 1},
                                                                                   {"FireDelayTime", 0},
                                                                                   {"Tasks", json::array()}});
    SWeaponInfo* info = files.weapons.GetWeaponInfo(2, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->prototype->m_Type, 1u);
}
