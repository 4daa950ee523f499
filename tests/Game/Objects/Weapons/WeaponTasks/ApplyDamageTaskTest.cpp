#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"

#include <bit>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
constexpr uint32_t kPiercing = 1;
constexpr uint32_t kExplosive = 4;

// A parent task of the side's tower with the modifier on the tower's stack, as a projectile that
// carries hits would be.
void PrepareParent(CApplyDamageTask& parent, CWeaponTaskWorld& side, const CTowerStatModifier& modifier)
{
    side.tower.m_ModifierStack.AddModifier(modifier, 0);
    parent.m_ModifierStack.CopyFrom(side.tower.m_ModifierStack);
    parent.SetWeapon(side.weapon);
    parent.SetUserTower(&side.tower);
}

// Each hit at each quib, one call a pair: every hit at a quib before the next quib, or each hit at
// every quib before the next hit.
void DealOneByOne(CDealtHits& hits, const std::vector<CQuib*>& quibs, bool quibByQuib)
{
    if (quibByQuib)
    {
        for (CQuib* quib : quibs)
            for (size_t i = 0; i < hits.GetCount(); ++i)
                hits.Deal(i, quib);
    }
    else
    {
        for (size_t i = 0; i < hits.GetCount(); ++i)
            for (CQuib* quib : quibs)
                hits.Deal(i, quib);
    }
}

class ApplyDamageTaskTest : public ::testing::Test
{
protected:
    // A damage task prepared as a projectile's hit would be: the tower's stack, weapon and tower.
    CApplyDamageTask& Make(uint32_t amount, uint32_t types)
    {
        task.m_Amount = amount;
        task.m_DamageType = types;
        task.m_ModifierStack.CopyFrom(world.tower.m_ModifierStack);
        task.SetWeapon(world.weapon);
        task.SetUserTower(&world.tower);
        return task;
    }

    CWeaponTaskWorld world;
    CApplyDamageTask task;
};
} // namespace

