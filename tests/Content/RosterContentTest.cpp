// Every tower of the roster is built through the factory in a headless match, upgraded until
// each of its weapons stands in its slot, and each weapon is fired on its own at one quib of
// every kind it can hurt: the quib must take its damage or its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Match/MatchHarness.h"

namespace
{
// The fixture map's "PathPointDistanceFromEnd".
constexpr float kPathPointFromEnd = 90.0f;
const char* const kQuibKinds[] = {"Red",  "Blue",  "Green",   "Yellow",  "Pink", "Black", "White",
                                  "Lead", "Zebra", "Rainbow", "Ceramic", "DIVU", "ZUD",   "ZEZU"};

nlohmann::json ShippedJSON(const std::string& path)
{
    std::ifstream in(std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

std::set<std::string> NamesOf(const nlohmann::json& value)
{
    std::set<std::string> names;
    if (value.is_string())
        names.insert(value.get<std::string>());
    for (const nlohmann::json& name : value.is_array() ? value : nlohmann::json::array())
    {
        if (name.is_string())
            names.insert(name.get<std::string>());
    }
    return names;
}

// What a weapon's tasks can do to a quib of the kind: the damage types and status effects that
// reach it, past the filters that leave its kind out.
struct SReach
{
    std::set<std::string> damage;
    std::set<std::string> status;
    bool atPathPoint = false; // it strikes at a point of the path, not around the tower
};

void CollectReach(const nlohmann::json& task, const std::string& kind, SReach& reach)
{
    if (!task.is_object())
        return;
    if (task.contains("TargetingFilter") && task["TargetingFilter"].contains("Exclude") &&
        NamesOf(task["TargetingFilter"]["Exclude"].value("QuibType", nlohmann::json())).count(kind) != 0)
        return;
    const std::string type = task.value("Type", std::string());
    if (task.contains("DamageType"))
        reach.damage.insert(task["DamageType"].get<std::string>());
    if (type == "StatusEffect")
        reach.status.insert(task.value("Status", std::string()));
    if (type == "CreateAtPathPoint")
        reach.atPathPoint = true;
    for (const nlohmann::json& child : task.value("Tasks", nlohmann::json::array()))
        CollectReach(child, kind, reach);
}

// Pops of one quib, by id.
class CPopWatcher : public CObserver<CQuibPoppedEvent>
{
public:
    void HandleEvent(CQuibPoppedEvent* event) override
    {
        if (event->m_pQuib != nullptr && event->m_pQuib->GetId() == watched)
            popped = true;
    }
    uint32_t watched = 0;
    bool popped = false;
};

struct SRosterTower
{
    const char* type;
    float x;
    float y;
};

class RosterContentTest : public ::testing::TestWithParam<SRosterTower>
{
protected:
    ~RosterContentTest() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // A match of one side with no round due for a long while, the tower placed and bought up
    // to (first, second) on its paths.
    static SMatchScript Script(const SRosterTower& tower, uint32_t first, uint32_t second)
    {
        SMatchScript script;
        script.map = "grove";
        script.assets = std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures";
        script.modes = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode", "Fixture/Rich.mode",
                        "Fixture/Idle.mode"};
        script.sides = 1;
        script.rounds = 1;
        script.digestEvery = 1 << 30;
        SMatchAction place;
        place.step = 2;
        place.tower = tower.type;
        place.x = tower.x;
        place.y = tower.y;
        script.actions.push_back(place);
        int32_t step = 4;
        for (const auto& [path, count] : {std::pair{0u, first}, std::pair{1u, second}})
        {
            for (uint32_t tier = 0; tier < count; ++tier)
            {
                SMatchAction upgrade;
                upgrade.step = step++;
                upgrade.kind = SMatchAction::Upgrade;
                upgrade.path = path;
                script.actions.push_back(upgrade);
            }
        }
        return script;
    }
};

class RosterShopTest : public ::testing::Test
{
protected:
    ~RosterShopTest() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }
};

// One weapon against one quib: it is placed on the path where the weapon strikes, and the
// weapon alone may fire until the quib is hurt, popped or given the effect, or time is up.
struct SShot
{
    bool reached = false;
    bool fired = false;
    std::string why;
};

// The quibs leave by the road's end, as escapes do (the side's lives are plenty), so that the
// tasks still aiming at them let go in the same step; then the shots in flight run out.
void ClearQuibs(CMatchHarness& harness)
{
    for (CQuib* quib : harness.GetBag(0).m_pQuibManager->GetQuibs())
    {
        if (quib->m_pPath != nullptr)
            quib->SetDistanceOutsidePass(quib->m_pPath->GetPathLength());
    }
    for (int32_t step = 0; step < 120; ++step)
        harness.Step();
}

SShot FireAt(CMatchHarness& harness, CBaseTower& tower, CWeapon& weapon, const std::string& kind, const SReach& reach,
             int32_t steps)
{
    SShot shot;
    CGameSystemPointers& bag = harness.GetBag(0);
    CQuibManager& quibs = *bag.m_pQuibManager;
    // The weapon is ready when its quib arrives, as a fast quib is out of range before a long
    // cooldown ends; one that fires without a target has just fired again.
    int32_t before = weapon.m_State;
    for (int32_t step = 0; step < steps && weapon.m_State != CWeapon::eState_Idle; ++step)
    {
        harness.Step();
        if (before == CWeapon::eState_Cooldown && weapon.m_State != CWeapon::eState_Cooldown)
            break;
        before = weapon.m_State;
    }
    std::unique_ptr<CQuib> owned(bag.m_pQuibFactory->Construct(kind + ".quib"));
    if (owned == nullptr)
    {
        shot.why = "does not build";
        return shot;
    }
    CQuib* quib = owned.get();
    quibs.Add(std::move(owned), false, false);
    if (quib->m_pPath == nullptr)
    {
        shot.why = "has no path";
        return shot;
    }
    float away = 0.0f;
    float distance = 0.0f;
    CVec2 direction;
    quib->m_pPath->GetNearestPointOnPath(tower.GetXY(), away, distance, direction, false);
    // Just short of the point where the map has path-point weapons strike.
    if (reach.atPathPoint)
        distance = quib->m_pPath->GetPathLength() - kPathPointFromEnd - 5.0f;
    quib->SetDistanceOutsidePass(distance);
    const uint32_t id = quib->GetId();
    const float health = quib->m_Health;
    const uint64_t effects = quib->m_StatusEffects;

    CPopWatcher watcher;
    watcher.watched = id;
    watcher.Subscribe(bag.m_pEventManager);
    for (int32_t step = 0; step < steps && !shot.reached; ++step)
    {
        if (!harness.Step())
        {
            shot.why = "ended the match";
            break;
        }
        shot.fired = shot.fired || weapon.m_State != CWeapon::eState_Idle;
        const CQuib* live = nullptr;
        for (const CQuib* candidate : quibs.GetQuibs())
            live = candidate->GetId() == id ? candidate : live;
        if (watcher.popped)
            shot.reached = true;
        else if (live == nullptr)
            break;
        else if (!reach.damage.empty() && live->m_Health < health)
            shot.reached = true;
        else if (reach.damage.empty() && (live->m_StatusEffects & ~effects) != 0)
            shot.reached = true;
    }
    watcher.Subscribe(nullptr);
    ClearQuibs(harness);
    if (!shot.reached && shot.why.empty())
        shot.why = shot.fired ? "was fired at without effect" : "was never fired at";
    return shot;
}
} // namespace

