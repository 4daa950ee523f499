#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "tests/Game/Audio/FakeAudio.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
constexpr uint32_t kPiercing = 1;
constexpr uint32_t kJuggernaut = 16;

class ProjectileTest : public ::testing::Test
{
protected:
    ProjectileTest() { CProjectile::ResetProjIDs(); }
    ~ProjectileTest() override { C_GameSFXManager::DestroyInstance(); }

    // The first live task of a firing of the definition, fired at the target.
    CProjectile* Launch(const nlohmann::json& projectile, CQuib* target = nullptr)
    {
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(projectile)), nullptr);
        tWeaponTaskList tasks = world.Fire();
        EXPECT_EQ(tasks.size(), 1u);
        auto* fired = dynamic_cast<CProjectile*>(tasks.front().get());
        world.side.tasks->Add(std::move(tasks.front()));
        fired->FireAt(target, CVec2(10.0f, 10.0f), CVec2(1.0f, 0.0f));
        return fired;
    }

    CWeaponTaskWorld world;
};

// The game's sound effects over a player that loads nothing, with the hit sounds' table loaded.
class CHitSounds
{
public:
    CHitSounds()
    {
        C_GameSFXManager::DestroyInstance();
        CApp::m_gameTime = SGameTime();
        root.WriteFile("Assets/JSON/Audio/game_sfx.json",
                       R"({"SFX": [["FROZEN_HIT", 0.0, ["frozen.wav"]], ["METAL_HIT", 0.0, ["metal.wav"]]]})");
        {
            CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
        IBasePointers base;
        base.m_pFileIO = fileIO.get();
        base.m_pSoundManager = &sounds;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &profile;
        manager = C_GameSFXManager::Instance();
        manager->SetGamePointers(bag.get());
        manager->SetSFXEnabled(true);
        manager->PreLoadAll(SFX_FILE_GAME, true);
    }
    ~CHitSounds()
    {
        C_GameSFXManager::DestroyInstance();
        bag->m_pPlayerProfile = nullptr;
    }

    // The names of the effects played, in order.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> names;
        for (unsigned source : sounds.played)
        {
            for (const auto& effect : manager->GetEffects())
            {
                for (const CSoundManager::s_Sound* variant : effect.variants)
                {
                    if (variant != nullptr && variant->sourceId == source)
                        names.push_back(effect.name);
                }
            }
        }
        return names;
    }

    CTempDir root;
    std::unique_ptr<OSXFileIO> fileIO;
    CFakeSoundPlayer sounds;
    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> bag;
    C_GameSFXManager* manager = nullptr;
};
} // namespace

TEST_F(ProjectileTest, WithOnePersistTheHitFiresItsChildrenAndEndsTheProjectile)
{
    CQuib* red = world.Quib(QT_Red);
    CProjectile* dart = Launch(CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1)}), red);
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->GetCollisionTaskCount(), 1u);

    dart->OnCollision(red);
    EXPECT_TRUE(red->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 1u);
    EXPECT_EQ(dart->m_NumPersists, 0);
    EXPECT_TRUE(dart->IsTerminated());
    // The hit was dealt in place: no copy joined the side's manager, and the projectile stays
    // listed under its weapon until the next pass, as the copy would have.
    ASSERT_EQ(world.side.tasks->GetObjects().size(), 1u);
    EXPECT_EQ(*world.weapon->GetTasks().begin(), dart);

    // A spent projectile hits nothing more.
    CQuib* blue = world.Quib(QT_Blue);
    dart->OnCollision(blue);
    EXPECT_FALSE(blue->IsPopped());
}