TEST_F(ApplyDamageTaskTest, APopPaysThisTasksRewardAndCountsForItsTower)
{
    CTowerStatModifier richer;
    richer.m_CashPerPop = {3.0f, 0.0f};
    world.tower.m_ModifierStack.AddModifier(richer, 0);
    CQuib* red = world.Quib(QT_Red);
    red->m_LastPopReward = 0.0f;
    Make(1, kPiercing).FireAt(red, CVec2(), CVec2());
    EXPECT_TRUE(red->IsPopped());
    EXPECT_FLOAT_EQ(red->m_LastPopReward, 3.0f) << "in place when the quib pops";
    EXPECT_EQ(world.tower.m_PopCount, 1u);
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(ApplyDamageTaskTest, TheTowersDamageModifierScalesTheAmount)
{
    CTowerStatModifier harder;
    harder.m_Damage = {1.0f, 2.0f};
    world.tower.m_ModifierStack.AddModifier(harder, 0);
    CQuib* tough = world.Quib(QT_Ceramic, 10.0f);
    Make(1, kPiercing).FireAt(tough, CVec2(), CVec2());
    EXPECT_FLOAT_EQ(tough->m_Health, 7.0f);
    EXPECT_FALSE(tough->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 0u);
}

TEST_F(ApplyDamageTaskTest, AnImmuneQuibIsUnharmedUnlessTheTowerPopsEverythingButItsRewardIsSet)
{
    CTowerStatModifier richer;
    richer.m_CashPerPop = {2.0f, 0.0f};
    world.tower.m_ModifierStack.AddModifier(richer, 0);
    CQuib* black = world.Quib(QT_Black, 1.0f, kExplosive);
    Make(1, kExplosive).FireAt(black, CVec2(), CVec2());
    EXPECT_FALSE(black->IsPopped());
    EXPECT_FLOAT_EQ(black->m_LastPopReward, 2.0f);

    CApplyDamageTask forced;
    CTowerStatModifier all;
    all.m_CanPopAllQuibs = {true, true};
    forced.m_ModifierStack.AddModifier(all, 0);
    forced.m_Amount = 1;
    forced.m_DamageType = kExplosive;
    forced.FireAt(black, CVec2(), CVec2());
    EXPECT_TRUE(black->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 0u) << "a task without a weapon counts no pop";
}

TEST_F(ApplyDamageTaskTest, ANullTargetStillEndsTheTask)
{
    Make(5, kPiercing).FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(world.tower.m_PopCount, 0u);
}

TEST_F(ApplyDamageTaskTest, ACloneCopiesTheHit)
{
    task.m_Amount = 3;
    task.m_DamageType = kExplosive;
    task.m_bInformDamageFromParentTask = true;
    task.m_TaskType = 2;
    tWeaponTaskPtr made = task.CloneInto(&world.side.tasks->GetPool());
    const auto& clone = static_cast<const CApplyDamageTask&>(*made);
    EXPECT_EQ(clone.m_Amount, 3u);
    EXPECT_EQ(clone.m_DamageType, kExplosive);
    EXPECT_TRUE(clone.m_bInformDamageFromParentTask);
    EXPECT_EQ(clone.m_TaskType, 2u);
}

TEST_F(ApplyDamageTaskTest, AHitDealtInPlaceDoesWhatTheCopyItsParentPreparesDoes)
{
    // The parent's stack decides, not the hit's own: a prepared copy carries the parent's.
    struct SCase
    {
        const char* name;
        uint32_t quibType;
        float health;
        uint32_t immunity;
        CTowerStatModifier parentModifier;
    };
    CTowerStatModifier richer;
    richer.m_CashPerPop = {3.0f, 0.0f};
    CTowerStatModifier harder;
    harder.m_Damage = {1.0f, 2.0f};
    CTowerStatModifier popsAll;
    popsAll.m_CanPopAllQuibs = {true, true};
    const SCase cases[] = {
        {"a pop pays the parent's reward", QT_Red, 1.0f, 0, richer},
        {"the parent's damage modifier", QT_Ceramic, 10.0f, 0, harder},
        {"an immune quib the parent may pop", QT_Black, 1.0f, kExplosive, popsAll},
        {"an immune quib", QT_Black, 1.0f, kExplosive, CTowerStatModifier()},
    };
    for (const SCase& c : cases)
    {
        CWeaponTaskWorld side;
        CApplyDamageTask parent;
        PrepareParent(parent, side, c.parentModifier);
        // The hit's own stack would multiply the damage tenfold.
        CApplyDamageTask hit;
        hit.m_Amount = 1;
        hit.m_DamageType = kExplosive;
        CTowerStatModifier tenfold;
        tenfold.m_Damage = {10.0f, 0.0f};
        hit.m_ModifierStack.AddModifier(tenfold, 0);

        CQuib* copied = side.Quib(c.quibType, c.health, c.immunity);
        CQuib* inPlace = side.Quib(c.quibType, c.health, c.immunity);
        tWeaponTaskPtr copy = hit.CloneInto(&side.side.tasks->GetPool());
        parent.PrepareSubtask(copy.get());
        copy->FireAt(copied, CVec2(), CVec2());
        const uint32_t popsByCopy = side.tower.m_PopCount;
        ASSERT_TRUE(hit.CanFireInPlace());
        hit.FireInPlace(parent, inPlace, CVec2(), CVec2());

        EXPECT_FLOAT_EQ(inPlace->m_Health, copied->m_Health) << c.name;
        EXPECT_EQ(inPlace->IsPopped(), copied->IsPopped()) << c.name;
        EXPECT_FLOAT_EQ(inPlace->m_LastPopReward, copied->m_LastPopReward) << c.name;
        EXPECT_EQ(side.tower.m_PopCount, 2 * popsByCopy) << c.name;
        EXPECT_FALSE(hit.IsTerminated()) << c.name << ": the hit stays a template";
    }
}

TEST_F(ApplyDamageTaskTest, AHitDealtOnceForManyQuibsDoesWhatEachHitInPlaceDoes)
{
    struct SQuib
    {
        uint32_t type;
        float health;
        uint32_t immunity;
    };
    const SQuib quibs[] = {{QT_Red, 1.0f, 0}, {QT_Ceramic, 10.0f, 0}, {QT_Black, 1.0f, kExplosive}, {QT_Red, 3.0f, 0}};
    CTowerStatModifier harder;
    harder.m_Damage = {1.5f, 2.0f};
    harder.m_CashPerPop = {3.0f, 0.0f};
    CTowerStatModifier popsAll;
    popsAll.m_CanPopAllQuibs = {true, true};
    const struct
    {
        const char* name;
        CTowerStatModifier parentModifier;
        uint32_t amount;
    } cases[] = {
        {"no modifier", CTowerStatModifier(), 1},
        {"the parent's damage and reward", harder, 2},
        {"the parent pops everything", popsAll, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWeaponTaskWorld side;
        CApplyDamageTask parent;
        PrepareParent(parent, side, c.parentModifier);
        CApplyDamageTask hit;
        hit.m_Amount = c.amount;
        hit.m_DamageType = kExplosive;

        tWeaponTaskList children;
        children.push_back(hit.Clone());
        CDealtHits dealt;
        ASSERT_TRUE(dealt.Take(parent, {children.data(), children.size()}));
        uint32_t popsInPlace = 0;
        for (const SQuib& q : quibs)
        {
            CQuib* eachInPlace = side.Quib(q.type, q.health, q.immunity);
            CQuib* onceDealt = side.Quib(q.type, q.health, q.immunity);
            const uint32_t popsBefore = side.tower.m_PopCount;
            hit.FireInPlace(parent, eachInPlace, CVec2(), CVec2());
            popsInPlace += side.tower.m_PopCount - popsBefore;
            dealt.Deal(0, onceDealt);
            EXPECT_EQ(onceDealt->m_Health, eachInPlace->m_Health);
            EXPECT_EQ(onceDealt->IsPopped(), eachInPlace->IsPopped());
            EXPECT_EQ(onceDealt->m_LastPopReward, eachInPlace->m_LastPopReward);
        }
        EXPECT_EQ(side.tower.m_PopCount, 2 * popsInPlace);
        EXPECT_GT(popsInPlace, 0u) << "the cases pop quibs, so a hit that dealt nothing would show";
    }
}

TEST_F(ApplyDamageTaskTest, HitsDealtTogetherDoWhatEachHitInPlaceDoesQuibByQuib)
{
    // Quibs of alternating cash bases, so a reward reckoned for one base and handed to a quib of
    // another would show; quibs that pop on the first hit and take the second as well.
    struct SQuib
    {
        uint32_t type;
        float health;
        uint32_t immunity;
        uint32_t cashBase;
    };
    const SQuib quibs[] = {
        {QT_Red, 1.0f, 0, 1}, {QT_Red, 3.0f, 0, 1}, {QT_Ceramic, 10.0f, 0, 2}, {QT_Black, 1.0f, kExplosive, 1},
        {QT_Red, 2.0f, 0, 5}, {QT_Red, 1.0f, 0, 5}, {QT_Red, 4.0f, 0, 2}};
    CTowerStatModifier richer;
    richer.m_Damage = {1.5f, 1.0f};
    richer.m_CashPerPop = {1.7f, 0.3f};
    CTowerStatModifier popsAll;
    popsAll.m_CanPopAllQuibs = {true, true};
    const struct
    {
        const char* name;
        CTowerStatModifier parentModifier;
    } cases[] = {{"no modifier", CTowerStatModifier()}, {"damage and reward", richer}, {"pops everything", popsAll}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWeaponTaskWorld side;
        CApplyDamageTask parent;
        PrepareParent(parent, side, c.parentModifier);
        tWeaponTaskList children;
        for (const uint32_t amount : {1u, 2u})
        {
            CApplyDamageTask hit;
            hit.m_Amount = amount;
            hit.m_DamageType = kExplosive;
            children.push_back(hit.Clone());
        }
        CDealtHits dealt;
        ASSERT_TRUE(dealt.Take(parent, {children.data(), children.size()}));
        ASSERT_EQ(dealt.GetCount(), 2u);

        uint32_t popsInPlace = 0;
        for (const SQuib& q : quibs)
        {
            CQuib* eachInPlace = side.Quib(q.type, q.health, q.immunity);
            CQuib* together = side.Quib(q.type, q.health, q.immunity);
            eachInPlace->m_CashPerPopBase = q.cashBase;
            together->m_CashPerPopBase = q.cashBase;
            for (size_t i = 0; i < children.size(); ++i)
            {
                const uint32_t popsBefore = side.tower.m_PopCount;
                children[i]->FireInPlace(parent, eachInPlace, CVec2(), CVec2());
                popsInPlace += side.tower.m_PopCount - popsBefore;
                dealt.Deal(i, together);
                EXPECT_EQ(together->m_Health, eachInPlace->m_Health);
                EXPECT_EQ(together->IsPopped(), eachInPlace->IsPopped());
                EXPECT_EQ(std::bit_cast<uint32_t>(together->m_LastPopReward),
                          std::bit_cast<uint32_t>(eachInPlace->m_LastPopReward))
                    << q.cashBase;
            }
        }
        EXPECT_EQ(side.tower.m_PopCount, 2 * popsInPlace);
        EXPECT_GT(popsInPlace, 0u);
        dealt.Deal(0, nullptr); // a missing quib is passed over, as a hit at none is
    }
}

TEST_F(ApplyDamageTaskTest, OnlyAFewPlainHitsAreDealtTogether)
{
    CWeaponTaskWorld side;
    CApplyDamageTask parent;
    PrepareParent(parent, side, CTowerStatModifier());
    tWeaponTaskList children;
    CDealtHits dealt;
    EXPECT_TRUE(dealt.Take(parent, {children.data(), children.size()})) << "no hits: nothing to deal";
    EXPECT_EQ(dealt.GetCount(), 0u);
    for (size_t i = 0; i < CDealtHits::kMostHits; ++i)
        children.push_back(CWeaponTaskPool::Make<CApplyDamageTask>(nullptr));
    EXPECT_TRUE(dealt.Take(parent, {children.data(), children.size()}));
    EXPECT_EQ(dealt.GetCount(), CDealtHits::kMostHits);
    children.push_back(CWeaponTaskPool::Make<CApplyDamageTask>(nullptr));
    EXPECT_FALSE(dealt.Take(parent, {children.data(), children.size()})) << "more than it has room for";
    EXPECT_EQ(dealt.GetCount(), 0u);
    children.clear();
    children.push_back(parent.Clone());
    EXPECT_TRUE(dealt.Take(parent, {children.data(), children.size()})) << "a copy of a hit is a hit";
    children.push_back(CWeaponTaskPool::Make<CScriptedTask>(nullptr, 1, nullptr));
    EXPECT_FALSE(dealt.Take(parent, {children.data(), children.size()})) << "a child that is not a hit";
    EXPECT_EQ(dealt.GetCount(), 0u);
}

TEST_F(ApplyDamageTaskTest, HitsDealtOverAListDoWhatDealingEachHitAtEachQuibDoes)
{
    // Alternating cash bases, quibs that pop on the first hit and take the second, an immune one
    // and a missing one.
    struct SQuib
    {
        uint32_t type;
        float health;
        uint32_t immunity;
        uint32_t cashBase;
    };
    const SQuib quibs[] = {{QT_Red, 1.0f, 0, 1}, {QT_Ceramic, 10.0f, 0, 2}, {QT_Black, 1.0f, kExplosive, 1},
                           {QT_Red, 2.0f, 0, 5}, {QT_Red, 1.0f, 0, 5},      {QT_Red, 4.0f, 0, 2},
                           {QT_Red, 3.0f, 0, 1}};
    CTowerStatModifier richer;
    richer.m_Damage = {1.5f, 1.0f};
    richer.m_CashPerPop = {1.7f, 0.3f};
    for (const bool quibByQuib : {true, false})
    {
        SCOPED_TRACE(quibByQuib ? "quib by quib" : "hit by hit");
        CWeaponTaskWorld side;
        CApplyDamageTask parent;
        PrepareParent(parent, side, richer);
        tWeaponTaskList children;
        for (const uint32_t amount : {1u, 2u, 1u})
        {
            CApplyDamageTask hit;
            hit.m_Amount = amount;
            hit.m_DamageType = kExplosive;
            children.push_back(hit.Clone());
        }
        std::vector<CQuib*> oneByOne;
        std::vector<CQuib*> listed;
        for (const SQuib& q : quibs)
        {
            for (std::vector<CQuib*>* list : {&oneByOne, &listed})
            {
                CQuib* quib = side.Quib(q.type, q.health, q.immunity);
                quib->m_CashPerPopBase = q.cashBase;
                list->push_back(quib);
            }
        }
        oneByOne.insert(oneByOne.begin() + 3, nullptr);
        listed.insert(listed.begin() + 3, nullptr);

        CDealtHits single;
        ASSERT_TRUE(single.Take(parent, {children.data(), children.size()}));
        const uint32_t popsBefore = side.tower.m_PopCount;
        DealOneByOne(single, oneByOne, quibByQuib);
        const uint32_t popsOneByOne = side.tower.m_PopCount - popsBefore;

        CDealtHits together;
        ASSERT_TRUE(together.Take(parent, {children.data(), children.size()}));
        if (quibByQuib)
            together.DealAtEach(listed);
        else
            together.DealEachAtAll(listed);
        EXPECT_EQ(side.tower.m_PopCount - popsBefore, 2 * popsOneByOne);
        EXPECT_GT(popsOneByOne, 0u);
        for (size_t q = 0; q < listed.size(); ++q)
        {
            if (listed[q] == nullptr)
                continue;
            EXPECT_EQ(std::bit_cast<uint32_t>(listed[q]->m_Health), std::bit_cast<uint32_t>(oneByOne[q]->m_Health))
                << q;
            EXPECT_EQ(listed[q]->IsPopped(), oneByOne[q]->IsPopped()) << q;
            EXPECT_EQ(std::bit_cast<uint32_t>(listed[q]->m_LastPopReward),
                      std::bit_cast<uint32_t>(oneByOne[q]->m_LastPopReward))
                << q;
            const SQuib& made = quibs[q < 3 ? q : q - 1];
            if (made.immunity == 0)
            {
                EXPECT_LT(listed[q]->m_Health, made.health) << q << ": every quib but the immune one is hit";
            }
        }
    }
}

// The hits dealt over a list go through the quib's own damage rules in place: its immunity, its
// damage multiplier and damage that is not a number.
TEST_F(ApplyDamageTaskTest, HitsDealtOverAListKeepEachQuibsImmunityAndDamageMultiplier)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each row: a quib's health and immunity, its multiplier's factor and addend (none when both
    // are 0), and its health and state after one hit of 2.
    const struct
    {
        const char* name;
        float health;
        uint32_t immunity;
        float multiplier;
        float addend;
        float healthAfter;
        bool popped;
    } cases[] = {
        {"plain", 5.0f, 0, 0.0f, 0.0f, 3.0f, false},
        {"immune", 5.0f, kExplosive, 0.0f, 0.0f, 5.0f, false},
        {"multiplied", 10.0f, 0, 2.0f, 1.0f, 5.0f, false},
        {"multiplied into a pop", 4.0f, 0, 2.0f, 1.0f, -1.0f, true},
        {"multiplied past a number", 5.0f, 0, 1.0f, inf, 5.0f, false},
        {"immune to the multiplied hit", 1.0f, kExplosive, 2.0f, 1.0f, 1.0f, false},
    };
    for (const bool quibByQuib : {true, false})
    {
        SCOPED_TRACE(quibByQuib ? "quib by quib" : "hit by hit");
        CWeaponTaskWorld side;
        CApplyDamageTask parent;
        PrepareParent(parent, side, CTowerStatModifier());
        CApplyDamageTask hit;
        hit.m_Amount = 2;
        hit.m_DamageType = kExplosive;
        tWeaponTaskList children;
        children.push_back(hit.Clone());
        std::vector<CQuib*> listed;
        uint32_t pops = 0;
        for (const auto& c : cases)
        {
            CQuib* quib = side.Quib(QT_Red, c.health, c.immunity);
            if (c.multiplier != 0.0f || c.addend != 0.0f)
                quib->AddStatusEffect(
                    new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 5.0f, 1, c.multiplier, c.addend), false);
            listed.push_back(quib);
            pops += c.popped ? 1u : 0u;
        }
        CDealtHits dealt;
        ASSERT_TRUE(dealt.Take(parent, {children.data(), children.size()}));
        if (quibByQuib)
            dealt.DealAtEach(listed);
        else
            dealt.DealEachAtAll(listed);
        EXPECT_EQ(side.tower.m_PopCount, pops);
        for (size_t i = 0; i < listed.size(); ++i)
        {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(listed[i]->m_Health, cases[i].healthAfter);
            EXPECT_EQ(listed[i]->IsPopped(), cases[i].popped);
            EXPECT_EQ(listed[i]->m_LastDamageTypes, cases[i].healthAfter != cases[i].health ? kExplosive : 0u);
        }
    }
}

// However a list starts (missing quibs first, nothing but them, a quib of no cash base, a reward
// reckoned before the list), the hits dealt over it leave each quib as dealing the hits one by
// one does, and every quib dealt at takes a reward reckoned for its own base.
TEST_F(ApplyDamageTaskTest, HitsDealtOverAListMatchOneByOneWhateverTheListStartsWith)
{
    constexpr uint32_t kMissing = std::numeric_limits<uint32_t>::max();
    constexpr uint32_t kNone = kMissing;
    CTowerStatModifier richer;
    richer.m_Damage = {1.5f, 1.0f};
    richer.m_CashPerPop = {1.7f, 0.3f};
    // Each row: the cash bases of the list's quibs (kMissing for a missing one), the base of a
    // quib dealt at before the list (kNone for none), and how many hits the parent deals.
    const struct
    {
        const char* name;
        std::vector<uint32_t> bases;
        uint32_t before;
        size_t hits;
    } cases[] = {
        {"empty", {}, kNone, 1},
        {"only missing quibs", {kMissing, kMissing}, kNone, 1},
        {"missing quibs first", {kMissing, kMissing, 1, 2, 1, 1}, kNone, 1},
        {"a quib of no cash base first", {0, 0, 1, 0}, kNone, 1},
        {"a missing quib later", {2, kMissing, 2, 1}, kNone, 1},
        {"a reward reckoned before, of the first quib's base", {1, 1, 2}, 1, 1},
        {"a reward reckoned before, of another base", {2, 1, 2}, 1, 1},
        {"a reward reckoned before, then missing quibs", {kMissing, 0, 1}, 0, 1},
        {"two hits, missing quibs first", {kMissing, 1, 2, 2}, kNone, 2},
        {"two hits, a reward reckoned before", {kMissing, 1, 1}, 2, 2},
    };
    for (const bool quibByQuib : {true, false})
    {
        SCOPED_TRACE(quibByQuib ? "quib by quib" : "hit by hit");
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            CWeaponTaskWorld side;
            CApplyDamageTask parent;
            PrepareParent(parent, side, richer);
            tWeaponTaskList children;
            for (size_t i = 0; i < c.hits; ++i)
            {
                CApplyDamageTask hit;
                hit.m_Amount = static_cast<uint32_t>(i + 1);
                hit.m_DamageType = kExplosive;
                children.push_back(hit.Clone());
            }
            std::vector<CQuib*> oneByOne;
            std::vector<CQuib*> listed;
            for (const uint32_t base : c.bases)
            {
                for (std::vector<CQuib*>* list : {&oneByOne, &listed})
                {
                    CQuib* quib = base == kMissing ? nullptr : side.Quib(QT_Red, 2.0f, 0);
                    if (quib != nullptr)
                    {
                        quib->m_CashPerPopBase = base;
                        quib->m_LastPopReward = -1.0f;
                    }
                    list->push_back(quib);
                }
            }
            CDealtHits single;
            CDealtHits together;
            ASSERT_TRUE(single.Take(parent, {children.data(), children.size()}));
            ASSERT_TRUE(together.Take(parent, {children.data(), children.size()}));
            if (c.before != kNone)
            {
                for (CDealtHits* dealt : {&single, &together})
                {
                    CQuib* earlier = side.Quib(QT_Red, 50.0f, 0);
                    earlier->m_CashPerPopBase = c.before;
                    dealt->Deal(0, earlier);
                }
            }

            const uint32_t popsBefore = side.tower.m_PopCount;
            DealOneByOne(single, oneByOne, quibByQuib);
            const uint32_t popsOneByOne = side.tower.m_PopCount - popsBefore;
            if (quibByQuib)
                together.DealAtEach(listed);
            else
                together.DealEachAtAll(listed);
            EXPECT_EQ(side.tower.m_PopCount - popsBefore, 2 * popsOneByOne);

            for (size_t q = 0; q < listed.size(); ++q)
            {
                if (listed[q] == nullptr)
                    continue;
                const float reward = 1.7f * static_cast<float>(c.bases[q]) + 0.3f;
                EXPECT_EQ(std::bit_cast<uint32_t>(listed[q]->m_Health), std::bit_cast<uint32_t>(oneByOne[q]->m_Health))
                    << q;
                EXPECT_LT(listed[q]->m_Health, 2.0f) << q;
                EXPECT_EQ(listed[q]->IsPopped(), oneByOne[q]->IsPopped()) << q;
                EXPECT_EQ(std::bit_cast<uint32_t>(listed[q]->m_LastPopReward),
                          std::bit_cast<uint32_t>(oneByOne[q]->m_LastPopReward))
                    << q;
                EXPECT_FLOAT_EQ(listed[q]->m_LastPopReward, reward) << q;
            }
        }
    }
}

