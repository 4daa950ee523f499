#include "Game/Objects/Quibs/Quib.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Quibs/QuibNumbers.h"
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

namespace
{
// An effect that records what its quib does with it.
struct SProbeLog
{
    int applied = 0;
    int removed = 0;
    int deleted = 0;
    std::vector<uint64_t> processed;
};

class CProbeEffect : public CStatusEffect
{
public:
    CProbeEffect(uint64_t type, int depth, SProbeLog& log)
        : CStatusEffect(depth, CQuibTargetingFilter()), m_Type(type), m_Log(log)
    {
    }
    ~CProbeEffect() override { ++m_Log.deleted; }
    CStatusEffect* GetCopy() override { return new CProbeEffect(m_Type, m_Depth, m_Log); }
    uint64_t GetType() override { return m_Type; }
    void Apply() override { ++m_Log.applied; }
    void Remove() override { ++m_Log.removed; }
    void Process(const SGameTime& /*time*/) override { m_Log.processed.push_back(m_Type); }
    void Draw() override {}

private:
    uint64_t m_Type;
    SProbeLog& m_Log;
};

class QuibTest : public ::testing::Test
{
protected:
    QuibTest()
    {
        info.type = QT_Red;
        info.RBE = 1;
        info.initialHealth = 1.0f;
        info.baseSpeed = 10.0f;
        info.speedMultiplier = 1.0f;
        quib.m_pInfo = &info;
    }

    SQuibInfo info;
    // What probe effects report; kept beyond the quib, which deletes its effects last.
    SProbeLog log;
    SProbeLog first;
    SProbeLog second;
    CQuib quib;
};
} // namespace

TEST_F(QuibTest, DamageThatLeavesExactlyZeroHealthPops)
{
    quib.m_Health = 3.0f;
    quib.ApplyDamage(2.0f, 1, false);
    EXPECT_FALSE(quib.IsPopped());
    quib.ApplyDamage(1.0f, 1, false);
    EXPECT_FLOAT_EQ(quib.m_Health, 0.0f);
    EXPECT_TRUE(quib.IsPopped());
    EXPECT_EQ(quib.m_LastDamageTypes, 1u);
}

TEST_F(QuibTest, ImmunityBlocksDamageUnlessForced)
{
    quib.m_Health = 5.0f;
    quib.m_DamageImmunity = 4;
    quib.ApplyDamage(2.0f, 4 | 1, false);
    EXPECT_FLOAT_EQ(quib.m_Health, 5.0f);
    EXPECT_EQ(quib.m_LastDamageTypes, 0u) << "blocked damage leaves the last damage types alone";
    quib.ApplyDamage(2.0f, 4, true);
    EXPECT_FLOAT_EQ(quib.m_Health, 3.0f);
    EXPECT_EQ(quib.m_LastDamageTypes, 4u);
}

TEST_F(QuibTest, DamageMultiplierScalesAndAddsToTheAmount)
{
    quib.m_Health = 10.0f;
    quib.AddStatusEffect(new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 5.0f, 1, 2.0f, 1.0f), false);
    quib.ApplyDamage(3.0f, 1, false);
    EXPECT_FLOAT_EQ(quib.m_Health, 3.0f);
}

TEST_F(QuibTest, DamageThatIsNotAFiniteNumberChangesNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    // Each row: the damage, and the multiplier effect's factor and addend (no effect when both 0).
    const struct
    {
        const char* name;
        float amount;
        float multiplier;
        float addend;
    } cases[] = {
        {"not a number", nan, 0.0f, 0.0f},
        {"plus infinity", inf, 0.0f, 0.0f},
        {"minus infinity", -inf, 0.0f, 0.0f},
        {"finite, made infinite by the multiplier", big, 4.0f, 0.0f},
        {"finite, made infinite by the addend", 1.0f, 1.0f, inf},
        {"finite, made not a number by the multiplier", 1.0f, nan, 0.0f},
    };
    for (const auto& test : cases)
    {
        CQuib target;
        target.m_pInfo = &info;
        target.m_Health = 4.0f;
        if (test.multiplier != 0.0f || test.addend != 0.0f)
            target.AddStatusEffect(
                new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 5.0f, 1, test.multiplier, test.addend), false);
        target.ApplyDamage(test.amount, 1, false);
        EXPECT_FLOAT_EQ(target.m_Health, 4.0f) << test.name;
        EXPECT_FALSE(target.IsPopped()) << test.name;
        EXPECT_EQ(target.m_LastDamageTypes, 0u) << test.name;

        // A finite hit afterwards still lands.
        target.ApplyDamage(1.0f, 1, true);
        EXPECT_TRUE(std::isfinite(target.m_Health)) << test.name;
    }
}

TEST_F(QuibTest, DamageLevelsPickTheGreatestKeyNotAboveTheHealth)
{
    SCompoundSprite* a = reinterpret_cast<SCompoundSprite*>(0x10);
    SCompoundSprite* b = reinterpret_cast<SCompoundSprite*>(0x20);
    SCompoundSprite* c = reinterpret_cast<SCompoundSprite*>(0x30);
    const CQuib::tSpriteMap levels{{0, a}, {100, b}, {200, c}};
    struct
    {
        int health;
        SCompoundSprite* expected;
    } const cases[] = {{150, b}, {200, c}, {-5, a}, {0, a}, {99, a}, {5000, c}};
    for (const auto& c2 : cases)
        EXPECT_EQ(CQuib::FindDamageLevel(levels, c2.health), c2.expected) << "health " << c2.health;
    EXPECT_EQ(CQuib::FindDamageLevel({}, 5), nullptr);
}

