#include "Game/Managers/QuibRangeQueries.h"

#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
// --- The range queries ---

TEST_F(QuibManagerTest, LargeQuibGoesToTheOverflowListsAndIsStillFoundFirst)
{
    Place({100.0f, 200.0f}, 50.0f, 1, 5.0f);
    CQuib* big = Place({110.0f, 200.0f}, 80.0f, 1, 22.0f);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetDistanceOverflow().size(), 1u);
    ASSERT_EQ(manager.GetStrengthOverflow().size(), 1u);
    EXPECT_EQ(manager.GetDistanceOverflow().front(), big);
    EXPECT_EQ(manager.GetStrengthOverflow().front(), big);
    EXPECT_EQ(manager.GetFirstQuib({105.0f, 200.0f}, 50.0f), big);
    EXPECT_EQ(manager.GetFirstQuib(), big);
}

TEST_F(QuibManagerTest, EqualDistanceAnswersTheGreaterRBE)
{
    Place({200.0f, 200.0f}, 300.0f, 1);
    CQuib* strong = Place({210.0f, 200.0f}, 300.0f, 5);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetFirstQuib({205.0f, 200.0f}, 50.0f), strong);
}

TEST_F(QuibManagerTest, ClosestTieGoesToTheQuibVisitedLast)
{
    CQuib* right = Place({280.0f, 200.0f}, 10.0f);
    Place({220.0f, 200.0f}, 20.0f);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetClosestQuib({250.0f, 200.0f}, 50.0f), right) << "the later column is visited last";
}

TEST_F(QuibManagerTest, HitAddonWidensTheRange)
{
    // Both lie 104 from the point; only the addon of 5 brings one within a radius of 100.
    CQuib* reaching = Place({304.0f, 100.0f}, 10.0f, 1, 5.0f, 5.0f);
    Place({200.0f, 204.0f}, 10.0f, 1, 5.0f, 3.0f);
    manager.RebuildGrid();
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, {200.0f, 100.0f}, 100.0f);
    EXPECT_EQ(found, (std::vector<CQuib*>{reaching}));
}

TEST_F(QuibManagerTest, QuibMovedAfterTheGridWasBuiltIsStillFoundByEveryRangedQueryAndProjectile)
{
    // Searches and collisions skip cells whose quibs lay out of reach when the grid was built; a
    // quib that moves in reach afterwards, through any position setter, must still be found in its
    // old cell (one inside the search window: 21 x 24 cells, a window of one cell beyond the range).
    const CVec2 point(160.0f, 200.0f);
    const float radius = 40.0f;
    const struct
    {
        const char* setter;
        CVec2 start;
        void (*move)(CQuib&);
    } cases[] = {
        {"SetXY(CVec2)", {106.0f, 200.0f}, [](CQuib& q) { q.SetXY(CVec2(125.0f, 200.0f)); }},
        {"SetXY(x, y)", {106.0f, 200.0f}, [](CQuib& q) { q.SetXY(125.0f, 200.0f); }},
        {"SetXYZ", {106.0f, 200.0f}, [](CQuib& q) { q.SetXYZ(CVec3(125.0f, 200.0f, 0.0f)); }},
        {"SetX", {106.0f, 200.0f}, [](CQuib& q) { q.SetX(125.0f); }},
        {"SetY", {160.0f, 258.0f}, [](CQuib& q) { q.SetY(236.0f); }},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        CQuib* quib = Place(c.start, 10.0f);
        manager.RebuildGrid();
        EXPECT_EQ(manager.GetFirstQuib(point, radius), nullptr) << c.setter << ": out of range before the move";
        c.move(*quib);
        EXPECT_EQ(manager.GetFirstQuib(point, radius), quib) << c.setter;
        EXPECT_EQ(manager.GetLastQuib(point, radius), quib) << c.setter;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), quib) << c.setter;
        EXPECT_EQ(manager.GetClosestQuib(point, radius), quib) << c.setter;
        std::vector<CQuib*> found;
        manager.GetQuibsInRange(found, point, radius);
        EXPECT_EQ(found, (std::vector<CQuib*>{quib})) << c.setter;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 5);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{quib})) << c.setter << ": a still projectile touches it";
    }
}

TEST_F(QuibManagerTest, SearchInTheStepsPassFindsAQuibThatMovedEarlierInThePass)
{
    // The pass moves each quib in turn and the grid is built anew after it; an effect that searches
    // in the pass must still find a quib that moved, earlier in the pass, from where its cell's
    // quibs lay at the last rebuild into the search's reach.
    const CVec2 point(160.0f, 200.0f);
    const float radius = 40.0f;
    CQuib* mover = Place(CVec2(106.0f, 200.0f), 10.0f);
    CQuib* searcher = Place(CVec2(400.0f, 300.0f), 5.0f);
    mover->AddStatusEffect(new CMovingEffect(1ull << 60, CVec2(125.0f, 200.0f)), true);
    SFoundInPass found;
    searcher->AddStatusEffect(new CSearchingEffect(1ull << 61, manager, point, radius, found), true);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetFirstQuib(point, radius), nullptr) << "out of range before the pass";

    Step();
    EXPECT_EQ(found.first, mover);
    EXPECT_EQ(found.closest, mover);
    EXPECT_EQ(found.inRange, (std::vector<CQuib*>{mover}));
    EXPECT_EQ(found.touched, (std::vector<CQuib*>{mover})) << "a still projectile touches it";
    // And after the pass, from the grid built anew.
    EXPECT_EQ(manager.GetFirstQuib(point, radius), mover);
}

