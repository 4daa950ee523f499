#include "Game/Managers/QuibGridStore.h"

#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
// --- The grid store: cells, lists and their order ---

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
} // namespace QuibManagerTesting
