#include "Game/Objects/StatusEffects/WeaponStatusEffect.h"

#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/StatusEffects/ViralFrostStatusEffect.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
using eMode = CWeaponStatusEffect::eFireMode;

// A tower whose weapon deals one point of damage to what it is fired at: every firing of a
// carried copy shows as one point off the quib it was aimed at.
class WeaponStatusEffectTest : public ::testing::Test
{
protected:
    WeaponStatusEffectTest()
    {
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(CWeaponTaskWorld::Damage(1, nlohmann::json::array()))),
                  nullptr);
    }
    ~WeaponStatusEffectTest() override
    {
        world.quibs.clear();
        CGlobalVariables::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
    }

    CWeaponStatusEffect* Carry(uint32_t mode, int depth = -1, unsigned int delay = 0)
    {
        return new CWeaponStatusEffect(static_cast<unsigned int>(QSE_IceShards), world.factory, mode,
                                       world.weapon->Clone(), depth, delay);
    }
    // Damage the quib took from the carried weapon: its firings.
    static int Firings(const CQuib* quib) { return static_cast<int>(100.0f - quib->m_Health); }
    void Step(CQuib* quib) { quib->Process(world.side.time); }

    CWeaponTaskWorld world;
};
} // namespace

TEST_F(WeaponStatusEffectTest, TheWeaponFiresAtItsQuibOnTheTriggersItsModeNames)
{
    const struct
    {
        uint32_t mode;
        int onApply;
        int afterThreeSteps;
    } cases[] = {
        {eMode::eFireMode_OnApply, 1, 1},
        {eMode::eFireMode_Normal, 0, 3},
        {eMode::eFireMode_OnApply | eMode::eFireMode_Normal, 1, 4},
        {eMode::eFireMode_OnPop | eMode::eFireMode_OnRemove | eMode::eFireMode_OnCommand, 0, 0},
    };
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(QT_Ceramic, 100.0f);
        quib->AddStatusEffect(Carry(c.mode), false);
        EXPECT_EQ(Firings(quib), c.onApply) << c.mode;
        for (int i = 0; i < 3; ++i)
            Step(quib);
        EXPECT_EQ(Firings(quib), c.afterThreeSteps) << c.mode;
    }
}

TEST_F(WeaponStatusEffectTest, RemovalFiresOnPopOnLastPopAndOnRemoveEachOnItsOwnTest)
{
    const uint32_t all = eMode::eFireMode_OnPop | eMode::eFireMode_OnLastPop | eMode::eFireMode_OnRemove;
    const struct
    {
        uint32_t mode;
        bool poppedAtApply;
        bool poppedLater;
        int remainingDepth;
        int firings;
    } cases[] = {
        {all, false, true, 0, 3},
        {all, false, true, 1, 2},  // not the last layer
        {all, true, true, 0, 1},   // already popped when applied: removal only
        {all, false, false, 0, 1}, // removed from a live quib
        {eMode::eFireMode_OnPop, false, false, 0, 0},
        {eMode::eFireMode_OnLastPop, false, true, 0, 1},
    };
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(QT_Ceramic, 100.0f);
        quib->SetPopped(c.poppedAtApply);
        quib->AddStatusEffect(Carry(c.mode), false);
        quib->SetPopped(c.poppedAtApply || c.poppedLater);
        quib->GetStatusEffect(QSE_IceShards)->m_RemainingDepth = c.remainingDepth;
        quib->RemoveStatusEffect(QSE_IceShards);
        EXPECT_EQ(Firings(quib), c.firings) << c.mode << " " << c.poppedAtApply << c.poppedLater << c.remainingDepth;
    }
}

TEST_F(WeaponStatusEffectTest, AnApplyDelayIsCarriedDownTheLayersBeforeTheWeaponFires)
{
    CQuib* first = world.Quib(QT_Ceramic, 100.0f);
    first->AddStatusEffect(Carry(eMode::eFireMode_OnApply, -1, 2), false);
    CQuib* second = world.Quib(QT_Ceramic, 100.0f);
    second->AddStatusEffect(first->GetStatusEffect(QSE_IceShards)->GetCopy(), false);
    CQuib* third = world.Quib(QT_Ceramic, 100.0f);
    third->AddStatusEffect(second->GetStatusEffect(QSE_IceShards)->GetCopy(), false);
    EXPECT_EQ(Firings(first), 0);
    EXPECT_EQ(Firings(second), 0);
    EXPECT_EQ(Firings(third), 1);

    CQuib* popped = world.Quib(QT_Ceramic, 100.0f);
    popped->SetPopped(true);
    popped->AddStatusEffect(Carry(eMode::eFireMode_OnApply), false);
    EXPECT_EQ(Firings(popped), 0) << "a popped quib is not fired on";
}

TEST_F(WeaponStatusEffectTest, RemoveOnLastApplyFiresOnceThenLeavesAtTheNextPass)
{
    CQuib* quib = world.Quib(QT_Ceramic, 100.0f);
    quib->AddStatusEffect(
        Carry(eMode::eFireMode_OnApply | eMode::eFireMode_OnRemove | eMode::eFireMode_RemoveOnLastApply, 1), false);
    EXPECT_EQ(Firings(quib), 1);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_IceShards));
    Step(quib);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_IceShards));
    EXPECT_EQ(Firings(quib), 2) << "removal fires again";

    CQuib* deeper = world.Quib(QT_Ceramic, 100.0f);
    deeper->AddStatusEffect(Carry(eMode::eFireMode_RemoveOnLastApply, 2), false);
    Step(deeper);
    EXPECT_TRUE(deeper->IsStatusEffectPresent(QSE_IceShards)) << "layers are left";
}

