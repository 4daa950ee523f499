#include "Game/Managers/QuibGrid.h"

#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
// --- The grid ---

TEST_F(QuibManagerTest, ACellIsTheFloorOfThePositionOverTheCellSizeClampedToTheGrid)
{
    // Cells of 21 × 24 on the 504 × 384 screen: edges, just below them, just below 0, beyond the
    // grid, and positions that are not numbers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        CVec2 position;
        int column;
        int row;
    } cases[] = {{{0.0f, 0.0f}, 0, 0},        {{-0.5f, -23.9f}, 0, 0},      {{-0.0f, 23.99f}, 0, 0},
                 {{482.99f, 359.9f}, 22, 14}, {{483.0f, 360.0f}, 23, 15},   {{503.9f, 383.9f}, 23, 15},
                 {{504.0f, 384.0f}, 23, 15},  {{1.0e30f, -1.0e30f}, 23, 0}, {{inf, -inf}, 23, 0},
                 {{nan, 48.0f}, 0, 2},        {{62.99f, nan}, 2, 0}};
    manager.RebuildGrid();
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetCell(c.position), (CQuibManager::SCell{c.column, c.row}))
            << c.position.x << ", " << c.position.y;
}

// A match's first frames rebuild the grid before any quib enters: its lists have no storage yet.
// (The sort's walk over such a list once offset a null pointer, which clang's sanitizer reports in
// the scripted matches that ./test runs under it.)
TEST_F(QuibManagerTest, AGridRebuiltWithNoQuibsFindsNoneThenFindsTheFirstToEnter)
{
    manager.RebuildGrid();
    manager.RebuildGrid();
    EXPECT_TRUE(manager.GetDistanceList(5, 8).empty());
    EXPECT_EQ(manager.GetClosestQuib(CVec2(105.0f, 200.0f), 1000.0f), nullptr);
    std::vector<CQuib*> found;
    manager.GetQuibsInRange(found, CVec2(105.0f, 200.0f), 1000.0f);
    EXPECT_TRUE(found.empty());

    CQuib* quib = Place(CVec2(105.0f, 200.0f), 10.0f);
    manager.RebuildGrid();
    EXPECT_EQ(manager.GetClosestQuib(CVec2(105.0f, 200.0f), 1000.0f), quib);
    manager.GetQuibsInRange(found, CVec2(105.0f, 200.0f), 1000.0f);
    EXPECT_EQ(found, std::vector<CQuib*>{quib});
}

TEST_F(QuibManagerTest, QuibsFallIntoTheCellOfTheirPositionOrTheBorderCell)
{
    const struct
    {
        CVec2 position;
        int column;
        int row;
    } cases[] = {{{20.9f, 23.9f}, 0, 0}, {{21.0f, 24.0f}, 1, 1}, {{600.0f, -5.0f}, 23, 0}, {{-50.0f, 500.0f}, 0, 15}};
    std::vector<CQuib*> quibs;
    for (const auto& c : cases)
        quibs.push_back(Place(c.position, 10.0f));
    manager.RebuildGrid();
    EXPECT_FLOAT_EQ(manager.GetCellWidth(), 21.0f);
    EXPECT_FLOAT_EQ(manager.GetCellHeight(), 24.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ(manager.GetCell(c.position), (CQuibManager::SCell{c.column, c.row}))
            << c.position.x << ", " << c.position.y;
        const std::vector<const CQuib*> list = manager.GetDistanceList(c.column, c.row);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front(), quibs[i]);
        const std::vector<const CQuib*> byStrength = manager.GetStrengthList(c.column, c.row);
        ASSERT_EQ(byStrength.size(), 1u);
        EXPECT_EQ(byStrength.front(), quibs[i]);
    }
}

