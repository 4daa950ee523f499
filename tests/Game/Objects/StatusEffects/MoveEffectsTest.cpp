#include <gtest/gtest.h>
#include <memory>

#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Objects/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Objects/StatusEffects/QuibChipperSuckStatusEffect.h"
#include "Game/Objects/StatusEffects/VacStatusEffect.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectWorld.h"

namespace
{
class MoveEffectsTest : public ::testing::Test
{
protected:
    MoveEffectsTest()
    {
        // A weapon in the tower's last slot, fresh in its firing phase.
        auto* weapon = new CWeapon;
        weapon->m_pGameSystemPointers = world.bag.get();
        world.tower.m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(weapon));
    }

    CMoveToPathStatusEffect* MoveToPath(CVec2 range = CVec2(0.05f, 0.7f), float speed = 0.0f)
    {
        auto* move = new CMoveToPathStatusEffect(0x23, range, 2, speed);
        move->SetUserTower(&world.tower);
        return move;
    }
    CVacStatusEffect* Vacuum(float duration)
    {
        auto* vacuum = new CVacStatusEffect(duration, 1);
        vacuum->SetUserTower(&world.tower);
        return vacuum;
    }
    // Steps until the effect leaves the quib; the number of steps, at most limit.
    int StepsUntilGone(CQuib* quib, uint64_t type, int limit)
    {
        for (int step = 1; step <= limit; ++step)
        {
            world.Step(quib);
            if (!quib->IsStatusEffectPresent(type))
                return step;
        }
        return -1;
    }

    CStatusEffectWorld world;
    SProbeEffectLog log;
};
} // namespace

TEST_F(MoveEffectsTest, MoveToPathTakesTheQuibBackToTheDrawnFractionOfItsDistance)
{
    CQuib* quib = world.Quib(QT_Red, 1000.0f);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Ice, 1, log), false);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Stun, 1, log), false);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Camo, 1, log), false);
    world.tower.m_RandomSeed = SeedForNextDraw(1u << 30); // a draw of exactly 0.5
    quib->AddStatusEffect(MoveToPath(), false);

    EXPECT_FLOAT_EQ(quib->m_Distance, 375.0f) << "0.05 + 0.5 × 0.65 of 1000";
    EXPECT_EQ(quib->m_StatusEffects, QSE_MoveToPath | QSE_Camo) << "ice, glue and stun leave";
    EXPECT_EQ(quib->m_DrawLayer, 2u);

    world.Step(quib);
    EXPECT_EQ(quib->GetXY(), CVec2(1000.0f, 200.0f)) << "taking up its own speed costs the first step";
    const int steps = StepsUntilGone(quib, QSE_MoveToPath, 1000);
    EXPECT_NEAR(steps, 625, 1) << "625 units at 60 a second";
    // Finished, it no longer holds the quib: in that same step the quib goes on from the target.
    EXPECT_NEAR(quib->m_Distance, 376.0f, 0.01f);
    EXPECT_NEAR(quib->GetXY().x, 376.0f, 0.01f);
    EXPECT_EQ(quib->m_DrawLayer, 1u);
    world.Step(quib, 60);
    EXPECT_NEAR(quib->m_Distance, 436.0f, 0.05f);
}

TEST_F(MoveEffectsTest, MoveToPathCopyGoesToTheSameTargetWithoutDrawing)
{
    CQuib* quib = world.Quib(QT_Red, 800.0f);
    quib->AddStatusEffect(MoveToPath(CVec2(0.5f, 0.5f)), false);
    const uint32_t seed = world.tower.m_RandomSeed;
    CQuib* child = world.Quib(QT_Red, 0.0f);
    child->AddStatusEffect(quib->GetStatusEffect(QSE_MoveToPath)->GetCopy(), false);
    EXPECT_EQ(world.tower.m_RandomSeed, seed);
    EXPECT_EQ(child->GetXY(), CVec2(800.0f, 200.0f)) << "the child starts where the parent's move started";
    const auto* copy = static_cast<const CMoveToPathStatusEffect*>(child->GetStatusEffect(QSE_MoveToPath));
    EXPECT_EQ(copy->m_Target, CVec2(400.0f, 200.0f));
    EXPECT_EQ(child->m_DrawLayer, 2u);
}