TEST_F(QuibManagerTest, QuibThatLeavesTheGridBetweenRebuildsIsFoundByNoQueryNorProjectile)
{
    // Two quibs share a cell; the one further along leaves before the next rebuild. Its entry in
    // the grid must empty at once (a deleted quib would be read after it was freed), and the other
    // must still answer every query as before.
    const CVec2 point(100.0f, 100.0f);
    const float radius = 30.0f;
    const struct
    {
        const char* how;
        void (*leave)(CQuibManager&, CQuib*, std::unique_ptr<CQuib>&);
    } cases[] = {
        {"released and deleted", [](CQuibManager& m, CQuib* q, std::unique_ptr<CQuib>&) { m.ReleaseQuib(q).reset(); }},
        {"released and kept", [](CQuibManager& m, CQuib* q, std::unique_ptr<CQuib>& kept) { kept = m.ReleaseQuib(q); }},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        CQuib* leaving = Place({102.0f, 100.0f}, 50.0f, 3);
        CQuib* staying = Place({104.0f, 100.0f}, 20.0f, 1);
        manager.RebuildGrid();
        ASSERT_EQ(manager.GetFirstQuib(point, radius), leaving) << c.how;
        std::unique_ptr<CQuib> kept;
        c.leave(manager, leaving, kept);
        EXPECT_EQ(manager.GetFirstQuib(point, radius), staying) << c.how;
        EXPECT_EQ(manager.GetFirstQuib(), staying) << c.how;
        EXPECT_EQ(manager.GetLastQuib(point, radius), staying) << c.how;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), staying) << c.how;
        EXPECT_EQ(manager.GetStrongestQuib(), staying) << c.how;
        EXPECT_EQ(manager.GetClosestQuib(point, radius), staying) << c.how;
        std::vector<CQuib*> found;
        manager.GetQuibsInRange(found, point, radius);
        EXPECT_EQ(found, (std::vector<CQuib*>{staying})) << c.how;
        const CQuibManager::SCell cell = manager.GetCell(point);
        EXPECT_EQ(manager.GetDistanceList(cell.column, cell.row), (std::vector<const CQuib*>{staying})) << c.how;
        EXPECT_EQ(manager.GetStrengthList(cell.column, cell.row), (std::vector<const CQuib*>{staying})) << c.how;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 5);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, (std::vector<CQuib*>{staying})) << c.how;
    }

    // Cleared whole: nothing answers until the next rebuild, and nothing freed is read.
    manager.Clear();
    EXPECT_EQ(manager.GetFirstQuib(point, radius), nullptr);
    EXPECT_EQ(manager.GetStrongestQuib(point, radius), nullptr);
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, point, radius);
    EXPECT_TRUE(found.empty());
}

TEST_F(QuibManagerTest, TheKeyedListingHoldsTheListingsQuibsWithTheKeysTheyHaveNow)
{
    // Quibs over several cells, some out of range, some refused, one moved along its path after
    // the grid was built: the keys must follow the quib, not the rebuild.
    std::vector<CQuib*> placed;
    for (int i = 0; i < 24; ++i)
        placed.push_back(Place({60.0f + 13.0f * static_cast<float>(i), 100.0f + 7.0f * static_cast<float>(i % 5)},
                               10.0f * static_cast<float>(i % 4), 1 + static_cast<uint32_t>(i % 3)));
    manager.RebuildGrid();
    placed[3]->SetDistanceOutsidePass(500.0f);
    placed[5]->SetTargetable(false);
    const CVec2 point(180.0f, 110.0f);
    const float radius = 90.0f;

    std::vector<CQuib*> listed;
    manager.GetQuibsInRange(listed, point, radius);
    std::vector<SStrengthKeyedQuib> keyed;
    EXPECT_TRUE(manager.GetStrengthKeyedInRange(keyed, point, radius));
    ASSERT_EQ(keyed.size(), listed.size());
    ASSERT_GT(listed.size(), 8u) << "enough quibs for the keys to order";
    for (size_t i = 0; i < listed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(keyed[i].quib, listed[i]);
        EXPECT_EQ(keyed[i].key, PackStrengthThenDistance(listed[i]->GetRBE(), listed[i]->m_Distance));
    }
    // The keys order the quibs as the quibs order themselves.
    std::vector<CQuib*> sorted = listed;
    SortByStrengthThenDistance(sorted);
    SortKeyedByStrengthThenDistance(keyed);
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(keyed[i].quib, sorted[i]) << i;

    // A distance that is not a number has no key: the listing says so and still lists every quib.
    placed[8]->SetDistanceOutsidePass(std::numeric_limits<float>::quiet_NaN());
    keyed.clear();
    EXPECT_FALSE(manager.GetStrengthKeyedInRange(keyed, point, radius));
    ASSERT_EQ(keyed.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(keyed[i].quib, listed[i]) << i;

    // A distance that is not a number of a quib the listing passes over (in reach beside a listed
    // quib, but not a target) leaves every key usable.
    placed[8]->SetDistanceOutsidePass(80.0f);
    CQuib* passedOver = Place({placed[4]->GetXY().x + 1.0f, placed[4]->GetXY().y + 1.0f}, 10.0f);
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetCell(passedOver->GetXY()), manager.GetCell(placed[4]->GetXY()));
    passedOver->SetTargetable(false);
    passedOver->SetDistanceOutsidePass(std::numeric_limits<float>::quiet_NaN());
    keyed.clear();
    EXPECT_TRUE(manager.GetStrengthKeyedInRange(keyed, point, radius));
    EXPECT_EQ(keyed.size(), listed.size());
}

