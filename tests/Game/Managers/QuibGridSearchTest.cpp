#include "Game/Managers/QuibGridSearch.h"

#include "tests/Game/Managers/QuibManagerTestSupport.h"

namespace QuibManagerTesting
{
// --- The search windows ---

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
} // namespace QuibManagerTesting