TEST_P(RosterContentTest, EveryWeaponReachesEveryQuibKindItCanHurt)
{
    const SRosterTower& roster = GetParam();
    std::set<std::string> fired;
    // Both paths' top tiers, each beside two tiers of the other: between them every weapon.
    for (const auto& [first, second] : {std::pair{4u, 2u}, std::pair{2u, 4u}})
    {
        CMatchHarness harness(Script(roster, first, second));
        ASSERT_TRUE(harness.IsReady()) << harness.GetError();
        for (int32_t step = 0; step < 30; ++step)
            ASSERT_TRUE(harness.Step());
        EXPECT_EQ(harness.GetRefusedActions(), 0) << roster.type << ": " << harness.GetRefusals().front();
        CGameSystemPointers& bag = harness.GetBag(0);
        ASSERT_EQ(bag.m_pTowerManager->GetTowers().size(), 1u) << roster.type << " is not placed";
        CBaseTower& tower = *bag.m_pTowerManager->GetTowers().front();
        ASSERT_EQ(bag.m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, tower.m_TowerType),
                  roster.type);

        for (size_t slot = 0; slot < tower.m_WeaponSlots.size(); ++slot)
        {
            CWeapon* weapon = tower.m_WeaponSlots[slot] ? tower.m_WeaponSlots[slot]->GetWeapon() : nullptr;
            if (weapon == nullptr)
                continue;
            // This weapon alone fires.
            for (size_t other = 0; other < tower.m_WeaponSlots.size(); ++other)
            {
                if (tower.m_WeaponSlots[other])
                    tower.m_WeaponSlots[other]->m_bEnabled = other == slot;
            }
            const std::string file = bag.m_pWeaponFactory->GetWeaponFileName(tower.m_TowerType, weapon->m_Type);
            const nlohmann::json definition = ShippedJSON("WeaponDefinitions/" + file);
            ASSERT_TRUE(definition.is_object()) << file;
            fired.insert(file);
            const int32_t steps = static_cast<int32_t>(60.0f * (definition.value("CooldownTime", 1.0f) + 15.0f));
            int hurtable = 0;
            for (const char* kind : kQuibKinds)
            {
                const nlohmann::json quib = ShippedJSON(std::string("QuibDefinitions/") + kind + ".quib");
                ASSERT_TRUE(quib.is_object()) << kind;
                SReach reach;
                for (const nlohmann::json& task : definition.value("Tasks", nlohmann::json::array()))
                    CollectReach(task, kind, reach);
                for (const std::string& immune : NamesOf(quib.value("DamageImmunity", nlohmann::json())))
                    reach.damage.erase(immune);
                for (const std::string& immune : NamesOf(quib.value("StatusImmunity", nlohmann::json())))
                    reach.status.erase(immune);
                if (reach.damage.empty() && reach.status.empty())
                    continue;
                ++hurtable;
                const SShot shot = FireAt(harness, tower, *weapon, kind, reach, steps);
                EXPECT_TRUE(shot.reached) << roster.type << " at (" << first << ", " << second << "): " << file
                                          << " against a " << kind << ": the quib " << shot.why;
            }
            // A weapon that hurts no quib (money, boosts) must still fire.
            if (hurtable == 0)
            {
                const SShot shot = FireAt(harness, tower, *weapon, "Red", SReach{}, steps);
                EXPECT_TRUE(shot.fired) << roster.type << ": " << file << " never fires";
            }
        }
    }

    // Between the two builds every weapon the tower's folder ships stood in a slot and fired.
    std::set<std::string> shipped;
    for (const nlohmann::json& name :
         ShippedJSON("WeaponDefinitions/CacheList.json").value("Files", nlohmann::json::array()))
    {
        const std::string file = name.get<std::string>();
        if (file.rfind(std::string(roster.type) + "/", 0) == 0)
            shipped.insert(file);
    }
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(fired, shipped) << roster.type;
}