// A distance that is not a number from the rebuild on is told by every keyed listing of a quib
// that has it, the later ones reading the cell's packed keys too; one of a quib no listing takes
// leaves the keys usable.
TEST_F(QuibManagerTest, TheKeyedListingsOfAPackedCellTellADistanceThatIsNotANumberOfAQuibTheyTake)
{
    const struct
    {
        const char* name;
        bool targetable;
        bool usable;
    } cases[] = {
        {"a target", true, false},
        {"no target", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        CQuib* quibs[] = {Place({90.0f, 100.0f}, 30.0f), Place({95.0f, 100.0f}, 20.0f), Place({100.0f, 100.0f}, 10.0f)};
        quibs[1]->m_Distance = std::numeric_limits<float>::quiet_NaN();
        quibs[1]->SetTargetable(c.targetable);
        manager.RebuildGrid();
        ASSERT_EQ(manager.GetCell(quibs[0]->GetXY()), manager.GetCell(quibs[2]->GetXY())) << "one cell for the three";
        for (const char* listing : {"first", "second", "third"})
        {
            std::vector<SStrengthKeyedQuib> keyed;
            EXPECT_EQ(manager.GetStrengthKeyedInRange(keyed, {95.0f, 100.0f}, 200.0f), c.usable) << listing;
            EXPECT_EQ(keyed.size(), c.targetable ? 3u : 2u) << listing;
        }
    }
}

// A cell's strength keys are packed once a rebuild, for the listings after the first: a quib that
// moves or whose distance is set after a listing packed them is listed with the key it has now.
TEST_F(QuibManagerTest, TheKeyedListingFollowsAQuibThatMovedAfterAnEarlierListing)
{
    CQuib* quibs[] = {OnPath("Red.quib", 90.0f), OnPath("Blue.quib", 95.0f), OnPath("Red.quib", 100.0f)};
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetCell(quibs[0]->GetXY()), manager.GetCell(quibs[2]->GetXY())) << "one cell for the three";
    const CVec2 point(95.0f, 200.0f);
    auto expectKeysAsNow = [&](const char* when)
    {
        std::vector<SStrengthKeyedQuib> keyed;
        EXPECT_TRUE(manager.GetStrengthKeyedInRange(keyed, point, 500.0f)) << when;
        ASSERT_EQ(keyed.size(), 3u) << when;
        for (const SStrengthKeyedQuib& item : keyed)
            EXPECT_EQ(item.key, PackStrengthThenDistance(item.quib->GetRBE(), item.quib->m_Distance)) << when;
    };
    expectKeysAsNow("after the rebuild");
    // Along the path, as the side's pass moves it.
    quibs[1]->m_Distance = 103.0f;
    quibs[1]->UpdateMotion(0.0f, 0.0f);
    ASSERT_EQ(manager.GetCell(quibs[1]->GetXY()), manager.GetCell(quibs[0]->GetXY()));
    expectKeysAsNow("after a move along the path");
    manager.RebuildGrid();
    expectKeysAsNow("after the next rebuild");
    // As an effect sets it, without a move.
    quibs[0]->SetDistanceOutsidePass(40.0f);
    expectKeysAsNow("after a distance set outside the pass");
}

// A listing that leaves out the underground passes over the test for a cell none of whose quibs
// was underground: a quib that went underground after an earlier listing is still left out.
TEST_F(QuibManagerTest, AQuibThatWentUndergroundAfterAListingIsLeftOutOfTheNext)
{
    CQuib* quibs[] = {Place({100.0f, 100.0f}, 10.0f), Place({102.0f, 100.0f}, 20.0f), Place({104.0f, 100.0f}, 30.0f)};
    manager.RebuildGrid();
    ASSERT_EQ(manager.GetCell(quibs[0]->GetXY()), manager.GetCell(quibs[2]->GetXY())) << "one cell for the three";
    CQuibTargetingFilter noUnderground;
    noUnderground.AddFilterTerm(CTargetingFilter::eList_Terms,
                                {.attribute = CQuibTargetingFilter::eAttribute_Underground, .mask = 1, .mode = 1});
    const CQuibTargetingFilter* own = manager.m_pCurrentFilter;
    manager.m_pCurrentFilter = &noUnderground;
    auto listed = [&]
    {
        std::vector<CQuib*> quibsListed;
        manager.GetQuibsInRange(quibsListed, {100.0f, 100.0f}, 500.0f);
        std::vector<SStrengthKeyedQuib> keyed;
        manager.GetStrengthKeyedInRange(keyed, {100.0f, 100.0f}, 500.0f);
        std::vector<CQuib*> keyedQuibs;
        for (const SStrengthKeyedQuib& item : keyed)
            keyedQuibs.push_back(item.quib);
        EXPECT_EQ(keyedQuibs, quibsListed) << "both listings take the same quibs";
        return quibsListed;
    };
    EXPECT_EQ(listed().size(), 3u);
    // An effect's move: the quib's ground is copied into its keys with its distance.
    quibs[1]->m_LastMoveFlags = CQuib::kUndergroundFlag;
    quibs[1]->SetDistanceOutsidePass(20.0f);
    ASSERT_TRUE(quibs[1]->IsUnderground());
    const std::vector<CQuib*> after = listed();
    EXPECT_EQ(after.size(), 2u);
    EXPECT_EQ(std::count(after.begin(), after.end(), quibs[1]), 0);
    manager.m_pCurrentFilter = own;
}

TEST_F(QuibManagerTest, TargetModesPickTheirQuib)
{
    CQuib* first = Place({300.0f, 200.0f}, 900.0f, 1);
    CQuib* last = Place({260.0f, 200.0f}, 100.0f, 2);
    CQuib* strong = Place({200.0f, 200.0f}, 500.0f, 50);
    CQuib* outside = Place({20.0f, 20.0f}, 950.0f, 1);
    manager.RebuildGrid();
    const CVec2 point(250.0f, 200.0f);
    const struct
    {
        uint32_t mode;
        CQuib* expected;
    } cases[] = {{1, first},    {1024, first}, {2, last},      {4, last},      {16, last},     {8, strong},
                 {32, outside}, {64, outside}, {128, outside}, {256, nullptr}, {512, nullptr}, {0, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.FindTarget(c.mode, point, 100.0f), c.expected) << "mode " << c.mode;
    EXPECT_EQ(manager.GetStrongestQuib(), strong);
    EXPECT_EQ(manager.FindTargetInArc(1, point, 100.0f, 90.0f, 0.1f), nullptr);
    EXPECT_EQ(manager.FindTargetInArc(256, point, 100.0f, 90.0f, 0.1f), last) << "the first in range that lies ahead";
    EXPECT_EQ(manager.FindTargetInArc(256, point, 100.0f, 270.0f, 0.1f), strong);
}

// Takes the quibs whose id is not a multiple of three, so the search must look past refusals.
class CEveryThirdRefused final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& quib) const override { return quib.GetId() % 3 != 0; }
};