TEST_F(QuibManagerTest, SearchesOverFewCellsOfAWideWindowFindWhatAPassOverEveryQuibFinds)
{
    // A handful of quibs in the grid's corner and edge cells (rows 0 and 15, columns 0 and 23)
    // and one in the middle, every other cell empty: a search skips the empty cells, never one
    // that holds a quib. Distances, strengths and places all differ, so each search has one answer.
    const struct
    {
        int column;
        int row;
    } cells[] = {{0, 0}, {23, 15}, {0, 15}, {23, 0}, {12, 7}, {12, 15}, {5, 1}, {18, 14}};
    std::vector<CQuib*> quibs;
    for (size_t i = 0; i < std::size(cells); ++i)
    {
        const CVec2 at(static_cast<float>(cells[i].column) * 21.0f + 10.0f,
                       static_cast<float>(cells[i].row) * 24.0f + 12.0f + static_cast<float>(i));
        quibs.push_back(
            Place(at, 100.0f + 37.0f * static_cast<float>((i * 5) % 8), 1 + static_cast<uint32_t>((i * 3) % 8)));
    }
    manager.RebuildGrid();

    const struct
    {
        CVec2 point;
        float radius;
    } searches[] = {
        {{256.0f, 192.0f}, 1000.0f}, // the whole grid
        {{10.0f, 12.0f}, 30.0f},     // the first row and column only
        {{493.0f, 372.0f}, 30.0f},   // the last row and column only
        {{256.0f, 372.0f}, 60.0f},   // the window's rows end at the last
        {{256.0f, 12.0f}, 200.0f},   // the window's rows start at the first
        {{256.0f, 180.0f}, 20.0f},   // a window of empty cells but one
        {{120.0f, 300.0f}, 10.0f},   // a window of empty cells only
    };
    for (const auto& search : searches)
    {
        const SEveryQuibPass pass = PassOverEveryQuib(quibs, search.point, search.radius);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, search.point, search.radius);
        std::sort(listed.begin(), listed.end());
        const std::string where = std::to_string(search.point.x) + ", " + std::to_string(search.point.y) + " within " +
                                  std::to_string(search.radius);
        EXPECT_EQ(listed, pass.inRange) << where;
        EXPECT_EQ(manager.GetFirstQuib(search.point, search.radius), pass.furthest) << where;
        EXPECT_EQ(manager.GetLastQuib(search.point, search.radius), pass.nearest) << where;
        EXPECT_EQ(manager.GetStrongestQuib(search.point, search.radius), pass.strongest) << where;
        EXPECT_EQ(manager.GetClosestQuib(search.point, search.radius), pass.closest) << where;
    }
    // The whole grid holds every quib.
    std::vector<CQuib*> all;
    manager.GetQuibsInRange(all, searches[0].point, searches[0].radius);
    EXPECT_EQ(all.size(), quibs.size());
}

TEST_F(QuibManagerTest, WindowsWhoseEdgesFallOnCellBordersOrBeyondTheGridFindWhatAPassOverEveryQuibFinds)
{
    // Quibs just either side of cell borders (cells of 21 x 24), with addons that reach over the
    // border, and in the border cells; searches whose window edges fall exactly on a border, just
    // inside one, inside the first cell from below 0, and wholly beyond every side of the grid.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        CVec2 at;
        float hitAddon;
    } placed[] = {{{41.99f, 100.0f}, 15.0f}, {{42.0f, 130.0f}, 15.0f},   {{104.99f, 47.99f}, 15.0f},
                  {{105.0f, 48.0f}, 15.0f},  {{0.5f, 0.5f}, 15.0f},      {{503.5f, 383.5f}, 15.0f},
                  {{21.01f, 200.0f}, 15.0f}, {{250.0f, 359.99f}, 15.0f}, {{482.99f, 12.0f}, 15.0f},
                  {{300.0f, 240.0f}, 0.0f}};
    std::vector<CQuib*> quibs;
    for (size_t i = 0; i < std::size(placed); ++i)
        quibs.push_back(Place(placed[i].at, 10.0f + static_cast<float>(i), 1, 5.0f, placed[i].hitAddon));
    manager.RebuildGrid();

    const struct
    {
        CVec2 point;
        float radius;
    } searches[] = {
        {{52.0f, 100.0f}, 10.0f},    // the low edge on a column border, a quib just before it
        {{32.0f, 130.0f}, 10.0f},    // the high edge on a column border, a quib just past it
        {{115.0f, 58.0f}, 10.0f},    // both low edges on borders
        {{94.99f, 37.99f}, 10.0f},   // both high edges just before borders
        {{-30.0f, -30.0f}, 20.0f},   // the window ends inside the first cell from below 0
        {{-30.0f, 200.0f}, 40.0f},   // the window starts beyond the grid and ends in the second column
        {{530.0f, 400.0f}, 20.0f},   // beyond the last column and row
        {{250.0f, 390.0f}, 25.0f},   // below the last row
        {{520.0f, 12.0f}, 30.0f},    // right of the last column
        {{-1.0e30f, 1.0e30f}, 5.0f}, // far beyond the grid
        {{300.0f, 240.0f}, 0.0f},    // no radius, on a quib
        {{nan, 100.0f}, 10.0f},      // a place that is not a number opens the first column only
        {{100.0f, nan}, 10.0f},      // and the first row
    };
    for (const auto& search : searches)
    {
        const std::string where = std::to_string(search.point.x) + ", " + std::to_string(search.point.y) + " within " +
                                  std::to_string(search.radius);
        const SEveryQuibPass pass = PassOverEveryQuib(quibs, search.point, search.radius);
        std::vector<CQuib*> listed;
        manager.GetQuibsInRange(listed, search.point, search.radius);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, pass.inRange) << where;

        // A projectile of the search's radius standing there touches the quibs its circle meets.
        std::vector<CQuib*> touched;
        for (CQuib* quib : quibs)
        {
            if (CCollisionFunctions::CircleToCircle(search.point, search.radius, quib->GetXY(), quib->GetRadius()))
                touched.push_back(quib);
        }
        CRecordingProjectile projectile;
        projectile.StandAt(search.point, search.radius, -1);
        manager.HandleCollision(&projectile);
        std::sort(touched.begin(), touched.end());
        std::sort(projectile.hits.begin(), projectile.hits.end());
        EXPECT_EQ(projectile.hits, touched) << where;
    }
}