INSTANTIATE_TEST_SUITE_P(
    Roster, RosterContentTest,
    ::testing::Values(SRosterTower{"BoomerangThrower", 175, 150}, SRosterTower{"IceTower", 175, 150},
                      SRosterTower{"GlueGunner", 175, 150}, SRosterTower{"RazeviBuccaneer", 370, 240},
                      SRosterTower{"RerirAruved", 175, 150}, SRosterTower{"RazeviApprentice", 175, 150},
                      SRosterTower{"RozoroduDor", 175, 150}, SRosterTower{"SpikeFactory", 175, 150},
                      SRosterTower{"Quibchipper", 175, 150}, SRosterTower{"RazeviSub", 370, 240},
                      SRosterTower{"CobraRazevi", 175, 150}),
    [](const ::testing::TestParamInfo<SRosterTower>& info) { return std::string(info.param.type); });

// The fallback settings' shop order names the 22 towers a player can own; the shop finds a
// definition for every one of them and so leaves none out.
TEST_F(RosterShopTest, TheShopListsEveryTowerOfItsOrder)
{
    SMatchScript script;
    script.map = "grove";
    script.assets = std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures";
    CMatchHarness harness(script);
    ASSERT_TRUE(harness.IsReady()) << harness.GetError();
    CTowerFactory& towers = *harness.GetBag(0).m_pTowerFactory;
    const nlohmann::json settings = ShippedJSON("ServerSettings/DefaultSettings.json");
    CCaptureLog log;
    const std::vector<unsigned long long> order = CTowersShopScreen::ReadTowerShopOrder(settings, towers);
    const std::vector<unsigned long long> listed = CTowersShopScreen::ListedTowers(order, towers);
    EXPECT_EQ(order.size(), 22u);
    EXPECT_EQ(listed, order);
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("no definition"), std::string::npos) << line;
}

namespace
{
class RosterScriptTest : public ::testing::TestWithParam<const char*>
{
protected:
    ~RosterScriptTest() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }
};
} // namespace

// Each roster script buys one tower to the top of path 0 and the other to the top of path 1,
// with nothing refused, before its match plays on.
TEST_P(RosterScriptTest, BothTowersReachTheirTopTiers)
{
    const std::string name = GetParam();
    SMatchScript script;
    std::string error;
    ASSERT_TRUE(
        LoadMatchScript(std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/" + name + ".json", script, error))
        << error;
    CMatchHarness harness(script);
    ASSERT_TRUE(harness.IsReady()) << harness.GetError();
    for (int32_t step = 0; step < 120; ++step)
        ASSERT_TRUE(harness.Step()) << name;
    EXPECT_EQ(harness.GetRefusedActions(), 0) << name << ": " << harness.GetRefusals().front();
    const std::vector<CBaseTower*>& towers = harness.GetBag(0).m_pTowerManager->GetTowers();
    ASSERT_EQ(towers.size(), 2u) << name;
    EXPECT_EQ(towers[0]->m_UpgradeLevels[0], 4u) << name;
    EXPECT_EQ(towers[0]->m_UpgradeLevels[1], 2u) << name;
    EXPECT_EQ(towers[1]->m_UpgradeLevels[0], 2u) << name;
    EXPECT_EQ(towers[1]->m_UpgradeLevels[1], 4u) << name;
}

INSTANTIATE_TEST_SUITE_P(Roster, RosterScriptTest,
                         ::testing::Values("roster-boomerang-thrower", "roster-ice-tower", "roster-glue-gunner",
                                           "roster-razevi-buccaneer", "roster-rerir-aruved", "roster-razevi-apprentice",
                                           "roster-rozorodu-dor", "roster-spike-factory", "roster-quibchipper",
                                           "roster-razevi-sub", "roster-cobra-razevi"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