TEST_F(ProjectileTest, HitsBesideAChildThatIsMoreThanAHitAreFiredFromCopiesInTheDefinitionsOrder)
{
    // Two hits either side of a projectile child: each hit at the quib, and a copy of the child
    // joining the side. A lead quib the hits cannot hurt still stops the projectile.
    CQuib* green = world.Quib(QT_Green, 2.0f);
    CProjectile* dart =
        Launch(CWeaponTaskWorld::Projectile(3, {CWeaponTaskWorld::Damage(1),
                                                CWeaponTaskWorld::Projectile(1, nlohmann::json::array()),
                                                CWeaponTaskWorld::Damage(1)}),
               green);
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->GetCollisionTaskCount(), 3u);

    dart->OnCollision(green);
    EXPECT_TRUE(green->IsPopped()) << "both hits were dealt";
    EXPECT_EQ(world.tower.m_PopCount, 1u);
    EXPECT_EQ(dart->m_NumPersists, 2);
    ASSERT_EQ(world.side.tasks->GetObjects().size(), 2u) << "the projectile child's copy joined the side";

    CQuib* lead = world.Quib(QT_Lead, 1.0f, kPiercing);
    dart->OnCollision(lead);
    EXPECT_EQ(dart->m_NumPersists, 0);
    EXPECT_TRUE(dart->IsTerminated());
    EXPECT_EQ(world.side.tasks->GetObjects().size(), 3u);
}

TEST_F(ProjectileTest, AQuibTheDamageCannotHurtStopsTheProjectileWithItsSound)
{
    struct SCase
    {
        const char* name;
        uint32_t type;
        bool frozen;
        uint32_t damage;
        int persistsAfter;
        std::vector<std::string> sounds;
    };
    const SCase cases[] = {
        {"lead", QT_Lead, false, kPiercing, 0, {"METAL_HIT"}},
        {"frozen", QT_Red, true, kPiercing, 0, {"FROZEN_HIT"}},
        {"juggernaut on lead", QT_Lead, false, kJuggernaut, 4, {}},
    };
    for (const SCase& test : cases)
    {
        CHitSounds sounds;
        CWeaponTaskWorld side;
        CQuib* quib = side.Quib(test.type, 1.0f, kPiercing | kJuggernaut);
        if (test.frozen)
            quib->m_StatusEffects |= QSE_Ice;
        const nlohmann::json damage = test.damage == kPiercing ? "Piercing" : "Juggernaut";
        ASSERT_NE(side.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Projectile(5, {side.Damage(1, damage)})})),
                  nullptr);
        tWeaponTaskList tasks = side.Fire();
        auto* dart = static_cast<CProjectile*>(tasks.front().get());
        dart->FireAt(quib, CVec2(), CVec2(1.0f, 0.0f));
        dart->OnCollision(quib);
        EXPECT_EQ(dart->m_NumPersists, test.persistsAfter) << test.name;
        EXPECT_EQ(dart->IsTerminated(), test.persistsAfter == 0) << test.name;
        EXPECT_FALSE(quib->IsPopped()) << test.name;
        EXPECT_EQ(sounds.Played(), test.sounds) << test.name;
    }
}

TEST_F(ProjectileTest, AnUnlimitedPierceIsNeverUsedUpNorChangedByPoppingPower)
{
    CTowerStatModifier power;
    power.m_PoppingPower = {3.0f, 0.0f};
    world.tower.m_ModifierStack.AddModifier(power, 0);
    CProjectile* unlimited = Launch(CWeaponTaskWorld::Projectile(-1, nlohmann::json::array()));
    EXPECT_EQ(unlimited->m_NumPersists, -1);
    for (int i = 0; i < 3; ++i)
        unlimited->OnCollision(world.Quib(QT_Red));
    EXPECT_EQ(unlimited->m_NumPersists, -1);
    EXPECT_FALSE(unlimited->IsTerminated());

    CWeaponTaskWorld other;
    other.tower.m_ModifierStack.AddModifier(power, 0);
    ASSERT_NE(other.Define(CWeaponTaskWorld::Weapon(CWeaponTaskWorld::Projectile(2, nlohmann::json::array()))),
              nullptr);
    tWeaponTaskList tasks = other.Fire();
    auto& tripled = static_cast<CProjectile&>(*tasks.front());
    tripled.FireAt(nullptr, CVec2(), CVec2(1.0f, 0.0f));
    EXPECT_EQ(tripled.m_NumPersists, 6) << "the tower's popping power at launch";
}

