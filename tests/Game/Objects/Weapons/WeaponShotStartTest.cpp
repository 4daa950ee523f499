// Where the tasks of a shot start and where they aim, from a weapon file read by the weapon
// factory and fired by a placed tower.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

using json = nlohmann::json;

namespace
{
constexpr float kHalfTurn = 3.14159265f;

// A resource folder holding one weapon file (TestTower's "TestWeapon") and a weapon sprite whose
// layout puts the launch point 12 above its centre; the weapon factory reads from it through
// the file access and a headless texture manager.
class WeaponShotStartTest : public ::testing::Test
{
protected:
    WeaponShotStartTest()
        : m_resources("KESH5_RESOURCES", (m_folder / "resources").c_str()),
          m_data("XDG_DATA_HOME", (m_folder / "data").c_str()), m_cache("XDG_CACHE_HOME", (m_folder / "cache").c_str()),
          fileIO(std::make_unique<OSXFileIO>()), textures(&textureLoader, fileIO.get())
    {
        world.pointers.m_pFileIO = fileIO.get();
        world.pointers.m_pTextureManager = &textures;
        world.pointers.m_pTowerFactory = &towerNames;
        world.pointers.m_pQuibFactory = &quibNames;
        world.factory.SetGameSystemPointers(&world.pointers);
        const json firePosition = {{"VariableName", "FirePosition"}, {"ValueType", 4}, {"Value", {0, -12}}};
        const json layout = {{"stageOptions", {{"Version", 1}, {"StageLength", 1}}},
                             {"actors", json::array()},
                             {"timelines", json::array()},
                             {"customvariables", json::array({firePosition})}};
        m_folder.WriteFile("resources/Assets/JSON/TowerSprites/test_launcher.json", layout.dump());
    }
    ~WeaponShotStartTest() override
    {
        world.towers.Clear();
        world.tasks.Clear();
        world.pointers.m_pTowerFactory = nullptr;
        world.pointers.m_pQuibFactory = nullptr;
        world.pointers.m_pTextureManager = nullptr;
        world.pointers.m_pFileIO = nullptr;
    }

    // Writes the weapon file: two forward darts, with the extra weapon keys given.
    void WriteWeapon(const json& extra)
    {
        const json dart = {{"Type", "Projectile"},
                           {"NumPersists", 1},
                           {"TerminateOnZeroPersists", true},
                           {"CollisionType", "Once"},
                           {"Movement", {{"Type", "Forward"}, {"Speed", 160}}}};
        json weapon = {{"Type", "TestWeapon"},
                       {"TargetRange", 160},
                       {"CooldownTime", 1.0},
                       {"FireDelayTime", 0.0},
                       {"Tasks", json::array({dart, dart})}};
        weapon.update(extra);
        m_folder.WriteFile("resources/Assets/JSON/WeaponDefinitions/TestTower/TestWeapon.weapon", weapon.dump());
    }

    // A TestTower at (100, 100) facing 90 degrees, its own launch point 10 above its centre (so 10
    // to the right once turned), holding the weapon the factory reads; a quib at (150, 130).
    CBaseTower* Fire(bool targetIsWeaponOrigin, float weaponSpriteAngle = 0.0f)
    {
        CCaptureLog log;
        SWeaponInfo* info = world.factory.GetWeaponInfo(1, 0);
        EXPECT_NE(info, nullptr) << "the weapon file did not read";
        EXPECT_TRUE(log.lines.empty()) << "the weapon file read with a complaint: " << log.lines.front();
        if (info == nullptr)
            return nullptr;
        CWeapon* weapon = world.factory.Instantiate(info);
        CBaseTower* tower = world.MakeTower(CVec2(100.0f, 100.0f), {weapon});
        tower->m_TowerType = 1;  // "TestTower"
        tower->m_TargetMode = 1; // "First"
        tower->SetAngle(90.0f);
        tower->m_FireOffset = CVec2(0.0f, -10.0f);
        tower->m_FireAngle = 1.5f * kHalfTurn;
        tower->m_bTargetIsWeaponOrigin = targetIsWeaponOrigin;
        if (weapon->GetSprite() != nullptr)
            weapon->GetSprite()->SetAngle(weaponSpriteAngle);
        world.towers.Add(tower);
        world.PlaceQuib(CVec2(150.0f, 130.0f), 10.0f);
        // Idle to wind-up, then the shot.
        for (int step = 0; step < 2; ++step)
            tower->Process(CTowerTestWorld::Step());
        return tower;
    }