TEST_F(QuibManagerTest, CellListsAreSortedByDistanceAndByStrengthStably)
{
    CQuib* a = Place({100.0f, 100.0f}, 10.0f, 5);
    CQuib* b = Place({101.0f, 100.0f}, 30.0f, 1);
    CQuib* c = Place({102.0f, 100.0f}, 30.0f, 1);
    CQuib* d = Place({103.0f, 100.0f}, 20.0f, 5);
    manager.RebuildGrid();
    const CQuibManager::SCell cell = manager.GetCell({100.0f, 100.0f});
    const std::vector<const CQuib*> byDistance = manager.GetDistanceList(cell.column, cell.row);
    const std::vector<const CQuib*> byStrength = manager.GetStrengthList(cell.column, cell.row);
    EXPECT_EQ(byDistance, (std::vector<const CQuib*>{b, c, d, a})) << "equal keys keep their order";
    EXPECT_EQ(byStrength, (std::vector<const CQuib*>{d, a, b, c}));
}

// The grid keeps each rebuild's order for the next one and sorts from there: however quibs
// move, overtake, leave and join between rebuilds, every cell's lists must come out exactly as a
// stable sort of the object list would make them.
TEST_F(QuibManagerTest, CellListsStayExactlySortedAcrossRebuildsAsQuibsMoveLeaveAndJoin)
{
    constexpr float kAnywhere = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        uint32_t rbeValues;   // distinct RBE values among the quibs
        float jitter;         // largest move of a quib between rebuilds, either way
        int leaveAndJoin;     // quibs taken out and put in before each rebuild
        float joinAt;         // the distance joining quibs enter at; NaN: anywhere
        uint32_t rbeStep = 1; // the gap between neighbouring RBE values
        bool zeros = false;   // every third quib stands at a zero distance of either sign
    } cases[] = {
        {"nearly sorted, few RBE values", 3, 2.0f, 0, kAnywhere},
        {"overtaking everywhere", 3, 400.0f, 0, kAnywhere},
        {"many RBE values", 20, 5.0f, 0, kAnywhere},
        {"leaving and joining", 4, 3.0f, 7, kAnywhere},
        {"ties in distance", 2, 0.0f, 5, kAnywhere},
        {"one RBE value, leaving and joining", 1, 3.0f, 7, kAnywhere},
        // Joiners at one distance: behind every quib, among the joiners before them, at the
        // last quib's distance, and in front of every quib.
        {"joining behind everyone, one RBE value", 1, 0.0f, 7, -500.0f},
        {"joining behind everyone, RBE deciding", 3, 0.0f, 7, -500.0f},
        {"joining behind everyone among earlier joiners", 3, 2.0f, 7, -500.0f},
        {"joining at the last quib's distance", 3, 0.0f, 7, 0.0f},
        {"joining in front of everyone", 2, 1.0f, 7, 5000.0f},
        // So much overtaking that the grid sorts the whole side anew: RBE values wider than one
        // digit of that sort deciding among ties, joiners among the overtakers, and both zeros
        // with distances below.
        {"overtaking everywhere, wide RBE values deciding ties", 5, 400.0f, 0, kAnywhere, 1000, true},
        {"overtaking everywhere while leaving and joining", 3, 400.0f, 7, kAnywhere},
        {"overtaking everywhere over both zeros", 3, 400.0f, 0, kAnywhere, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        SDraws next{12345u};
        auto add = [&]
        {
            // A few cells along a band, so cells hold many quibs each.
            const auto x = static_cast<float>(next() % 120);
            const float distance =
                c.jitter == 0.0f ? static_cast<float>(next() % 4) * 10.0f : static_cast<float>(next() % 1000);
            Place({100.0f + x, 100.0f}, distance, 1 + (next() % c.rbeValues) * c.rbeStep);
        };
        auto join = [&]
        {
            add();
            if (!std::isnan(c.joinAt))
                manager.GetQuibs()[manager.GetQuibs().size() - 1]->m_Distance = c.joinAt;
        };
        for (int i = 0; i < 60; ++i)
            add();
        for (int rebuild = 0; rebuild < 12; ++rebuild)
        {
            for (CQuib* quib : manager.GetQuibs())
            {
                quib->m_Distance += (static_cast<float>(next() % 2001) / 1000.0f - 1.0f) * c.jitter;
                if (c.zeros && next() % 3 == 0)
                    quib->m_Distance = next() % 2 == 0 ? -0.0f : 0.0f;
            }
            for (int i = 0; i < c.leaveAndJoin && !manager.GetQuibs().empty(); ++i)
            {
                CQuib* leaving = manager.GetQuibs()[next() % manager.GetQuibs().size()];
                ASSERT_NE(manager.ReleaseQuib(leaving), nullptr);
                join();
            }
            manager.RebuildGrid();

            // The reference: stable sorts of the object list.
            const auto [byDistance, byStrength] = StableOrders(manager.GetQuibs());
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    auto inCell = [&](const CQuib* quib) {
                        return manager.GetCell(quib->GetXY()) == CQuibManager::SCell{column, row};
                    };
                    std::vector<const CQuib*> expectedDistance;
                    std::copy_if(byDistance.begin(), byDistance.end(), std::back_inserter(expectedDistance), inCell);
                    std::vector<const CQuib*> expectedStrength;
                    std::copy_if(byStrength.begin(), byStrength.end(), std::back_inserter(expectedStrength), inCell);
                    const std::vector<const CQuib*> distanceList = manager.GetDistanceList(column, row);
                    const std::vector<const CQuib*> strengthList = manager.GetStrengthList(column, row);
                    ASSERT_EQ(distanceList, expectedDistance)
                        << "rebuild " << rebuild << " cell " << column << ", " << row;
                    ASSERT_EQ(strengthList, expectedStrength)
                        << "rebuild " << rebuild << " cell " << column << ", " << row;
                }
            }
        }
    }
}

