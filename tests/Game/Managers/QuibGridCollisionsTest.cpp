#include "Game/Managers/QuibGridCollisions.h"

#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
// --- The collisions ---

// A projectile no wider than a cell, far from every cell with a target, is settled from where it
// stands: a quib that became a target since the last projectile was settled is hit all the same,
// one as wide as a cell hits what its circle touches wherever it stands about the quib, and one
// two columns from the cell of a quib that moved next to it since the rebuild hits that quib.
TEST_F(QuibManagerTest, AProjectileNoWiderThanACellHitsWhatItTouchesAboutAQuibBackInPlay)
{
    CQuib* quib = Place({100.0f, 100.0f}, 10.0f);
    quib->SetCaptured(true);
    manager.RebuildGrid();
    CRecordingProjectile held;
    held.StandAt(CVec2(104.0f, 100.0f), 2.0f, 5);
    manager.HandleCollision(&held);
    EXPECT_TRUE(held.hits.empty()) << "a held quib is no target";
    quib->SetCaptured(false);
    manager.HandleCollision(&held);
    EXPECT_EQ(held.hits, (std::vector<CQuib*>{quib})) << "freed since the last projectile";

    const float width = manager.GetCellWidth();
    const float height = manager.GetCellHeight();
    const float radius = std::min(width, height);
    for (int column = -5; column <= 5; ++column)
    {
        for (int row = -5; row <= 5; ++row)
        {
            const CVec2 point(100.0f + 0.4f * width * static_cast<float>(column),
                              100.0f + 0.4f * height * static_cast<float>(row));
            CRecordingProjectile projectile;
            projectile.StandAt(point, radius, 5);
            manager.HandleCollision(&projectile);
            const bool touches = CCollisionFunctions::CircleToCircle(point, radius, quib->GetXY(), quib->GetRadius());
            EXPECT_EQ(projectile.hits, touches ? std::vector<CQuib*>{quib} : std::vector<CQuib*>{})
                << point.x << ", " << point.y;
        }
    }

    manager.Clear();
    CQuib* mover = Place({4.5f * width, 4.5f * height}, 10.0f);
    manager.RebuildGrid();
    mover->SetXY(CVec2(6.1f * width, 4.5f * height));
    const CVec2 beside(6.05f * width, 4.5f * height);
    ASSERT_EQ(manager.GetCell(beside).column, manager.GetCell({4.5f * width, 4.5f * height}).column + 2);
    CRecordingProjectile projectile;
    projectile.StandAt(beside, radius, 5);
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{mover})) << "two columns from the quib's cell";
}

TEST_F(QuibManagerTest, ProjectileHitsOnlyAsManyQuibsAsItsPierceInDistanceOrder)
{
    CQuib* near = Place({105.0f, 100.0f}, 10.0f);
    CQuib* furthest = Place({108.0f, 100.0f}, 30.0f);
    CQuib* middle = Place({111.0f, 100.0f}, 20.0f);
    manager.RebuildGrid();
    CRecordingProjectile projectile;
    projectile.m_ProjectileId = 9;
    projectile.SetXY(CVec2(108.0f, 100.0f));
    projectile.m_LastPosition = CVec2(108.0f, 100.0f);
    projectile.m_Radius = 10.0f;
    projectile.m_NumPersists = 2;
    // Spent, it stays alive here so the second pass below can run.
    projectile.m_bTerminateOnZeroPersists = false;
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{furthest, middle}));
    EXPECT_TRUE(furthest->CheckHit(9u));
    EXPECT_FALSE(near->CheckHit(9u));

    // A "Once" projectile does not hit the same quib again.
    projectile.hits.clear();
    projectile.m_NumPersists = 5;
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{near}));
}

