#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"

#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

namespace
{
constexpr uint32_t kEffectType = 8;
constexpr uint32_t kProjectileTaskType = 0;

// A layout with no parts and a timeline of one second.
std::unique_ptr<SCompoundSprite> OneSecondLayout()
{
    auto layout = std::make_unique<SCompoundSprite>();
    layout->pAnimation = new CAnimationSystem(nullptr);
    layout->pAnimation->SetLength(1.0f);
    return layout;
}

class EffectTaskTest : public ::testing::Test
{
protected:
    // Reads an effect with the given keys (and children) and gives the prototype the layout.
    CBaseTower* ArmedWith(nlohmann::json effect, bool withSprite = true, CVec2 at = CVec2(100.0f, 100.0f))
    {
        effect["Type"] = "Effect";
        SWeaponInfo* info = world.Define(effect);
        EXPECT_NE(info, nullptr);
        auto* prototype = dynamic_cast<CEffectTask*>(info->taskTree->children.at(0)->task.get());
        EXPECT_NE(prototype, nullptr);
        if (withSprite)
            prototype->Load(layout.get());
        return world.Armed(at, info);
    }
    CEffectTask* FireOne(CBaseTower* tower, CQuib* target = nullptr, CVec2 at = CVec2(50.0f, 60.0f))
    {
        std::vector<CWeaponTask*> fired = world.Fire(tower, target, at);
        return fired.empty() ? nullptr : dynamic_cast<CEffectTask*>(fired.front());
    }

    std::unique_ptr<SCompoundSprite> layout = OneSecondLayout();
    CEffectsWorld world;
};
} // namespace

TEST_F(EffectTaskTest, LoopCountEndsTheTaskAfterThatManyPlays)
{
    struct SCase
    {
        int loops;
        int steps; // steps of 1/60 s the plays take
    };
    // One play lasts until 0.005 s before the end of the one-second timeline, later plays to its end.
    for (const SCase& row : {SCase{1, 60}, SCase{3, 180}})
    {
        ASSERT_NE(FireOne(ArmedWith({{"LoopCount", row.loops}})), nullptr);
        world.Steps(row.steps - 2);
        EXPECT_EQ(world.TasksOfType(kEffectType).size(), 1u) << row.loops;
        world.Steps(8); // a step per later play may be lost to rounding, and one to leave the list
        EXPECT_TRUE(world.TasksOfType(kEffectType).empty()) << row.loops;
    }
}

TEST_F(EffectTaskTest, LoopCountZeroWithoutDurationKeepsTheEffect)
{
    CEffectTask* effect = FireOne(ArmedWith({{"LoopCount", 0}}));
    world.Steps(600);
    ASSERT_EQ(world.TasksOfType(kEffectType).size(), 1u);
    EXPECT_FALSE(effect->IsTerminated());
}

TEST_F(EffectTaskTest, PlaySpeedOneStopsShortOfTheEndAndOtherSpeedsPlayTheTimeline)
{
    CEffectTask* normal = FireOne(ArmedWith({{"LoopCount", 0}}));
    CAnimationSystem* animation = normal->GetSprite()->GetAnimationSystem();
    ASSERT_NE(animation, nullptr);
    world.Steps(90);
    EXPECT_NEAR(animation->GetTime(), 0.995f, 1e-3f);

    CEffectTask* fast = FireOne(ArmedWith({{"LoopCount", 0}, {"PlaySpeed", 2.0}}, true, CVec2(300, 300)));
    CAnimationSystem* fastAnimation = fast->GetSprite()->GetAnimationSystem();
    EXPECT_FLOAT_EQ(fastAnimation->GetSpeed(), 2.0f);
    world.Steps(15);
    EXPECT_NEAR(fastAnimation->GetTime(), 0.5f, 0.04f);
}

TEST_F(EffectTaskTest, PositionTakesFractionsOfTheMapForTheSidesThatHaveOne)
{
    struct SCase
    {
        const char* key;
        int side;
        CVec2 expected;
    };
    const SCase cases[] = {
        {"Position", 0, CVec2(300.0f, 200.0f)},
        {"Position", 1, CVec2(300.0f, 200.0f)},
        {"PositionLeft", 0, CVec2(300.0f, 200.0f)},
        {"PositionLeft", 1, CVec2(50.0f, 60.0f)}, // the right copy stays at the firing point
    };
    for (const SCase& row : cases)
    {
        world.profile.m_PlayerIndex = row.side;
        CEffectTask* effect = FireOne(ArmedWith({{row.key, {0.5, 0.5}}}));
        ASSERT_NE(effect, nullptr);
        EXPECT_FLOAT_EQ(effect->GetXY().x, row.expected.x) << row.key << " side " << row.side;
        EXPECT_FLOAT_EQ(effect->GetXY().y, row.expected.y) << row.key << " side " << row.side;
    }
}