TEST_F(QuibTest, TrueRBECountsTheOuterLayerAtItsMaximumHealth)
{
    info.RBE = 104;
    info.initialHealth = 10.0f;
    quib.m_MaxHealth = 20.0f;
    EXPECT_EQ(quib.GetTrueRBE(), 114u);
    quib.m_MaxHealth = 5.5f;
    EXPECT_EQ(quib.GetTrueRBE(), 99u);
}

TEST_F(QuibTest, TrueRBEIsClampedWhenHealthIsBrokenOrOutOfRange)
{
    info.RBE = 1;
    info.initialHealth = 10.0f;
    quib.m_MaxHealth = 0.0f;
    EXPECT_EQ(quib.GetTrueRBE(), 0u) << "a negative result is not wrapped";
    quib.m_MaxHealth = std::numeric_limits<float>::infinity();
    EXPECT_EQ(quib.GetTrueRBE(), static_cast<uint32_t>(std::numeric_limits<int>::max()) - 9u)
        << "an infinite health counts as the largest int";
    quib.m_MaxHealth = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(quib.GetTrueRBE(), 0u);
}

TEST(QuibNumbersTest, ConversionsClampInsteadOfOverflowing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(QuibNumbers::TruncateToInt(-2.7f), -2);
    EXPECT_EQ(QuibNumbers::TruncateToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(QuibNumbers::TruncateToInt(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(QuibNumbers::TruncateToInt(nan), 0);
    EXPECT_EQ(QuibNumbers::TruncateToUnsigned(-1.0f), 0u);
    EXPECT_EQ(QuibNumbers::TruncateToUnsigned(9.9f), 9u);
    EXPECT_EQ(QuibNumbers::TruncateToUnsigned(inf), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(QuibNumbers::TruncateToUnsigned(nan), 0u);
    EXPECT_EQ(QuibNumbers::ClampToUnsigned(-5), 0u);
    EXPECT_EQ(QuibNumbers::ClampToUnsigned(int64_t{1} << 40), std::numeric_limits<uint32_t>::max());
}

TEST(QuibRampTest, LateRoundRampStartsAfterRound102)
{
    EXPECT_FLOAT_EQ(CQuib::GetLateRoundSpeedRamp(1), 1.0f);
    EXPECT_FLOAT_EQ(CQuib::GetLateRoundSpeedRamp(102), 1.0f);
    EXPECT_NEAR(CQuib::GetLateRoundSpeedRamp(103), 1.033f, 0.001f);
    EXPECT_FLOAT_EQ(CQuib::GetLateRoundSpeedRamp(200), 6.6f);
}

TEST_F(QuibTest, SecondEffectOfATypeIsDeletedAndTheFirstStays)
{
    quib.AddStatusEffect(new CProbeEffect(QSE_Slow, 1, first), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Slow, 1, second), false);
    EXPECT_EQ(first.applied, 1);
    EXPECT_EQ(first.deleted, 0);
    EXPECT_EQ(second.applied, 0);
    EXPECT_EQ(second.deleted, 1);
    EXPECT_EQ(quib.m_StatusEffects, QSE_Slow);
}

TEST_F(QuibTest, ImmuneQuibRefusesAnEffectUnlessForced)
{
    quib.m_StatusImmunity = QSE_Glue;
    quib.AddStatusEffect(new CProbeEffect(QSE_Glue, 1, log), false);
    EXPECT_EQ(log.deleted, 1);
    EXPECT_FALSE(quib.IsStatusEffectPresent(QSE_Glue));
    quib.AddStatusEffect(new CProbeEffect(QSE_Glue, 1, log), true);
    EXPECT_TRUE(quib.IsStatusEffectPresent(QSE_Glue));
    EXPECT_EQ(log.applied, 1);
    quib.AddStatusEffect(nullptr, true);
}

TEST_F(QuibTest, ClearingForAPopKeepsLastingEffectsAndCountsLayers)
{
    quib.AddStatusEffect(new CProbeEffect(QSE_Camo, -1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Slow, 1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Glue, 2, log), false);
    quib.ClearStatusEffects(true);
    EXPECT_TRUE(quib.IsStatusEffectPresent(QSE_Camo));
    EXPECT_FALSE(quib.IsStatusEffectPresent(QSE_Slow));
    ASSERT_TRUE(quib.IsStatusEffectPresent(QSE_Glue));
    EXPECT_EQ(quib.GetStatusEffect(QSE_Glue)->m_RemainingDepth, 1);
    EXPECT_EQ(quib.m_StatusEffects, QSE_Camo | QSE_Glue);
    EXPECT_EQ(log.removed, 1);

    quib.ClearStatusEffects(false);
    EXPECT_EQ(quib.m_StatusEffects, 0u);
    EXPECT_EQ(log.removed, 3);
    EXPECT_EQ(log.deleted, 3);
}

TEST_F(QuibTest, RemoveAndMarkActOnEveryTypeSharingABit)
{
    quib.AddStatusEffect(new CProbeEffect(QSE_Ice, 1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Glue, 1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Stun, 1, log), false);
    quib.RemoveStatusEffect(QSE_Ice | QSE_Stun);
    EXPECT_EQ(quib.m_StatusEffects, QSE_Glue);
    EXPECT_EQ(log.removed, 2);

    quib.MarkStatusEffectsForRemoval(QSE_Glue);
    EXPECT_TRUE(quib.IsStatusEffectPresent(QSE_Glue)) << "marked effects leave in the next step";
    SGameTime time;
    time.fDeltaTime = 1.0f / 60.0f;
    quib.Process(time);
    EXPECT_FALSE(quib.IsStatusEffectPresent(QSE_Glue));
    EXPECT_EQ(quib.m_StatusEffects, 0u);
}

TEST_F(QuibTest, StepProcessesEffectsInAscendingTypeAndSkipsThemWhenCaptured)
{
    quib.AddStatusEffect(new CProbeEffect(QSE_DamageMultiplier, 1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Ice, 1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Camo, 1, log), false);
    SGameTime time;
    quib.Process(time);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Ice, QSE_Camo, QSE_DamageMultiplier}));
    quib.SetCaptured(true);
    quib.Process(time);
    EXPECT_EQ(log.processed.size(), 3u);
}

