#include <string>

#include <gtest/gtest.h>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Objects/Weapons/WeaponTasks/ChangeTerrainTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/GoToTargetMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/MoveToTouchMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/ParticleEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ScreenWipeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TrapQuibTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

class WeaponFactoryEffectsTest : public ::testing::Test
{
protected:
    ~WeaponFactoryEffectsTest() override { CLogging::DestroySingleton(); }

    // The first top-level task of a weapon with that one task; null when it did not read.
    template <class T> T* Read(const json& task)
    {
        // Each read under a name of its own, so none is served from the cache.
        SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(task), "Case" + std::to_string(++reads));
        if (info == nullptr || info->taskTree->children.empty())
            return nullptr;
        return dynamic_cast<T*>(info->taskTree->children.front()->task.get());
    }

    CWeaponTaskWorld world;
    int reads = 0;
};
} // namespace

TEST_F(WeaponFactoryEffectsTest, EffectPositionsScaleAndLifetimeKeys)
{
    auto* effect = Read<CEffectTask>({{"Type", "Effect"},
                                      {"Position", {10, 20}},
                                      {"PositionRight", {30, 40}},
                                      {"FlipLeft", {false, true}},
                                      {"LoopCount", 3},
                                      {"DrawLayer", "Text"},
                                      {"Duration", 0},
                                      {"PlaySpeed", 0.5},
                                      {"TerminateWithParent", true}});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_TaskType, 8u);
    EXPECT_TRUE(effect->m_bHasPositionLeft);
    EXPECT_TRUE(effect->m_bHasPositionRight);
    EXPECT_EQ(effect->m_PositionLeft, CVec2(10.0f, 20.0f));
    EXPECT_EQ(effect->m_PositionRight, CVec2(30.0f, 40.0f));
    EXPECT_FALSE(effect->m_FlipLeft[0]);
    EXPECT_TRUE(effect->m_FlipLeft[1]);
    EXPECT_EQ(effect->m_LoopCount, 3);
    EXPECT_EQ(effect->m_DrawLayer, 16u);
    EXPECT_TRUE(effect->m_bHasDuration) << "a Duration of 0 still marks the effect";
    EXPECT_FLOAT_EQ(effect->m_PlaySpeed, 0.5f);
    EXPECT_TRUE(effect->m_bTerminateWithParent);
    EXPECT_EQ(effect->m_Scale, CVec2(1.0f, 1.0f)) << "without Scale both scales keep their defaults";

    auto* scaled = Read<CEffectTask>({{"Type", "Effect"}, {"Scale", 2}, {"RoundDuration", 2}});
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->m_Scale, CVec2(2.0f, 2.0f));
    EXPECT_TRUE(scaled->m_bHasDuration);
    EXPECT_EQ(scaled->m_EndRound, 2) << "the round count starts from the side's current round";
    EXPECT_EQ(scaled->GetSprite(), nullptr);
    EXPECT_EQ(scaled->m_Audio, -1);
}

