#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/QuibGridCollisions.h"
#include "Game/Managers/QuibGridSearch.h"
#include "Game/Managers/QuibGridStore.h"
#include "Game/Managers/QuibRangeQueries.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

class CProjectile;

// Orders of the grid lists (the definition's RBE, not the true RBE). A distance that is not a
// number is never before another.
// Further along first; at equal distance the greater RBE first.
bool QuibCompare_DistanceThenStrength(const CQuib& a, const CQuib& b);
// Greater RBE first; at equal RBE further along first.
bool QuibCompare_StrengthThenDistance(const CQuib& a, const CQuib& b);

// One side's quib grid, as the manager, the weapons and the projectiles call it: the store of its
// cells (CQuibGridStore), the search windows over them (CQuibGridSearch), the range queries
// (CQuibRangeQueries) and the projectiles' collisions (CQuibGridCollisions). It reads the side's
// quibs and current filter where their owner keeps them. Main thread only.
class CQuibGrid
{
public:
    static constexpr int kGridColumns = CQuibGridStore::kGridColumns;
    static constexpr int kGridRows = CQuibGridStore::kGridRows;
    using SCell = CQuibGridStore::SCell;
    using tQuibs = CQuibGridStore::tQuibs;

    // Over the owner's quibs and the filter every query applies, both read where they lie.
    CQuibGrid(const tQuibs& quibs, const CQuibTargetingFilter* const& currentFilter);
    CQuibGrid(const CQuibGrid&) = delete;
    CQuibGrid& operator=(const CQuibGrid&) = delete;

    // Rebuilds both grids and both overflow lists from the quibs' positions.
    void RebuildGrid();
    // Until the next rebuild, every used cell's reach holds everywhere: the quibs move.
    void HoldReachEverywhere() { m_Store.HoldReachEverywhere(); }
    // Forgets the runs noted at the last rebuild: they may name quibs that are going.
    void ForgetDistanceRuns() { m_Store.ForgetDistanceRuns(); }

    // --- Queries (CQuibRangeQueries tells what each answers) ---
    CQuib* FindTarget(uint32_t mode, const CVec2& point, float radius)
    {
        return m_Queries.FindTarget(mode, point, radius);
    }
    CQuib* GetFirstQuib(const CVec2& point, float radius) { return m_Queries.GetFirstQuib(point, radius); }
    CQuib* GetLastQuib(const CVec2& point, float radius) { return m_Queries.GetLastQuib(point, radius); }
    CQuib* GetStrongestQuib(const CVec2& point, float radius) { return m_Queries.GetStrongestQuib(point, radius); }
    CQuib* GetClosestQuib(const CVec2& point, float radius) { return m_Queries.GetClosestQuib(point, radius); }
    CQuib* GetFirstQuib() { return m_Queries.GetFirstQuib(); }
    CQuib* GetStrongestQuib() { return m_Queries.GetStrongestQuib(); }
    CQuib* FindTargetInArc(uint32_t mode, const CVec2& point, float radius, float angle, float halfWidth)
    {
        return m_Queries.FindTargetInArc(mode, point, radius, angle, halfWidth);
    }
    void GetQuibsInRange(std::vector<CQuib*>& list, const CVec2& point, float radius)
    {
        m_Queries.GetQuibsInRange(list, point, radius);
    }
    bool GetStrengthKeyedInRange(std::vector<SStrengthKeyedQuib>& list, const CVec2& point, float radius)
    {
        return m_Queries.GetStrengthKeyedInRange(list, point, radius);
    }
    CQuib* FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const IQuibAcceptor& accept)
    {
        return m_Queries.FindPreferredInRange(mode, point, radius, accept);
    }
    CQuib* FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const CQuibFilterMasks& filter,
                                const IQuibAcceptor& accept)
    {
        return m_Queries.FindPreferredInRange(mode, point, radius, filter, accept);
    }
    CQuib* FindLastInRange(const CVec2& point, float radius, const IQuibAcceptor& accept)
    {
        return m_Queries.FindLastInRange(point, radius, accept);
    }
    bool MayHoldTargetAround(const CVec2& point, float radius) const
    {
        return m_Search.MayHoldTargetAround(point, radius);
    }
    // A quib's distance changed after the grid was sorted: until the next rebuild no search may
    // trust the distance order to stop early.
    void NoteDistanceChanged() { m_Store.NoteDistanceChanged(); }
    // Lets a projectile hit the quibs it touches.
    void HandleCollision(CProjectile* projectile) { m_Collisions.HandleCollision(projectile); }

    // --- Grid reading (CQuibGridStore) ---
    SCell GetCell(const CVec2& position) const { return m_Store.GetCell(position); }
    std::vector<const CQuib*> GetDistanceList(int column, int row) const
    {
        return m_Store.GetDistanceList(column, row);
    }
    std::vector<const CQuib*> GetStrengthList(int column, int row) const
    {
        return m_Store.GetStrengthList(column, row);
    }
    std::vector<const CQuib*> GetDistanceOverflow() const { return m_Store.GetDistanceOverflow(); }
    std::vector<const CQuib*> GetStrengthOverflow() const { return m_Store.GetStrengthOverflow(); }
    float GetCellWidth() const { return m_Store.GetCellWidth(); }
    float GetCellHeight() const { return m_Store.GetCellHeight(); }

private:
    CQuibGridStore m_Store;
    CQuibGridSearch m_Search{m_Store};
    CQuibRangeQueries m_Queries;
    CQuibGridCollisions m_Collisions{m_Store};
};