namespace
{
// Notes each of its steps; in its first drops the types given from its quib and adds a probe of
// another (none for 0), reading nothing of itself after the drop, which may delete it.
class CRearrangingEffect : public CStatusEffect
{
public:
    CRearrangingEffect(uint64_t type, uint64_t drop, uint64_t add, SProbeLog& log)
        : CStatusEffect(1, CQuibTargetingFilter()), m_Type(type), m_Drop(drop), m_Add(add), m_Log(log)
    {
    }
    CStatusEffect* GetCopy() override { return nullptr; }
    uint64_t GetType() override { return m_Type; }
    void Process(const SGameTime& /*time*/) override
    {
        m_Log.processed.push_back(m_Type);
        if (m_bDone)
            return;
        m_bDone = true;
        CQuib* quib = m_pQuib;
        const uint64_t add = m_Add;
        SProbeLog& log = m_Log;
        quib->RemoveStatusEffect(m_Drop);
        if (add != 0)
            quib->AddStatusEffect(new CProbeEffect(add, 1, log), false);
    }
    void Apply() override {}
    void Remove() override {}
    void Draw() override {}

private:
    uint64_t m_Type;
    uint64_t m_Drop;
    uint64_t m_Add;
    SProbeLog& m_Log;
    bool m_bDone = false;
};

// Notes, when deleted, whether its type was still listed in the store it belonged to.
class CListedAtDeletionEffect : public CStatusEffect
{
public:
    CListedAtDeletionEffect(uint64_t type, const CQuibStatusEffects& store, std::vector<size_t>& listed)
        : CStatusEffect(1, CQuibTargetingFilter()), m_Type(type), m_Store(store), m_Listed(listed)
    {
    }
    ~CListedAtDeletionEffect() override { m_Listed.push_back(m_Store.count(m_Type)); }
    CStatusEffect* GetCopy() override { return nullptr; }
    uint64_t GetType() override { return m_Type; }
    void Process(const SGameTime& /*time*/) override {}
    void Apply() override {}
    void Remove() override {}
    void Draw() override {}

private:
    uint64_t m_Type;
    const CQuibStatusEffects& m_Store;
    std::vector<size_t>& m_Listed;
};
} // namespace

TEST_F(QuibTest, EffectsMovedByAnEffectsStepAreSkippedOrWaitForTheNextStep)
{
    // Slow, in the middle, drops Foam (above it) and adds Stun (between Ice and Slow) as it steps.
    quib.AddStatusEffect(new CProbeEffect(QSE_Ice, 1, log), false);
    quib.AddStatusEffect(new CRearrangingEffect(QSE_Slow, QSE_Foam | QSE_Ice, QSE_Stun, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_Foam, 1, log), false);
    quib.AddStatusEffect(new CProbeEffect(QSE_DamageMultiplier, 1, log), false);
    SGameTime time;
    quib.Process(time);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Ice, QSE_Slow, QSE_DamageMultiplier}))
        << "Foam left before its turn; Stun joined during the walk";
    EXPECT_EQ(quib.m_StatusEffects, QSE_Stun | QSE_Slow | QSE_DamageMultiplier);
    log.processed.clear();
    quib.Process(time);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Stun, QSE_Slow, QSE_DamageMultiplier}));
}

TEST_F(QuibTest, ALoneEffectThatAddsAnotherInItsStepIsTheStepsOnlyVisit)
{
    // Slow, alone, adds Stun (below it) as it steps, and drops Ice, which it does not hold.
    quib.AddStatusEffect(new CRearrangingEffect(QSE_Slow, QSE_Ice, QSE_Stun, log), false);
    SGameTime time;
    quib.Process(time);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Slow})) << "Stun joined during the walk";
    EXPECT_EQ(quib.m_StatusEffects, QSE_Stun | QSE_Slow);
    log.processed.clear();
    quib.Process(time);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Stun, QSE_Slow}));
}