    // The darts of the shot: each starts at `start` and flies along `aim` (which its forward
    // movement makes a unit vector).
    void ExpectDarts(const CVec2& start, const CVec2& towards, const char* what) const
    {
        const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y);
        const CVec2 aim(towards.x / length, towards.y / length);
        const auto& tasks = world.tasks.GetObjects();
        ASSERT_EQ(tasks.size(), 2u) << what << ": one shot builds both top-level tasks";
        for (const tWeaponTaskPtr& task : tasks)
        {
            const auto* dart = dynamic_cast<const CProjectile*>(task.get());
            ASSERT_NE(dart, nullptr) << what;
            EXPECT_NEAR(dart->GetXY().x, start.x, 1e-3f) << what;
            EXPECT_NEAR(dart->GetXY().y, start.y, 1e-3f) << what;
            EXPECT_NEAR(dart->GetDirection().x, aim.x, 1e-3f) << what;
            EXPECT_NEAR(dart->GetDirection().y, aim.y, 1e-3f) << what;
        }
    }

private:
    CTempDir m_folder;
    CScopedEnv m_resources;
    CScopedEnv m_data;
    CScopedEnv m_cache;

protected:
    std::unique_ptr<OSXFileIO> fileIO;
    CTextureLoader textureLoader{nullptr};
    CTextureManager textures;
    CTowerFactory towerNames;
    CQuibFactory quibNames;
    CTowerTestWorld world;
};
} // namespace

TEST_F(WeaponShotStartTest, DartsStartAtTheTurnedTowerLaunchPointAndAimAtTheTarget)
{
    WriteWeapon(json::object());
    Fire(false);
    // The tower's launch point (0, -10) turned by 90 degrees lies at (110, 100).
    ExpectDarts(CVec2(110.0f, 100.0f), CVec2(40.0f, 30.0f), "plain");
}

TEST_F(WeaponShotStartTest, ATowerWhoseTargetIsTheOriginStartsTheDartsOnTheTarget)
{
    WriteWeapon(json::object());
    Fire(true);
    // The aim still runs from the launch point to the target.
    ExpectDarts(CVec2(150.0f, 130.0f), CVec2(40.0f, 30.0f), "from the target");
}

TEST_F(WeaponShotStartTest, AForwardFiringWeaponAimsStraightAheadOfTheTurnedTower)
{
    WriteWeapon({{"ForwardFiring", true}});
    Fire(false);
    // Facing 90 degrees is facing along +x; the aim is a unit vector.
    ExpectDarts(CVec2(110.0f, 100.0f), CVec2(1.0f, 0.0f), "forward");
}

TEST_F(WeaponShotStartTest, AWeaponSpritesLaunchPointTurnsWithTheSpriteAndTheAimFollowsIt)
{
    WriteWeapon({{"DefaultSprite", "test_launcher.json"}});
    CBaseTower* tower = Fire(false, 90.0f);
    ASSERT_NE(tower, nullptr);
    CWeapon* weapon = tower->m_WeaponSlots[0]->GetWeapon();
    ASSERT_NE(weapon->GetSprite(), nullptr) << "the weapon sprite did not load";
    EXPECT_FLOAT_EQ(weapon->m_LaunchOffset.y, -12.0f);
    // The sprite's point (0, -12) turned by the sprite's 90 degrees lies at (112, 100): it wins
    // over the tower's launch point, and the aim runs from it to the target.
    ExpectDarts(CVec2(112.0f, 100.0f), CVec2(38.0f, 30.0f), "sprite launch point");

    // Turned the other way, the point moves to the other side of the tower.
    world.tasks.Clear();
    weapon->GetSprite()->SetAngle(-90.0f);
    weapon->m_State = CWeapon::eState_Firing;
    tower->Process(CTowerTestWorld::Step());
    ExpectDarts(CVec2(88.0f, 100.0f), CVec2(62.0f, 30.0f), "turned back");
}

TEST_F(WeaponShotStartTest, ALaunchOffsetWithoutASpriteLeavesTheTowersLaunchPoint)
{
    WriteWeapon({{"LaunchOffset", {12, 0}}});
    Fire(false);
    ExpectDarts(CVec2(110.0f, 100.0f), CVec2(40.0f, 30.0f), "offset without sprite");
}