// What a seeker chose before the search walked the cells itself: every quib the ranged list
// holds, in its order, the later one winning equal values.
CQuib* PreferredByListing(CQuibManager& manager, uint32_t mode, const CVec2& point, float radius,
                          const IQuibAcceptor& accept)
{
    std::vector<CQuib*> listed;
    manager.GetQuibsInRange(listed, point, radius);
    CQuib* chosen = nullptr;
    float best = mode == 1 ? -1.0f : 1e37f;
    uint32_t bestRBE = 0;
    for (CQuib* quib : listed)
    {
        if (!accept.Accepts(*quib))
            continue;
        const float dx = quib->GetXY().x - point.x;
        const float dy = quib->GetXY().y - point.y;
        const float value = mode == 4 ? dx * dx + dy * dy : quib->m_Distance;
        const bool wins = mode == 1 ? value >= best : mode == 8 ? quib->GetRBE() >= bestRBE : value <= best;
        if (!wins)
            continue;
        chosen = quib;
        best = value;
        bestRBE = quib->GetRBE();
    }
    return chosen;
}

// What a chain jumped to before the search walked the cells backwards itself: the last quib of
// the ranged list that the acceptor takes.
CQuib* LastByListing(CQuibManager& manager, const CVec2& point, float radius, const IQuibAcceptor& accept)
{
    std::vector<CQuib*> listed;
    manager.GetQuibsInRange(listed, point, radius);
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
    {
        if (accept.Accepts(**it))
            return *it;
    }
    return nullptr;
}

// Takes no quib at all: the backward search must come out empty after looking at every one.
class CNoneTaken final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& /*quib*/) const override { return false; }
};

// Refuses the quibs of strength 3, the large overflow quib among them, so the backward search
// must go on past the overflow list into the cells.
class CStrengthThreeRefused final : public IQuibAcceptor
{
public:
    bool Accepts(const CQuib& quib) const override { return quib.GetRBE() != 3; }
};

TEST_F(QuibManagerTest, PreferredSearchChoosesAsAPassOverTheRangedListEvenAfterDistancesMove)
{
    world.pointers->m_pQuibManager = &manager;
    // Crowded cells with many equal distances and RBEs, some quibs untargetable, one too large for
    // a cell; a fixed Lehmer-like sequence keeps the layout the same every run.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    std::vector<CQuib*> placed;
    for (int i = 0; i < 600; ++i)
    {
        const CVec2 at(static_cast<float>(next(512)), static_cast<float>(next(384)));
        CQuib* quib = Place(at, static_cast<float>(next(40)) * 25.0f, 1 + next(4));
        quib->SetTargetable(next(10) != 0);
        placed.push_back(quib);
    }
    placed.push_back(Place({250.0f, 190.0f}, 500.0f, 3, 80.0f));
    manager.RebuildGrid();

    const CEveryThirdRefused accept;
    const CVec2 points[] = {{250.0f, 190.0f}, {10.0f, 10.0f}, {500.0f, 370.0f}, {130.0f, 300.0f}};
    const float radii[] = {0.0f, 30.0f, 90.0f, 400.0f};
    auto compareAll = [&](const char* when)
    {
        for (const uint32_t mode : {1u, 2u, 4u, 8u})
        {
            for (const CVec2& point : points)
            {
                for (const float radius : radii)
                {
                    EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, accept),
                              PreferredByListing(manager, mode, point, radius, accept))
                        << when << ": mode " << mode << " at " << point.x << "," << point.y << " within " << radius;
                }
            }
        }
        EXPECT_EQ(manager.FindPreferredInRange(16, points[0], 400.0f, accept), nullptr) << "not a seeker's mode";
        // A chain's jump: the last of the ranged list the acceptor takes, the large quib included.
        const CStrengthThreeRefused notThree;
        const CNoneTaken none;
        for (const CVec2& point : points)
        {
            for (const float radius : radii)
            {
                for (const IQuibAcceptor* taker :
                     {static_cast<const IQuibAcceptor*>(&accept), static_cast<const IQuibAcceptor*>(&notThree)})
                {
                    EXPECT_EQ(manager.FindLastInRange(point, radius, *taker),
                              LastByListing(manager, point, radius, *taker))
                        << when << ": last at " << point.x << "," << point.y << " within " << radius;
                }
                EXPECT_EQ(manager.FindLastInRange(point, radius, none), nullptr) << when;
            }
        }
    };
    compareAll("sorted");

    // Quibs handed over in the middle of the step leave their lists, runs of equal distance too.
    std::vector<std::unique_ptr<CQuib>> handedOver;
    for (size_t i = 5; i < placed.size(); i += 11)
    {
        std::unique_ptr<CQuib> released = manager.ReleaseQuib(placed[i]);
        ASSERT_EQ(released.get(), placed[i]);
        handedOver.push_back(std::move(released));
    }
    EXPECT_EQ(manager.ReleaseQuib(handedOver.front().get()), nullptr)
        << "a quib handed over is no longer the manager's";
    EXPECT_EQ(manager.ReleaseQuib(nullptr), nullptr);
    compareAll("handed over");
    std::erase_if(
        placed, [&](CQuib* quib)
        { return std::any_of(handedOver.begin(), handedOver.end(), [&](auto& q) { return q.get() == quib; }); });

    // Effects pull quibs back in the middle of the step: the cells' orders no longer hold.
    for (size_t i = 0; i < placed.size(); i += 7)
        placed[i]->SetDistanceOutsidePass(placed[i]->m_Distance * 0.25f + 400.0f);
    compareAll("pulled back");

    // A distance that is not a number leaves the orders unreliable for the whole step.
    manager.RebuildGrid();
    placed[3]->m_Distance = std::numeric_limits<float>::quiet_NaN();
    manager.RebuildGrid();
    compareAll("not a number");
    world.pointers->m_pQuibManager = nullptr;
}

