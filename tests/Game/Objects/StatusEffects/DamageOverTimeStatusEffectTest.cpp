#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"

#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/NapalmStatusEffect.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectTestWorld.h"

namespace
{
constexpr float kStep = 1.0f / 60.0f;

class DamageOverTimeTest : public ::testing::Test
{
protected:
    // A burn from the world's tower on a quib.
    CDamageOverTimeStatusEffect* Burn(CQuib* quib, float interval, float range, bool useModifier = false,
                                      bool withTower = true)
    {
        auto* effect = new CDamageOverTimeStatusEffect(-1, interval, range, useModifier);
        if (withTower)
            effect->SetUserTower(&world.tower);
        quib->AddStatusEffect(effect, false);
        return static_cast<CDamageOverTimeStatusEffect*>(quib->GetStatusEffect(QSE_DamageOverTime));
    }

    CStatusEffectTestWorld world;
};
} // namespace

TEST_F(DamageOverTimeTest, TicksOnePointPerIntervalAndAtMostOnePerStep)
{
    const struct
    {
        float interval;
        float dt;
        int steps;
        float damage;
    } cases[] = {
        {0.5f, 0.1f, 4, 0.0f},   // not yet due
        {0.5f, 0.1f, 5, 1.0f},   // due at the fifth step
        {0.5f, 0.1f, 10, 2.0f},  // one per interval
        {0.0f, kStep, 7, 7.0f},  // an interval of 0 ticks every step
        {0.1f, 1.0f, 3, 3.0f},   // a long step pays one tick, the rest later
        {-1.0f, 1.0f, 10, 0.0f}, // a negative interval never ticks
    };
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(QT_Ceramic, 100.0f);
        Burn(quib, c.interval, -1.0f);
        CStatusEffectTestWorld::Steps(quib, c.steps, c.dt);
        EXPECT_FLOAT_EQ(quib->m_Health, 100.0f - c.damage) << c.interval << " over " << c.steps << " × " << c.dt;
        EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_DamageOverTime)) << "a negative range never ends it";
    }
}

TEST_F(DamageOverTimeTest, APopByATickIsCreditedToTheTowerThatAppliedIt)
{
    CQuib* quib = world.Quib(QT_Red, 2.0f);
    Burn(quib, 0.25f, -1.0f);
    CStatusEffectTestWorld::Steps(quib, 15);
    EXPECT_FLOAT_EQ(quib->m_Health, 1.0f);
    EXPECT_EQ(world.tower.m_PopCount, 0u) << "damage alone is no pop";
    CStatusEffectTestWorld::Steps(quib, 15);
    EXPECT_TRUE(quib->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 1u);
}

TEST_F(DamageOverTimeTest, TicksIgnoreDamageImmunityButGoThroughADamageMultiplier)
{
    CQuib* quib = world.Quib(QT_Lead, 50.0f);
    quib->m_DamageImmunity = 0xFFFFFFFFu;
    quib->AddStatusEffect(new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 10.0f, -1, 2.0f, 1.0f), false);
    Burn(quib, 0.0f, -1.0f);
    CStatusEffectTestWorld::Steps(quib, 1);
    EXPECT_FLOAT_EQ(quib->m_Health, 47.0f) << "1 × 2 + 1";
}

TEST_F(DamageOverTimeTest, LeavingTheTowersRangeEndsTheBurnAfterThatStepsTick)
{
    world.tower.SetXY(CVec2(100.0f, 100.0f));
    CQuib* inside = world.Quib(QT_Ceramic, 10.0f, CVec2(130.0f, 140.0f)); // 50 away
    Burn(inside, 0.0f, 50.0f);
    CStatusEffectTestWorld::Steps(inside, 3);
    EXPECT_TRUE(inside->IsStatusEffectPresent(QSE_DamageOverTime)) << "exactly at the range still holds";
    EXPECT_FLOAT_EQ(inside->m_Health, 7.0f);

    inside->SetXY(CVec2(131.0f, 140.0f));
    CStatusEffectTestWorld::Steps(inside, 1);
    EXPECT_FALSE(inside->IsStatusEffectPresent(QSE_DamageOverTime));
    EXPECT_FLOAT_EQ(inside->m_Health, 6.0f) << "the last step still ticks";
    EXPECT_EQ(inside->m_StatusEffects & QSE_DamageOverTime, 0u);
}

