#include "Game/Objects/Weapons/WeaponTasks/Movements/TargetMovement.h"

#include <bit>
#include <cmath>

#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/AngleLimit.h"
#include "Framework/NewFramework/Math/Types/Angles.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/FirePatternWorld.h"

namespace
{
using nlohmann::json;

class TargetMovementTest : public ::testing::Test
{
protected:
    // A homing projectile fired from (50, 50) along +x at target; its movement.
    // The weapon's TargetingFilter is given by targeting when it is an object.
    CTargetMovement* Launch(const json& movement, CQuib* target = nullptr, CVec2 direction = CVec2(1.0f, 0.0f),
                            const json& targeting = nullptr)
    {
        json homing = {{"Type", "Target"}, {"Speed", 160},       {"CutOffDistance", 0},
                       {"TurnSpeed", 144}, {"TargetRange", 800}, {"SeekAngle", 180}};
        if (movement.is_object())
            homing.update(movement);
        json dart = CFirePatternWorld::Marker(5);
        dart["Movement"] = homing;
        json definition = CFirePatternWorld::Weapon(dart);
        if (targeting.is_object())
            definition["TargetingFilter"] = targeting;
        EXPECT_NE(world.Define(definition), nullptr);
        projectile = world.Build<CProjectile>();
        EXPECT_NE(projectile, nullptr);
        projectile->FireAt(target, CVec2(50.0f, 50.0f), direction);
        auto* moving = dynamic_cast<CTargetMovement*>(projectile->m_pMovement.get());
        EXPECT_NE(moving, nullptr);
        return moving;
    }
    float Heading() const
    {
        const CVec2 d = projectile->GetDirection();
        return GetAngleFromVector2(d);
    }

    CFirePatternWorld world;
    CProjectile* projectile = nullptr;
};

// The search as a homing missile made it with a filter built for it: the weapon's filter copied,
// with the camo term added when the owner cannot hit camo, and the acceptor left to test only the
// quib's validity and the cone.
class CBuiltFilterAcceptor final : public IQuibAcceptor
{
public:
    CBuiltFilterAcceptor(const CProjectile& owner, const CTargetMovement& homing)
        : m_Owner(owner), m_Cone(homing.m_SeekAngle), m_Heading(homing.m_Direction)
    {
    }
    bool Accepts(const CQuib& quib) const override
    {
        if (!CTargetMovement::TargetIsValid(&quib, &m_Owner))
            return false;
        const CVec2& from = m_Owner.GetXY();
        const CVec2& at = quib.GetXY();
        return m_Cone.Admits(m_Heading, CVec2(at.x - from.x, at.y - from.y));
    }

private:
    const CProjectile& m_Owner;
    CAngleLimit m_Cone;
    CVec2 m_Heading;
};

CQuib* SearchThroughABuiltFilter(const CProjectile& owner, const CTargetMovement& homing, CQuibManager& quibs)
{
    CQuibTargetingFilter filter;
    CAreaOfEffectTask::BuildQuibFilter(owner, true, filter);
    const CBuiltFilterAcceptor accept(owner, homing);
    const CQuibTargetingFilter* own = quibs.m_pCurrentFilter;
    quibs.m_pCurrentFilter = &filter;
    CQuib* chosen = quibs.FindPreferredInRange(homing.m_TargetMode, owner.GetXY(), homing.m_TargetRange, accept);
    quibs.m_pCurrentFilter = own;
    return chosen;
}
} // namespace

TEST_F(TargetMovementTest, TheMovementKeysAreReadAndScaled)
{
    CTargetMovement* homing = Launch({{"CutOffDistance", 320},
                                      {"TargetMode", "Close"},
                                      {"SeekAngle", 30},
                                      {"TerminateOnNoTarget", true},
                                      {"SeekNewTarget", true}});
    EXPECT_FLOAT_EQ(homing->m_Speed, 100.0f);
    EXPECT_FLOAT_EQ(homing->m_TurnSpeed, 90.0f);
    EXPECT_FLOAT_EQ(homing->m_TargetRange, 500.0f);
    EXPECT_FLOAT_EQ(homing->m_CutOffDistance, 200.0f);
    EXPECT_FLOAT_EQ(homing->m_SeekAngle, 30.0f);
    EXPECT_EQ(homing->m_TargetMode, 4u);
    EXPECT_TRUE(homing->m_bTerminateOnNoTarget);
    EXPECT_TRUE(homing->m_bSeekNewTarget);
}