// The seekers' searches for the furthest and the closest quib, with every third quib refused and
// with none, and the closest quib of the range, each against what the ranged list chooses.
void ExpectSearchesChooseAsTheListing(CQuibManager& manager, const CVec2& point, float radius, const std::string& where)
{
    const CEveryThirdRefused everyThird;
    const CEveryQuibTaken every;
    for (const IQuibAcceptor* accept :
         {static_cast<const IQuibAcceptor*>(&everyThird), static_cast<const IQuibAcceptor*>(&every)})
    {
        for (const uint32_t mode : {1u, 4u})
        {
            EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, *accept),
                      PreferredByListing(manager, mode, point, radius, *accept))
                << where << ", mode " << mode;
        }
    }
    EXPECT_EQ(manager.GetClosestQuib(point, radius), PreferredByListing(manager, 4, point, radius, every)) << where;
}

// Once a distance moved after the rebuild, the cells' orders and their first and last distances
// mislead: a seeker's search must then read every quib in reach, whatever its mode, and still
// choose as a pass over the ranged list does.
TEST_F(QuibManagerTest, SeekerSearchesAfterADistanceMovedChooseByTheDistancesAsTheyAre)
{
    world.pointers->m_pQuibManager = &manager;
    const CEveryQuibTaken accept;
    const CVec2 point(20.0f, 12.0f);
    const float radius = 100.0f;
    const struct
    {
        const char* name;
        uint32_t mode;
        CVec2 behindAt; // the quib behind at the rebuild, which then moves
        float movedTo;
        bool movedWins;
    } cases[] = {
        // Its cell's first distance at the rebuild lies behind the quib already chosen.
        {"furthest, moved ahead in a later cell", 1, {31.0f, 12.0f}, 300.0f, true},
        {"furthest, moved ahead in the same cell", 1, {12.0f, 14.0f}, 300.0f, true},
        // Last of its cell's list, so the backward walk meets it first.
        {"least far, moved ahead in the same cell", 2, {12.0f, 14.0f}, 200.0f, false},
        {"least far, moved back further", 2, {31.0f, 12.0f}, 10.0f, true},
        {"strongest, moved ahead", 8, {31.0f, 12.0f}, 300.0f, false},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        CQuib* ahead = Place({10.0f, 12.0f}, 100.0f, 2);
        CQuib* behind = Place(c.behindAt, 50.0f, 1);
        manager.RebuildGrid();
        behind->SetDistanceOutsidePass(c.movedTo);
        EXPECT_EQ(manager.FindPreferredInRange(c.mode, point, radius, accept), c.movedWins ? behind : ahead) << c.name;
        EXPECT_EQ(manager.FindPreferredInRange(c.mode, point, radius, accept),
                  PreferredByListing(manager, c.mode, point, radius, accept))
            << c.name;
    }
    world.pointers->m_pQuibManager = nullptr;
}

TEST_F(QuibManagerTest, TargetSearchesChooseAsAPassOverTheRangedListAmongRunsOfEqualQuibs)
{
    // Searches pass over cells none of whose quibs can beat the choice so far: among crowded cells
    // of few distances and strengths, with quibs gone from their slots and two too large for a
    // cell, each must still choose what one pass over the ranged list chooses, equal quibs alike.
    // The furthest (then strongest) goes to the first met, the least far to the last met, and the
    // strongest (then furthest) to the first met with the large quibs met first.
    uint32_t seed = 777;
    auto next = [&seed](uint32_t below)
    {
        seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 48271u % 2147483647u);
        return seed % below;
    };
    std::vector<CQuib*> placed;
    for (int i = 0; i < 400; ++i)
    {
        const CVec2 at(static_cast<float>(next(512)), static_cast<float>(next(384)));
        CQuib* quib = Place(at, static_cast<float>(next(6)) * 50.0f, 1 + next(3));
        quib->SetTargetable(next(8) != 0);
        placed.push_back(quib);
    }
    std::vector<CQuib*> large = {Place({200.0f, 150.0f}, 250.0f, 3, 60.0f), Place({300.0f, 250.0f}, 0.0f, 1, 60.0f)};
    manager.RebuildGrid();
    std::vector<std::unique_ptr<CQuib>> handedOver;
    for (size_t i = 3; i < placed.size(); i += 9)
        handedOver.push_back(manager.ReleaseQuib(placed[i]));

    auto before = [](const CQuib* a, const CQuib* b, bool strengthFirst)
    {
        const std::pair<float, uint32_t> da{a->m_Distance, a->GetRBE()};
        const std::pair<float, uint32_t> db{b->m_Distance, b->GetRBE()};
        const std::pair<uint32_t, float> sa{a->GetRBE(), a->m_Distance};
        const std::pair<uint32_t, float> sb{b->GetRBE(), b->m_Distance};
        return strengthFirst ? sa > sb : da > db;
    };
    const CVec2 points[] = {{250.0f, 190.0f}, {10.0f, 10.0f}, {500.0f, 370.0f}, {130.0f, 300.0f}, {300.0f, 40.0f}};
    for (const CVec2& point : points)
    {
        for (const float radius : {15.0f, 40.0f, 90.0f, 200.0f, 1000.0f})
        {
            std::vector<CQuib*> listed;
            manager.GetQuibsInRange(listed, point, radius);
            CQuib* first = nullptr;
            CQuib* last = nullptr;
            for (CQuib* quib : listed)
            {
                if (first == nullptr || before(quib, first, false))
                    first = quib;
                if (last == nullptr || !before(quib, last, false))
                    last = quib;
            }
            std::stable_partition(listed.begin(), listed.end(),
                                  [&](const CQuib* quib)
                                  { return std::find(large.begin(), large.end(), quib) != large.end(); });
            CQuib* strongest = nullptr;
            for (CQuib* quib : listed)
            {
                if (strongest == nullptr || before(quib, strongest, true))
                    strongest = quib;
            }
            const std::string where =
                std::to_string(point.x) + ", " + std::to_string(point.y) + " within " + std::to_string(radius);
            EXPECT_EQ(manager.GetFirstQuib(point, radius), first) << where;
            EXPECT_EQ(manager.GetLastQuib(point, radius), last) << where;
            EXPECT_EQ(manager.GetStrongestQuib(point, radius), strongest) << where;
        }
    }
}