// A quib too large for a cell lies in no cell: a projectile whose window holds no quib of a cell
// still looks at it, and hits it when their circles touch.
TEST_F(QuibManagerTest, AProjectileFarFromEveryCellsQuibStillHitsALargeQuibThatReachesIt)
{
    Place({20.0f, 20.0f}, 10.0f);
    CQuib* big = Place({300.0f, 300.0f}, 40.0f, 1, 30.0f);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetDistanceOverflow().size(), 1u);
    CRecordingProjectile projectile;
    projectile.StandAt(CVec2(300.0f, 333.0f), 4.0f, 3);
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{big}));

    // Beyond the large quib's reach it hits nothing.
    projectile.hits.clear();
    projectile.StandAt(CVec2(300.0f, 336.0f), 4.0f, 3);
    manager.HandleCollision(&projectile);
    EXPECT_TRUE(projectile.hits.empty());
}

TEST_F(QuibManagerTest, ProjectileMissesCamoAndCatchesQuibsAcrossItsMovement)
{
    CQuib* camo = Place({100.0f, 100.0f}, 10.0f);
    camo->m_StatusEffects |= QSE_Camo;
    CQuib* crossed = Place({200.0f, 100.0f}, 10.0f);
    manager.RebuildGrid();
    CRecordingProjectile projectile;
    projectile.MovedTo(CVec2(100.0f, 103.0f), CVec2(100.0f, 100.0f), 2.0f, 5);
    manager.HandleCollision(&projectile);
    EXPECT_TRUE(projectile.hits.empty());
    projectile.m_LastPosition = CVec2(170.0f, 100.0f);
    projectile.SetXY(CVec2(230.0f, 100.0f));
    manager.HandleCollision(&projectile);
    EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{crossed}));
}

// A projectile wide enough to reach over several crowded cells and empty ones, among quibs that
// moved a little or left since the rebuild: with pierce to spare it hits exactly the quibs a pass
// over every quib finds touching it, each once; with less it hits the first of those in the same
// order and stops. (The search looks around where the projectile is: its step's movement is short.)
TEST_F(QuibManagerTest, AProjectileAcrossCrowdedAndEmptyCellsHitsWhatAPassOverEveryQuibFindsInOneOrder)
{
    SDraws next{777u};
    for (int i = 0; i < 60; ++i)
    {
        const CVec2 at(100.0f + static_cast<float>(next() % 100), 100.0f + static_cast<float>(next() % 50));
        CQuib* quib =
            Place(at, static_cast<float>(i) * 3.0f + 1.0f, 1 + next() % 3, 3.0f + static_cast<float>(next() % 4));
        if (i % 11 == 5)
            quib->m_StatusEffects |= QSE_Camo;
    }
    manager.RebuildGrid();
    // Some move after the rebuild, across a cell edge or not; one leaves.
    std::vector<CQuib*> live(manager.GetQuibs().begin(), manager.GetQuibs().end());
    for (size_t i = 0; i < live.size(); i += 7)
        live[i]->SetXY(live[i]->GetXY() + CVec2(static_cast<float>(next() % 9) - 4.0f, 3.0f));
    std::unique_ptr<CQuib> released = manager.ReleaseQuib(live[3]);
    ASSERT_NE(released, nullptr);

    const CVec2 from(126.0f, 118.0f);
    const CVec2 to(150.0f, 125.0f);
    const float projectileRadius = 14.0f;
    auto launch = [&](CRecordingProjectile& projectile, int32_t pierce, uint32_t collision)
    {
        projectile.m_Radius = projectileRadius;
        projectile.m_NumPersists = pierce;
        projectile.m_CollisionType = collision;
        projectile.m_LastPosition = from;
        projectile.SetXY(to);
        manager.HandleCollision(&projectile);
    };

    std::vector<CQuib*> expected;
    for (CQuib* quib : manager.GetQuibs())
    {
        if ((quib->m_StatusEffects & QSE_Camo) != 0)
            continue;
        const float radius = quib->GetRadius();
        if (CCollisionFunctions::CircleToCircle(to, projectileRadius, quib->GetXY(), radius) ||
            CCollisionFunctions::CircleToLine(to, from - to, quib->GetXY(), radius))
            expected.push_back(quib);
    }
    ASSERT_GT(expected.size(), 5u) << "the sweep must touch quibs in several cells";

    CRecordingProjectile sweeping;
    launch(sweeping, -1, CProjectile::Collision_Continual);
    std::vector<CQuib*> hits = sweeping.hits;
    std::sort(hits.begin(), hits.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hits, expected);

    CRecordingProjectile short3;
    launch(short3, 3, CProjectile::Collision_Continual);
    ASSERT_GE(sweeping.hits.size(), 3u);
    EXPECT_EQ(short3.hits, std::vector<CQuib*>(sweeping.hits.begin(), sweeping.hits.begin() + 3));

    CRecordingProjectile never;
    launch(never, -1, CProjectile::Collision_None);
    EXPECT_TRUE(never.hits.empty());
}

