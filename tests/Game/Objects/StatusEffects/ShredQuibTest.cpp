#include "Game/Objects/StatusEffects/ShredQuib.h"

#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibLeftStoreEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/StatusEffects/CrippleDIVUEffect.h"
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectTestWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// An effect that only stands under its type.
class CMarkEffect : public CStatusEffect
{
public:
    explicit CMarkEffect(uint64_t type) : CStatusEffect(-1, CQuibTargetingFilter()), m_Type(type) {}
    CStatusEffect* GetCopy() override { return new CMarkEffect(m_Type); }
    uint64_t GetType() override { return m_Type; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}

private:
    uint64_t m_Type;
};

class ShredQuibTest : public ::testing::Test
{
protected:
    ShredQuibTest() : pointers(IBasePointers())
    {
        pointers.m_pEventManager = &events;
        world.tower.SetGameSystemPointers(&pointers);
        world.tower.SetXY(CVec2(40.0f, 60.0f));
        left.Subscribe(&events);
    }
    ~ShredQuibTest() override
    {
        left.Subscribe(nullptr);
        world.quibs.clear();
        world.tower.SetGameSystemPointers(nullptr);
        pointers.Nullify();
    }

    CShredQuib* Shred(CQuib* quib, float duration, float interval, unsigned int damage, bool layers = false,
                      bool withTower = true)
    {
        auto* effect = new CShredQuib(duration, interval, damage, layers);
        if (withTower)
            effect->SetUserTower(&world.tower);
        quib->AddStatusEffect(effect, false);
        return static_cast<CShredQuib*>(quib->GetStatusEffect(QSE_ShredQuib));
    }

    CStatusEffectTestWorld world;
    CEventManager events;
    CGameSystemPointers pointers;
    // The quibs that left the store.
    CEventRecorder<CQuibLeftStoreEvent, CQuib*> left{[](const CQuibLeftStoreEvent& event) { return event.m_pQuib; }};
};
} // namespace

TEST_F(ShredQuibTest, ThePlanFollowsTheQuibsType)
{
    const struct
    {
        uint32_t type;
        float health;
        float interval;
        float duration;
        uint32_t shreds;
        uint32_t damage;
        float shredInterval;
        float timeLeft;
    } cases[] = {
        {QT_Ceramic, 7.9f, 0.25f, 1.0f, 7, 1, 0.25f, 1.75f}, // one per whole point of health
        {QT_DIVU, 200.0f, 0.5f, 1.0f, 2, 100, 0.8f, 1.6f},   // blimps no faster than 0.8 s
        {QT_DIVU, 200.0f, 1.5f, 2.0f, 2, 100, 1.5f, 3.0f},
        {QT_ZUD, 700.0f, 0.5f, 1.0f, 6, 100, 0.8f, 4.8f},
        {QT_ZEZU, 2000.0f, 1.0f, 1.0f, 6, 100, 1.0f, 6.0f},
        {QT_Red, 1.0f, 0.5f, 3.0f, 1, 4, 0.5f, 0.5f}, // any other type: one shred of the given damage
        {QT_Red, 1.0f, 2.0f, 1.0f, 0, 4, 2.0f, 1.0f}, // an interval beyond the duration: none
    };
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(c.type, c.health);
        CShredQuib* shred = Shred(quib, c.duration, c.interval, 4, false, false);
        ASSERT_NE(shred, nullptr);
        EXPECT_EQ(shred->m_ShredsLeft, c.shreds) << c.type;
        EXPECT_EQ(shred->m_DamagePerShred, c.damage) << c.type;
        EXPECT_FLOAT_EQ(shred->m_ShredInterval, c.shredInterval) << c.type;
        EXPECT_FLOAT_EQ(shred->m_TimeLeft, c.timeLeft) << c.type;
    }
}

TEST_F(ShredQuibTest, ACeramicIsShreddedOnePointAtATimeAndEachPopIsCredited)
{
    CQuib* ceramic = world.Quib(QT_Ceramic, 3.0f, CVec2(200.0f, 200.0f));
    Shred(ceramic, 5.0f, 0.5f, 9);
    EXPECT_FALSE(ceramic->m_bVisible);
    EXPECT_FALSE(ceramic->IsMarkedTargetable());
    EXPECT_TRUE(ceramic->m_bHoldMovement);
    EXPECT_EQ(ceramic->GetXY(), world.tower.GetXY()) << "parked on the tower";

    CStatusEffectTestWorld::Steps(ceramic, 4, 0.125f - 0.00002f);
    EXPECT_FLOAT_EQ(ceramic->m_Health, 2.0f);
    EXPECT_EQ(ceramic->m_LastDamageTypes, CShredQuib::kShredDamageType);
    CStatusEffectTestWorld::Steps(ceramic, 8, 0.125f);
    EXPECT_TRUE(ceramic->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 1u);
    EXPECT_TRUE(left.seen.empty());
}