namespace
{
// Halves its quib's speed, and rearranges its quib's effects as a rearranging effect does.
class CSlowingRearranger : public CRearrangingEffect
{
public:
    using CRearrangingEffect::CRearrangingEffect;
    float CalculateQuibSpeed(float speed) override { return speed * 0.5f; }
};
} // namespace

TEST_F(QuibTest, AnEffectSlowsTheStepItTookExactlyWhenItIsStillHeldAfterItsOwnStep)
{
    // Slow halves the speed of 10 a second: its entry stays, moves up past an effect it adds
    // below it, moves down as it drops the one below it, or goes with a drop of its own type,
    // replaced or not by a new effect of that type, which waits for the next step.
    struct SCase
    {
        const char* what;
        uint64_t heldBelow; // held before Slow, 0 for none
        uint64_t drop;
        uint64_t add;
        float distance; // after a step of a second
    };
    const SCase cases[] = {{"stays", 0, QSE_Ice, 0, 5.0f},
                           {"moves up", 0, 0, QSE_Stun, 5.0f},
                           {"moves down", QSE_Ice, QSE_Ice, 0, 5.0f},
                           {"dropped", 0, QSE_Slow, 0, 10.0f},
                           {"replaced", 0, QSE_Slow, QSE_Slow, 10.0f},
                           {"replaced below another", QSE_Ice, QSE_Slow, QSE_Slow, 10.0f}};
    CSparseGraph graph;
    graph.AddNode(
        []
        {
            SGraphNode node;
            node.Points = {{0, 0}, {100, 0}};
            return node;
        }());
    CPath path(graph);
    path.Setup({0});
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CQuib mover;
        mover.m_pInfo = &info;
        mover.PlaceAtPathStart(&path);
        if (row.heldBelow != 0)
            mover.AddStatusEffect(new CProbeEffect(row.heldBelow, 1, log), false);
        mover.AddStatusEffect(new CSlowingRearranger(QSE_Slow, row.drop, row.add, log), false);
        SGameTime time;
        time.fDeltaTime = 1.0f;
        mover.Process(time);
        EXPECT_EQ(mover.m_Distance, row.distance);
    }
}

TEST(QuibStatusEffectsTest, AnErasedEffectIsDeletedOnceItsEntryIsGone)
{
    std::vector<size_t> listed;
    CQuibStatusEffects store;
    for (uint64_t type : {QSE_Ice, QSE_Glue, QSE_Camo})
        store.emplace(type, std::make_unique<CListedAtDeletionEffect>(type, store, listed));
    store.erase(store.find(QSE_Glue));
    store.erase(store.begin());
    EXPECT_EQ(listed, (std::vector<size_t>{0, 0}));
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store.begin()->first, QSE_Camo);
    store.erase(store.begin());
    EXPECT_TRUE(store.empty());
}

// The store against a map through long runs of adds, duplicates, erasures and lookups.
TEST(QuibStatusEffectsTest, FindsIteratesAndBoundsAsAMapOfTheSameEffects)
{
    struct SCase
    {
        uint32_t seed;
        uint32_t typeBits; // types drawn from the lowest bits of the 64
        int steps;
    };
    const SCase cases[] = {{1, 2, 200}, {7, 5, 400}, {42, 12, 800}, {99, 64, 800}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        SProbeLog log;
        std::map<uint64_t, CStatusEffect*> expected;
        CQuibStatusEffects store;
        int expectedDeleted = 0;
        for (int step = 0; step < c.steps; ++step)
        {
            const uint64_t type = uint64_t{1} << (random() % c.typeBits);
            if (random() % 3 != 0)
            {
                auto* effect = new CProbeEffect(type, 1, log);
                const auto [it, added] = store.emplace(type, std::unique_ptr<CStatusEffect>(effect));
                const bool expectedAdded = expected.emplace(type, effect).second;
                ASSERT_EQ(added, expectedAdded);
                EXPECT_EQ(it->first, type);
                EXPECT_EQ(it->second.get(), expected[type]);
                expectedDeleted += added ? 0 : 1;
            }
            else if (auto it = store.find(type); it != store.end())
            {
                const auto next = store.erase(it);
                const auto expectedNext = expected.erase(expected.find(type));
                ++expectedDeleted;
                ASSERT_EQ(next == store.end(), expectedNext == expected.end());
                if (next != store.end())
                {
                    EXPECT_EQ(next->first, expectedNext->first);
                }
            }
            else
            {
                EXPECT_EQ(expected.count(type), 0u);
            }
            ASSERT_EQ(log.deleted, expectedDeleted);

            // The whole order, then the lookups of a type that may or may not be held.
            ASSERT_EQ(store.size(), expected.size());
            auto held = store.begin();
            for (const auto& [key, effect] : expected)
            {
                EXPECT_EQ(held->first, key);
                EXPECT_EQ(held->second.get(), effect);
                ++held;
            }
            const uint64_t probe = uint64_t{1} << (random() % c.typeBits);
            EXPECT_EQ(store.count(probe), expected.count(probe));
            const auto found = store.find(probe);
            if (expected.count(probe) != 0)
            {
                EXPECT_EQ(found->second.get(), expected[probe]);
            }
            else
            {
                EXPECT_TRUE(found == store.end());
            }
            const auto above = store.upper_bound(probe);
            const auto expectedAbove = expected.upper_bound(probe);
            ASSERT_EQ(above == store.end(), expectedAbove == expected.end());
            if (above != store.end())
            {
                EXPECT_EQ(above->first, expectedAbove->first);
            }
        }
    }
}