TEST_F(QuibManagerTest, ProjectilesAlongACrowdedLineHitWhatAPassOverEveryCellsListFindsInItsOrder)
{
    // Hundreds of quibs along a wavy line, so that a projectile's scan passes over runs of slots
    // out of its reach at once; among them sizes below zero and places that are no number, which
    // are never passed over. Projectiles of every size, still or fast, hit what a pass over every
    // cell's list in the grid's order finds touching them, in that order; before and after some
    // quibs moved within the grid, and after the next rebuild; a pierce of two takes the first two.
    uint64_t state = 4242;
    auto next = [&state](float low, float high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 400; ++i)
    {
        const float x = 20.0f + static_cast<float>(i) * 0.45f;
        CVec2 at(x, 100.0f + 20.0f * std::sin(x / 15.0f) + next(-3.0f, 3.0f));
        if (i % 29 == 0)
            at.x = std::numeric_limits<float>::quiet_NaN();
        const float radius = i % 13 == 0 ? -2.0f : next(2.0f, 7.0f);
        Place(at, x, 1, radius);
    }
    manager.RebuildGrid();
    const CQuibManager::SCell last = manager.GetCell(CVec2(1.0e6f, 1.0e6f));

    for (const char* stage : {"still", "moved", "rebuilt"})
    {
        const bool moved = std::strcmp(stage, "moved") == 0;
        if (std::strcmp(stage, "rebuilt") == 0)
            manager.RebuildGrid();
        if (moved)
        {
            // Off the line, within their cells or across an edge, after the grid was laid out.
            int i = 0;
            for (CQuib* quib : manager.GetQuibs())
            {
                if (i++ % 9 == 0)
                    quib->SetXY(quib->GetXY() + CVec2(next(-3.0f, 3.0f), i % 2 == 0 ? 10.0f : -10.0f));
            }
        }
        int sweptOnly = 0;
        size_t total = 0;
        for (int shot = 0; shot < 150; ++shot)
        {
            const CVec2 to(next(10.0f, 210.0f), next(70.0f, 130.0f));
            const float radius = shot % 7 == 0 ? 0.0f : next(0.5f, 6.0f);
            const CVec2 motion = shot % 5 == 0 ? CVec2() : CVec2(next(-12.0f, 12.0f), next(-12.0f, 12.0f));
            std::vector<CQuib*> expected;
            for (int column = 0; column <= last.column; ++column)
            {
                for (int row = 0; row <= last.row; ++row)
                {
                    for (const CQuib* quib : manager.GetDistanceList(column, row))
                    {
                        const bool circles =
                            CCollisionFunctions::CircleToCircle(to, radius, quib->GetXY(), quib->GetRadius());
                        const bool swept =
                            !circles && CCollisionFunctions::CircleToLine(to, motion, quib->GetXY(), quib->GetRadius());
                        if (circles || swept)
                            expected.push_back(const_cast<CQuib*>(quib));
                        sweptOnly += swept ? 1 : 0;
                    }
                }
            }
            for (const int32_t pierce : {1000, 2})
            {
                CRecordingProjectile projectile;
                projectile.MovedTo(to, to + motion, radius, pierce);
                manager.HandleCollision(&projectile);
                const size_t count = std::min<size_t>(expected.size(), static_cast<size_t>(pierce));
                EXPECT_EQ(projectile.hits, std::vector<CQuib*>(expected.begin(), expected.begin() + count))
                    << stage << ": " << to.x << ", " << to.y << " radius " << radius << " moving " << motion.x << ", "
                    << motion.y << " pierce " << pierce;
            }
            total += expected.size();
        }
        EXPECT_GT(total, 300u) << "the shots must hit many quibs";
        EXPECT_GT(sweptOnly, 10) << "some hits only across the movement";
    }
}

