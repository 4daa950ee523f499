#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;
using tLaunch = std::pair<int, CQuib*>;

// The weapon's range: 160 in the file is 100 on the map.
constexpr float kRange = 100.0f;
const CVec2 kFrom(100.0f, 100.0f);

// A ray of the children given, swapped for recording ones as scripted, fired in the side.
CRayIntersectionTask* MakeRay(CQuibRangeWorld& side, const json& children,
                              std::initializer_list<std::vector<uint32_t>> scripted)
{
    const json ray = {{"Type", "RayIntersect"}, {"Tasks", children}};
    EXPECT_NE(side.Define(CWeaponTaskWorld::Weapon(ray), scripted), nullptr);
    // The world's weapon is not built from the definition: it takes the range by hand.
    side.world.weapon->m_TargetRange = kRange;
    return side.FireFirst<CRayIntersectionTask>();
}

class RayIntersectionTaskTest : public ::testing::Test
{
protected:
    // A ray with two children swapped for recording ones.
    CRayIntersectionTask* Make()
    {
        return MakeRay(world, json::array({CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)}),
                       {{0, 0}, {0, 1}});
    }

    CQuibRangeWorld world;
};
} // namespace

TEST_F(RayIntersectionTaskTest, ASegmentTouchesACircleAcrossItOrFromInsideButNotBeyondItsEnds)
{
    const CVec2 start(0.0f, 0.0f);
    const CVec2 end(10.0f, 0.0f);
    const struct
    {
        const char* name;
        CVec2 centre;
        float radius;
        bool hit;
    } cases[] = {
        {"across the middle", CVec2(5.0f, 2.0f), 3.0f, true},
        {"beside it", CVec2(5.0f, 4.0f), 3.0f, false},
        {"touching the end", CVec2(13.0f, 0.0f), 3.0f, true},
        {"wholly beyond the end", CVec2(15.0f, 0.0f), 3.0f, false},
        {"wholly behind the start", CVec2(-5.0f, 0.0f), 3.0f, false},
        {"around the whole segment", CVec2(5.0f, 0.0f), 20.0f, true},
        {"around the start only", CVec2(-1.0f, 0.0f), 3.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRayIntersectionTask::Intersects(start, end, c.centre, c.radius), c.hit) << c.name;
    EXPECT_FALSE(CRayIntersectionTask::Intersects(start, start, start, 5.0f)) << "a zero segment hits nothing";
}

// The firing tests the quibs four at a time: each circle's answer must be the one-circle test's,
// bit for bit, on the edges as well (a grazing circle, one around the start, a negative or
// not-a-number radius, a segment of no length), whichever lane it takes.
TEST(RayIntersectionSegmentTest, FourCirclesTestedTogetherAnswerAsEachAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        CVec2 centre;
        float radius;
    } circles[] = {
        {CVec2(5.0f, 2.0f), 3.0f},    {CVec2(5.0f, 4.0f), 3.0f},        {CVec2(13.0f, 0.0f), 3.0f},
        {CVec2(15.0f, 0.0f), 3.0f},   {CVec2(-5.0f, 0.0f), 3.0f},       {CVec2(5.0f, 0.0f), 20.0f},
        {CVec2(-1.0f, 0.0f), 3.0f},   {CVec2(5.0f, 3.0f), 3.0f},        {CVec2(5.0f, 1.0f), -3.0f},
        {CVec2(5.0f, 1.0f), nan},     {CVec2(nan, 0.0f), 3.0f},         {CVec2(0.0f, 0.0f), 0.0f},
        {CVec2(10.0f, 0.0f), 0.0f},   {CVec2(7.3f, -2.9f), 2.9000001f}, {CVec2(-3.0f, 4.0f), 5.0f},
        {CVec2(1e20f, 1e20f), 1e20f},
    };
    const std::pair<CVec2, CVec2> segments[] = {
        {CVec2(0.0f, 0.0f), CVec2(10.0f, 0.0f)},
        {CVec2(-2.5f, 1.25f), CVec2(11.0f, -3.5f)},
        {CVec2(3.0f, 3.0f), CVec2(3.0f, 3.0f)},
    };
    size_t touched = 0;
    for (const auto& [start, end] : segments)
    {
        // Every circle in every lane: four consecutive circles a test, the list wrapping round.
        const size_t count = std::size(circles);
        for (size_t first = 0; first < count; ++first)
        {
            CRayIntersectionTask::SFourCircles four;
            for (size_t lane = 0; lane < 4; ++lane)
            {
                const auto& circle = circles[(first + lane) % count];
                four.x[lane] = circle.centre.x;
                four.y[lane] = circle.centre.y;
                four.radius[lane] = circle.radius;
            }
            const uint32_t mask = CRayIntersectionTask::IntersectsFour(CLineCircleSolver(start, end - start), four);
            EXPECT_EQ(mask & ~0xFu, 0u);
            for (size_t lane = 0; lane < 4; ++lane)
            {
                const auto& circle = circles[(first + lane) % count];
                const bool alone = CRayIntersectionTask::Intersects(start, end, circle.centre, circle.radius);
                EXPECT_EQ(((mask >> lane) & 1u) != 0, alone) << "circle " << (first + lane) % count << " in lane "
                                                             << lane << ", segment from " << start.x << ", " << start.y;
                touched += alone ? 1 : 0;
            }
        }
    }
    EXPECT_GT(touched, 0u) << "some circles are touched, so a mask of none would show";
}