TEST_F(QuibManagerTest, SearchesOverCrowdsAtOnePlaceChooseAsAPassOverTheRangedList)
{
    // Crowds stand at one place and distance, of several hit addons, some of them out of play: the
    // searches settle a crowd at once, yet the nearest and the furthest must still be what a pass
    // over the ranged list chooses, the later of equals winning, about the edge where only the
    // crowd's widest quibs reach. Each crowd has a cell to itself but the first two, which share
    // one and a distance; the cells are 21.33 by 24, and each crowd stands 6 in from its cell's
    // left edge and mid-height, so that a search 5 to its right within a small negative radius
    // (whose squared reach the nearest quibs pass and the widest fail) still reads the cell.
    world.pointers->m_pQuibManager = &manager;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        CVec2 at;
        float distance;
        int count;
        float oddAddon; // the third quib's addon instead of its share of 0 to 3, when not zero
    } crowds[] = {
        {"sharing a cell", {92.0f, 108.0f}, 300.0f, 40, 0.0f},
        {"sharing a cell too", {96.0f, 108.0f}, 300.0f, 20, 0.0f},
        {"with a negative addon", {304.0f, 204.0f}, 130.0f, 30, -2.0f},
        {"of twelve", {304.0f, 252.0f}, 90.0f, 12, 0.0f},
        {"losing a middle quib", {197.0f, 156.0f}, 210.0f, 25, 0.0f},
        {"of eight", {390.0f, 84.0f}, 170.0f, 8, 0.0f},
        {"of seven", {48.0f, 36.0f}, 30.0f, 7, 0.0f},
        {"with an addon not a number", {432.0f, 300.0f}, 250.0f, 10, kNaN},
        {"losing its last quib", {134.0f, 324.0f}, 50.0f, 9, 0.0f},
    };
    std::vector<std::vector<CQuib*>> members;
    int made = 0;
    for (const auto& crowd : crowds)
    {
        std::vector<CQuib*>& quibs = members.emplace_back();
        for (int i = 0; i < crowd.count; ++i, ++made)
        {
            const float addon = i == 2 && crowd.oddAddon != 0.0f ? crowd.oddAddon : static_cast<float>(i % 4);
            CQuib* quib = Place(crowd.at, crowd.distance, 1 + static_cast<uint32_t>(made % 3), 5.0f, addon);
            quib->SetTargetable(made % 5 != 0);
            quibs.push_back(quib);
        }
    }
    // Around them, at distances none of the crowds has.
    for (int i = 0; i < 60; ++i)
        Place({60.0f + 7.0f * static_cast<float>(i % 40), 90.0f + 3.0f * static_cast<float>(i)},
              static_cast<float>(i % 7) * 40.0f, 1, 5.0f, 1.0f);
    manager.RebuildGrid();
    // The run's last slot holds its crowd's last quib of the least RBE.
    std::vector<std::unique_ptr<CQuib>> handedOver;
    const std::vector<CQuib*>& losing = members[8];
    handedOver.push_back(manager.ReleaseQuib(
        *std::find_if(losing.rbegin(), losing.rend(), [](const CQuib* quib) { return quib->GetRBE() == 1; })));
    handedOver.push_back(manager.ReleaseQuib(members[4][10]));

    auto compareAll = [&](const char* when)
    {
        for (const auto& crowd : crowds)
        {
            // 20 across and 20 up: radii about 20 less each addon, well in and out of reach, and
            // none; 5 across within radii whose squares the nearest quibs pass. None is a number
            // in the last search.
            const struct
            {
                CVec2 point;
                std::vector<float> radii;
            } searches[] = {
                {{crowd.at.x + 20.0f, crowd.at.y},
                 {0.0f, 16.0f, 17.0f, 17.5f, 18.0f, 19.0f, 20.0f, 22.0f, 60.0f, 400.0f}},
                {{crowd.at.x, crowd.at.y - 20.0f}, {17.0f, 18.0f, 20.0f, kNaN}},
                {{crowd.at.x + 5.0f, crowd.at.y}, {-6.0f, -4.0f, -1.0f, 2.0f}},
                {{kNaN, crowd.at.y}, {20.0f}},
            };
            for (const auto& search : searches)
            {
                for (const float radius : search.radii)
                {
                    const std::string where = std::string(when) + ", crowd " + crowd.name + ", at " +
                                              std::to_string(search.point.x) + ", " + std::to_string(search.point.y) +
                                              " within " + std::to_string(radius);
                    ExpectSearchesChooseAsTheListing(manager, search.point, radius, where);
                }
            }
        }
    };
    compareAll("as rebuilt");
    // A quib that moves leaves its crowd's cell to be read quib by quib until the next rebuild,
    // which finds its crowd at two places. Each of them is a target, now nearer some points.
    for (CQuib* moving : {members[3][6], members[0][7], members[5][4]})
        ASSERT_TRUE(moving->IsTargetable());
    members[3][6]->SetXY(members[3][6]->GetXY() + CVec2(3.0f, 0.0f));
    members[0][7]->SetXY(members[0][7]->GetXY() + CVec2(0.0f, 0.5f));
    members[5][4]->SetXY(members[5][4]->GetXY() + CVec2(1.0f, 0.0f));
    compareAll("moved");
    manager.RebuildGrid();
    compareAll("rebuilt after the moves");
    world.pointers->m_pQuibManager = nullptr;
}