TEST_F(QuibManagerTest, ProjectilesOverCellsOfThousandsOfQuibsHitWhatAPassOverEveryCellsListFindsInItsOrder)
{
    // Thousands of quibs winding to and fro over four cells, so that each cell holds many runs of
    // slots that a projectile passes over whole, in fours and singly, from a place in the list no
    // run starts at; among them sizes below zero and places that are no number. Each kind of shot
    // hits what a pass over every cell's list in the grid's order finds, before and after some
    // quibs moved within the grid; a pierce of two takes the first two.
    uint64_t state = 9191;
    auto next = [&state](float low, float high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    };
    constexpr int kQuibs = 3000;
    constexpr int kPerRow = 100;
    for (int i = 0; i < kQuibs; ++i)
    {
        const int row = i / kPerRow;
        const int along = row % 2 == 0 ? i % kPerRow : kPerRow - 1 - i % kPerRow;
        CVec2 at(22.0f + static_cast<float>(along) * 0.4f, 26.0f + static_cast<float>(row) * 1.4f);
        if (i % 997 == 0)
            at.y = std::numeric_limits<float>::quiet_NaN();
        const float radius = i % 613 == 0 ? -1.0f : next(0.5f, 2.5f);
        Place(at, static_cast<float>(i), 1, radius);
    }
    manager.RebuildGrid();
    const CQuibManager::SCell last = manager.GetCell(CVec2(1.0e6f, 1.0e6f));

    struct SShot
    {
        const char* kind;
        float leastRadius;
        float mostRadius;
        float mostMotion;
    };
    const SShot shots[] = {
        {"still and small", 0.0f, 0.0f, 0.0f}, {"still and wide", 3.0f, 12.0f, 0.0f}, {"slow", 0.5f, 3.0f, 2.0f},
        {"fast", 0.5f, 3.0f, 14.0f},           {"fast and wide", 4.0f, 10.0f, 20.0f},
    };
    for (const bool moved : {false, true})
    {
        if (moved)
        {
            int i = 0;
            for (CQuib* quib : manager.GetQuibs())
            {
                if (i++ % 211 == 0)
                    quib->SetXY(quib->GetXY() + CVec2(next(-2.0f, 2.0f), 6.0f));
            }
        }
        for (const SShot& shot : shots)
        {
            size_t total = 0;
            for (int n = 0; n < 40; ++n)
            {
                const CVec2 to(next(12.0f, 72.0f), next(18.0f, 76.0f));
                const float radius = next(shot.leastRadius, shot.mostRadius);
                const CVec2 motion(next(-shot.mostMotion, shot.mostMotion), next(-shot.mostMotion, shot.mostMotion));
                std::vector<CQuib*> expected;
                for (int column = 0; column <= last.column; ++column)
                {
                    for (int row = 0; row <= last.row; ++row)
                    {
                        for (const CQuib* quib : manager.GetDistanceList(column, row))
                        {
                            if (CCollisionFunctions::CircleToCircle(to, radius, quib->GetXY(), quib->GetRadius()) ||
                                CCollisionFunctions::CircleToLine(to, motion, quib->GetXY(), quib->GetRadius()))
                                expected.push_back(const_cast<CQuib*>(quib));
                        }
                    }
                }
                for (const int32_t pierce : {100000, 2})
                {
                    CRecordingProjectile projectile;
                    projectile.MovedTo(to, to + motion, radius, pierce);
                    manager.HandleCollision(&projectile);
                    const size_t count = std::min<size_t>(expected.size(), static_cast<size_t>(pierce));
                    EXPECT_EQ(projectile.hits, std::vector<CQuib*>(expected.begin(), expected.begin() + count))
                        << shot.kind << (moved ? ", moved: " : ": ") << to.x << ", " << to.y << " radius " << radius
                        << " moving " << motion.x << ", " << motion.y << " pierce " << pierce;
                }
                total += expected.size();
            }
            EXPECT_GT(total, 20u) << shot.kind << ": the shots must hit quibs";
        }
    }
}

