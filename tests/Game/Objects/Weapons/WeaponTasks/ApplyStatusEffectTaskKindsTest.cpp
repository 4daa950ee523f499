#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/CrippleDIVUEffect.h"
#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Objects/StatusEffects/ShredQuib.h"
#include "Game/Objects/StatusEffects/WeaponStatusEffect.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectWorld.h"

namespace
{
// The status task building the kinds that burn, shred, cripple, reveal and carry weapons.
class StatusTaskKindsTest : public ::testing::Test
{
protected:
    StatusTaskKindsTest()
    {
        task.m_pGameSystemPointers = world.bag.get();
        task.SetUserTower(&world.tower);
        task.m_Duration = 5.0f;
    }
    void FireAt(CQuib* quib)
    {
        task.m_TimeLeft = 0.0f;
        task.FireAt(quib, quib->GetXY(), CVec2(1.0f, 0.0f));
    }

    // Before the world: the probe effects its quibs hold write to it until the quibs go.
    SProbeEffectLog probes;
    CStatusEffectWorld world;
    CApplyStatusEffectTask task;
};
} // namespace

TEST_F(StatusTaskKindsTest, EachStatusNameBuildsItsKindWithTheTasksSettings)
{
    const uint64_t kinds[] = {QSE_Napalm, QSE_DamageOverTime, QSE_ShredQuib, QSE_CrippleDIVU, QSE_SignalFlare};
    for (uint64_t kind : kinds)
    {
        task.m_Status = kind;
        task.m_DamageRate = 0.5f;
        task.m_RangeFromTower = 40.0f;
        task.m_Amount = 3;
        CQuib* quib = world.Quib(QT_Ceramic, 0.0f, 10.0f);
        FireAt(quib);
        const CStatusEffect* effect = quib->GetStatusEffect(kind);
        ASSERT_NE(effect, nullptr) << kind;
        EXPECT_EQ(effect->GetUserTower(), &world.tower) << kind;
    }
    CQuib* burning = world.Quib(QT_Red);
    task.m_Status = QSE_DamageOverTime;
    FireAt(burning);
    const auto* burn = static_cast<const CDamageOverTimeStatusEffect*>(burning->GetStatusEffect(QSE_DamageOverTime));
    ASSERT_NE(burn, nullptr);
    EXPECT_FLOAT_EQ(burn->m_TickInterval, 0.5f);
    EXPECT_FLOAT_EQ(burn->m_Range, 40.0f);
}

TEST_F(StatusTaskKindsTest, ABurnIsTakenWithTheTasksSettingsUnlessImmunityOrABurnHeldRefusesIt)
{
    CTowerStatModifier popAll;
    popAll.m_CanPopAllQuibs = {true, true};
    const struct
    {
        bool immune;
        bool ignoreImmunity;
        bool canPopAll;
        uint32_t quibType;
        uint64_t heldBefore; // effects the quib holds before the burn comes
        bool taken;
    } cases[] = {{false, false, false, QT_Red, 0, true},
                 {true, false, false, QT_Red, 0, false},
                 {true, true, false, QT_Red, 0, true},
                 {true, false, true, QT_Red, 0, true},
                 {true, false, true, QT_ZUD, 0, false},
                 {true, true, true, QT_ZUD, 0, true},
                 {false, false, false, QT_Red, QSE_Ice, true},
                 {false, false, false, QT_Red, QSE_DamageOverTime, false},
                 {false, true, true, QT_Red, QSE_DamageOverTime, false}};
    for (const auto& c : cases)
    {
        CApplyStatusEffectTask subject;
        subject.m_pGameSystemPointers = world.bag.get();
        subject.SetUserTower(&world.tower);
        subject.m_Status = QSE_DamageOverTime;
        subject.m_NumPersists = 2;
        subject.m_DamageRate = 0.75f;
        subject.m_RangeFromTower = 30.0f;
        subject.m_bUseTowerRangeModifier = true;
        subject.m_bIgnoreImmunity = c.ignoreImmunity;
        if (c.canPopAll)
            subject.m_ModifierStack.AddModifier(popAll, 0);
        CQuib* quib = world.Quib(c.quibType);
        if (c.immune)
            quib->m_StatusImmunity = QSE_DamageOverTime;
        CStatusEffect* first = nullptr;
        if (c.heldBefore == QSE_DamageOverTime)
            first = new CDamageOverTimeStatusEffect(1, 0.25f, -1.0f, false);
        else if (c.heldBefore != 0)
            first = new CProbeStatusEffect(c.heldBefore, 1, probes);
        if (first != nullptr)
            quib->AddStatusEffect(first, true);
        const uint32_t serial = quib->GetStatusEffects().empty() ? 0 : first->m_AttachSerial;
        const int32_t references = world.tower.GetRefCount();

        subject.FireAt(quib, quib->GetXY(), CVec2(1.0f, 0.0f));

        const auto* burn = static_cast<const CDamageOverTimeStatusEffect*>(quib->GetStatusEffect(QSE_DamageOverTime));
        const bool heldBurn = c.heldBefore == QSE_DamageOverTime;
        EXPECT_EQ(quib->GetStatusEffects().size(), (c.heldBefore != 0 ? 1u : 0u) + (c.taken ? 1u : 0u))
            << c.immune << c.ignoreImmunity << c.canPopAll << " " << c.quibType;
        EXPECT_EQ(world.tower.GetRefCount(), references + (c.taken ? 1 : 0));
        EXPECT_EQ((quib->m_StatusEffects & QSE_DamageOverTime) != 0, c.taken || heldBurn);
        if (heldBurn)
        {
            EXPECT_EQ(burn, first) << "the burn it had stays";
            continue;
        }
        if (!c.taken)
        {
            EXPECT_EQ(burn, nullptr);
            continue;
        }
        ASSERT_NE(burn, nullptr);
        EXPECT_EQ(burn->m_pQuib, quib);
        EXPECT_EQ(burn->GetUserTower(), &world.tower);
        EXPECT_EQ(burn->m_Depth, 2);
        EXPECT_EQ(burn->m_RemainingDepth, 2);
        EXPECT_FLOAT_EQ(burn->m_TickInterval, 0.75f);
        EXPECT_FLOAT_EQ(burn->m_Range, 30.0f);
        EXPECT_TRUE(burn->m_bUseTowerRangeModifier);
        EXPECT_TRUE(burn->IsBurn());
        EXPECT_EQ(burn->m_AttachSerial, serial + 1) << "the next serial the quib hands out";
    }
}