// A run of equal distance is a crowd at one place only when every member stands there: a member a
// little aside (first, last or in the middle of the run) leaves its run to be read quib by quib,
// places of zero of both signs are one place, and the widest addon may stand anywhere in the run.
// One RBE throughout, so that each run lies in its cell's list in the order the quibs were made.
TEST_F(QuibManagerTest, CrowdsWithOneMemberAsideOrTheWidestAnywhereAreSearchedAsTheRangedList)
{
    world.pointers->m_pQuibManager = &manager;
    const struct
    {
        const char* name;
        CVec2 at;
        int count;
        int odd;        // the member that differs, or -1
        CVec2 aside;    // how far the odd member stands from the others
        float oddAddon; // the odd member's addon (the others' is 1)
    } crowds[] = {
        {"first aside", {27.3f, 36.0f}, 10, 0, {-0.5f, 0.0f}, 1.0f},
        {"last aside", {70.0f, 84.0f}, 10, 9, {0.0f, -0.25f}, 1.0f},
        {"middle aside", {112.6f, 132.0f}, 12, 5, {1.0f, 0.0f}, 1.0f},
        {"widest first", {155.3f, 180.0f}, 9, 0, {0.0f, 0.0f}, 6.0f},
        {"widest last", {198.0f, 228.0f}, 9, 8, {0.0f, 0.0f}, 6.0f},
        {"widest in the middle", {240.6f, 276.0f}, 8, 3, {0.0f, 0.0f}, 6.0f},
        {"negative addon last", {283.3f, 324.0f}, 11, 10, {0.0f, 0.0f}, -2.0f},
        {"zeros of both signs", {0.0f, 60.0f}, 10, 4, {-0.0f, 0.0f}, 1.0f},
    };
    std::vector<CVec2> points;
    for (size_t c = 0; c < std::size(crowds); ++c)
    {
        const auto& crowd = crowds[c];
        const float distance = 100.0f + 10.0f * static_cast<float>(c);
        for (int i = 0; i < crowd.count; ++i)
        {
            const bool odd = i == crowd.odd;
            CVec2 at = crowd.at;
            if (odd)
                at = CVec2(at.x + crowd.aside.x, at.y + crowd.aside.y);
            if (odd && crowd.aside.x == 0.0f && std::signbit(crowd.aside.x))
                at.x = -at.x;
            Place(at, distance, 2, 5.0f, odd ? crowd.oddAddon : 1.0f);
        }
        points.push_back(crowd.at);
    }
    // A member that stands alone at each crowd's distance, in another cell.
    for (size_t c = 0; c < std::size(crowds); ++c)
        Place({400.0f, 20.0f + 40.0f * static_cast<float>(c)}, 100.0f + 10.0f * static_cast<float>(c), 2, 5.0f, 1.0f);
    manager.RebuildGrid();

    for (size_t c = 0; c < std::size(crowds); ++c)
    {
        const CVec2 at = points[c];
        // About the edge of the members' reach, from beside and from above: where only the odd
        // member, or only the others, reach the point.
        const struct
        {
            CVec2 point;
            std::vector<float> radii;
        } searches[] = {
            {{at.x + 10.0f, at.y}, {2.0f, 3.5f, 4.0f, 4.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f, 30.0f}},
            {{at.x, at.y - 9.0f}, {3.0f, 7.75f, 8.0f, 8.25f, 9.0f}},
            {{at.x - 4.0f, at.y}, {-6.0f, -3.5f, -1.0f, 2.0f}},
            {{at.x - 1.5f, at.y}, {0.0f, 0.25f, 1.0f}},
        };
        for (const auto& search : searches)
        {
            for (const float radius : search.radii)
            {
                const std::string where = std::string(crowds[c].name) + ", at " + std::to_string(search.point.x) +
                                          ", " + std::to_string(search.point.y) + " within " + std::to_string(radius);
                ExpectSearchesChooseAsTheListing(manager, search.point, radius, where);
            }
        }
    }
    world.pointers->m_pQuibManager = nullptr;
}

TEST_F(QuibManagerTest, QueriesSkipUntargetableQuibsAndAnEmptySideAnswersNothing)
{
    EXPECT_EQ(manager.GetFirstQuib(), nullptr);
    EXPECT_EQ(manager.GetLastQuib({0.0f, 0.0f}, 500.0f), nullptr);
    CQuib* hidden = Place({100.0f, 100.0f}, 90.0f);
    CQuib* visible = Place({100.0f, 100.0f}, 10.0f);
    hidden->SetTargetable(false);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetFirstQuib({100.0f, 100.0f}, 10.0f), visible);
    EXPECT_EQ(manager.GetLastQuib({100.0f, 100.0f}, 10.0f), visible);
}