TEST_F(QuibManagerTest, QuibsAtTheEdgeOfAMovingProjectilesReachAreHitAsTheExactTestsSay)
{
    // Quibs just inside and just outside every edge of what a projectile touches: the circle about
    // its point, the sides of its movement and the circles about both ends, where the scan's
    // shortcuts from the movement's middle come nearest to passing over a touched quib. Movements
    // below a unit, short and fast, beside the projectile's own size; small quibs in the cells and
    // large ones over reaches near and beyond the farthest the shortcut is made within.
    struct SShot
    {
        float moved;
        float radius;
        float quibRadius;
    };
    const SShot shots[] = {
        {0.5f, 1.0f, 5.0f},     // below the least movement
        {1.0f, 0.0f, 5.0f},     // the least movement
        {4.0f, 0.0f, 0.5f},     // quibs smaller than the movement
        {12.0f, 1.0f, 6.0f},    // a fast dart
        {16.0f, 10.0f, 4.0f},   // a radius beyond half the movement
        {40.0f, 2.0f, 30.0f},   // large quibs
        {70.0f, 0.0f, 50.0f},   // a reach near the farthest
        {150.0f, 5.0f, 100.0f}, // a reach beyond it
    };
    const float edges[] = {-0.01f, -1.0e-4f, 0.0f, 1.0e-4f, 0.01f, 0.5f, 1.0f, 1.5f};
    // The middle of a cell, whose window holds every small quib placed about it.
    const CVec2 to(262.5f, 204.0f);
    auto turned = [](CVec2 v, float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        return CVec2(v.x * std::cos(radians) - v.y * std::sin(radians),
                     v.x * std::sin(radians) + v.y * std::cos(radians));
    };
    int sweptOnly = 0;
    int nearMisses = 0;
    for (const SShot& shot : shots)
    {
        for (const float heading : {0.0f, 90.0f, 135.0f, 200.5f})
        {
            manager.Clear();
            const CVec2 direction = turned(CVec2(1.0f, 0.0f), heading);
            const CVec2 from = to + direction * shot.moved;
            const CVec2 normal(-direction.y, direction.x);
            std::vector<CVec2> places;
            for (const float edge : edges)
            {
                const float out = shot.quibRadius + edge;
                for (const float angle : {-80.0f, -45.0f, -15.0f, 0.0f, 15.0f, 45.0f, 80.0f})
                {
                    places.push_back(from + turned(direction, angle) * out);
                    places.push_back(to - turned(direction, angle) * out);
                }
                for (const float along : {0.25f, 0.5f, 0.75f})
                {
                    places.push_back(to + direction * (shot.moved * along) + normal * out);
                    places.push_back(to + direction * (shot.moved * along) - normal * out);
                }
                for (int eighth = 0; eighth < 8; ++eighth)
                    places.push_back(to + turned(direction, 45.0f * static_cast<float>(eighth)) * (shot.radius + out));
            }
            std::vector<CQuib*> expected;
            for (size_t i = 0; i < places.size(); ++i)
            {
                CQuib* quib = Place(places[i], static_cast<float>(i), 1, shot.quibRadius);
                const bool circles = CCollisionFunctions::CircleToCircle(to, shot.radius, places[i], shot.quibRadius);
                const bool swept =
                    !circles && CCollisionFunctions::CircleToLine(to, from - to, places[i], shot.quibRadius);
                if (circles || swept)
                    expected.push_back(quib);
                sweptOnly += swept ? 1 : 0;
                nearMisses += !circles && !swept ? 1 : 0;
            }
            manager.RebuildGrid();

            CRecordingProjectile projectile;
            projectile.MovedTo(to, from, shot.radius, -1);
            manager.HandleCollision(&projectile);
            std::vector<CQuib*> hits = projectile.hits;
            std::sort(hits.begin(), hits.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(hits, expected) << "moving " << shot.moved << " radius " << shot.radius << " quib radius "
                                      << shot.quibRadius << " heading " << heading;
        }
    }
    EXPECT_GT(sweptOnly, 500) << "many quibs are touched only across the movement";
    EXPECT_GT(nearMisses, 1000) << "many quibs lie just beyond touching";
}

TEST_F(QuibManagerTest, QuibsTouchedWhereTheShortcutsFromTheMiddleDoNotHoldAreHitAsTheExactTestsSay)
{
    // One quib a case, where the float tests stray most from the exact ones: far from the origin,
    // where the movement's middle rounds by units; at the edges of the least movement and the
    // farthest reach the shortcuts from the middle are made for; radii of nought; and places,
    // sizes and movements that are not numbers or endless. Each quib lies in the cells the
    // projectile's window looks at.
    constexpr float kFar = 33554432.0f; // 2^25, where floats lie four units apart
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kEndless = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* name;
        CVec2 to;
        CVec2 from;
        float radius;
        CVec2 quib;
        float quibRadius;
        bool touches; // as the exact tests answer
    };
    const SCase cases[] = {
        // The middle of 2^25 and 2^25 + 4 rounds to 2^25, the even one, two units short.
        {"far out, across the end it came from", CVec2(kFar, kFar), CVec2(kFar + 4.0f, kFar), 0.0f,
         CVec2(kFar + 8.0f, kFar), 4.5f, true},
        {"far out, just beyond the end it came from", CVec2(kFar, kFar), CVec2(kFar + 4.0f, kFar), 0.0f,
         CVec2(kFar + 12.0f, kFar), 4.5f, false},
        {"far out below nought", CVec2(-kFar, -kFar), CVec2(-kFar - 4.0f, -kFar), 0.0f, CVec2(-kFar - 8.0f, -kFar),
         4.5f, true},
        {"far out along the other axis", CVec2(100.0f, kFar), CVec2(100.0f, kFar + 4.0f), 0.0f,
         CVec2(100.0f, kFar + 8.0f), 4.5f, true},
        {"at the farthest place the shortcut is made", CVec2(65536.0f, 300.0f), CVec2(65546.0f, 300.0f), 1.0f,
         CVec2(65551.0f, 300.0f), 5.5f, true},
        {"a movement of a unit", CVec2(200.0f, 200.0f), CVec2(201.0f, 200.0f), 0.0f, CVec2(206.9f, 200.0f), 6.0f, true},
        {"a movement just short of a unit", CVec2(200.0f, 200.0f), CVec2(200.999f, 200.0f), 0.0f, CVec2(206.9f, 200.0f),
         6.0f, true},
        {"a movement beyond the farthest reach", CVec2(262.5f, 204.0f), CVec2(412.5f, 204.0f), 2.0f,
         CVec2(275.0f, 210.5f), 6.6f, true},
        {"a reach at the farthest", CVec2(100.0f, 300.0f), CVec2(170.0f, 300.0f), 0.0f, CVec2(226.5f, 300.0f), 57.0f,
         true},
        {"sizes of nought, on the movement", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 0.0f, CVec2(105.0f, 100.0f),
         0.0f, true},
        {"sizes of nought, at the end it came from", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 0.0f,
         CVec2(110.0f, 100.0f), 0.0f, true},
        {"sizes of nought, beside the movement", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 0.0f,
         CVec2(105.0f, 100.01f), 0.0f, false},
        {"a quib's size that is no number", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 2.0f, CVec2(105.0f, 100.0f),
         kNaN, false},
        // A size that is no number makes the window the first cell.
        {"a projectile's size that is no number", CVec2(5.0f, 5.0f), CVec2(15.0f, 5.0f), kNaN, CVec2(12.0f, 9.0f), 5.0f,
         true},
        {"a movement from no number", CVec2(100.0f, 100.0f), CVec2(kNaN, 100.0f), 2.0f, CVec2(104.0f, 100.0f), 5.0f,
         true},
        {"a movement from no number, beyond the circle", CVec2(100.0f, 100.0f), CVec2(kNaN, 100.0f), 2.0f,
         CVec2(110.0f, 100.0f), 5.0f, false},
        {"an endless movement", CVec2(100.0f, 100.0f), CVec2(kEndless, 100.0f), 2.0f, CVec2(104.0f, 100.0f), 5.0f,
         true},
        {"a quib at no number", CVec2(100.0f, 100.0f), CVec2(110.0f, 100.0f), 2.0f, CVec2(kNaN, 100.0f), 5.0f, false},
    };
    for (const SCase& shot : cases)
    {
        const bool exact = CCollisionFunctions::CircleToCircle(shot.to, shot.radius, shot.quib, shot.quibRadius) ||
                           CCollisionFunctions::CircleToLine(shot.to, shot.from - shot.to, shot.quib, shot.quibRadius);
        ASSERT_EQ(exact, shot.touches) << shot.name;
        // Alone, the quib's block is settled by its own box; among points of no size at its place
        // before and after it, and one at the projectile's that keeps the block in reach, by its
        // slot beside three others.
        for (const bool alone : {true, false})
        {
            manager.Clear();
            if (!alone)
            {
                for (const float distance : {1.0f, 2.0f, 3.0f, 20.0f, 21.0f, 22.0f})
                    Place(shot.quib, distance, 1, 0.0f);
                Place(shot.to, 30.0f, 1, 0.0f);
            }
            CQuib* quib = Place(shot.quib, 10.0f, 1, shot.quibRadius);
            manager.RebuildGrid();

            CRecordingProjectile projectile;
            projectile.MovedTo(shot.to, shot.from, shot.radius, -1);
            manager.HandleCollision(&projectile);
            const bool hit = std::find(projectile.hits.begin(), projectile.hits.end(), quib) != projectile.hits.end();
            EXPECT_EQ(hit, shot.touches) << shot.name << (alone ? ", alone" : ", among others");
        }
    }
}

