#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/QuibGridSearch.h"
#include "Game/Managers/QuibGridStore.h"
#include "Game/Objects/Quibs/Quib.h"

class CProjectile;

// The collisions of projectiles with one side's quibs, over its grid's store: which quibs a
// projectile touches along its movement of the step, hit in the order of the cells' lists. It
// keeps boxes over blocks of the store's slots, laid out once a rebuild, so that a projectile out
// of a block's reach passes over its slots without reading them. Main thread only.
class CQuibGridCollisions
{
public:
    explicit CQuibGridCollisions(const CQuibGridStore& store);
    CQuibGridCollisions(const CQuibGridCollisions&) = delete;
    CQuibGridCollisions& operator=(const CQuibGridCollisions&) = delete;

    // After the store rebuilds: the blocks over its slots are to be laid out anew, and the cell
    // size's limits are taken.
    void LayOutCollisionBlocks();
    // The flag a quib raises when its cell gains a target, which marks the summary of the cells
    // near targets out of date: the store links the cells' reach to it.
    bool* TargetRowsGainedFlag() { return &m_bTargetRowsGained; }
    // Lets a projectile hit the quibs it touches.
    void HandleCollision(CProjectile* projectile);

private:
    using SSlotRange = CQuibGridStore::SSlotRange;
    using SWindow = CQuibGridSearch::SWindow;
    static constexpr int kGridColumns = CQuibGridStore::kGridColumns;
    static constexpr int kGridRows = CQuibGridStore::kGridRows;
    static constexpr size_t kOverflowRange = CQuibGridStore::kOverflowRange;

    const CQuibGridStore& Store() const { return m_Search.Store(); }
    // True when MayHoldTargetAround is sure to be false, from the half cell of the point alone: for
    // a radius of no more than a cell, far from every cell with a target and every large quib.
    bool IsFarFromTargets(const CVec2& point, float radius) const;
    // Sums the summary anew from the words of the cells with targets.
    void SumNearTargetRows() const;
    // Lets a projectile that touches a quib hit it, unless the projectile or the quib refuses;
    // whether it hit (only a hit changes anything).
    bool CollideWith(CProjectile* projectile, const SQuibSearchKeys& keys, CQuib& quib);
    // HandleCollision past the projectile's own refusals, for one whose cell is near a target: apart
    // from them, whose refusals then save no register.
    [[gnu::noinline]] void HandleCollisionNearTargets(CProjectile* projectile, CVec2 start);
    // The hits of a projectile at start whose window holds a target: apart from HandleCollision,
    // whose early refusals then save and restore none of the scan's registers.
    void ScanForCollisions(CProjectile* projectile, CVec2 start, const SWindow& window);
    // The box of the positions of a run of kCollisionBlock slots (from a multiple of it) and their
    // largest radius, infinite when a slot's size or place would keep the projectiles' comparison
    // of squares from passing over it: a projectile out of a block's reach passes over its slots
    // without reading them. The blocks over a cell's slots are laid out when a projectile first
    // scans the cell after the rebuild; a cell whose quibs moved since is scanned without them.
    // Four blocks side by side, each value of theirs in one row, so that a scan settles the four
    // at once.
    static constexpr uint32_t kCollisionBlock = 32;
    static constexpr uint32_t kBlocksInGroup = 4;
    struct alignas(16) SCollisionBlockGroup
    {
        std::array<float, kBlocksInGroup> minX;
        std::array<float, kBlocksInGroup> minY;
        std::array<float, kBlocksInGroup> maxX;
        std::array<float, kBlocksInGroup> maxY;
        std::array<float, kBlocksInGroup> radius;
    };
    void LayOutCollisionBlocks(const SSlotRange& range);
    // What the scan of one projectile compares a block with: its point, the larger of its radius
    // and movement, its radius, its movement's middle and half its length, and the reach within
    // which the test from the middle is made (none when not above zero).
    struct SBlockProbe
    {
        CVec2 at;
        float widest;
        float radius;
        CVec2 middle;
        float halfMoved;
        float reachLimit;
    };
    // Of the group's blocks, as bits: those where a projectile's scan, which passes over slots
    // beyond slot radius + widest + 1 of the point, or beyond both slot radius + radius of it and
    // (within the reach limit) slot radius + halfMoved + the slack of the middle, might keep a slot.
    static uint32_t TouchableBlocks(const SCollisionBlockGroup& group, const SBlockProbe& probe);
    // The first group from first through last with a block TouchableBlocks keeps, its blocks in
    // touchable; last + 1 when there is none. The groups' own boxes (four groups to an entry, each
    // the union of its blocks) pass over four groups at a time.
    static uint32_t NextTouchableGroup(const SCollisionBlockGroup* groups, const SCollisionBlockGroup* groupBoxes,
                                       uint32_t first, uint32_t last, const SBlockProbe& probe, uint32_t& touchable);

    CQuibGridSearch m_Search;
    // By column, the rows of the cells with a target within kNearCells columns and rows, from the
    // store's rows with targets as they were when last summed: bits only leave those since, unless
    // one is gained (the rebuild, or a quib that becomes a target), which marks the summary out of
    // date. A projectile far from every target is then settled by one bit.
    static constexpr int kNearCells = 3;
    mutable std::array<uint32_t, kGridColumns> m_NearTargetRows{};
    // By half column, the half rows from which the window of a radius below the store's half
    // radius limit may hold a cell with a target, summed with m_NearTargetRows; and m_NearTargetRows
    // itself by half column and half row, for the radii up to a cell.
    using tHalfRows = std::array<uint32_t, 2 * kGridColumns>;
    mutable tHalfRows m_NearTargetHalves{};
    mutable tHalfRows m_NearTargetCellHalves{};

    mutable bool m_bTargetRowsGained = true;
    // The store's limits of the radii the summary settles and its half cell, as of its last rebuild
    // (the only time they change), held here for the projectiles' first test.
    uint32_t m_NearRadiusBitsLimit = 0;
    uint32_t m_HalfRadiusBitsLimit = 0;
    float m_HalfCellWidth = 0.0f;
    float m_HalfCellHeight = 0.0f;
    std::vector<SCollisionBlockGroup> m_CollisionBlocks;     // over the store's slots, four blocks a group
    std::vector<SCollisionBlockGroup> m_CollisionGroupBoxes; // each lane a group's four blocks together, four groups
    std::array<bool, CQuibGridStore::kCellCount> m_CellBlocksPending{}; // its blocks are not laid out
};