TEST_F(WeaponFactoryEffectsTest, TerrainKeysMakeARectangleWhenAreaIsGivenAndRequireAMask)
{
    auto* both = Read<CChangeTerrainTask>(
        {{"Type", "ChangeTerrain"}, {"Radius", 30}, {"Area", {40, 50}}, {"Mask", {"BlockTower", "Water"}}});
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->m_bIsArea) << "Area is read after Radius";
    EXPECT_EQ(both->m_Area, CVec2(40.0f, 50.0f));
    EXPECT_EQ(both->m_Mask, 5u);
    auto* circle = Read<CChangeTerrainTask>({{"Type", "ChangeTerrain"}, {"Radius", 30}, {"Mask", "PathTower"}});
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->m_bIsArea);
    EXPECT_FLOAT_EQ(circle->m_Radius, 30.0f);

    CCaptureLog log;
    EXPECT_EQ(Read<CChangeTerrainTask>({{"Type", "ChangeTerrain"}, {"Radius", 30}}), nullptr);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(WeaponFactoryEffectsTest, SmallKindsReadTheirOwnKeys)
{
    auto* wipe = Read<CScreenWipeTask>(
        {{"Type", "ScreenWipe"}, {"Count", 65539}, {"Duration", 1.5}, {"SpeedMultiplierRange", {0.5, 2}}});
    ASSERT_NE(wipe, nullptr);
    EXPECT_EQ(wipe->m_Count, 3u) << "the low 16 bits";
    EXPECT_FLOAT_EQ(wipe->m_Duration, 1.5f);
    EXPECT_FLOAT_EQ(wipe->m_SpeedMultiplierRange.first, 0.5f);
    EXPECT_FLOAT_EQ(wipe->m_SpeedMultiplierRange.second, 2.0f);

    auto* trap = Read<CTrapQuibTask>({{"Type", "TrapQuib"}, {"RemovesQuib", true}});
    ASSERT_NE(trap, nullptr);
    EXPECT_TRUE(trap->m_bRemovesQuib);

    auto* particles = Read<CParticleEffectTask>({{"Type", "ParticleEffect"}, {"SpriteFile", "spark"}});
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->m_SpriteFile, "spark");

    auto* text = Read<CTextEffectTask>({{"Type", "TextEffect"}, {"Text", "+%time%"}, {"Font", "none"}});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRawText(), "+%time%");
    EXPECT_EQ(text->m_DrawLayer, 16u);

    auto* child = Read<CAddChildSprite>({{"Type", "AddChildSprite"}, {"SpriteName", "badge.json"}});
    ASSERT_NE(child, nullptr);
}

TEST_F(WeaponFactoryEffectsTest, MalformedKeysDropTheTaskWithALoggedError)
{
    const json cases[] = {
        {{"Type", "TextEffect"}, {"Font", "none"}},                                 // no Text
        {{"Type", "TextEffect"}, {"Text", "a"}, {"Font", "x"}, {"Colour", {1, 1}}}, // two components
        {{"Type", "AddChildSprite"}},                                               // no SpriteName
        {{"Type", "ScreenWipe"}, {"SpeedMultiplierRange", {1}}},
    };
    for (const json& task : cases)
    {
        CCaptureLog log;
        SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(task), "Case" + std::to_string(++reads));
        ASSERT_NE(info, nullptr) << task.dump() << ": the weapon itself still loads";
        EXPECT_EQ(info->taskTree->children.front()->task, nullptr) << task.dump();
        EXPECT_FALSE(log.lines.empty()) << task.dump();
    }
}

TEST_F(WeaponFactoryEffectsTest, PointMovementsReadTheirScaledKeys)
{
    json projectile = CWeaponTaskWorld::Projectile(1, json::array());
    projectile["Movement"] = {
        {"Type", "GoToTarget"}, {"Speed", 160}, {"NextTargetRange", 80}, {"DestroyWhenNoTarget", true}};
    auto* bouncing = Read<CWeaponTask>(projectile);
    ASSERT_NE(bouncing, nullptr);
    auto* go = dynamic_cast<CGoToTargetMovement*>(bouncing->m_pMovement.get());
    ASSERT_NE(go, nullptr);
    EXPECT_FLOAT_EQ(go->m_Speed, 100.0f);
    EXPECT_FLOAT_EQ(go->m_NextTargetRange, 50.0f);
    EXPECT_TRUE(go->m_bDestroyWhenNoTarget);

    projectile["Movement"] = {{"Type", "MoveToTouch"}, {"Speed", 320}};
    auto* steered = Read<CWeaponTask>(projectile);
    ASSERT_NE(steered, nullptr);
    auto* touch = dynamic_cast<CMoveToTouchMovement*>(steered->m_pMovement.get());
    ASSERT_NE(touch, nullptr);
    EXPECT_FLOAT_EQ(touch->m_Speed, 200.0f);

    // A required key missing: the new movement is discarded with the task.
    CCaptureLog log;
    projectile["Movement"] = {{"Type", "GoToTarget"}, {"Speed", 160}, {"DestroyWhenNoTarget", true}};
    EXPECT_EQ(Read<CWeaponTask>(projectile), nullptr);
    EXPECT_FALSE(log.lines.empty());
}