// A projectile settled as far from every target by the half cell it stands in (its radius below
// half a cell) or by its cell (up to a whole one) is never one that touches a quib: still
// projectiles stand on a fine lattice about a lone quib, wide enough to reach from two cells off,
// by a cell's corner, its borders and its middle, and each hits the quib exactly when their circles
// meet. The cells are 21 by 24.
TEST_F(QuibManagerTest, StillProjectilesAboutALoneQuibHitItExactlyWhenTheirCirclesMeet)
{
    const struct
    {
        const char* name;
        CVec2 quib;
        float quibRadius;
        float radius;
    } cases[] = {
        {"by a corner, below half a cell", {104.7f, 95.8f}, 20.5f, 9.4f},
        {"by a corner, just past half a cell", {104.7f, 95.8f}, 20.5f, 9.6f},
        {"by a corner, nearly a cell", {104.7f, 95.8f}, 20.5f, 20.9f},
        {"by a border, small", {126.1f, 132.0f}, 20.0f, 2.0f},
        {"in a cell's middle, below half a cell", {157.5f, 180.0f}, 15.0f, 9.0f},
        {"a point of a quib, below half a cell", {210.1f, 240.1f}, 0.0f, 9.4f},
    };
    for (const auto& shot : cases)
    {
        manager.Clear();
        CQuib* quib = Place(shot.quib, 10.0f, 1, shot.quibRadius);
        manager.RebuildGrid();
        const float reach = shot.quibRadius + shot.radius + 3.0f;
        int touched = 0;
        int missed = 0;
        for (float dy = -reach; dy <= reach; dy += 0.75f)
        {
            for (float dx = -reach; dx <= reach; dx += 0.75f)
            {
                const CVec2 at(shot.quib.x + dx, shot.quib.y + dy);
                CRecordingProjectile projectile;
                projectile.StandAt(at, shot.radius, -1);
                manager.HandleCollision(&projectile);
                const bool exact = CCollisionFunctions::CircleToCircle(at, shot.radius, shot.quib, shot.quibRadius);
                EXPECT_EQ(projectile.hits, exact ? std::vector<CQuib*>{quib} : std::vector<CQuib*>{})
                    << shot.name << ", at " << at.x << ", " << at.y;
                touched += exact ? 1 : 0;
                missed += exact ? 0 : 1;
            }
        }
        EXPECT_GT(touched, 100) << shot.name;
        EXPECT_GT(missed, 100) << shot.name;
    }
}