// The walks over a list run in stretches (up to the first reward reckoned, then four quibs at a
// time): lists of every length up to several stretches, with a missing quib at the front, in the
// middle or at the end, reach each quib once for each hit.
TEST_F(ApplyDamageTaskTest, HitsDealtOverListsOfAnyLengthReachEveryQuibOnceForEachHit)
{
    constexpr float kHealth = 100.0f;
    for (const size_t hits : {size_t{1}, size_t{3}})
    {
        for (const bool quibByQuib : {true, false})
        {
            for (size_t length = 0; length <= 24; ++length)
            {
                for (const size_t missingAt : {size_t{0}, length / 2, length - 1, length})
                {
                    SCOPED_TRACE(::testing::Message() << hits << " hits, " << length << " quibs, missing at "
                                                      << missingAt << (quibByQuib ? ", quib by quib" : ", hit by hit"));
                    CWeaponTaskWorld side;
                    CApplyDamageTask parent;
                    PrepareParent(parent, side, CTowerStatModifier());
                    tWeaponTaskList children;
                    for (size_t i = 0; i < hits; ++i)
                    {
                        CApplyDamageTask hit;
                        hit.m_Amount = static_cast<uint32_t>(i + 1);
                        hit.m_DamageType = kPiercing;
                        children.push_back(hit.Clone());
                    }
                    std::vector<CQuib*> listed;
                    for (size_t q = 0; q < length; ++q)
                        listed.push_back(q == missingAt ? nullptr : side.Quib(QT_Red, kHealth, 0));
                    CDealtHits dealt;
                    ASSERT_TRUE(dealt.Take(parent, {children.data(), children.size()}));
                    const uint32_t popsBefore = side.tower.m_PopCount;
                    if (quibByQuib)
                        dealt.DealAtEach(listed);
                    else
                        dealt.DealEachAtAll(listed);
                    // Each hit takes its own amount: 1, or 1 + 2 + 3.
                    const float taken = hits == 1 ? 1.0f : 6.0f;
                    for (size_t q = 0; q < listed.size(); ++q)
                    {
                        if (listed[q] != nullptr)
                        {
                            EXPECT_EQ(listed[q]->m_Health, kHealth - taken) << q;
                        }
                    }
                    EXPECT_EQ(side.tower.m_PopCount, popsBefore) << "no quib pops";
                }
            }
        }
    }
}