// A configured multiplier may hold a type of several bits, or none: such a type must never make a
// lone bit of it look held, and its own lookups must still find it.
TEST(QuibStatusEffectsTest, TypesOfSeveralBitsOrNoneDoNotAnswerForTheirSingleBits)
{
    const uint64_t pair = QSE_Ice | QSE_Glue;
    CQuibStatusEffects store;
    SProbeLog log;
    store.emplace(pair, std::make_unique<CProbeEffect>(pair, 1, log));
    store.emplace(0, std::make_unique<CProbeEffect>(0, 1, log));
    EXPECT_EQ(store.count(QSE_Ice), 0u);
    EXPECT_EQ(store.count(QSE_Glue), 0u);
    EXPECT_TRUE(store.find(QSE_Ice) == store.end());
    EXPECT_EQ(store.count(pair), 1u);
    EXPECT_EQ(store.count(0), 1u);

    // A single bit held beside its pair, then dropped: the pair stays and the bit goes.
    store.emplace(QSE_Ice, std::make_unique<CProbeEffect>(QSE_Ice, 1, log));
    EXPECT_EQ(store.count(QSE_Ice), 1u);
    EXPECT_EQ(store.find(QSE_Ice)->first, QSE_Ice);
    store.erase(store.find(QSE_Ice));
    EXPECT_EQ(store.count(QSE_Ice), 0u);
    EXPECT_EQ(store.count(pair), 1u);

    // A duplicate add of a bit leaves it held; dropping the pair leaves the bit's lookups alone.
    store.emplace(QSE_Glue, std::make_unique<CProbeEffect>(QSE_Glue, 1, log));
    store.emplace(QSE_Glue, std::make_unique<CProbeEffect>(QSE_Glue, 1, log));
    store.erase(store.find(pair));
    EXPECT_EQ(store.count(QSE_Glue), 1u);
    EXPECT_EQ(store.count(pair), 0u);
    store.erase(store.find(QSE_Glue));
    EXPECT_EQ(store.count(QSE_Glue), 0u);
    EXPECT_EQ(store.size(), 1u);
}

// The store against a map through long runs over types of one bit, several bits and none.
TEST(QuibStatusEffectsTest, LooksUpMixedTypesAsAMapOfTheSameEffects)
{
    for (uint32_t seed : {3u, 11u, 58u})
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        SProbeLog log;
        std::map<uint64_t, CStatusEffect*> expected;
        CQuibStatusEffects store;
        // Up to three of the lowest five bits: singles, pairs, triples and the empty type.
        auto drawType = [&]
        {
            uint64_t type = 0;
            for (uint32_t n = random() % 4; n > 0; --n)
                type |= uint64_t{1} << (random() % 5);
            return type;
        };
        for (int step = 0; step < 600; ++step)
        {
            const uint64_t type = drawType();
            if (random() % 3 != 0)
            {
                auto* effect = new CProbeEffect(type, 1, log);
                const bool added = store.emplace(type, std::unique_ptr<CStatusEffect>(effect)).second;
                ASSERT_EQ(added, expected.emplace(type, effect).second);
            }
            else if (auto it = store.find(type); it != store.end())
            {
                store.erase(it);
                expected.erase(type);
            }
            for (uint64_t probe = 0; probe < 32; ++probe)
            {
                ASSERT_EQ(store.count(probe), expected.count(probe)) << probe;
                const auto found = store.find(probe);
                if (expected.count(probe) != 0)
                {
                    ASSERT_TRUE(found != store.end()) << probe;
                    EXPECT_EQ(found->second.get(), expected[probe]);
                }
                else
                {
                    EXPECT_TRUE(found == store.end()) << probe;
                }
            }
        }
    }
}

TEST_F(QuibTest, SpeedEffectRunsOutAfterItsDuration)
{
    quib.AddStatusEffect(new CModifySpeedStatusEffect(QSE_Slow, 0.5f, 0.05f, 1, CQuibTargetingFilter(), false), false);
    SGameTime time;
    time.fDeltaTime = 0.02f;
    quib.Process(time);
    quib.Process(time);
    EXPECT_TRUE(quib.IsStatusEffectPresent(QSE_Slow));
    quib.Process(time);
    EXPECT_FALSE(quib.IsStatusEffectPresent(QSE_Slow));
}