TEST_F(ProjectileTest, ABlimpIsRememberedAndSoAreItsChildren)
{
    CProjectile* dart = Launch(CWeaponTaskWorld::Projectile(5, nlohmann::json::array()));
    CQuib* divu = world.Quib(QT_DIVU, 200.0f);
    CQuib* red = world.Quib(QT_Red);
    dart->OnCollision(divu);
    dart->OnCollision(red);
    EXPECT_TRUE(dart->HaveHitQuibPreviously(divu));
    EXPECT_FALSE(dart->HaveHitQuibPreviously(red)) << "small quibs remember the hit themselves";
    CQuib* child = world.Quib(QT_Ceramic);
    child->m_AncestorRing.Push(divu->GetId());
    EXPECT_TRUE(dart->HaveHitQuibPreviously(child));
}

TEST_F(ProjectileTest, TerminatingTwiceFiresTheTerminateChildrenOnce)
{
    nlohmann::json bomb = CWeaponTaskWorld::Projectile(3, {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)});
    bomb["TasksToProcessOnCollision"] = nlohmann::json::array({0});
    bomb["TasksToProcessOnTerminate"] = nlohmann::json::array({1});
    CQuib* target = world.Quib(QT_Ceramic, 10.0f);
    CProjectile* dart = Launch(bomb, target);
    EXPECT_EQ(dart->GetCollisionTaskCount(), 1u);
    dart->Terminate();
    dart->Terminate();
    EXPECT_FLOAT_EQ(target->m_Health, 8.0f) << "the terminate child's 2, once";
}

TEST_F(ProjectileTest, OnlyAtZeroPierceDoTheTerminateChildrenFireWhenSoAsked)
{
    nlohmann::json bomb = CWeaponTaskWorld::Projectile(3, {CWeaponTaskWorld::Damage(1)});
    bomb["TasksToProcessOnTerminate"] = nlohmann::json::array({0});
    bomb["OnlyFireTerminateTasksOnZeroPersists"] = true;
    CQuib* target = world.Quib(QT_Ceramic, 10.0f);
    CProjectile* dart = Launch(bomb, target);
    dart->Terminate();
    EXPECT_FLOAT_EQ(target->m_Health, 10.0f) << "three pierces left";
}

TEST_F(ProjectileTest, TheFrameFollowsTheRemainingPierce)
{
    CProjectile projectile;
    EXPECT_FLOAT_EQ(projectile.GetGraphicAtKeyFrame(3), 0.0f);
    projectile.m_GraphicsAtPierceLevels = {{5, 0.0f}, {2, 0.5f}, {0, 1.0f}};
    const std::pair<int, float> cases[] = {{7, 0.0f}, {3, 0.5f}, {0, 1.0f}, {-1, 0.0f}};
    for (const auto& [pierce, time] : cases)
        EXPECT_FLOAT_EQ(projectile.GetGraphicAtKeyFrame(pierce), time) << pierce;
}

TEST_F(ProjectileTest, EveryProjectileTakesTheNextIdAndSoDoesEveryClone)
{
    CProjectile first;
    CProjectile second;
    EXPECT_EQ(first.GetProjectileId(), 1u);
    EXPECT_EQ(second.GetProjectileId(), 2u);
    tWeaponTaskPtr clone = first.Clone();
    EXPECT_EQ(static_cast<CProjectile&>(*clone).GetProjectileId(), 3u);
    EXPECT_EQ(CProjectile::GenerateProjID(), 4u);
}

TEST_F(ProjectileTest, ASidesProjectilesAreNumberedBySideAndDrawNothingFromTheProcessCounter)
{
    CProjectile prototype;
    CWeaponTaskPool first;
    CWeaponTaskPool second;
    const uint32_t processBefore = CProjectile::GenerateProjID();
    auto idOf = [](const tWeaponTaskPtr& task) { return static_cast<const CProjectile&>(*task).GetProjectileId(); };
    const tWeaponTaskPtr a = prototype.CloneInto(&first);
    const tWeaponTaskPtr b = prototype.CloneInto(&second);
    const tWeaponTaskPtr c = prototype.CloneInto(&first);
    EXPECT_EQ(idOf(a), 1u);
    EXPECT_EQ(idOf(b), 1u);
    EXPECT_EQ(idOf(c), 2u);
    EXPECT_EQ(CProjectile::GenerateProjID(&second), 2u) << "a volley's shared id comes from its side too";
    EXPECT_EQ(CProjectile::GenerateProjID(), processBefore + 1) << "a warm-up elsewhere cannot shift a side's ids";
}