TEST_F(EffectTaskTest, FlipRightMirrorsOnlyTheRightPlayersSpriteOnX)
{
    for (int side : {0, 1})
    {
        world.profile.m_PlayerIndex = side;
        CEffectTask* effect = FireOne(ArmedWith({{"FlipRight", {true, false}}, {"Scale", 2.0}}));
        EXPECT_FLOAT_EQ(effect->GetSprite()->GetScale().x, side == 1 ? -2.0f : 2.0f);
        EXPECT_FLOAT_EQ(effect->GetSprite()->GetScale().y, 2.0f);
        EXPECT_TRUE(effect->GetSprite()->m_bVisible);
    }
}

TEST_F(EffectTaskTest, RoundDurationCountsFromTheRoundTheWeaponFiresIn)
{
    world.rounds.SetCurrentRound(10);
    CBaseTower* tower = ArmedWith({{"LoopCount", 0}, {"RoundDuration", 2}});
    ASSERT_NE(FireOne(tower), nullptr);
    world.Steps(2);
    world.rounds.SetCurrentRound(11);
    world.Steps(1);
    EXPECT_EQ(world.TasksOfType(kEffectType).size(), 1u);
    world.rounds.SetCurrentRound(12);
    world.Steps(2); // ends in the first, leaves the list in the second
    EXPECT_TRUE(world.TasksOfType(kEffectType).empty());
}

TEST_F(EffectTaskTest, DurationEndsTheTaskButZeroOnlyMarksIt)
{
    CEffectTask* timed = FireOne(ArmedWith({{"LoopCount", 0}, {"Duration", 0.5}}));
    CEffectTask* zero = FireOne(ArmedWith({{"LoopCount", 0}, {"Duration", 0.0}}, true, CVec2(300, 300)));
    EXPECT_TRUE(zero->m_bHasDuration);
    world.Steps(29);
    EXPECT_EQ(world.TasksOfType(kEffectType), (std::vector<CWeaponTask*>{timed, zero}));
    world.Steps(3);
    EXPECT_EQ(world.TasksOfType(kEffectType), std::vector<CWeaponTask*>{zero});
    world.Steps(600);
    EXPECT_EQ(world.TasksOfType(kEffectType), std::vector<CWeaponTask*>{zero});
}

TEST_F(EffectTaskTest, AppliedToTowerAttachesToTheTowerUnderThePointAndEndsWithIt)
{
    CBaseTower* host = world.PlaceTower(CVec2(50.0f, 60.0f), {});
    CEffectTask* effect = FireOne(ArmedWith({{"LoopCount", 0}, {"AppliedToTower", true}}));
    ASSERT_EQ(effect->GetAttachedTower(), host);
    EXPECT_EQ(effect->GetSprite()->GetParent(), host);
    world.Steps(2);
    host->m_bMarkedForRemoval = true;
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(effect->IsTerminated());
    EXPECT_EQ(effect->GetSprite()->GetParent(), nullptr) << "the sprite leaves the removed tower";
}

TEST_F(EffectTaskTest, AppliedToTowerWithNoTowerThereStaysWhereItWasPlaced)
{
    CEffectTask* effect = FireOne(ArmedWith({{"AppliedToTower", true}}), nullptr, CVec2(500.0f, 350.0f));
    EXPECT_EQ(effect->GetAttachedTower(), nullptr);
    EXPECT_EQ(effect->GetSprite()->GetParent(), effect);
    EXPECT_FLOAT_EQ(effect->GetXY().x, 500.0f);
    EXPECT_TRUE(effect->IsDrawnByTask()) << "with no tower to carry it, the task draws it";
}

TEST_F(EffectTaskTest, OnlyASpriteOnATowerIsLeftToTheTowerToDraw)
{
    world.PlaceTower(CVec2(50.0f, 60.0f), {});
    CEffectTask* attached = FireOne(ArmedWith({{"LoopCount", 0}, {"AppliedToTower", true}}));
    ASSERT_NE(attached->GetAttachedTower(), nullptr);
    EXPECT_FALSE(attached->IsDrawnByTask());
    CEffectTask* plain = FireOne(ArmedWith({{"LoopCount", 0}}));
    EXPECT_TRUE(plain->IsDrawnByTask());
}