TEST_F(MoveEffectsTest, VacuumHoldsBlimpsForAShorterPartOfItsDuration)
{
    const struct
    {
        uint32_t type;
        float holdSeconds;
    } cases[] = {{QT_ZEZU, 1.0f}, {QT_ZUD, 2.0f}, {QT_Red, 4.0f}};
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(c.type, 500.0f);
        quib->AddStatusEffect(Vacuum(4.0f), false);
        EXPECT_EQ(quib->m_DrawLayer, 4u);
        int releasedAt = -1;
        int finishedAt = -1;
        for (int step = 1; step <= 400 && finishedAt < 0; ++step)
        {
            world.Step(quib);
            if (releasedAt < 0 && quib->IsStatusEffectPresent(QSE_MoveToPath))
            {
                releasedAt = step;
                const auto* move = static_cast<CMoveToPathStatusEffect*>(quib->GetStatusEffect(QSE_MoveToPath));
                EXPECT_EQ(move->m_DistanceRange, CVec2(0.95f, 1.0f));
                EXPECT_FLOAT_EQ(move->m_Speed, 50.0f);
                EXPECT_EQ(move->GetUserTower(), &world.tower);
            }
            if (!quib->IsStatusEffectPresent(QSE_VacStatus))
                finishedAt = step;
        }
        EXPECT_NEAR(releasedAt, c.holdSeconds * 60.0f, 2.0f) << "type " << c.type;
        EXPECT_NEAR(finishedAt, 300, 2) << "the duration and one second";
    }
}

TEST_F(MoveEffectsTest, VacuumPullsTheQuibBesideTheTowerAndShakesItThere)
{
    CQuib* quib = world.Quib(QT_Red, 500.0f); // right below the tower at (500, 100)
    quib->AddStatusEffect(Vacuum(10.0f), false);
    auto* vacuum = static_cast<CVacStatusEffect*>(quib->GetStatusEffect(QSE_VacStatus));
    EXPECT_EQ(vacuum->m_PullOffset, CVec2(0.0f, 40.0f)) << "twice the placement radius, towards the quib";
    world.Step(quib, 90);
    EXPECT_TRUE(vacuum->m_bArrived);
    const uint32_t seed = world.tower.m_RandomSeed;
    world.Step(quib);
    EXPECT_NE(world.tower.m_RandomSeed, seed) << "shaking draws from the tower";
    EXPECT_NEAR(quib->GetXY().y, 140.0f, 1.0f);
}

TEST_F(MoveEffectsTest, VacuumLetsGoAtOnceWhenItsTowerIsRemovedOrItsQuibPops)
{
    CQuib* quib = world.Quib(QT_Red, 500.0f);
    quib->AddStatusEffect(Vacuum(4.0f), false);
    world.bag->m_pEventManager->SendEvent(std::make_unique<CTowerRemovedEvent>(&world.tower, false));
    auto* move = static_cast<CMoveToPathStatusEffect*>(quib->GetStatusEffect(QSE_MoveToPath));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_DistanceRange, CVec2(1.0f, 1.0f));
    world.Step(quib);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_VacStatus));

    CQuib* popped = world.Quib(QT_Red, 300.0f);
    popped->AddStatusEffect(Vacuum(4.0f), false);
    world.bag->m_pEventManager->SendEvent(std::make_unique<CQuibPoppedEvent>(popped, nullptr, false));
    EXPECT_TRUE(popped->IsStatusEffectPresent(QSE_MoveToPath));
}

TEST_F(MoveEffectsTest, MoveOnCurveFliesForPointEightSecondsAndOnlyAFinishedOneGivesTheQuibBack)
{
    CQuib* quib = world.Quib(QT_Red, 200.0f);
    quib->AddStatusEffect(new CQuibChipperSuckStatusEffect(1), false);
    auto* curve = new CMoveOnCurveStatusEffect(2.0f, 0.0f);
    curve->SetUserTower(&world.tower);
    const uint32_t seed = world.tower.m_RandomSeed;
    quib->AddStatusEffect(curve, false);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_QuibChipperSuck));
    EXPECT_NE(world.tower.m_RandomSeed, seed);
    EXPECT_TRUE(quib->m_bHoldMovement);
    EXPECT_EQ(quib->m_DrawLayer, 4u);
    world.Step(quib, 49);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_MoveOnCurve));
    // The curve's point table ends within its sampling step of the landing point.
    EXPECT_NEAR(quib->GetXY().x, 200.0f, 0.05f);
    EXPECT_NEAR(quib->GetXY().y, 200.0f, 0.05f) << "landed on its path after 0.8 s";
    world.Step(quib, 80);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_MoveOnCurve));
    EXPECT_FALSE(quib->m_bHoldMovement);
    EXPECT_EQ(quib->m_DrawLayer, 1u);

    CQuib* other = world.Quib(QT_Red, 200.0f);
    auto* cut = new CMoveOnCurveStatusEffect(2.0f, 0.0f);
    cut->SetUserTower(&world.tower);
    other->AddStatusEffect(cut, false);
    other->RemoveStatusEffect(QSE_MoveOnCurve);
    EXPECT_TRUE(other->m_bHoldMovement) << "removed before its end, it leaves the quib held in the air";
    EXPECT_EQ(other->m_DrawLayer, 4u);
}