TEST_F(ProjectileTest, ACloneCopiesTheDefinitionAndItsMovementButNotItsFlight)
{
    CProjectile prototype;
    prototype.m_NumPersists = 4;
    prototype.m_CollisionType = CProjectile::Collision_Continual;
    prototype.m_Radius = 7.0f;
    prototype.m_TasksToProcessOnCollision = {1, 2};
    prototype.m_bHasLimitedDuration = true;
    prototype.m_LimitedDuration = 2.0f;
    prototype.m_TimeAlive = 1.0f;
    prototype.AddHit(9);
    auto movement = std::make_unique<CForwardMovement>();
    movement->m_Speed = 50.0f;
    prototype.m_pMovement = std::move(movement);

    tWeaponTaskPtr made = prototype.Clone();
    const auto& clone = static_cast<const CProjectile&>(*made);
    EXPECT_EQ(clone.m_NumPersists, 4);
    EXPECT_EQ(clone.m_CollisionType, static_cast<uint32_t>(CProjectile::Collision_Continual));
    EXPECT_FLOAT_EQ(clone.m_Radius, 7.0f);
    EXPECT_EQ(clone.m_TasksToProcessOnCollision.size(), 2u);
    EXPECT_TRUE(clone.m_bHasLimitedDuration);
    EXPECT_FLOAT_EQ(clone.m_TimeAlive, 0.0f);
    EXPECT_TRUE(clone.m_HitList.empty());
    ASSERT_NE(clone.m_pMovement, nullptr);
    EXPECT_NE(clone.m_pMovement.get(), prototype.m_pMovement.get());
    EXPECT_FLOAT_EQ(static_cast<const CForwardMovement&>(*clone.m_pMovement).m_Speed, 50.0f);
}

TEST_F(ProjectileTest, ALimitedLifetimeEndsTheProjectile)
{
    nlohmann::json timed = CWeaponTaskWorld::Projectile(1, nlohmann::json::array());
    timed["HasLimitedDuration"] = true;
    timed["LimitedDuration"] = 0.05;
    CProjectile* dart = Launch(timed);
    dart->Process(world.side.time);
    dart->Process(world.side.time);
    EXPECT_FALSE(dart->IsTerminated());
    dart->Process(world.side.time);
    dart->Process(world.side.time);
    EXPECT_TRUE(dart->IsTerminated());
}

TEST_F(ProjectileTest, RoundEndGrowsThePierceUpToItsCapOrRemovesTheProjectile)
{
    nlohmann::json spikes = CWeaponTaskWorld::Projectile(2, nlohmann::json::array());
    spikes["GrowsOnRoundEnd"] = true;
    spikes["AmountToGrow"] = 3;
    spikes["MaxGrowth"] = 4;
    CProjectile* pile = Launch(spikes);
    world.side.bag->m_pEventManager->SendEvent(std::make_unique<CRoundEndedEvent>(1));
    EXPECT_EQ(pile->m_NumPersists, 4);
    EXPECT_FALSE(pile->IsTerminated());

    nlohmann::json glue = CWeaponTaskWorld::Projectile(2, nlohmann::json::array());
    glue["RemoveOnRoundEnd"] = true;
    CWeaponTaskWorld other;
    ASSERT_NE(other.Define(CWeaponTaskWorld::Weapon({glue})), nullptr);
    tWeaponTaskList tasks = other.Fire();
    auto* removed = static_cast<CProjectile*>(tasks.front().get());
    removed->FireAt(nullptr, CVec2(), CVec2(1.0f, 0.0f));
    other.side.bag->m_pEventManager->SendEvent(std::make_unique<CRoundEndedEvent>(1));
    EXPECT_TRUE(removed->IsTerminated());
}