TEST_F(WeaponStatusEffectTest, TheCarriedWeaponHoldsItsTowerAndCopiesCarryTheirOwnWeapon)
{
    const int32_t before = world.tower.GetRefCount();
    CWeaponStatusEffect* effect = Carry(eMode::eFireMode_OnPop, 3, 1);
    EXPECT_EQ(world.tower.GetRefCount(), before + 1);
    effect->m_TimeLeft = 0.5f;
    std::unique_ptr<CStatusEffect> copy(effect->GetCopy());
    auto* twin = static_cast<CWeaponStatusEffect*>(copy.get());
    EXPECT_NE(twin->GetWeapon(), effect->GetWeapon());
    EXPECT_EQ(twin->m_Depth, 3);
    EXPECT_EQ(twin->m_ApplyDelay, 1u);
    EXPECT_FLOAT_EQ(twin->m_TimeLeft, 0.5f);
    EXPECT_EQ(twin->GetUserTower(), nullptr);
    EXPECT_EQ(world.tower.GetRefCount(), before + 2);
    delete effect;
    copy.reset();
    EXPECT_EQ(world.tower.GetRefCount(), before);
}

// --- Viral frost ---

namespace
{
class ViralFrostTest : public WeaponStatusEffectTest
{
protected:
    ViralFrostTest()
    {
        quibs = new CQuibManager();
        world.side.bag->Own(world.side.bag->m_OwnedQuibManager,
                            std::unique_ptr<CQuibManager>(quibs)); // the bag owns it
        quibs->SetGameSystemPointers(world.side.bag.get());
    }
    ~ViralFrostTest() override { quibs->Clear(); }

    // A quib of the side at a place along a line, with its distance along the path.
    CQuib* Line(float distance)
    {
        auto* quib = new CQuib();
        SQuibInfo& info = *infos.emplace_back(std::make_unique<SQuibInfo>());
        info.type = QT_Ceramic;
        info.RBE = 1;
        info.radius = 2.0f;
        quib->m_pInfo = &info;
        quib->m_Health = 100.0f;
        quib->m_MaxHealth = 100.0f;
        quibs->Add(std::unique_ptr<CQuib>(quib));
        quib->SetXY(CVec2(100.0f + distance, 100.0f));
        quib->m_Distance = distance;
        return quib;
    }
    CViralFrostStatusEffect* Frost(CQuib* quib, unsigned int depth)
    {
        quib->AddStatusEffect(new CViralFrostStatusEffect(world.factory, world.weapon->Clone(), 4.0f, depth), false);
        return static_cast<CViralFrostStatusEffect*>(quib->GetStatusEffect(QSE_ViralFrost));
    }

    CQuibManager* quibs = nullptr;
    std::vector<std::unique_ptr<SQuibInfo>> infos;
};
} // namespace

TEST_F(ViralFrostTest, FrostPassesOnceToTheRearmostQuibWithinReachBehind)
{
    CQuib* ahead = Line(55.0f);
    CQuib* source = Line(50.0f);
    CQuib* near = Line(45.0f);
    CQuib* rear = Line(43.0f);
    CQuib* far = Line(30.0f);
    quibs->RebuildGrid();
    CViralFrostStatusEffect* frost = Frost(source, 3);
    source->Process(world.side.time);
    EXPECT_EQ(Firings(rear), 1) << "the rearmost within 8";
    EXPECT_EQ(Firings(near), 0);
    EXPECT_EQ(Firings(ahead), 0);
    EXPECT_EQ(Firings(far), 0);
    EXPECT_EQ(Firings(source), 0) << "it does not fire at its own quib";
    EXPECT_EQ(frost->m_ViralDepth, 0u);
    source->Process(world.side.time);
    EXPECT_FALSE(source->IsStatusEffectPresent(QSE_ViralFrost)) << "spent, it goes at the next pass";
    EXPECT_EQ(Firings(rear), 1);
}

TEST_F(ViralFrostTest, WithNobodyBehindOrOnlyImmuneQuibsItKeepsTrying)
{
    CQuib* source = Line(50.0f);
    CQuib* immune = Line(46.0f);
    immune->m_StatusImmunity = QSE_ViralFrost;
    Line(30.0f);
    quibs->RebuildGrid();
    CViralFrostStatusEffect* frost = Frost(source, 2);
    const CQuibTargetingFilter* own = quibs->m_pCurrentFilter;
    for (int i = 0; i < 3; ++i)
        source->Process(world.side.time);
    EXPECT_EQ(frost->m_ViralDepth, 2u);
    EXPECT_EQ(Firings(immune), 0);

    CQuib* comes = Line(44.0f);
    quibs->RebuildGrid();
    source->Process(world.side.time);
    EXPECT_EQ(Firings(comes), 1);
    EXPECT_EQ(frost->m_ViralDepth, 0u);
    EXPECT_EQ(quibs->m_pCurrentFilter, own) << "the manager's own filter is back";
}

TEST_F(ViralFrostTest, ViralDepthZeroNeverFiresAndFrostFoundFrozenIsNotFiredAt)
{
    CQuib* source = Line(50.0f);
    CQuib* behind = Line(45.0f);
    quibs->RebuildGrid();
    Frost(source, 0);
    source->Process(world.side.time);
    EXPECT_FALSE(source->IsStatusEffectPresent(QSE_ViralFrost));
    EXPECT_EQ(Firings(behind), 0);

    CViralFrostStatusEffect* already = Frost(behind, 1);
    CViralFrostStatusEffect* again = Frost(source, 5);
    source->Process(world.side.time);
    EXPECT_EQ(Firings(behind), 0);
    EXPECT_EQ(again->m_ViralDepth, 0u);
    EXPECT_EQ(already->m_ViralDepth, 1u);
}