// The same over a crowd that walks across the cells: quibs leave their cell for the next one or
// jump far, overtake each other, tie in distance and RBE, leave and join, and some are too large
// for a cell. After every rebuild each cell's lists, and the large quibs' lists, are the stable
// sorts of the object list's quibs there. A distance that is not a number for a rebuild or two
// leaves every quib listed in its cell, and the lists are exactly sorted again once it is gone.
TEST_F(QuibManagerTest, ACrowdWalkingAcrossTheCellsIsListedAsAStableSortAfterEveryRebuild)
{
    const struct
    {
        const char* name;
        int quibs;
        float step;        // how far a quib walks along x between rebuilds, at most
        int jumpEvery;     // one quib in this many jumps anywhere instead (0: none)
        int distanceSteps; // the distances are whole multiples of 10 below this many (0: any)
        int leaveAndJoin;  // quibs taken out and put in before each rebuild
        int largeEvery;    // one quib in this many is too large for a cell (0: none)
        int nanFrom;       // the rebuilds from this one to nanTo give one quib no distance
        int nanTo;
    } cases[] = {
        {"walking on, few ties", 400, 3.0f, 0, 0, 0, 0, -1, -1},
        {"walking on, many ties", 400, 3.0f, 0, 6, 0, 0, -1, -1},
        {"walking on through joins and leaves", 300, 6.0f, 0, 12, 9, 0, -1, -1},
        {"jumping about", 300, 2.0f, 4, 5, 3, 0, -1, -1},
        {"with large quibs", 300, 8.0f, 10, 8, 4, 7, -1, -1},
        {"one crowded cell", 200, 0.0f, 0, 3, 5, 0, -1, -1},
        {"a distance that is not a number for a rebuild", 300, 4.0f, 9, 6, 4, 9, 3, 3},
        {"a distance that is not a number for two rebuilds", 300, 4.0f, 0, 0, 4, 0, 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        SDraws next{777u};
        auto distanceOf = [&]
        {
            return c.distanceSteps > 0 ? 10.0f * static_cast<float>(next(static_cast<uint32_t>(c.distanceSteps)))
                                       : static_cast<float>(next(100000)) / 64.0f;
        };
        int made = 0;
        auto add = [&]
        {
            const bool large = c.largeEvery > 0 && made % c.largeEvery == 0;
            ++made;
            // A band of rows, so that the crowd fills whole cells; one case keeps to one cell.
            const CVec2 at = c.step == 0.0f
                                 ? CVec2(5.0f + static_cast<float>(next(10)), 30.0f)
                                 : CVec2(static_cast<float>(next(500)), 100.0f + static_cast<float>(next(60)));
            Place(at, distanceOf(), 1 + next(3), large ? 30.0f : 5.0f);
        };
        for (int i = 0; i < c.quibs; ++i)
            add();
        CQuib* nanQuib = nullptr;
        for (int rebuild = 0; rebuild < 8; ++rebuild)
        {
            for (CQuib* quib : manager.GetQuibs())
            {
                CVec2 at = quib->GetXY();
                if (c.jumpEvery > 0 && next(static_cast<uint32_t>(c.jumpEvery)) == 0)
                    at = CVec2(static_cast<float>(next(500)), 100.0f + static_cast<float>(next(60)));
                else
                    at.x = std::fmod(at.x + c.step * static_cast<float>(next(1001)) / 1000.0f, 500.0f);
                quib->SetXY(at);
                if (c.distanceSteps > 0)
                    quib->m_Distance = next(4) == 0 ? distanceOf() : quib->m_Distance;
                else
                    quib->m_Distance += static_cast<float>(next(2001)) / 1000.0f - 1.0f;
            }
            for (int i = 0; i < c.leaveAndJoin; ++i)
            {
                CQuib* leaving = manager.GetQuibs()[next(static_cast<uint32_t>(manager.GetQuibs().size()))];
                if (leaving == nanQuib)
                    continue;
                ASSERT_NE(manager.ReleaseQuib(leaving), nullptr);
                add();
            }
            const bool noNumber = rebuild >= c.nanFrom && rebuild <= c.nanTo;
            if (noNumber && nanQuib == nullptr)
            {
                nanQuib = manager.GetQuibs()[next(static_cast<uint32_t>(manager.GetQuibs().size()))];
                nanQuib->m_Distance = std::numeric_limits<float>::quiet_NaN();
            }
            if (!noNumber && nanQuib != nullptr)
            {
                nanQuib->m_Distance = distanceOf();
                nanQuib = nullptr;
            }
            manager.RebuildGrid();

            // The reference: stable sorts of the object list (which no order has while a distance is
            // not a number), split by where each quib belongs.
            const auto live = manager.GetQuibs();
            const auto [byDistance, byStrength] = noNumber ? ObjectOrders(live) : StableOrders(live);
            const float largest = std::min(manager.GetCellWidth(), manager.GetCellHeight());
            auto check = [&](auto belongs, const std::vector<const CQuib*>& distanceList,
                             const std::vector<const CQuib*>& strengthList, const std::string& where)
            {
                std::vector<const CQuib*> expectedDistance;
                std::copy_if(byDistance.begin(), byDistance.end(), std::back_inserter(expectedDistance), belongs);
                std::vector<const CQuib*> expectedStrength;
                std::copy_if(byStrength.begin(), byStrength.end(), std::back_inserter(expectedStrength), belongs);
                if (!noNumber)
                {
                    ASSERT_EQ(distanceList, expectedDistance) << "rebuild " << rebuild << where;
                    ASSERT_EQ(strengthList, expectedStrength) << "rebuild " << rebuild << where;
                    return;
                }
                for (std::vector<const CQuib*> list : {distanceList, strengthList})
                {
                    std::sort(list.begin(), list.end());
                    std::sort(expectedDistance.begin(), expectedDistance.end());
                    ASSERT_EQ(list, expectedDistance) << "rebuild " << rebuild << where;
                }
            };
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    auto inCell = [&](const CQuib* quib) {
                        return quib->GetRadius() <= largest &&
                               manager.GetCell(quib->GetXY()) == CQuibManager::SCell{column, row};
                    };
                    check(inCell, manager.GetDistanceList(column, row), manager.GetStrengthList(column, row),
                          " cell " + std::to_string(column) + ", " + std::to_string(row));
                }
            }
            check([&](const CQuib* quib) { return quib->GetRadius() > largest; }, manager.GetDistanceOverflow(),
                  manager.GetStrengthOverflow(), " large quibs");
        }
    }
}