// The ray reads a quib's bounds in place: its radius is its sprite's height less the inset, as the
// sprite's own bounds give it, however the quib is scaled, flipped or placed.
TEST(RayIntersectionQuibRadiusTest, TheRadiusIsTheSpritesHeightLessTheInsetUnderAnyScale)
{
    // Two parts 13 apart in height, so the quib's extent runs from -5 to 8 in its own frame.
    SCompoundSprite layout;
    for (const float y : {-5.0f, 8.0f})
    {
        auto* actor = new CSpriteObject();
        actor->position = CVec2(2.0f, y);
        layout.actors.push_back(actor);
    }
    CQuib quib;
    quib.LoadSprite(&layout, nullptr);
    quib.CalculateBounds(false);
    ASSERT_FLOAT_EQ(quib.GetLocalMaxXY().y - quib.GetLocalMinXY().y, 13.0f);
    const struct
    {
        CVec2 position;
        float scaleY;
        float radius;
    } cases[] = {
        {CVec2(0.0f, 0.0f), 1.0f, 10.0f},    {CVec2(40.0f, 70.0f), 1.0f, 10.0f}, {CVec2(40.0f, 70.0f), 2.0f, 23.0f},
        {CVec2(40.0f, 70.0f), -1.0f, 10.0f}, {CVec2(40.0f, 70.0f), -0.5f, 3.5f}, {CVec2(40.0f, 70.0f), 0.0f, -3.0f},
    };
    for (const auto& c : cases)
    {
        quib.SetXY(c.position);
        quib.SetScale(CVec2(1.0f, c.scaleY));
        const float radius = CRayIntersectionTask::GetQuibRadius(quib);
        EXPECT_FLOAT_EQ(radius, c.radius) << "scale " << c.scaleY;
        EXPECT_EQ(radius, quib.GetMaxY() - quib.GetMinY() - CRayIntersectionTask::kQuibRadiusInset)
            << "scale " << c.scaleY << ": not the sprite's own bounds";
    }
}

TEST_F(RayIntersectionTaskTest, EachChildIsClonedForEveryQuibOnTheLineInTheManagersOrder)
{
    world.Place(CVec2(130.0f, 101.0f));
    world.Place(CVec2(150.0f, 99.0f));
    world.Place(CVec2(180.0f, 100.0f));
    world.Place(CVec2(150.0f, 120.0f)); // off the line
    world.Place(CVec2(60.0f, 100.0f));  // behind the start
    world.Settle();
    std::vector<CQuib*> inRange;
    world.quibs->GetQuibsInRange(inRange, kFrom, kRange);
    std::vector<CQuib*> onLine;
    for (CQuib* quib : inRange)
    {
        if (quib->GetY() != 120.0f && quib->GetX() > 100.0f)
            onLine.push_back(quib);
    }
    ASSERT_EQ(onLine.size(), 3u);

    CRayIntersectionTask* ray = Make();
    ASSERT_NE(ray, nullptr);
    ray->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
    const std::vector<tLaunch> expected = {{1, onLine[0]}, {1, onLine[1]}, {1, onLine[2]},
                                           {2, onLine[0]}, {2, onLine[1]}, {2, onLine[2]}};
    EXPECT_EQ(world.Launched(), expected);
    EXPECT_TRUE(ray->IsTerminated());
}