TEST_F(DamageOverTimeTest, RangeZeroEndsAtOnceUnlessOnTheTowerAndTheModifierCanWidenIt)
{
    world.tower.SetXY(CVec2(10.0f, 10.0f));
    CQuib* off = world.Quib(QT_Ceramic, 10.0f, CVec2(11.0f, 10.0f));
    Burn(off, 0.0f, 0.0f);
    CStatusEffectTestWorld::Steps(off, 1);
    EXPECT_FALSE(off->IsStatusEffectPresent(QSE_DamageOverTime));
    EXPECT_FLOAT_EQ(off->m_Health, 9.0f);

    CQuib* on = world.Quib(QT_Ceramic, 10.0f, CVec2(10.0f, 10.0f));
    Burn(on, 0.0f, 0.0f);
    CStatusEffectTestWorld::Steps(on, 2);
    EXPECT_TRUE(on->IsStatusEffectPresent(QSE_DamageOverTime));

    CTowerStatModifier wider;
    wider.m_TargetRange = {2.0f, 0.0f};
    world.tower.m_ModifierStack.AddModifier(wider, 0);
    CQuib* near = world.Quib(QT_Ceramic, 10.0f, CVec2(10.0f, 25.0f));
    Burn(near, 0.0f, 10.0f, true);
    CStatusEffectTestWorld::Steps(near, 2);
    EXPECT_TRUE(near->IsStatusEffectPresent(QSE_DamageOverTime)) << "15 away, within 10 × 2";
    CQuib* plain = world.Quib(QT_Ceramic, 10.0f, CVec2(10.0f, 25.0f));
    Burn(plain, 0.0f, 10.0f, false);
    CStatusEffectTestWorld::Steps(plain, 1);
    EXPECT_FALSE(plain->IsStatusEffectPresent(QSE_DamageOverTime)) << "the file's range as it stands";
}

TEST_F(DamageOverTimeTest, WithoutATowerItHasNoRangeAndCreditsNothing)
{
    CQuib* quib = world.Quib(QT_Red, 1.0f, CVec2(5000.0f, 5000.0f));
    Burn(quib, 0.0f, 0.0f, false, false);
    CStatusEffectTestWorld::Steps(quib, 1);
    EXPECT_TRUE(quib->IsPopped());
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_DamageOverTime));
    EXPECT_EQ(world.tower.m_PopCount, 0u);
}

TEST_F(DamageOverTimeTest, ACopyKeepsItsTowerAndTheTimeGatheredTowardTheNextTick)
{
    CQuib* quib = world.Quib(QT_Ceramic, 10.0f);
    CDamageOverTimeStatusEffect* burn = Burn(quib, 1.0f, 30.0f);
    burn->m_RemainingDepth = 2;
    CStatusEffectTestWorld::Steps(quib, 1, 0.75f);
    std::unique_ptr<CStatusEffect> copy(burn->GetCopy());
    auto* twin = static_cast<CDamageOverTimeStatusEffect*>(copy.get());
    EXPECT_EQ(twin->GetUserTower(), &world.tower);
    EXPECT_FLOAT_EQ(twin->m_Elapsed, 0.75f);
    EXPECT_FLOAT_EQ(twin->m_Range, 30.0f);
    EXPECT_EQ(twin->m_RemainingDepth, 2);
    EXPECT_EQ(twin->GetType(), QSE_DamageOverTime);
}

namespace
{
// An effect of the burn's type that is not a burn: it halves its quib's speed and counts its steps.
class CBurnLookalike : public CStatusEffect
{
public:
    explicit CBurnLookalike(int& steps) : CStatusEffect(-1), m_Steps(steps) {}
    CStatusEffect* GetCopy() override { return new CBurnLookalike(m_Steps); }
    uint64_t GetType() override { return QSE_DamageOverTime; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override { ++m_Steps; }
    void Draw() override {}
    float CalculateQuibSpeed(float speed) override { return speed * 0.5f; }

private:
    int& m_Steps;
};
} // namespace

TEST_F(DamageOverTimeTest, AQuibStepsItsBurnAsAnyEffectAloneOrAmongOthers)
{
    // A quib of speed 10 on a straight path takes steps of a second, burning (a tick a step),
    // alone or beside an effect below or above the burn's type that halves its speed or holds it
    // still; the burn ends in the first step where the tower is out of its range.
    struct SCase
    {
        const char* what;
        bool outOfRange;
        uint64_t otherType; // 0: none
        float otherFactor;
        bool otherHolds;
        float distance; // after two steps
        bool burnHeld;
    };
    const SCase cases[] = {
        {"alone", false, 0, 1.0f, false, 20.0f, true},
        {"alone, ending", true, 0, 1.0f, false, 20.0f, false},
        {"slowed below", false, QSE_Slow, 0.5f, false, 10.0f, true},
        {"slowed above", false, QSE_DIVUSlow, 0.5f, false, 10.0f, true},
        {"slowed, ending", true, QSE_Slow, 0.5f, false, 10.0f, false},
        {"held", false, QSE_Slow, 1.0f, true, 0.0f, true},
        {"held, ending", true, QSE_DIVUSlow, 1.0f, true, 0.0f, false},
    };
    CSparseGraph graph;
    SGraphNode node;
    node.Points = {{0, 0}, {100, 0}};
    graph.AddNode(node);
    CPath path(graph);
    path.Setup({0});
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        world.tower.SetXY(row.outOfRange ? CVec2(0.0f, 60.0f) : CVec2(0.0f, 0.0f));
        CQuib* quib = world.Quib(QT_Ceramic, 10.0f);
        quib->PlaceAtPathStart(&path);
        Burn(quib, 0.0f, 50.0f);
        if (row.otherType != 0)
        {
            auto* other =
                new CModifySpeedStatusEffect(row.otherType, row.otherFactor, -1.0f, -1, CQuibTargetingFilter(), false);
            other->m_bStopsMotion = row.otherHolds;
            quib->AddStatusEffect(other, false);
        }
        CStatusEffectTestWorld::Steps(quib, 2, 1.0f);
        EXPECT_EQ(quib->m_Distance, row.distance);
        EXPECT_EQ(quib->IsStatusEffectPresent(QSE_DamageOverTime), row.burnHeld);
        EXPECT_EQ((quib->m_StatusEffects & QSE_DamageOverTime) != 0, row.burnHeld);
        EXPECT_FLOAT_EQ(quib->m_Health, row.burnHeld ? 8.0f : 9.0f) << "a tick in each step it burned";
        EXPECT_EQ(quib->IsStatusEffectPresent(row.otherType), row.otherType != 0);
    }