TEST_F(ProjectileTest, ANoneProjectileFiresItsChildrenWhereItsFlightEnds)
{
    nlohmann::json bomb = CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1)});
    bomb["CollisionType"] = "None";
    bomb["Movement"]["CutOffDistance"] = 3.2; // 2 on the map
    CQuib* target = world.Quib(QT_Red);
    CProjectile* shell = Launch(bomb, target);
    shell->Process(world.side.time);
    EXPECT_FALSE(target->IsPopped());
    shell->Process(world.side.time);
    EXPECT_TRUE(shell->m_bPastCutOff);
    EXPECT_TRUE(shell->IsTerminated());
    EXPECT_TRUE(target->IsPopped()) << "the children fire at the projectile's target";
}

// The steps leave turning the node to the frame: whatever the steps did to the flight, the drawn
// node faces it (heading plus 90 degrees), a fixed angle stays, and an angle a kind sets after the
// step (as the harpoon's head does) is the one drawn.
TEST_F(ProjectileTest, TheDrawnNodeFacesTheFlightTheStepsLeftIt)
{
    CProjectile* dart = Launch(CWeaponTaskWorld::Projectile(1, nlohmann::json::array()));
    EXPECT_NEAR(dart->GetAngle(), 90.0f, 1e-3f) << "the launch faces the aim at once";
    dart->SetDirection(CVec2(0.0f, -2.0f));
    dart->Process(world.side.time);
    dart->SetDirection(CVec2(-1.0f, 0.0f));
    dart->Process(world.side.time);
    dart->Draw();
    EXPECT_NEAR(dart->GetAngle(), 270.0f, 1e-3f);

    dart->SetDirection(CVec2(0.0f, 1.0f));
    dart->Process(world.side.time);
    dart->SetAngle(12.0f);
    dart->Draw();
    EXPECT_FLOAT_EQ(dart->GetAngle(), 12.0f) << "an angle set after the step is not turned back";

    CProjectile mine;
    mine.m_bHasFixedAngle = true;
    mine.SetAngle(33.0f);
    mine.FireAt(nullptr, CVec2(), CVec2(0.0f, 1.0f));
    mine.Process(world.side.time);
    mine.Draw();
    EXPECT_FLOAT_EQ(mine.GetAngle(), 33.0f);
}

// The task manager's pass asks the cache for a projectile's stepped fields from where the
// projectile notes them, some tasks ahead, without calling into it: the noted run must start at
// the first stepped field and hold every field a step reads within the 128 bytes asked for.
TEST_F(ProjectileTest, TheFieldsNotedForThePassAreTheOnesTheStepReads)
{
    CProjectile plain;
    tWeaponTaskPtr clone = plain.Clone();
    for (const CWeaponTask* task :
         {static_cast<const CWeaponTask*>(&plain), static_cast<const CWeaponTask*>(clone.get())})
    {
        const auto& projectile = static_cast<const CProjectile&>(*task);
        const char* first = reinterpret_cast<const char*>(task) + 8 * static_cast<size_t>(task->m_StepFieldsAt);
        ASSERT_NE(task->m_StepFieldsAt, 0);
        EXPECT_EQ(first, reinterpret_cast<const char*>(&projectile.m_ProjectileId));
        const char* end = reinterpret_cast<const char*>(&projectile.m_GraphicsAtPierceLevels) + 2 * sizeof(void*);
        EXPECT_LE(end - first, 128);
        for (const void* field :
             {static_cast<const void*>(&projectile.m_NumPersists), static_cast<const void*>(&projectile.m_Radius),
              static_cast<const void*>(&projectile.m_LastPosition), static_cast<const void*>(&projectile.m_pTarget),
              static_cast<const void*>(&projectile.m_TimeAlive),
              static_cast<const void*>(&projectile.m_bForcePersists)})
        {
            EXPECT_GE(static_cast<const char*>(field), first);
            EXPECT_LT(static_cast<const char*>(field), end);
        }
    }
}