TEST_F(RayIntersectionTaskTest, ManyQuibsOnAndOffTheLineAreHitInTheManagersOrderWhateverTheirBatch)
{
    // More quibs than one batch of the firing's tests holds, with quibs off the line and under
    // ground among them, and a last batch left part full: the hits are the listing's quibs that
    // the one-circle test touches, in the listing's order, each once.
    for (int count = 1; count <= 13; ++count)
    {
        CQuibRangeWorld side;
        for (int i = 0; i < count; ++i)
        {
            const float x = 110.0f + 6.0f * static_cast<float>(i);
            const float y = i % 3 == 1 ? 112.0f : 100.0f + static_cast<float>(i % 2);
            CQuib* quib = side.Place(CVec2(x, y));
            if (i % 5 == 3)
                quib->m_LastMoveFlags = CQuib::kUndergroundFlag;
        }
        side.Settle();
        std::vector<CQuib*> inRange;
        side.quibs->GetQuibsInRange(inRange, kFrom, kRange);
        const CVec2 end(kFrom.x + kRange, kFrom.y);
        std::vector<tLaunch> expected;
        for (CQuib* quib : inRange)
        {
            if (!quib->IsUnderground() && CRayIntersectionTask::Intersects(kFrom, end, quib->GetXYInline(),
                                                                           CRayIntersectionTask::GetQuibRadius(*quib)))
                expected.emplace_back(1, quib);
        }
        auto* ray = MakeRay(side, json::array({CWeaponTaskWorld::Damage(1)}), {{0, 0}});
        ASSERT_NE(ray, nullptr);
        ray->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
        EXPECT_EQ(side.Launched(), expected) << count << " quibs";
        if (count >= 8)
        {
            EXPECT_GE(expected.size(), 4u) << "enough hits to fill a batch";
            EXPECT_LT(expected.size(), inRange.size()) << "some quibs missed";
        }
    }
}

TEST_F(RayIntersectionTaskTest, EveryQuibOfAFullListingOnTheLineIsHitOnceInOrder)
{
    // A listing as long as its room, every quib touched and the last batch part full: the
    // touched quibs are kept within the listing, none written past its end.
    for (int count : {1, 2, 3, 5, 65, 66, 67})
    {
        CQuibRangeWorld side;
        std::vector<tLaunch> expected;
        for (int i = 0; i < count; ++i)
        {
            const float x = 101.0f + 98.0f * static_cast<float>(i) / static_cast<float>(count);
            side.Place(CVec2(x, 100.0f));
        }
        side.Settle();
        std::vector<CQuib*> inRange;
        side.quibs->GetQuibsInRange(inRange, kFrom, kRange);
        ASSERT_EQ(inRange.size(), static_cast<size_t>(count));
        for (CQuib* quib : inRange)
            expected.emplace_back(1, quib);
        auto* ray = MakeRay(side, json::array({CWeaponTaskWorld::Damage(1)}), {{0, 0}});
        ASSERT_NE(ray, nullptr);
        ray->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
        EXPECT_EQ(side.Launched(), expected) << count << " quibs";
    }
}

TEST_F(RayIntersectionTaskTest, TheSegmentIsTheRangeTimesTheDirectionsLength)
{
    CQuib* half = world.Place(CVec2(140.0f, 100.0f));
    world.Place(CVec2(175.0f, 100.0f)); // within range, past half of it
    world.Settle();
    CRayIntersectionTask* ray = Make();
    ASSERT_NE(ray, nullptr);
    ray->FireAt(nullptr, kFrom, CVec2(0.5f, 0.0f));
    const std::vector<tLaunch> expected = {{1, half}, {2, half}};
    EXPECT_EQ(world.Launched(), expected);
}

TEST_F(RayIntersectionTaskTest, UndergroundQuibsAreMissedAndBlimpsAreWider)
{
    // Without a graphic a quib's height is 0: a circle of 3, or of 20 for the airship class.
    CQuib* tunnel = world.Place(CVec2(130.0f, 100.0f));
    tunnel->m_LastMoveFlags = CQuib::kUndergroundFlag;
    CQuib* blimp = world.Place(CVec2(150.0f, 115.0f), QT_DIVU, 200.0f, 616);
    world.Place(CVec2(160.0f, 105.0f)); // 5 off the line: outside a small quib's 3
    CQuib* grazed = world.Place(CVec2(170.0f, 102.0f));
    world.Settle();
    EXPECT_FLOAT_EQ(CRayIntersectionTask::GetQuibRadius(*grazed), -3.0f);
    EXPECT_FLOAT_EQ(CRayIntersectionTask::GetQuibRadius(*blimp), -20.0f);

    CRayIntersectionTask* ray = Make();
    ASSERT_NE(ray, nullptr);
    ray->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
    std::vector<CQuib*> hit;
    for (const auto& [name, quib] : world.Launched())
    {
        if (name == 1)
            hit.push_back(quib);
    }
    std::sort(hit.begin(), hit.end());
    std::vector<CQuib*> expected = {blimp, grazed};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hit, expected);
}