TEST_F(QuibTest, AQuibThatTurnsWithThePathFacesEachStretchItWalksWhateverTurnedItBetween)
{
    // East, then north (up the screen), then west, at 10 a second, drawn between steps. Each
    // step's place and heading are the ones the step's move gives, bit for bit, also after
    // something else turned the quib within a stretch or it came back to a direction it had
    // before; a quib that does not turn keeps its angle.
    CSparseGraph graph;
    graph.AddNode(
        []
        {
            SGraphNode node;
            node.Points = {{0, 0}, {10, 0}, {10, -10}, {0, -10}, {0, -20}, {10, -20}};
            return node;
        }());
    CPath path(graph);
    path.Setup({0});
    info.rotateToPathDirection = true;
    quib.PlaceAtPathStart(&path);
    struct SCase
    {
        float seconds;
        float turnedTo; // set before the step unless not a number
        float heading;
    };
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    const SCase cases[] = {{0.2f, kNone, 90.0f},  {0.3f, kNone, 90.0f},   {0.7f, kNone, 360.0f}, {0.1f, 33.0f, 360.0f},
                           {1.0f, kNone, 270.0f}, {1.0f, 270.0f, 360.0f}, {1.0f, kNone, 90.0f}};
    for (const SCase& step : cases)
    {
        if (!std::isnan(step.turnedTo))
            quib.SetAngle(step.turnedTo);
        // Drawn between steps: the step marks the quib for the next drawing again.
        quib.UpdateTransform(false);
        ASSERT_FALSE(quib.IsDirty());
        SGameTime time;
        time.fDeltaTime = step.seconds;
        quib.Process(time);
        EXPECT_TRUE(quib.IsDirty());
        SCOPED_TRACE(testing::Message() << "at " << quib.m_Distance);
        const CVec2 direction = quib.m_MoveState.direction;
        float degrees = std::atan2(direction.y, direction.x) * 180.0f / std::numbers::pi_v<float>;
        if (degrees < 0.0f)
            degrees += 360.0f;
        EXPECT_EQ(quib.GetAngle(), degrees + 90.0f);
        EXPECT_FLOAT_EQ(quib.GetAngle(), step.heading);
        EXPECT_EQ(quib.GetXY(), quib.m_MoveState.position);
    }

    info.rotateToPathDirection = false;
    quib.SetAngle(5.0f);
    SGameTime time;
    time.fDeltaTime = 0.5f;
    quib.Process(time);
    EXPECT_EQ(quib.GetAngle(), 5.0f);
}

TEST_F(QuibTest, CheckHitFindsProjectileIdsInItsRing)
{
    CProjectile projectile;
    projectile.m_ProjectileId = 77;
    EXPECT_FALSE(quib.CheckHit(&projectile));
    quib.RecordProjectileHit(77);
    EXPECT_TRUE(quib.CheckHit(&projectile));
    EXPECT_TRUE(quib.CheckHit(77u));
    EXPECT_FALSE(quib.CheckHit(nullptr));
}

TEST(QuibIdRingTest, FullRingOverwritesItsOldestEntry)
{
    SQuibIdRing<3> ring;
    for (uint32_t id = 1; id <= 4; ++id)
        ring.Push(id);
    EXPECT_EQ(ring.count, 3u);
    EXPECT_FALSE(ring.Contains(1));
    EXPECT_TRUE(ring.Contains(2));
    EXPECT_TRUE(ring.Contains(4));

    SQuibIdRing<5> other;
    other.PushAll(ring);
    EXPECT_EQ(other.count, 3u);
    EXPECT_EQ(other.ids[0], 4u) << "copied in array order";
}

TEST(QuibIdTest, EveryQuibTakesTheNextId)
{
    CQuib first;
    CQuib second;
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
}

TEST(QuibMemoryTest, QuibsFromTheHeapStartTheirSteppedDataOnACacheLine)
{
    // Made, dropped and made again, so that recycled blocks are handed out too; the last few stay
    // alive together, side by side in one chunk.
    std::vector<std::unique_ptr<CQuib>> quibs;
    for (int i = 0; i < 12; ++i)
    {
        quibs.push_back(std::make_unique<CQuib>());
        if (i % 3 == 0)
            quibs.erase(quibs.begin());
    }
    for (const std::unique_ptr<CQuib>& quib : quibs)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(quib.get()) % alignof(CQuib), 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&quib->m_pInfo) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&quib->m_pPath) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&quib->GetStatusEffects()) % 64, 0u);
    }
}

TEST(QuibMemoryTest, AHitReadsAndWritesOneLineOfTheQuib)
{
    auto quib = std::make_unique<CQuib>();
    const auto line = [&](const void* field)
    { return (reinterpret_cast<std::uintptr_t>(field) - reinterpret_cast<std::uintptr_t>(&quib->m_pInfo)) / 64; };
    // What a hit reads and writes, and what the searches and the targets' checks read beside it.
    for (const void* field :
         {static_cast<const void*>(&quib->m_StatusEffects), static_cast<const void*>(&quib->m_pGridSlot),
          static_cast<const void*>(&quib->m_DamageImmunity), static_cast<const void*>(&quib->m_Health),
          static_cast<const void*>(&quib->m_LastDamageTypes), static_cast<const void*>(&quib->m_CashPerPopBase),
          static_cast<const void*>(&quib->m_LastPopReward), static_cast<const void*>(&quib->m_Distance),
          static_cast<const void*>(&quib->m_LastMoveFlags), static_cast<const void*>(&quib->m_bDeleted)})
    {
        EXPECT_GE(reinterpret_cast<std::uintptr_t>(field), reinterpret_cast<std::uintptr_t>(&quib->m_pInfo));
        EXPECT_EQ(line(field), 0u);
    }
    // The status effects fill one line of their own, which an area's burn asks of a burning quib.
    EXPECT_LE(sizeof(CQuib::tStatusEffectMap), 64u);
}