// A rebuild takes each quib's last slot and cell from the links the quib holds, which only guess
// where its entry starts: over hundreds of rebuilds (more than a byte counts), while no quib or
// only some come back to their slots, links are copied from other quibs or dropped, reach links
// name other cells, and the side shrinks and grows, every list is the stable sort of the quibs
// that belong there, each quib listed once.
TEST_F(QuibManagerTest, ListsStaySortedOverHundredsOfRebuildsWhateverTheQuibsLinksSay)
{
    const struct
    {
        const char* name;
        int dropSlotLinks;  // quibs in this many keep no slot link into the rebuild (1: all; 0: none)
        int dropEvery;      // ... on the rebuilds that are a multiple of this many
        int copySlotLinks;  // quibs given another quib's slot link before each rebuild
        int copyReachLinks; // quibs given another quib's reach link (another cell's, or none)
        int leaveAndJoin;   // quibs taken out and put in before each rebuild
        int swing;          // the side grows by this many quibs a rebuild, then shrinks, in turns
    } cases[] = {
        {"every quib back in its slot", 0, 1, 0, 0, 0, 0},
        {"no quib back in its slot", 1, 1, 0, 0, 0, 0},
        {"no quib back in its slot every third rebuild", 1, 3, 0, 0, 2, 0},
        {"one quib in three without a slot", 3, 1, 0, 0, 0, 0},
        {"slot links copied from other quibs", 0, 1, 6, 0, 2, 0},
        {"reach links copied from other quibs", 0, 1, 0, 6, 2, 0},
        {"every link astray while the side swings", 4, 2, 4, 4, 3, 5},
        {"the side swings", 0, 1, 0, 0, 1, 9},
    };
    constexpr int kRebuilds = 300;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        SDraws next{4242u};
        int made = 0;
        auto add = [&]
        {
            // A band over a few cells, ties in distance, and one quib in seven too large for a cell.
            const bool large = made++ % 7 == 0;
            Place(CVec2(static_cast<float>(next(120)), 100.0f + static_cast<float>(next(40))),
                  10.0f * static_cast<float>(next(6)), 1 + next(3), large ? 30.0f : 5.0f);
        };
        for (int i = 0; i < 40; ++i)
            add();
        for (int rebuild = 0; rebuild < kRebuilds; ++rebuild)
        {
            for (CQuib* quib : manager.GetQuibs())
            {
                const CVec2 at = quib->GetXY();
                quib->SetXY(CVec2(std::fmod(at.x + static_cast<float>(next(9)), 120.0f), at.y));
                if (next(3) == 0)
                    quib->m_Distance = 10.0f * static_cast<float>(next(6));
            }
            for (int i = 0; i < c.leaveAndJoin; ++i)
            {
                ASSERT_NE(
                    manager.ReleaseQuib(manager.GetQuibs()[next(static_cast<uint32_t>(manager.GetQuibs().size()))]),
                    nullptr);
                add();
            }
            const bool growing = c.swing > 0 && (rebuild / 4) % 2 == 0;
            for (int i = 0; i < c.swing; ++i)
            {
                if (growing)
                {
                    add();
                }
                else if (manager.GetQuibs().size() > 10)
                {
                    ASSERT_NE(manager.ReleaseQuib(manager.GetQuibs()[0]), nullptr);
                }
            }
            // The links, set astray after the last move (a move writes through them).
            const auto quibs = manager.GetQuibs();
            const std::vector<CQuib*> live(quibs.begin(), quibs.end());
            const auto count = static_cast<uint32_t>(live.size());
            for (int i = 0; i < c.copySlotLinks; ++i)
                live[next(count)]->m_pGridSlot = live[next(count)]->m_pGridSlot;
            for (int i = 0; i < c.copyReachLinks; ++i)
                live[next(count)]->m_pGridReach = live[next(count)]->m_pGridReach;
            if (c.dropSlotLinks > 0 && rebuild % c.dropEvery == 0)
            {
                for (uint32_t i = 0; i < count; ++i)
                {
                    if (i % static_cast<uint32_t>(c.dropSlotLinks) == 0)
                        live[i]->m_pGridSlot = nullptr;
                }
            }
            manager.RebuildGrid();

            const auto [byDistance, byStrength] = StableOrders(live);
            const float largest = std::min(manager.GetCellWidth(), manager.GetCellHeight());
            size_t listed = 0;
            auto check = [&](auto belongs, const std::vector<const CQuib*>& distanceList,
                             const std::vector<const CQuib*>& strengthList)
            {
                std::vector<const CQuib*> expectedDistance;
                std::copy_if(byDistance.begin(), byDistance.end(), std::back_inserter(expectedDistance), belongs);
                std::vector<const CQuib*> expectedStrength;
                std::copy_if(byStrength.begin(), byStrength.end(), std::back_inserter(expectedStrength), belongs);
                listed += distanceList.size();
                return distanceList == expectedDistance && strengthList == expectedStrength;
            };
            for (int column = 0; column < CQuibManager::kGridColumns; ++column)
            {
                for (int row = 0; row < CQuibManager::kGridRows; ++row)
                {
                    auto inCell = [&](const CQuib* quib) {
                        return quib->GetRadius() <= largest &&
                               manager.GetCell(quib->GetXY()) == CQuibManager::SCell{column, row};
                    };
                    ASSERT_TRUE(
                        check(inCell, manager.GetDistanceList(column, row), manager.GetStrengthList(column, row)))
                        << "rebuild " << rebuild << " cell " << column << ", " << row;
                }
            }
            ASSERT_TRUE(check([&](const CQuib* quib) { return quib->GetRadius() > largest; },
                              manager.GetDistanceOverflow(), manager.GetStrengthOverflow()))
                << "rebuild " << rebuild << " large quibs";
            ASSERT_EQ(listed, live.size()) << "rebuild " << rebuild;
        }
    }
}