// The searches read whether a quib is a target from its grid entry: a quib popped, captured or
// made untargetable after the rebuild is passed over by every search at once, and found again
// once it is a target again, without a rebuild between.
TEST_F(QuibManagerTest, AQuibTakenOutOfPlayAfterTheRebuildIsPassedOverUntilItIsATargetAgain)
{
    const CVec2 point(100.0f, 100.0f);
    const float radius = 30.0f;
    const struct
    {
        const char* how;
        void (*set)(CQuib&, bool outOfPlay);
    } cases[] = {
        {"popped", [](CQuib& q, bool out) { q.SetPopped(out); }},
        {"captured", [](CQuib& q, bool out) { q.SetCaptured(out); }},
        {"untargetable", [](CQuib& q, bool out) { q.SetTargetable(!out); }},
    };
    const CEveryQuibTaken every;
    for (const auto& c : cases)
    {
        manager.Clear();
        // The changing quib wins every mode while it is a target: further along, last listed,
        // stronger and nearer the point.
        CQuib* changing = Place({101.0f, 100.0f}, 50.0f, 3);
        CQuib* staying = Place({110.0f, 100.0f}, 20.0f, 1);
        manager.RebuildGrid();
        auto expectEverySearchFinds = [&](CQuib* first, const std::vector<CQuib*>& listed, const char* when)
        {
            EXPECT_EQ(manager.GetFirstQuib(point, radius), first) << c.how << when;
            EXPECT_EQ(manager.GetFirstQuib(), first) << c.how << when;
            EXPECT_EQ(manager.GetStrongestQuib(point, radius), first) << c.how << when;
            EXPECT_EQ(manager.GetStrongestQuib(), first) << c.how << when;
            EXPECT_EQ(manager.GetClosestQuib(point, radius), first) << c.how << when;
            EXPECT_EQ(manager.GetLastQuib(point, radius), staying) << c.how << when;
            for (const uint32_t mode : {1u, 4u, 8u})
            {
                EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, every), first) << c.how << when << mode;
            }
            EXPECT_EQ(manager.FindPreferredInRange(2, point, radius, every), staying) << c.how << when;
            EXPECT_EQ(manager.FindLastInRange(point, radius, every), listed.back()) << c.how << when;
            std::vector<CQuib*> found;
            manager.GetQuibsInRange(found, point, radius);
            EXPECT_EQ(found, listed) << c.how << when;
            CRecordingProjectile projectile;
            projectile.StandAt(point, radius, 5);
            manager.HandleCollision(&projectile);
            EXPECT_EQ(projectile.hits, listed) << c.how << when;
        };
        c.set(*changing, true);
        expectEverySearchFinds(staying, {staying}, ": out of play");
        c.set(*changing, false);
        expectEverySearchFinds(changing, {changing, staying}, ": back in play");
    }
}

// The searches and projectiles pass over a cell none of whose quibs is a target, from a count the
// quibs keep as they leave and re-enter play: however a quib of the cell goes out of play (twice
// over, already at the rebuild, or leaving the grid while out), its cell is looked at again as
// soon as one of its quibs is a target, and never passed over while one is.
TEST_F(QuibManagerTest, ACellWhoseQuibsAreAllOutOfPlayIsPassedOverOnlyWhileNoneIsATarget)
{
    const CVec2 point(100.0f, 100.0f);
    const float radius = 30.0f;
    const CEveryQuibTaken every;
    // The watched quib, first by every mode while it is a target; its partner beside it in the
    // same cell (further from the point, less far along and weaker), when the case has one.
    struct SQuibs
    {
        CQuib* watched;
        CQuib* partner;
    };
    enum class eChange
    {
        Untargetable,
        Targetable,
        Captured,
        Freed,
        Popped,
        Unpopped,
        Released,
    };
    struct SChange
    {
        bool onPartner;
        eChange change;
    };
    auto apply = [&](const std::vector<SChange>& changes, const SQuibs& quibs)
    {
        for (const SChange& c : changes)
        {
            CQuib* quib = c.onPartner ? quibs.partner : quibs.watched;
            switch (c.change)
            {
            case eChange::Untargetable:
            case eChange::Targetable:
                quib->SetTargetable(c.change == eChange::Targetable);
                break;
            case eChange::Captured:
            case eChange::Freed:
                quib->SetCaptured(c.change == eChange::Captured);
                break;
            case eChange::Popped:
            case eChange::Unpopped:
                quib->SetPopped(c.change == eChange::Popped);
                break;
            case eChange::Released:
                manager.ReleaseQuib(quib).reset();
                break;
            }
        }
    };
    const struct
    {
        const char* how;
        bool partner;
        std::vector<SChange> beforeRebuild;
        std::vector<SChange> afterRebuild;
        bool watchedFound; // else the partner (or nothing) is found
    } cases[] = {
        {"taken out after the rebuild and back",
         false,
         {},
         {{false, eChange::Untargetable}, {false, eChange::Targetable}},
         true},
        {"out at the rebuild, back after it", false, {{false, eChange::Captured}}, {{false, eChange::Freed}}, true},
        {"out twice over beside a target",
         true,
         {},
         {{false, eChange::Untargetable}, {false, eChange::Captured}},
         false},
        {"released while out, beside a target",
         true,
         {{false, eChange::Untargetable}},
         {{false, eChange::Released}},
         false},
        {"the partner out and back, the watched out",
         true,
         {},
         {{true, eChange::Popped}, {false, eChange::Untargetable}, {true, eChange::Unpopped}},
         false},
    };
    for (const auto& c : cases)
    {
        manager.Clear();
        SQuibs quibs{Place({101.0f, 100.0f}, 50.0f, 3), nullptr};
        if (c.partner)
            quibs.partner = Place({104.0f, 101.0f}, 20.0f, 1);
        ASSERT_EQ(manager.GetCell({101.0f, 100.0f}), manager.GetCell({104.0f, 101.0f})) << c.how;
        apply(c.beforeRebuild, quibs);
        manager.RebuildGrid();
        apply(c.afterRebuild, quibs);

        CQuib* expected = c.watchedFound ? quibs.watched : quibs.partner;
        const std::vector<CQuib*> listed =
            c.watchedFound
                ? (c.partner ? std::vector<CQuib*>{quibs.watched, quibs.partner} : std::vector<CQuib*>{quibs.watched})
                : std::vector<CQuib*>{quibs.partner};
        EXPECT_EQ(manager.GetFirstQuib(point, radius), expected) << c.how;
        EXPECT_EQ(manager.GetStrongestQuib(point, radius), expected) << c.how;
        EXPECT_EQ(manager.GetClosestQuib(point, radius), expected) << c.how;
        for (const uint32_t mode : {1u, 4u, 8u})
            EXPECT_EQ(manager.FindPreferredInRange(mode, point, radius, every), expected) << c.how << " mode " << mode;
        std::vector<CQuib*> found;
        manager.GetQuibsInRange(found, point, radius);
        EXPECT_EQ(found, listed) << c.how;
        CRecordingProjectile projectile;
        projectile.StandAt(point, radius, 5);
        manager.HandleCollision(&projectile);
        EXPECT_EQ(projectile.hits, listed) << c.how;
    }
}
} // namespace QuibManagerTesting