TEST(QuibGridReachTest, QuibsWidenTheHitBoxByTheirAddonsAndTheBodyBoxByTheirRadii)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct SPlace
    {
        CVec2 position;
        float addon;
        float radius;
    };
    struct SCase
    {
        const char* name;
        std::vector<SPlace> quibs;
        SQuibGridReach::SBox hit;
        SQuibGridReach::SBox body;
        float leastHitAddon;
        bool numbers;
    };
    const SCase cases[] = {
        {"one quib",
         {{{10.0f, 20.0f}, 3.0f, 1.0f}},
         {7.0f, 17.0f, 13.0f, 23.0f},
         {9.0f, 19.0f, 11.0f, 21.0f},
         3.0f,
         true},
        {"two quibs, each bound from either",
         {{{10.0f, 20.0f}, 3.0f, 1.0f}, {{30.0f, 5.0f}, 2.0f, 4.0f}},
         {7.0f, 3.0f, 32.0f, 23.0f},
         {9.0f, 1.0f, 34.0f, 21.0f},
         2.0f,
         true},
        {"negative sizes widen by their own",
         {{{0.0f, 0.0f}, -2.0f, -1.0f}},
         {-2.0f, -2.0f, 2.0f, 2.0f},
         {-1.0f, -1.0f, 1.0f, 1.0f},
         -2.0f,
         true},
        {"a place that is not a number makes the hit box hold everywhere",
         {{{1.0f, 1.0f}, 1.0f, 1.0f}, {{kNaN, 1.0f}, 1.0f, 1.0f}, {{5.0f, 5.0f}, 1.0f, 1.0f}},
         {-kInfinity, -kInfinity, kInfinity, kInfinity},
         {0.0f, 0.0f, 6.0f, 6.0f},
         1.0f,
         false},
        {"an infinite addon on an infinite place",
         {{{kInfinity, 0.0f}, kInfinity, 0.0f}},
         {-kInfinity, -kInfinity, kInfinity, kInfinity},
         {kInfinity, 0.0f, kInfinity, 0.0f},
         kInfinity,
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SQuibGridReach reach;
        for (const SPlace& place : c.quibs)
            reach.Include(place.position, place.addon, place.radius);
        auto bounds = [](const SQuibGridReach::SBox& box) {
            return std::array<float, 4>{box.minX, box.minY, box.maxX, box.maxY};
        };
        EXPECT_EQ(bounds(reach.hit), bounds(c.hit));
        EXPECT_EQ(bounds(reach.body), bounds(c.body));
        EXPECT_EQ(reach.leastHitAddon, c.leastHitAddon);
        EXPECT_EQ(reach.numbers, c.numbers);
        EXPECT_TRUE(reach.moved);
    }
}

TEST_F(QuibTest, DeletedQuibIsPoppedAndNotTargetable)
{
    EXPECT_TRUE(quib.IsTargetable());
    quib.SetToBeDeleted();
    EXPECT_TRUE(quib.IsPopped());
    EXPECT_TRUE(quib.m_bDeleted);
    EXPECT_FALSE(quib.IsTargetable());
}

TEST_F(QuibTest, DecalSitsOnTheQuibAndContrastsWithItUnlessColoured)
{
    const struct
    {
        uint32_t type;
        const char* sprite;
        CVec2 position;
        unsigned char shade;
    } cases[] = {{QT_Red, "skull_small", {0.0f, -3.0f}, 0},
                 {QT_Black, "skull_small", {0.0f, -3.0f}, 255},
                 {QT_Red, "skull_small_colour", {0.0f, -3.0f}, 255},
                 {QT_DIVU, "skull_divu", {7.0f, 7.0f}, 0}};
    for (const auto& c : cases)
    {
        info.type = c.type;
        SSpriteInfo frame;
        frame.name = c.sprite;
        frame.vertices = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
        frame.vertexUVs = frame.vertices;
        auto* decal = new CSprite(CVec2(7.0f, 7.0f), &frame, false);
        quib.AddDecal(decal);
        EXPECT_EQ(quib.GetDecal(), decal);
        EXPECT_EQ(decal->GetParent(), &quib);
        EXPECT_EQ(decal->GetXY(), c.position) << c.sprite << " on type " << c.type;
        EXPECT_EQ(decal->GetCornerColour(SPRITE_CORNER_TOP_LEFT).R(), c.shade) << c.sprite << " on type " << c.type;
        quib.AddDecal(nullptr);
        EXPECT_EQ(quib.GetDecal(), nullptr);
    }
}

