#include "Game/Managers/QuibGrid.h"

#include "Game/Managers/QuibGridReading.h"

using QuibGridReading::RbeOf;

bool QuibCompare_DistanceThenStrength(const CQuib& a, const CQuib& b)
{
    if (a.m_Distance > b.m_Distance)
        return true;
    if (a.m_Distance == b.m_Distance)
        return RbeOf(a.m_pInfo) > RbeOf(b.m_pInfo);
    return false;
}

bool QuibCompare_StrengthThenDistance(const CQuib& a, const CQuib& b)
{
    if (RbeOf(a.m_pInfo) != RbeOf(b.m_pInfo))
        return RbeOf(a.m_pInfo) > RbeOf(b.m_pInfo);
    return a.m_Distance > b.m_Distance;
}

CQuibGrid::CQuibGrid(const tQuibs& quibs, const CQuibTargetingFilter* const& currentFilter)
    : m_Store(quibs), m_Queries(m_Store, currentFilter)
{
    m_Store.LinkTargetRowsGained(m_Collisions.TargetRowsGainedFlag());
}

void CQuibGrid::RebuildGrid()
{
    // The listings' notes are of the cells the last rebuild used; the blocks over the slots and
    // the keys' room follow the new ones.
    m_Queries.ForgetCellListings();
    m_Store.RebuildGrid();
    m_Queries.NoteRebuilt();
    m_Collisions.LayOutCollisionBlocks();
}