TEST_F(EffectTaskTest, LinkedScaleGrowsWithTheRangeOfTheWeaponsAreaTasksThatUseIt)
{
    const struct
    {
        const char* name;
        bool link;
        bool useRangeModifier;
        float rangeFactor;
        float scale;
    } cases[] = {
        {"linked, range 1.5 times", true, true, 1.5f, 3.0f},
        {"linked, a smaller range keeps the definition's scale", true, true, 0.5f, 2.0f},
        {"linked, but the area ignores range modifiers", true, false, 1.5f, 2.0f},
        {"not linked", false, true, 1.5f, 2.0f},
    };
    for (const auto& test : cases)
    {
        const nlohmann::json area = {{"Type", "AreaOfEffect"},
                                     {"Range", 40},
                                     {"MaxTargets", 1},
                                     {"Duration", 10.0},
                                     {"UseRangeModifier", test.useRangeModifier}};
        const nlohmann::json effect = {
            {"Type", "Effect"}, {"LoopCount", 0}, {"Scale", 2.0}, {"LinkScaleWithAreaOfEffectRange", test.link}};
        SWeaponInfo* info = world.Define(nlohmann::json::array({area, effect}));
        ASSERT_NE(info, nullptr) << test.name;
        auto* prototype = dynamic_cast<CEffectTask*>(info->taskTree->children.at(1)->task.get());
        ASSERT_NE(prototype, nullptr) << test.name;
        prototype->Load(layout.get());
        CBaseTower* tower = world.Armed(CVec2(100.0f, 100.0f), info);
        CTowerStatModifier range;
        range.m_TargetRange = {test.rangeFactor, 0.0f};
        tower->m_ModifierStack.AddModifier(range, 0);

        // The area fires first and is live on the weapon when the effect fires. (An area without its
        // required "MaxTargets" is refused by the reader, and then only the effect would fire.)
        const std::vector<CWeaponTask*> fired = world.Fire(tower, nullptr, CVec2(50.0f, 60.0f));
        ASSERT_EQ(fired.size(), 2u) << test.name;
        auto* shown = dynamic_cast<CEffectTask*>(fired[1]);
        ASSERT_NE(shown, nullptr) << test.name;
        EXPECT_FLOAT_EQ(shown->GetSprite()->GetScale().x, test.scale) << test.name;
        EXPECT_FLOAT_EQ(shown->GetSprite()->GetScale().y, test.scale) << test.name;
        world.tasks.Clear();
    }
}

TEST_F(EffectTaskTest, EndingFiresTheChildrenFromWhereItStandsWithTheTargetItStillKnows)
{
    nlohmann::json child = {{"Type", "Projectile"},
                            {"NumPersists", 1},
                            {"TerminateOnZeroPersists", true},
                            {"CollisionType", "Once"},
                            {"Movement", {{"Type", "Forward"}, {"Speed", 0}}}};
    CBaseTower* tower = ArmedWith({{"ApplyToTarget", true}, {"Tasks", {child}}});
    CQuib* quib = world.PlaceQuib(CVec2(200.0f, 210.0f), 10.0f);
    CEffectTask* effect = FireOne(tower, quib);
    EXPECT_FLOAT_EQ(effect->GetXY().x, 200.0f);
    CQuibPoppedEvent popped(quib, nullptr, false);
    world.quibs.TellPopped(popped);
    EXPECT_EQ(effect->GetTargetQuib(), nullptr);
    effect->Terminate();
    world.Steps(1);
    std::vector<CWeaponTask*> children = world.TasksOfType(kProjectileTaskType);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_FLOAT_EQ(children[0]->GetXY().x, 200.0f);
    EXPECT_FLOAT_EQ(children[0]->GetXY().y, 210.0f);
}

TEST_F(EffectTaskTest, WithoutASpriteItEndsOnlyByItsDuration)
{
    CEffectTask* effect = FireOne(ArmedWith({{"Duration", 0.25}}, false));
    EXPECT_EQ(effect->GetSprite(), nullptr);
    world.Steps(10);
    EXPECT_EQ(world.TasksOfType(kEffectType).size(), 1u);
    world.Steps(10);
    EXPECT_TRUE(world.TasksOfType(kEffectType).empty());
}

TEST_F(EffectTaskTest, ForcePositionForASideOtherThanZeroOrOneIsRefused)
{
    CEffectTask effect;
    effect.SetForcePosition(CVec2(0.25f, 0.75f), 2);
    EXPECT_FALSE(effect.m_bHasPositionLeft);
    EXPECT_FALSE(effect.m_bHasPositionRight);
    effect.SetForcePosition(CVec2(0.25f, 0.75f), 1);
    EXPECT_FALSE(effect.m_bHasPositionLeft);
    EXPECT_TRUE(effect.m_bHasPositionRight);
    EXPECT_FLOAT_EQ(effect.m_PositionRight.y, 0.75f);
}