// The animation is only seen: the steps of a catch-up owe it their time, and it plays that time
// when the quib is next drawn, once.
TEST(QuibAnimationTest, StepsOweTheirTimeToTheAnimationWhichPlaysItOnceWhenTheQuibIsShown)
{
    auto layout = std::make_unique<SCompoundSprite>();
    layout->pAnimation = new CAnimationSystem(nullptr);
    layout->pAnimation->SetLength(10.0f);
    CQuib quib;
    quib.LoadSprite(layout.get(), nullptr);
    CAnimationSystem* animation = quib.GetAnimationSystem();
    ASSERT_NE(animation, nullptr);
    animation->PlayLooping(false);
    const float start = animation->GetTime();

    SGameTime step;
    step.fDeltaTime = 0.25f;
    for (int i = 0; i < 3; ++i)
        quib.Process(step);
    EXPECT_FLOAT_EQ(animation->GetTime(), start) << "the steps leave the animation alone";

    quib.PlayAnimation();
    EXPECT_NEAR(animation->GetTime(), start + 0.75f, 1e-4f);
    quib.PlayAnimation();
    EXPECT_NEAR(animation->GetTime(), start + 0.75f, 1e-4f) << "owed time is played once";
}

// A hit moves the look to the damage level of the health it leaves, whether or not the quib
// settled its look, and however the look came before the last settling.
TEST(QuibDamageLookTest, AHitFollowsTheDamageLevelsWhateverTheQuibSettled)
{
    // Each row: whether the definition has levels when the quib settles first, whether it has
    // them at the hit (given after the first settling), whether the quib settles again before
    // the hit, and the animation's time after a hit that leaves 3 health.
    const struct
    {
        const char* name;
        bool levelsAtFirstSettle;
        bool levelsAtHit;
        bool settleFirst;
        bool settleAgain;
        float expected;
    } cases[] = {
        {"levels, never settled", true, true, false, false, 0.5f},
        {"levels, settled", true, true, true, false, 0.5f},
        {"levels given after a plain settling, settled again", false, true, true, true, 0.5f},
        {"levels given with nothing settled", false, true, false, false, 0.5f},
        {"no levels, settled", false, false, true, false, 4.0f},
        {"no levels, never settled", false, false, false, false, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto layout = std::make_unique<SCompoundSprite>();
        layout->pAnimation = new CAnimationSystem(nullptr);
        layout->pAnimation->SetLength(10.0f);
        SQuibInfo info;
        info.type = QT_Red;
        CQuib quib;
        quib.m_pInfo = &info;
        quib.LoadSprite(layout.get(), nullptr);
        CAnimationSystem* animation = quib.GetAnimationSystem();
        ASSERT_NE(animation, nullptr);
        animation->SetTime(4.0f, false);
        const std::map<int, float> levels{{0, 0.5f}, {5, 2.0f}};
        if (c.levelsAtFirstSettle)
            info.graphicTimeAtDamageLevels = levels;
        if (c.settleFirst)
            quib.SettleDamageLook();
        if (c.levelsAtHit)
            info.graphicTimeAtDamageLevels = levels;
        if (c.settleAgain)
            quib.SettleDamageLook();

        quib.m_Health = 10.0f;
        quib.ApplyDamage(7.0f, 1, false);
        EXPECT_FLOAT_EQ(quib.m_Health, 3.0f);
        EXPECT_FLOAT_EQ(animation->GetTime(), c.expected);
    }
}

TEST_F(QuibTest, DamageMultiplierCountsExactlyWhileHeldWhateverElseTheQuibHolds)
{
    // Each row: what is added, then removed, before a hit of 3; and the health left of 10.
    const struct
    {
        const char* name;
        std::vector<uint64_t> added;
        uint64_t removed;
        float health;
    } cases[] = {
        {"nothing held", {}, 0, 7.0f},
        {"the multiplier alone", {QSE_DamageMultiplier}, 0, 3.0f},
        {"the multiplier among others", {QSE_Ice, QSE_DamageMultiplier, QSE_DamageOverTime}, 0, 3.0f},
        {"others without it", {QSE_Ice, QSE_DamageOverTime, QSE_DIVUSlow}, 0, 7.0f},
        {"the multiplier taken off", {QSE_Ice, QSE_DamageMultiplier}, QSE_DamageMultiplier, 7.0f},
        {"another taken off beside it", {QSE_Ice, QSE_DamageMultiplier}, QSE_Ice, 3.0f},
    };
    for (const auto& test : cases)
    {
        CQuib target;
        target.m_pInfo = &info;
        target.m_Health = 10.0f;
        for (uint64_t type : test.added)
        {
            if (type == QSE_DamageMultiplier)
                target.AddStatusEffect(new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 5.0f, 1, 2.0f, 1.0f),
                                       false);
            else
                target.AddStatusEffect(new CProbeEffect(type, 1, log), false);
        }
        if (test.removed != 0)
            target.RemoveStatusEffect(test.removed);
        target.ApplyDamage(3.0f, 1, false);
        EXPECT_FLOAT_EQ(target.m_Health, test.health) << test.name;
    }

    // Held again after being taken off, it counts again.
    quib.m_Health = 10.0f;
    quib.AddStatusEffect(new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 5.0f, 1, 2.0f, 1.0f), false);
    quib.RemoveStatusEffect(QSE_DamageMultiplier);
    quib.AddStatusEffect(new CDamageMultiplierStatusEffect(QSE_DamageMultiplier, 5.0f, 1, 1.0f, 1.0f), false);
    quib.ApplyDamage(3.0f, 1, false);
    EXPECT_FLOAT_EQ(quib.m_Health, 6.0f);
}