TEST_F(ShredQuibTest, ABlimpPoppedByAShredEndsTheShreddingAndCountsOnePop)
{
    CQuib* divu = world.Quib(QT_DIVU, 150.0f);
    CShredQuib* shred = Shred(divu, 1.0f, 0.5f, 1);
    CStatusEffectTestWorld::Steps(divu, 1, 0.8f);
    EXPECT_FLOAT_EQ(divu->m_Health, 50.0f);
    EXPECT_FALSE(divu->IsPopped());
    CStatusEffectTestWorld::Steps(divu, 1, 0.8f);
    EXPECT_TRUE(divu->IsPopped());
    EXPECT_EQ(shred->m_ShredsLeft, 0u);
    EXPECT_EQ(world.tower.m_PopCount, 1u);
    CStatusEffectTestWorld::Steps(divu, 1, 0.01f);
    EXPECT_FALSE(divu->IsStatusEffectPresent(QSE_ShredQuib));
}

TEST_F(ShredQuibTest, ASurvivorIsThrownBackAndLeavesTheStoreWhenItsTimeRunsOut)
{
    CQuib* red = world.Quib(QT_Red, 1.0f, CVec2(300.0f, 10.0f));
    Shred(red, 1.0f, 2.0f, 1);
    CStatusEffectTestWorld::Steps(red, 1, 0.9f);
    EXPECT_TRUE(red->IsStatusEffectPresent(QSE_ShredQuib));
    CStatusEffectTestWorld::Steps(red, 1, 0.2f);
    EXPECT_FALSE(red->IsStatusEffectPresent(QSE_ShredQuib));
    EXPECT_FALSE(red->IsPopped());
    EXPECT_FLOAT_EQ(red->m_Health, 1.0f);
    EXPECT_TRUE(red->m_bVisible);
    EXPECT_TRUE(red->IsMarkedTargetable());
    EXPECT_TRUE(red->IsStatusEffectPresent(QSE_MoveOnCurve)) << "thrown back onto the path";
    EXPECT_TRUE(red->m_bHoldMovement) << "the throw holds it until it lands";
    ASSERT_EQ(left.seen.size(), 1u);
    EXPECT_EQ(left.seen[0], red);
}

TEST_F(ShredQuibTest, ApplyingTakesTheQuibFromIceAndMovesButKeepsOtherEffects)
{
    CQuib* quib = world.Quib(QT_Ceramic, 5.0f);
    for (uint64_t type : {QSE_Ice, QSE_MoveToPath, QSE_VacStatus, QSE_QuibChipperSuck, QSE_Slow})
        quib->AddStatusEffect(new CMarkEffect(type), false);
    Shred(quib, 2.0f, 0.5f, 1);
    EXPECT_EQ(quib->m_StatusEffects, QSE_Slow | QSE_ShredQuib);
}

TEST_F(ShredQuibTest, ShreddingMultipleLayersMarksEachShredSoItsOverkillCarries)
{
    CQuib* ceramic = world.Quib(QT_Ceramic, 2.0f);
    Shred(ceramic, 5.0f, 0.5f, 1, true);
    CStatusEffectTestWorld::Steps(ceramic, 1, 0.5f);
    const auto* marker = static_cast<const CMultiLayerDamageEffect*>(ceramic->GetStatusEffect(QSE_MultiLayerDamage));
    ASSERT_NE(marker, nullptr) << "the marker stands until the next pass";
    EXPECT_FALSE(marker->m_bKill);
    EXPECT_EQ(marker->GetUserTower(), &world.tower);

    CQuib* blimp = world.Quib(QT_DIVU, 300.0f);
    Shred(blimp, 5.0f, 1.0f, 1, true);
    CStatusEffectTestWorld::Steps(blimp, 1, 1.0f);
    EXPECT_FALSE(blimp->IsStatusEffectPresent(QSE_MultiLayerDamage)) << "blimps take no marker";
}