// A cell's reach is what SQuibGridReach::Include leaves, given the cell's quibs in the object
// list's order, to the bit: also where that order decides the sign of a zero bound or of the
// least addon, and where a place, a size or an addon is not a number or is infinite. The quibs'
// distances grow along the object list, so that each cell lists them the other way round.
TEST_F(QuibManagerTest, ACellsReachIsWhatIncludingItsQuibsInTheObjectListsOrderLeavesToTheBit)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct SPlaced
    {
        float x;
        float y;
        float radius;
        float hitAddon;
    };
    const struct
    {
        const char* name;
        std::vector<SPlaced> quibs;
        bool noDistance; // the first quib's distance is not a number
    } cases[] = {
        {"ordinary sizes over two cells",
         {{3, 4, 5, 1}, {15, 20, 2, 0}, {9, 9, 1, 3}, {30, 10, 4, 2}, {25, 5, 1, 1}},
         false},
        {"lower bounds of zero of both signs",
         {{0, 10, 0, 0}, {-0.0f, 12, 0, 0}, {5, 5, 5, 5}, {-0.0f, -0.0f, 0, 0}},
         false},
        {"upper bounds of zero", {{-3, -2, 3, 3}, {-0.0f, -5, -0.0f, 0}, {-4, -0.0f, 0, -0.0f}}, false},
        {"a least addon of zero of both signs", {{4, 4, 1, 0}, {6, 6, 1, -0.0f}, {8, 8, 1, 2}}, false},
        {"a least addon of zero, the other way round", {{4, 4, 1, -0.0f}, {6, 6, 1, 0}, {8, 8, 1, 2}}, false},
        {"negative sizes", {{5, 5, -2, -3}, {10, 12, 1, -1}, {7, 3, -4, 2}}, false},
        {"a place that is not a number", {{3, 3, 1, 1}, {kNaN, 5, 1, 1}, {8, 8, 2, 2}}, false},
        {"an addon that is not a number", {{3, 3, 1, 1}, {5, 5, 1, kNaN}, {8, 8, 2, 2}}, false},
        {"a radius that is not a number", {{3, 3, 1, 1}, {5, 5, kNaN, 1}, {8, 8, 2, 2}}, false},
        {"a radius that is not a number first", {{5, 5, kNaN, 1}, {3, 3, 1, 1}, {8, 8, 2, 2}}, false},
        {"an infinite place and addon", {{3, 3, 1, 1}, {kInfinity, 5, 1, kInfinity}, {8, 8, 2, -kInfinity}}, false},
        {"an infinite place", {{-kInfinity, 3, 1, 1}, {5, 5, 1, 1}}, false},
        {"a distance that is not a number", {{0, 10, 0, 0}, {-0.0f, 12, 0, -0.0f}, {5, 5, 1, 0}, {30, 3, 1, 1}}, true},
    };
    auto boxBits = [](const SQuibGridReach::SBox& box) { return std::bit_cast<std::array<uint32_t, 4>>(box); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.Clear();
        infos.clear();
        std::vector<CQuib*> quibs;
        for (const SPlaced& placed : c.quibs)
        {
            quibs.push_back(
                Place({placed.x, placed.y}, static_cast<float>(quibs.size()), 1, placed.radius, placed.hitAddon));
        }
        if (c.noDistance)
            quibs.front()->m_Distance = kNaN;
        // The first rebuild takes every quib anew, the second as one that stays in its cell.
        for (int rebuild = 0; rebuild < 2; ++rebuild)
        {
            manager.RebuildGrid();
            std::map<const SQuibGridReach*, SQuibGridReach> expected;
            for (const CQuib* quib : manager.GetQuibs())
            {
                ASSERT_NE(quib->m_pGridReach, nullptr);
                expected[quib->m_pGridReach].Include(quib->GetXY(), quib->GetHitAddon(), quib->GetRadius());
            }
            for (const auto& [reach, reference] : expected)
            {
                EXPECT_EQ(boxBits(reach->hit), boxBits(reference.hit)) << "rebuild " << rebuild;
                EXPECT_EQ(boxBits(reach->body), boxBits(reference.body)) << "rebuild " << rebuild;
                EXPECT_EQ(std::bit_cast<uint32_t>(reach->leastHitAddon),
                          std::bit_cast<uint32_t>(reference.leastHitAddon))
                    << "rebuild " << rebuild;
                EXPECT_EQ(reach->numbers, reference.numbers) << "rebuild " << rebuild;
                // The rebuild lays the grid out afresh: no cell is marked as moved since.
                EXPECT_FALSE(reach->moved) << "rebuild " << rebuild;
            }
        }
    }
}