TEST_F(TargetMovementTest, TheHeadingTurnsAtMostTheTurnRatePerStep)
{
    // 90° a second at 1/60 s: 1.5° a step towards a quib straight below.
    CQuib* below = world.AddQuib(CVec2(50.0f, 400.0f));
    CTargetMovement* homing = Launch({}, below);
    ASSERT_EQ(homing->m_pTarget, below);
    homing->Process(CTowerTestWorld::Step());
    EXPECT_NEAR(Heading(), 1.5f, 1e-3f);
    homing->Process(CTowerTestWorld::Step());
    EXPECT_NEAR(Heading(), 3.0f, 1e-3f);
    // The missile moved at the scaled speed along its new heading.
    EXPECT_NEAR(projectile->GetX(), 50.0f + 2.0f * 100.0f / 60.0f, 0.01f);
}

TEST_F(TargetMovementTest, EachStepTurnsByTheAnglesOfTheHeadingAndOfTheWayToTheQuib)
{
    // The turn as the angles of both vectors give it, bit for bit: the towards-the-quib angle
    // less the heading's (taken from 0 to a full turn), brought into a half turn either way, cut
    // to the step's turn, added and brought back.
    const struct
    {
        const char* name;
        CVec2 quib;
        CVec2 heading;
    } cases[] = {
        {"a hair off the heading", {400.0f, 50.001f}, {1.0f, 0.0f}},
        {"inside the step's turn", {400.0f, 60.0f}, {1.0f, 0.0f}},
        {"beyond it, above", {60.0f, 400.0f}, {1.0f, 0.0f}},
        {"beyond it, below", {60.0f, -300.0f}, {1.0f, 0.0f}},
        {"straight behind", {-200.0f, 50.0f}, {1.0f, 0.0f}},
        {"heading down and left", {-100.0f, -40.0f}, {-0.6f, -0.8f}},
        {"heading down, quib to the right", {300.0f, 20.0f}, {0.0f, -1.0f}},
        {"heading up and left, far quib", {-90000.0f, 70000.0f}, {-1.0f, 1.0f}},
        {"quib on the missile", {50.0f, 50.0f}, {0.3f, -0.7f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQuib* quib = world.AddQuib(c.quib);
        CTargetMovement* homing = Launch({}, quib, c.heading);
        ASSERT_EQ(homing->m_pTarget, quib);
        const CVec2 heading = homing->m_Direction;
        const float dt = 1.0f / 60.0f;
        const float maxTurn = MATHS::DegToRad(homing->m_TurnSpeed * dt);
        const float desired = std::atan2(c.quib.y - 50.0f, c.quib.x - 50.0f);
        float current = std::atan2(heading.y, heading.x);
        if (current < 0.0f)
            current += 6.2831855f;
        auto wrap = [](float angle)
        {
            while (angle < -MATHS::kPi)
                angle += 6.2831855f;
            while (angle > MATHS::kPi)
                angle -= 6.2831855f;
            return angle;
        };
        const float diff = wrap(desired - current);
        const float limited = diff > maxTurn ? maxTurn : (diff > -maxTurn ? diff : -maxTurn);
        const float turned = wrap(current + limited);
        const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
        const CVec2 expected(std::cos(turned) * length, std::sin(turned) * length);

        homing->Process(CTowerTestWorld::Step(dt));
        EXPECT_EQ(std::bit_cast<uint32_t>(homing->m_Direction.x), std::bit_cast<uint32_t>(expected.x));
        EXPECT_EQ(std::bit_cast<uint32_t>(homing->m_Direction.y), std::bit_cast<uint32_t>(expected.y));
        quib->SetPopped(true);
    }
}

TEST_F(TargetMovementTest, AQuibStraightBehindIsApproachedTurningPositively)
{
    CQuib* behind = world.AddQuib(CVec2(0.0f, 50.0f));
    CTargetMovement* homing = Launch({}, behind);
    homing->Process(CTowerTestWorld::Step());
    EXPECT_NEAR(Heading(), 1.5f, 1e-3f);
}

TEST_F(TargetMovementTest, WithNoTurnRateTheMissileFliesStraight)
{
    CQuib* below = world.AddQuib(CVec2(50.0f, 400.0f));
    CTargetMovement* homing = Launch({{"TurnSpeed", 0}}, below);
    for (int i = 0; i < 30; ++i)
        homing->Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(Heading(), 0.0f);
    EXPECT_FLOAT_EQ(projectile->GetY(), 50.0f);
}

TEST_F(TargetMovementTest, OnlyAFiredAtQuibInsideTheConeIsLocked)
{
    CQuib* ahead = world.AddQuib(CVec2(100.0f, 60.0f));
    CQuib* below = world.AddQuib(CVec2(50.0f, 400.0f));
    EXPECT_EQ(Launch({{"SeekAngle", 30}}, ahead)->m_pTarget, ahead);
    EXPECT_EQ(Launch({{"SeekAngle", 30}}, below)->m_pTarget, nullptr);
    EXPECT_EQ(Launch({{"SeekNewTarget", true}}, ahead)->m_pTarget, nullptr);
}

TEST_F(TargetMovementTest, TheSearchPicksByTargetModeInsideTheCone)
{
    CQuib* first = world.AddQuib(CVec2(300.0f, 40.0f), 90.0f, QT_Red, 1);
    CQuib* last = world.AddQuib(CVec2(300.0f, 60.0f), 10.0f, QT_Red, 1);
    CQuib* close = world.AddQuib(CVec2(80.0f, 55.0f), 50.0f, QT_Red, 1);
    CQuib* strong = world.AddQuib(CVec2(200.0f, 50.0f), 40.0f, QT_Black, 11);
    // Behind the missile: the best by every mode, but outside a 90° cone.
    world.AddQuib(CVec2(10.0f, 50.0f), 100.0f, QT_DIVU, 100);
    const struct
    {
        const char* mode;
        CQuib* expected;
    } cases[] = {{"First", first}, {"Last", last}, {"Close", close}, {"Strong", strong}, {"AnyInRange", nullptr}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mode);
        CTargetMovement* homing = Launch({{"TargetMode", test.mode}, {"SeekAngle", 90}});
        EXPECT_EQ(homing->FindTarget(), test.expected);
    }
}

TEST_F(TargetMovementTest, WithNothingToSteerAtItEndsOnlyWhenToldTo)
{
    CTargetMovement* homing = Launch({{"TargetMode", "AnyInRange"}});
    homing->Process(CTowerTestWorld::Step());
    EXPECT_FALSE(projectile->IsTerminated());
    EXPECT_GT(projectile->GetX(), 50.0f);
    CTargetMovement* ending = Launch({{"TargetMode", "AnyInRange"}, {"TerminateOnNoTarget", true}});
    ending->Process(CTowerTestWorld::Step());
    EXPECT_TRUE(projectile->IsTerminated());
    EXPECT_EQ(projectile->GetXY(), CVec2(50.0f, 50.0f));
}

TEST_F(TargetMovementTest, TheLockFollowsPopsAndUpgradesAndEndsOnEscape)
{
    CQuib* target = world.AddQuib(CVec2(100.0f, 50.0f));
    CQuib* child = world.AddQuib(CVec2(100.0f, 52.0f));
    CQuib* upgraded = world.AddQuib(CVec2(100.0f, 54.0f));
    CTargetMovement* homing = Launch({{"TerminateOnNoTarget", true}}, target);
    CQuibPoppedEvent popped(target, child, false);
    world.quibs.TellPopped(popped);
    EXPECT_EQ(homing->m_pTarget, child);
    world.events.SendEvent(std::make_unique<CQuibUpgradedEvent>(child, upgraded));
    EXPECT_EQ(homing->m_pTarget, upgraded);
    CQuibPoppedEvent childPopped(child, nullptr, true); // not the locked quib
    world.quibs.TellPopped(childPopped);
    EXPECT_EQ(homing->m_pTarget, upgraded);
    world.events.SendEvent(std::make_unique<CQuibEscapedEvent>(upgraded));
    EXPECT_EQ(homing->m_pTarget, nullptr);
    EXPECT_TRUE(projectile->IsTerminated());
}

TEST_F(TargetMovementTest, APopWithoutChildrenLeavesTheMissileSearching)
{
    CQuib* target = world.AddQuib(CVec2(100.0f, 50.0f));
    CQuib* other = world.AddQuib(CVec2(100.0f, 100.0f));
    CTargetMovement* homing = Launch({}, target);
    CQuibPoppedEvent popped(target, nullptr, true);
    world.quibs.TellPopped(popped);
    target->SetPopped(true);
    EXPECT_EQ(homing->m_pTarget, nullptr);
    EXPECT_EQ(homing->FindTarget(), other);
}

TEST_F(TargetMovementTest, TheTaskManagerClearsALockedQuibThatWentAway)
{
    CQuib* target = world.AddQuib(CVec2(100.0f, 50.0f));
    CTargetMovement* homing = Launch({}, target);
    target->SetPopped(true);
    world.tasks.CleanTargets();
    EXPECT_EQ(homing->m_pTarget, nullptr);
}

TEST_F(TargetMovementTest, TheCutOffEndsTheFlightAtItsDistance)
{
    // 100 units a second against a cut-off of 9.375: the sixth step of 1/60 s passes it.
    CTargetMovement* homing = Launch({{"CutOffDistance", 15}, {"TargetMode", "AnyInRange"}});
    int steps = 0;
    while (!projectile->IsTerminated() && steps < 100)
    {
        homing->Process(CTowerTestWorld::Step());
        ++steps;
    }
    EXPECT_EQ(steps, 6);
}

TEST_F(TargetMovementTest, TheSearchFindsWhatASearchThroughABuiltFilterFinds)
{
    // Ahead of the missile at (50, 50): a camo quib closest, then a lead, then a red furthest along.
    CQuib* camo = world.AddQuib(CVec2(80.0f, 50.0f), 30.0f, QT_Red, 1, QSE_Camo);
    CQuib* lead = world.AddQuib(CVec2(150.0f, 50.0f), 60.0f, QT_Lead, 1);
    CQuib* red = world.AddQuib(CVec2(250.0f, 50.0f), 90.0f, QT_Red, 1);
    const json noFilter = nullptr;
    const json noLead = {{"Exclude", {{"QuibType", "Lead"}}}};
    const json onlyLead = {{"Include", {{"QuibType", "Lead"}}}};
    const struct
    {
        const char* name;
        const json& targeting;
        bool canHitCamo;
        const char* mode;
        CQuib* expected;
    } cases[] = {
        {"close, any filter, sees camo", noFilter, true, "Close", camo},
        {"close, any filter, blind to camo", noFilter, false, "Close", lead},
        {"close, no lead, sees camo", noLead, true, "Close", camo},
        {"close, no lead, blind to camo", noLead, false, "Close", red},
        {"close, only lead, sees camo", onlyLead, true, "Close", lead},
        {"last, any filter, sees camo", noFilter, true, "Last", camo},
        {"last, any filter, blind to camo", noFilter, false, "Last", lead},
        {"first, only lead, blind to camo", onlyLead, false, "First", lead},
        {"first, any filter, blind to camo", noFilter, false, "First", red},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        world.canHitCamo = test.canHitCamo;
        CTargetMovement* homing =
            Launch({{"TargetMode", test.mode}, {"SeekAngle", 90}}, nullptr, CVec2(1.0f, 0.0f), test.targeting);
        EXPECT_EQ(SearchThroughABuiltFilter(*projectile, *homing, world.quibs), test.expected);
        EXPECT_EQ(homing->FindTarget(), test.expected);
    }
}

// A search that found nothing leaves the next to ask first whether any target is near: what it
// finds must still be what a full search finds, as targets come, go and come back between the
// grid's rebuilds, far off, near or large.
TEST_F(TargetMovementTest, ASearchAfterOneThatFoundNothingFindsWhatAFullSearchFinds)
{
    // A range of 200 about (50, 50), every mode; the cells are 21 wide.
    for (const char* mode : {"First", "Last", "Close", "Strong"})
    {
        SCOPED_TRACE(mode);
        world.quibs.Clear();
        world.quibs.RebuildGrid();
        CTargetMovement* homing = Launch({{"TargetMode", mode}, {"TargetRange", 320}});
        ASSERT_FLOAT_EQ(homing->m_TargetRange, 200.0f);
        auto expectFound = [&](const char* when, CQuib* expected)
        {
            SCOPED_TRACE(when);
            EXPECT_EQ(SearchThroughABuiltFilter(*projectile, *homing, world.quibs), expected);
            // Twice: after a search that found nothing, and after one that found the same.
            EXPECT_EQ(homing->FindTarget(), expected);
            EXPECT_EQ(homing->FindTarget(), expected);
        };
        expectFound("no quib at all", nullptr);
        world.AddQuib(CVec2(400.0f, 300.0f), 20.0f);
        expectFound("a quib far off", nullptr);
        CQuib* near = world.AddQuib(CVec2(240.0f, 50.0f), 30.0f);
        expectFound("a quib in range, in a cell at the window's far side", near);
        near->SetTargetable(false);
        expectFound("the near quib out of play", nullptr);
        near->SetTargetable(true);
        expectFound("the near quib back in play before a rebuild", near);
        near->SetCaptured(true);
        expectFound("the near quib held", nullptr);
        // A quib too large for a cell, whose addon reaches the missile from beyond the range.
        CQuib* large = world.AddQuib(CVec2(300.0f, 50.0f), 40.0f);
        large->m_pInfo->radius = 30.0f;
        large->m_pInfo->hitAddon = 60.0f;
        world.quibs.RebuildGrid();
        expectFound("a large quib reaching in", large);
        near->SetCaptured(false);
        expectFound("both in play", SearchThroughABuiltFilter(*projectile, *homing, world.quibs));
        EXPECT_NE(homing->FindTarget(), nullptr);
    }
}

TEST_F(TargetMovementTest, ASearchFollowsTheSeekAngleAndCamoSightAsTheyChange)
{
    // Closest, but 63° off the heading; then a camo quib and a plain one straight ahead.
    CQuib* aside = world.AddQuib(CVec2(60.0f, 70.0f), 10.0f);
    CQuib* camo = world.AddQuib(CVec2(80.0f, 50.0f), 30.0f, QT_Red, 1, QSE_Camo);
    CQuib* plain = world.AddQuib(CVec2(150.0f, 50.0f), 60.0f);
    CTargetMovement* homing = Launch({{"TargetMode", "Close"}, {"SeekAngle", 90}});
    ASSERT_TRUE(projectile->CanHitCamo());
    EXPECT_EQ(homing->FindTarget(), aside);
    homing->m_SeekAngle = 45.0f;
    EXPECT_EQ(SearchThroughABuiltFilter(*projectile, *homing, world.quibs), camo);
    EXPECT_EQ(homing->FindTarget(), camo);
    projectile->m_bCanHitCamo = false;
    EXPECT_EQ(SearchThroughABuiltFilter(*projectile, *homing, world.quibs), plain);
    EXPECT_EQ(homing->FindTarget(), plain);
    homing->m_SeekAngle = 90.0f;
    EXPECT_EQ(homing->FindTarget(), aside);
}

TEST_F(TargetMovementTest, AConeOfAHalfTurnOrMoreTakesQuibsBehindAndNarrowerOnesDoNot)
{
    // Furthest along first: straight behind the missile, then square to its side, then ahead.
    CQuib* behind = world.AddQuib(CVec2(10.0f, 50.0f), 90.0f);
    CQuib* aside = world.AddQuib(CVec2(50.0f, 90.0f), 60.0f);
    CQuib* ahead = world.AddQuib(CVec2(120.0f, 50.0f), 30.0f);
    const struct
    {
        float seekAngle;
        CQuib* expected;
    } cases[] = {
        {360.0f, behind}, {180.0f, behind}, {179.9f, aside}, {90.0f, aside}, {89.0f, ahead}, {-1.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seekAngle);
        CTargetMovement* homing = Launch({{"TargetMode", "First"}, {"SeekAngle", c.seekAngle}});
        EXPECT_EQ(homing->FindTarget(), c.expected);
        EXPECT_EQ(SearchThroughABuiltFilter(*projectile, *homing, world.quibs), c.expected);
    }
}

TEST_F(TargetMovementTest, AMissileWithoutItsWeaponsDefinitionSearchesByTheFactorysOne)
{
    // Defined to leave lead out; the live weapon's definition, when there is one, decides.
    CQuib* lead = world.AddQuib(CVec2(80.0f, 50.0f), 30.0f, QT_Lead, 1);
    CQuib* red = world.AddQuib(CVec2(150.0f, 50.0f), 60.0f, QT_Red, 1);
    const json noLead = {{"Exclude", {{"QuibType", "Lead"}}}};
    CTargetMovement* homing = Launch({{"TargetMode", "Close"}, {"SeekAngle", 90}}, nullptr, CVec2(1.0f, 0.0f), noLead);
    CWeapon* weapon = projectile->GetWeapon();
    ASSERT_NE(weapon, nullptr);
    SWeaponInfo* own = weapon->m_pWeaponInfo;
    SWeaponInfo unfiltered;
    const struct
    {
        const char* name;
        SWeaponInfo* info;
        bool forget;
        CQuib* expected;
    } cases[] = {
        {"its own definition", own, false, red},
        {"a definition without a filter", &unfiltered, false, lead},
        {"no definition on the weapon", nullptr, false, red},
        {"no weapon", &unfiltered, true, red},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        weapon->m_pWeaponInfo = c.info;
        if (c.forget)
            projectile->ForgetWeapon();
        EXPECT_EQ(homing->FindTarget(), c.expected);
    }
    weapon->m_pWeaponInfo = own;
}

TEST_F(TargetMovementTest, ASearchFollowsTheFilterOfTheWeaponItFliesFor)
{
    // Ahead of the missile at (50, 50): a lead closest, then a red.
    CQuib* lead = world.AddQuib(CVec2(80.0f, 50.0f), 30.0f, QT_Lead, 1);
    CQuib* red = world.AddQuib(CVec2(150.0f, 50.0f), 60.0f, QT_Red, 1);
    CTargetMovement* homing = Launch({{"TargetMode", "Close"}, {"SeekAngle", 90}});
    CWeapon* weapon = projectile->GetWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(homing->FindTarget(), lead);

    // The same flight under a definition that leaves lead out, and back.
    SWeaponInfo noLead;
    noLead.targetingFilter.AddFilterTerm(
        CTargetingFilter::eList_Terms,
        {.attribute = CQuibTargetingFilter::eAttribute_Type, .mask = QT_Lead, .mode = 1});
    SWeaponInfo* own = weapon->m_pWeaponInfo;
    weapon->m_pWeaponInfo = &noLead;
    EXPECT_EQ(homing->FindTarget(), red);
    EXPECT_EQ(SearchThroughABuiltFilter(*projectile, *homing, world.quibs), red);
    weapon->m_pWeaponInfo = own;
    EXPECT_EQ(homing->FindTarget(), lead);
}