    // An effect of the burn's type that is not one is stepped and folds the speed as its own.
    int steps = 0;
    CQuib* lookalike = world.Quib(QT_Ceramic, 10.0f);
    lookalike->PlaceAtPathStart(&path);
    lookalike->AddStatusEffect(new CBurnLookalike(steps), false);
    CStatusEffectTestWorld::Steps(lookalike, 2, 1.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(lookalike->m_Distance, 10.0f);
    EXPECT_FLOAT_EQ(lookalike->m_Health, 10.0f);
}

TEST_F(DamageOverTimeTest, BurnsAndTheirCopiesAloneAreMarkedAsBurns)
{
    CDamageOverTimeStatusEffect burn(-1, 1.0f, 10.0f, false);
    EXPECT_TRUE(burn.IsBurn());
    std::unique_ptr<CStatusEffect> copy(burn.GetCopy());
    EXPECT_TRUE(copy->IsBurn());
    int steps = 0;
    CBurnLookalike lookalike(steps);
    EXPECT_FALSE(lookalike.IsBurn());
    CNapalmStatusEffect napalm(nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(napalm.IsBurn());
}

// --- Napalm ---

TEST_F(DamageOverTimeTest, NapalmCreditsEveryTickWhetherOrNotTheQuibPopped)
{
    CQuib* ceramic = world.Quib(QT_Ceramic, 10.0f);
    auto* napalm = new CNapalmStatusEffect(nullptr, 5.0f, 0.5f);
    napalm->SetUserTower(&world.tower);
    ceramic->AddStatusEffect(napalm, false);
    CStatusEffectTestWorld::Steps(ceramic, 10, 0.1f);
    EXPECT_FLOAT_EQ(ceramic->m_Health, 8.0f);
    EXPECT_FALSE(ceramic->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 2u);
}

TEST_F(DamageOverTimeTest, NapalmTicksWithinATenThousandthOfTheIntervalAndRunsOutBelowZero)
{
    CQuib* quib = world.Quib(QT_Ceramic, 10.0f);
    auto* napalm = new CNapalmStatusEffect(nullptr, 0.3f, 0.25f);
    quib->AddStatusEffect(napalm, false);
    CStatusEffectTestWorld::Steps(quib, 1, 0.25f - 0.00005f);
    EXPECT_FLOAT_EQ(quib->m_Health, 9.0f) << "the tick is due a hair early";
    CStatusEffectTestWorld::Steps(quib, 1, 0.05f);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_Napalm)) << "at exactly zero time left it still burns";
    CStatusEffectTestWorld::Steps(quib, 1, 0.01f);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Napalm));

    CQuib* instant = world.Quib(QT_Ceramic, 10.0f);
    instant->AddStatusEffect(new CNapalmStatusEffect(nullptr, 0.0f, 1.0f), false);
    CStatusEffectTestWorld::Steps(instant, 1);
    EXPECT_FALSE(instant->IsStatusEffectPresent(QSE_Napalm)) << "duration 0 ends at the first step";
}

TEST_F(DamageOverTimeTest, NapalmIsDrawnBeneathTheQuibAndCopiesCarryItsClock)
{
    auto napalm = std::make_unique<CNapalmStatusEffect>(nullptr, 4.0f, 0.5f);
    EXPECT_EQ(napalm->m_DrawLayer, 1);
    EXPECT_EQ(napalm->m_Depth, -1) << "it survives pops";
    napalm->SetUserTower(&world.tower);
    napalm->m_TimeLeft = 1.5f;
    napalm->m_Elapsed = 0.2f;
    std::unique_ptr<CStatusEffect> copy(napalm->GetCopy());
    auto* twin = static_cast<CNapalmStatusEffect*>(copy.get());
    EXPECT_FLOAT_EQ(twin->m_Duration, 4.0f);
    EXPECT_FLOAT_EQ(twin->m_TimeLeft, 1.5f);
    EXPECT_FLOAT_EQ(twin->m_Elapsed, 0.2f);
    EXPECT_EQ(twin->GetUserTower(), &world.tower);
    EXPECT_EQ(twin->GetDefinition(), nullptr) << "no texture manager, no flame";
}