TEST_F(StatusTaskKindsTest, ABurnOnAQuibThatBurnsAlreadyLeavesTheFirstBurnAndTheTowersReferencesAsTheyWere)
{
    task.m_Status = QSE_DamageOverTime;
    task.m_DamageRate = 0.5f;
    CQuib* quib = world.Quib(QT_Red);
    FireAt(quib);
    const CStatusEffect* first = quib->GetStatusEffect(QSE_DamageOverTime);
    ASSERT_NE(first, nullptr);
    const int32_t references = world.tower.GetRefCount();

    task.m_DamageRate = 2.0f;
    FireAt(quib);
    EXPECT_EQ(quib->GetStatusEffect(QSE_DamageOverTime), first);
    EXPECT_FLOAT_EQ(static_cast<const CDamageOverTimeStatusEffect*>(first)->m_TickInterval, 0.5f);
    EXPECT_EQ(quib->GetStatusEffects().size(), 1u);
    EXPECT_EQ(world.tower.GetRefCount(), references);
}

TEST_F(StatusTaskKindsTest, UnderDiminishingReturnsALongerBurnStillReplacesAShorterOne)
{
    task.m_Status = QSE_DamageOverTime;
    task.m_DiminishingReturnsDur = 10.0f;
    task.m_DiminishingReturnsMax = 5;
    task.m_DamageRate = 0.5f;
    CQuib* quib = world.Quib(QT_Red);
    FireAt(quib);
    CStatusEffect* first = quib->GetStatusEffect(QSE_DamageOverTime);
    ASSERT_NE(first, nullptr);
    first->m_TimeLeft = 0.01f;

    task.m_DamageRate = 2.0f;
    FireAt(quib);
    const auto* burn = static_cast<const CDamageOverTimeStatusEffect*>(quib->GetStatusEffect(QSE_DamageOverTime));
    ASSERT_NE(burn, nullptr);
    EXPECT_FLOAT_EQ(burn->m_TickInterval, 2.0f) << "the longer burn took the shorter one's place";
}

TEST_F(StatusTaskKindsTest, ASecondCrippleReplacesTheFirstAndAZEZUGetsAThirdOfTheTime)
{
    task.m_Status = QSE_CrippleDIVU;
    CQuib* divu = world.Quib(QT_DIVU, 0.0f, 200.0f);
    FireAt(divu);
    divu->GetStatusEffect(QSE_CrippleDIVU)->m_TimeLeft = 1.0f;
    FireAt(divu);
    EXPECT_FLOAT_EQ(divu->GetStatusEffect(QSE_CrippleDIVU)->m_TimeLeft, 5.0f) << "replaced, not refused";

    task.m_Duration = 1.0f;
    CQuib* zezu = world.Quib(QT_ZEZU, 0.0f, 2000.0f);
    FireAt(zezu);
    EXPECT_FLOAT_EQ(zezu->GetStatusEffect(QSE_CrippleDIVU)->m_TimeLeft, 0.35f);
}

TEST_F(StatusTaskKindsTest, WeaponCarryingKindsNeedAWeaponInTheirSlot)
{
    auto* own = new CWeapon(world.bag.get());
    world.tower.m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(own));
    own->SetUserTower(&world.tower, false);
    task.SetWeapon(own);
    task.m_Status = QSE_IceShards;
    task.m_FireMode = CWeaponStatusEffect::eFireMode_OnPop;
    task.m_ApplyDelay = 2;
    CQuib* bare = world.Quib();
    FireAt(bare);
    EXPECT_FALSE(bare->IsStatusEffectPresent(QSE_IceShards)) << "no weapon in slot 3: nothing to carry";

    while (world.tower.m_WeaponSlots.size() < 4)
        world.tower.m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(new CWeapon(world.bag.get())));
    CWeapon* shards = world.tower.m_WeaponSlots[3]->GetWeapon();
    shards->SetUserTower(&world.tower, false);
    CQuib* quib = world.Quib();
    FireAt(quib);
    const auto* carried = static_cast<const CWeaponStatusEffect*>(quib->GetStatusEffect(QSE_IceShards));
    ASSERT_NE(carried, nullptr);
    EXPECT_NE(carried->GetWeapon(), shards) << "a copy of the slot's weapon";
    EXPECT_EQ(carried->GetWeapon()->GetUserTower(), &world.tower);
    EXPECT_EQ(carried->m_ApplyDelay, 1u) << "its first application used one of the two";
    EXPECT_EQ(carried->m_FireMode, static_cast<uint32_t>(CWeaponStatusEffect::eFireMode_OnPop));
}