TEST_F(QuibManagerTest, ProjectilesOfManySpeedsAndSizesNearAndFarFromTheOriginHitWhatTheExactTestsSay)
{
    // Shots drawn from a fixed sequence about places near the origin, at the farthest the
    // shortcuts from the movement's middle are made and beyond: quibs just inside and outside the
    // edges of what each touches (its circle, the sides of its movement, the circles about both
    // ends) and of the shortcut's own circle about the middle.
    uint32_t state = 12345u;
    auto unit = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    auto between = [&unit](float low, float high) { return low + (high - low) * unit(); };
    struct SPlace
    {
        CVec2 centre;
        bool inOneCell; // the quibs must lie within the window's cells about it
    };
    const SPlace places[] = {
        {CVec2(262.5f, 204.0f), true},          {CVec2(65530.0f, 65000.0f), false}, {CVec2(-65530.0f, 4000.0f), false},
        {CVec2(1048576.0f, 1048576.0f), false}, {CVec2(3.0e7f, -3.0e7f), false},
    };
    int touched = 0;
    int missed = 0;
    for (const SPlace& place : places)
    {
        for (int shot = 0; shot < 40; ++shot)
        {
            const CVec2 to = place.centre + CVec2(between(-3.0f, 3.0f), between(-3.0f, 3.0f));
            const float heading = between(0.0f, 6.2831853f);
            const CVec2 direction(std::cos(heading), std::sin(heading));
            const float moved = shot % 4 == 0 ? between(0.0f, 2.0f) : between(1.0f, 140.0f);
            const CVec2 from = to + direction * moved;
            const float radius = shot % 3 == 0 ? 0.0f : between(0.0f, 10.0f);
            const float quibRadius = shot % 5 == 0 ? 0.0f : between(0.0f, shot % 2 == 0 ? 8.0f : 60.0f);
            const CVec2 normal(-direction.y, direction.x);
            const CVec2 middle = to + direction * (0.5f * moved);

            manager.Clear();
            std::vector<std::pair<CQuib*, bool>> quibs;
            for (int i = 0; i < 48; ++i)
            {
                const float edge = between(-1.0f, 1.5f);
                const float angle = between(0.0f, 6.2831853f);
                const CVec2 around(std::cos(angle), std::sin(angle));
                CVec2 at;
                switch (i % 4)
                {
                case 0: // beside the movement
                    at = to + direction * (moved * between(-0.2f, 1.2f)) +
                         normal * ((i % 8 == 0 ? 1.0f : -1.0f) * (quibRadius + edge));
                    break;
                case 1: // about the point
                    at = to + around * (radius + quibRadius + edge);
                    break;
                case 2: // about the end it came from
                    at = from + around * (quibRadius + edge);
                    break;
                default: // about the shortcut's circle
                    at = middle + around * (quibRadius + 0.5f * moved + edge);
                    break;
                }
                if (place.inOneCell && (std::fabs(at.x - to.x) > 18.0f || std::fabs(at.y - to.y) > 20.0f))
                    continue;
                const bool exact = CCollisionFunctions::CircleToCircle(to, radius, at, quibRadius) ||
                                   CCollisionFunctions::CircleToLine(to, from - to, at, quibRadius);
                quibs.emplace_back(Place(at, static_cast<float>(i), 1, quibRadius), exact);
                touched += exact ? 1 : 0;
                missed += exact ? 0 : 1;
            }
            manager.RebuildGrid();

            CRecordingProjectile projectile;
            projectile.MovedTo(to, from, radius, -1);
            manager.HandleCollision(&projectile);
            for (const auto& [quib, exact] : quibs)
            {
                const bool hit =
                    std::find(projectile.hits.begin(), projectile.hits.end(), quib) != projectile.hits.end();
                EXPECT_EQ(hit, exact) << "near " << place.centre.x << ", " << place.centre.y << " shot " << shot
                                      << " moving " << moved << " radius " << radius << " quib radius " << quibRadius
                                      << " quib at " << quib->GetXY().x << ", " << quib->GetXY().y;
            }
        }
    }
    EXPECT_GT(touched, 1500) << "many quibs are touched";
    EXPECT_GT(missed, 1500) << "many lie just beyond touching";
}
} // namespace QuibManagerTesting