TEST_F(RayIntersectionTaskTest, ARayThatHitsNothingOrHasNoRangeFiresNothingAndEnds)
{
    world.Place(CVec2(100.0f, 150.0f));
    world.Settle();
    CRayIntersectionTask* ray = Make();
    ASSERT_NE(ray, nullptr);
    ray->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_TRUE(ray->IsTerminated());

    CQuibRangeWorld other;
    other.Place(CVec2(120.0f, 100.0f));
    other.Settle();
    ASSERT_NE(other.Define(CWeaponTaskWorld::Weapon(
                               json{{"Type", "RayIntersect"}, {"Tasks", json::array({CWeaponTaskWorld::Damage(1)})}}),
                           {{0, 0}}),
              nullptr);
    auto* lone = other.FireFirst<CRayIntersectionTask>();
    ASSERT_NE(lone, nullptr);
    lone->SetWeapon(nullptr);
    lone->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
    EXPECT_TRUE(other.Launched().empty()) << "no weapon on a tower: no range";
    EXPECT_TRUE(lone->IsTerminated());
}

TEST_F(RayIntersectionTaskTest, HitsAloneDealWhatTheirCopiesDoChildByChild)
{
    // The ray deals hits alone together; the same firing with each hit fired for itself at every
    // quib on the line must leave every quib, reward and pop count alike.
    struct SQuib
    {
        CVec2 position;
        float health;
        uint32_t cashBase;
    };
    const SQuib quibs[] = {{CVec2(120.0f, 100.0f), 1.0f, 1}, {CVec2(130.0f, 101.0f), 2.0f, 2},
                           {CVec2(140.0f, 99.0f), 3.0f, 2},  {CVec2(150.0f, 100.0f), 1.0f, 1},
                           {CVec2(160.0f, 100.0f), 5.0f, 3}, {CVec2(150.0f, 130.0f), 1.0f, 1}};
    CTowerStatModifier richer;
    richer.m_Damage = {1.5f, 0.0f};
    richer.m_CashPerPop = {1.7f, 0.3f};
    struct SOutcome
    {
        float health;
        bool popped;
        uint32_t reward;
    };
    std::vector<SOutcome> outcomes[2];
    uint32_t pops[2] = {0, 0};
    for (const bool together : {true, false})
    {
        CQuibRangeWorld side;
        std::vector<CQuib*> placed;
        for (const SQuib& q : quibs)
        {
            placed.push_back(side.Place(q.position, QT_Red, q.health));
            placed.back()->m_CashPerPopBase = q.cashBase;
        }
        side.Settle();
        side.world.tower.m_ModifierStack.AddModifier(richer, 0);
        const json ray = {{"Type", "RayIntersect"},
                          {"Tasks", json::array({CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)})}};
        ASSERT_NE(side.Define(CWeaponTaskWorld::Weapon(ray)), nullptr);
        side.world.weapon->m_TargetRange = kRange;
        auto* task = side.FireFirst<CRayIntersectionTask>();
        ASSERT_NE(task, nullptr);
        if (together)
            task->FireAt(nullptr, kFrom, CVec2(1.0f, 0.0f));
        else
        {
            tWeaponTaskList children;
            side.world.factory->ConstructSubTasks(task, children, nullptr);
            ASSERT_EQ(children.size(), 2u);
            for (const tWeaponTaskPtr& child : children)
            {
                for (CQuib* quib : placed)
                {
                    if (quib->GetY() != 130.0f)
                        task->FireSubtaskAt(*child, quib, kFrom, CVec2(1.0f, 0.0f));
                }
            }
        }
        for (const CQuib* quib : placed)
            outcomes[together].push_back(
                {quib->m_Health, quib->IsPopped(), std::bit_cast<uint32_t>(quib->m_LastPopReward)});
        pops[together] = side.world.tower.m_PopCount;
        if (together)
        {
            EXPECT_EQ(placed.back()->m_Health, 1.0f) << "off the line";
        }
    }
    ASSERT_EQ(outcomes[0].size(), outcomes[1].size());
    for (size_t i = 0; i < outcomes[0].size(); ++i)
    {
        EXPECT_EQ(outcomes[1][i].health, outcomes[0][i].health) << i;
        EXPECT_EQ(outcomes[1][i].popped, outcomes[0][i].popped) << i;
        EXPECT_EQ(outcomes[1][i].reward, outcomes[0][i].reward) << i;
    }
    EXPECT_EQ(pops[1], pops[0]);
    EXPECT_GE(pops[1], 3u) << "quibs popped, so a hit dealt wrong would show";
}