TEST_F(ShredQuibTest, WithoutATowerTheShredsHappenButNothingMovesAndNothingIsCredited)
{
    CQuib* ceramic = world.Quib(QT_Ceramic, 2.0f, CVec2(300.0f, 300.0f));
    Shred(ceramic, 5.0f, 0.5f, 1, false, false);
    EXPECT_EQ(ceramic->GetXY(), CVec2(300.0f, 300.0f));
    CStatusEffectTestWorld::Steps(ceramic, 2, 0.5f);
    EXPECT_TRUE(ceramic->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 0u);
}

TEST_F(ShredQuibTest, ACopyPlansItsOwnShreds)
{
    CQuib* ceramic = world.Quib(QT_Ceramic, 4.0f);
    CShredQuib* shred = Shred(ceramic, 5.0f, 0.5f, 3);
    std::unique_ptr<CStatusEffect> copy(shred->GetCopy());
    auto* twin = static_cast<CShredQuib*>(copy.get());
    EXPECT_EQ(twin->m_ShredsLeft, 0u);
    EXPECT_FLOAT_EQ(twin->m_TimeLeft, shred->m_TimeLeft);
    EXPECT_FLOAT_EQ(twin->m_Duration, 5.0f);
    EXPECT_EQ(twin->m_DamagePerShred, 1u) << "the ceramic's plan set the shred damage it copies";
    EXPECT_EQ(twin->GetUserTower(), &world.tower);
    EXPECT_EQ(twin->GetDestructionSprite(), nullptr);
}

// --- Cripple and damage multiplier ---

TEST_F(ShredQuibTest, CrippleHoldsBlimpsForAtMostTheirCap)
{
    const struct
    {
        uint32_t type;
        float duration;
        float lasts;
    } cases[] = {{QT_ZUD, 5.0f, 2.0f}, {QT_ZEZU, 5.0f * 0.35f, 0.5f}, {QT_DIVU, 5.0f, 5.0f}, {QT_ZUD, 1.5f, 1.5f}};
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(c.type, 100.0f);
        quib->AddStatusEffect(new CCrippleDIVUEffect(c.duration), false);
        const CStatusEffect* cripple = quib->GetStatusEffect(QSE_CrippleDIVU);
        ASSERT_NE(cripple, nullptr);
        EXPECT_TRUE(cripple->m_bStopsMotion);
        EXPECT_FLOAT_EQ(cripple->m_TimeLeft, c.lasts) << c.type;
        CStatusEffectTestWorld::Steps(quib, 1, c.lasts - 0.25f);
        EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_CrippleDIVU));
        CStatusEffectTestWorld::Steps(quib, 1, 0.25f);
        EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_CrippleDIVU)) << c.type;
    }
    CQuib* forever = world.Quib(QT_ZUD, 100.0f);
    forever->AddStatusEffect(new CCrippleDIVUEffect(-1.0f), false);
    CStatusEffectTestWorld::Steps(forever, 10, 1.0f);
    EXPECT_TRUE(forever->IsStatusEffectPresent(QSE_CrippleDIVU)) << "a negative duration never ends";
}

TEST_F(ShredQuibTest, ADamageMultiplierScalesDamageAndItsCopyKeepsTheTimeLeftWithoutATower)
{
    CQuib* quib = world.Quib(QT_Ceramic, 10.0f);
    auto* multiplier = new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 3.0f, 2, 2.0f, 1.0f);
    multiplier->SetUserTower(&world.tower);
    quib->AddStatusEffect(multiplier, false);
    quib->ApplyDamage(1.0f, 1, false);
    EXPECT_FLOAT_EQ(quib->m_Health, 7.0f);
    quib->m_DamageImmunity = 1;
    quib->ApplyDamage(1.0f, 1, false);
    EXPECT_FLOAT_EQ(quib->m_Health, 7.0f) << "immunity comes first";

    CStatusEffectTestWorld::Steps(quib, 1, 1.0f);
    std::unique_ptr<CStatusEffect> copy(multiplier->GetCopy());
    EXPECT_FLOAT_EQ(copy->m_Duration, 2.0f);
    EXPECT_FLOAT_EQ(copy->m_TimeLeft, 2.0f);
    EXPECT_EQ(copy->GetUserTower(), nullptr);
    CStatusEffectTestWorld::Steps(quib, 1, 2.0f);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_DamageMultiplier));
}