// A rebuild finds a quib's last slot from its link. Should two quibs link to one slot (a link
// left over from elsewhere), the second is taken as a new quib: every quib is listed once, in
// order, in the cell of its position.
TEST_F(QuibManagerTest, QuibsLinkedToOneSlotAreEachListedOnceInOrder)
{
    CQuib* first = Place({10.0f, 10.0f}, 30.0f);
    CQuib* second = Place({12.0f, 12.0f}, 20.0f);
    CQuib* third = Place({100.0f, 100.0f}, 10.0f);
    manager.RebuildGrid();
    // The third links to the first's slot, a new quib to the second's, another to the third's.
    CQuib* joining = Place({14.0f, 14.0f}, 25.0f);
    CQuib* far = Place({100.0f, 102.0f}, 40.0f);
    third->m_pGridSlot = first->m_pGridSlot;
    joining->m_pGridSlot = second->m_pGridSlot;
    far->m_pGridSlot = third->m_pGridSlot;
    manager.RebuildGrid();
    const CQuibManager::SCell near = manager.GetCell({10.0f, 10.0f});
    const CQuibManager::SCell away = manager.GetCell({100.0f, 100.0f});
    ASSERT_NE(near, away);
    EXPECT_EQ(manager.GetDistanceList(near.column, near.row), (std::vector<const CQuib*>{first, joining, second}));
    EXPECT_EQ(manager.GetDistanceList(away.column, away.row), (std::vector<const CQuib*>{far, third}));
    size_t listed = 0;
    for (int column = 0; column < CQuibManager::kGridColumns; ++column)
    {
        for (int row = 0; row < CQuibManager::kGridRows; ++row)
            listed += manager.GetDistanceList(column, row).size();
    }
    EXPECT_EQ(listed, 5u);
    EXPECT_EQ(manager.GetFirstQuib(), far);
}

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
