#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <limits>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/QuibGridStore.h"

namespace QuibGridWalk
{
// The bits from first to last of a word (none when first is past last), by first × count + last,
// for every pair of a window's edges: the window reads its rows and columns here instead of
// shifting by two counts it would first have to move out of the vector registers.
template <int kCount> constexpr std::array<uint32_t, kCount * kCount> MakeSpanBits()
{
    std::array<uint32_t, kCount * kCount> spans{};
    for (int first = 0; first < kCount; ++first)
    {
        for (int last = 0; last < kCount; ++last)
            spans[static_cast<size_t>(first * kCount + last)] = ((2u << last) - 1u) & ~((1u << first) - 1u);
    }
    return spans;
}
inline constexpr auto kRowSpans = MakeSpanBits<CQuibGridStore::kGridRows>();
inline constexpr auto kColumnSpans = MakeSpanBits<CQuibGridStore::kGridColumns>();

// A search that passes over no cell by keys of its own.
inline constexpr auto kEveryCell = [](int, int) { return true; };

// The squared distance of a place from the point, as every nearest-quib search sums it.
[[gnu::always_inline]] inline float SquaredDistanceTo(const CVec2& at, const CVec2& point)
{
    return (at.x - point.x) * (at.x - point.x) + (at.y - point.y) * (at.y - point.y);
}
} // namespace QuibGridWalk

// The search windows over the quib grid's store that the range queries and the projectiles'
// collisions open: which cells of a window hold a target now, which of them the radius may reach,
// and the walk over them in a search's order. It holds nothing but its link to the store: each part
// that searches holds one. Main thread only.
class CQuibGridSearch
{
public:
    using SSlotRange = CQuibGridStore::SSlotRange;
    static constexpr int kGridColumns = CQuibGridStore::kGridColumns;
    static constexpr int kGridRows = CQuibGridStore::kGridRows;
    static constexpr size_t kOverflowRange = CQuibGridStore::kOverflowRange;

    // The search window of a query: one cell of margin on every side, clamped to the grid.
    struct SWindow
    {
        int firstColumn;
        int lastColumn;
        int firstRow;
        int lastRow;
        uint32_t rows; // the rows from first to last as bits (row r is bit r), for every column
        // The columns from first to last that held a used cell at the last rebuild, as bits
        // (column c is bit c): the walks pass over the empty columns of a wide window unread.
        uint32_t usedColumns;
    };
    // The order a search reads its ranges in: the cells' then the large quibs', the large quibs'
    // first, or every range backwards (the large quibs', then the columns and rows from the last).
    enum class eWalkOrder
    {
        CellsFirst,
        LargeFirst,
        Backwards,
    };

    explicit CQuibGridSearch(const CQuibGridStore& store) : m_rStore(store) {}
    // The store it reads: the one link of its owner's to the store, so that the owner's reads and
    // the search's share it.
    const CQuibGridStore& Store() const { return m_rStore; }

    // False when no cell of the window around the point, nor a large quib, holds a target now:
    // found from a window at least as wide as any range search's, so none of them finds a quib
    // then; true may still find none there.
    bool MayHoldTargetAround(const CVec2& point, float radius) const;
    SWindow GetWindow(const CVec2& point, float radius) const;
    // The rows of a column inside the window whose cells hold a target now, as bits (row r is bit
    // r): a search under a wide range skips the cells of no target without reading them.
    uint32_t TargetRowsInWindow(int column, const SWindow& window) const
    {
        return m_rStore.TargetRowsByColumn()[static_cast<size_t>(column)] & window.rows;
    }
    // The window's used columns with a target in its rows, as bits: a search under a wide range
    // passes over the columns of no target there without reading each.
    uint32_t ColumnsWithTargetsInWindow(const SWindow& window) const;
    // False when no quib of the cell can be in range of the point: the cell may be skipped.
    bool CellCanReach(int column, int row, const CVec2& point, float radius) const;
    // A box that holds every place of the cell's quibs, or null when none is known.
    const SQuibGridReach::SBox* PlacesBox(int cell) const;
    // The least squared distance from the point, by the searches' own sum of squares, of any place
    // the cell's quibs hold: none of them is nearer. Not a number when no box holds the places.
    float NearestSquaredInCell(int cell, const CVec2& point) const;
    // Whether IsInRange takes every quib of the cell, from its places and least hit addon.
    bool CellWhollyInRange(int cell, const CVec2& point, float radius) const;
    // False when no quib body of the cell lies within reach of the point: a projectile there
    // touches none of them.
    bool CellCanBeTouched(int column, int row, const CVec2& point, float reach) const;
    // Whether the quib of the slot lies within the radius (widened by its hit addon) of the point.
    static bool IsInRange(const SQuibGridSlot& slot, const CVec2& point, float radius);
    // The walk every range search makes: calls visit(range, large) for the large quibs' range and
    // for each cell of the window around the point that held quibs at the last rebuild, that
    // mayHold(column, row) keeps and that the radius may reach, in the order; a visit that answers
    // false ends the walk. A cell's range is in distance order; large is true for the large quibs'.
    template <eWalkOrder kOrder, typename TMayHold, typename TVisit>
    void WalkSearchRanges(const CVec2& point, float radius, TMayHold&& mayHold, TVisit&& visit) const;

private:
    const CQuibGridStore& m_rStore;
};

[[gnu::always_inline]] inline CQuibGridSearch::SWindow CQuibGridSearch::GetWindow(const CVec2& point,
                                                                                  float radius) const
{
#if defined(__SSE2__)
    // FlooredCellIndex of the four edges, two lanes at a time: every projectile and every range
    // query of a step opens a window, and the four divisions one after another were most of it.
    // The same float and double operations give the same quotients; the tests become clamps (max
    // answers its second operand for a value that is not a number, so that takes the low end),
    // after which truncation is the floor for the first edges (at least 1) and is mended below 0
    // for the last (at least -1).
    const __m128 at = _mm_setr_ps(point.x, point.y, 0.0f, 0.0f);
    const __m128 reach = _mm_set1_ps(radius);
    const __m128d cellSize = _mm_setr_pd(m_rStore.GetCellWidth(), m_rStore.GetCellHeight());
    const __m128d low = _mm_div_pd(_mm_cvtps_pd(_mm_sub_ps(at, reach)), cellSize);
    const __m128d high = _mm_div_pd(_mm_cvtps_pd(_mm_add_ps(at, reach)), cellSize);
    const __m128d lowClamped = _mm_min_pd(_mm_max_pd(low, _mm_set1_pd(1.0)), _mm_setr_pd(kGridColumns, kGridRows));
    const __m128d highClamped =
        _mm_min_pd(_mm_max_pd(high, _mm_set1_pd(-1.0)), _mm_setr_pd(kGridColumns - 2, kGridRows - 2));
    const __m128i firsts = _mm_sub_epi32(_mm_cvttpd_epi32(lowClamped), _mm_set1_epi32(1));
    const __m128i truncated = _mm_cvttpd_epi32(highClamped);
    const __m128i below = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(highClamped, _mm_cvtepi32_pd(truncated))),
                                            _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i lasts = _mm_add_epi32(_mm_add_epi32(truncated, below), _mm_set1_epi32(1));
    alignas(16) int32_t edges[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(edges), _mm_unpacklo_epi64(firsts, lasts));
    SWindow window{edges[0], edges[2], edges[1], edges[3], 0, 0};
#else
    auto index = [](float coordinate, float cellSize, int margin, int last)
    { return CQuibGridStore::FlooredCellIndex(static_cast<double>(coordinate) / cellSize, margin, last); };
    SWindow window{index(point.x - radius, m_rStore.GetCellWidth(), -1, kGridColumns - 1),
                   index(point.x + radius, m_rStore.GetCellWidth(), 1, kGridColumns - 1),
                   index(point.y - radius, m_rStore.GetCellHeight(), -1, kGridRows - 1),
                   index(point.y + radius, m_rStore.GetCellHeight(), 1, kGridRows - 1),
                   0,
                   0};
#endif
    // Once for the window rather than once a column; rows past each other leave no bit, and
    // nor do columns.
    window.rows = QuibGridWalk::kRowSpans[static_cast<size_t>(window.firstRow * kGridRows + window.lastRow)];
    window.usedColumns =
        m_rStore.UsedColumns() &
        QuibGridWalk::kColumnSpans[static_cast<size_t>(window.firstColumn * kGridColumns + window.lastColumn)];
    return window;
}

#if defined(__SSE2__)
namespace QuibGridWalk
{
// The rows of four columns from the first, each the bits it shares with the rows.
[[gnu::always_inline]] inline __m128i RowsOfFourColumns(const uint32_t* first, __m128i rows)
{
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), rows);
}
} // namespace QuibGridWalk
#endif

[[gnu::always_inline]] inline uint32_t CQuibGridSearch::ColumnsWithTargetsInWindow(const SWindow& window) const
{
    // Two used columns or fewer are cheaper read one by one.
    const uint32_t used = window.usedColumns;
    const uint32_t beyondFirst = used & (used - 1u);
    if ((beyondFirst & (beyondFirst - 1u)) == 0)
        return used;
#if defined(__SSE2__)
    // Every column's rows at once: the window's rows of each, narrowed to a byte a column (signed
    // saturation keeps a word that is not zero from becoming zero), then compared with zero.
    static_assert(kGridColumns == 24, "the columns are six groups of four");
    const __m128i rows = _mm_set1_epi32(static_cast<int>(window.rows));
    const uint32_t* const byColumn = m_rStore.TargetRowsByColumn().data();
    const __m128i first16 = _mm_packs_epi16(_mm_packs_epi32(QuibGridWalk::RowsOfFourColumns(byColumn, rows),
                                                            QuibGridWalk::RowsOfFourColumns(byColumn + 4, rows)),
                                            _mm_packs_epi32(QuibGridWalk::RowsOfFourColumns(byColumn + 8, rows),
                                                            QuibGridWalk::RowsOfFourColumns(byColumn + 12, rows)));
    const __m128i last8 = _mm_packs_epi32(QuibGridWalk::RowsOfFourColumns(byColumn + 16, rows),
                                          QuibGridWalk::RowsOfFourColumns(byColumn + 20, rows));
    const __m128i zero = _mm_setzero_si128();
    const uint32_t empty =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first16, zero))) |
        (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packs_epi16(last8, last8), zero))) & 0xFFu) << 16;
    return used & ~empty;
#else
    uint32_t columns = 0;
    for (uint32_t left = used; left != 0; left &= left - 1)
    {
        const int column = std::countr_zero(left);
        if (TargetRowsInWindow(column, window) != 0)
            columns |= 1u << column;
    }
    return columns;
#endif
}

[[gnu::always_inline]] inline bool CQuibGridSearch::CellCanReach(int column, int row, const CVec2& point,
                                                                 float radius) const
{
    // A negative range squares into a reach the quib test may still accept: never skip then.
    if (radius < 0.0f)
        return true;
    const SQuibGridReach::SBox& reach = m_rStore.GridReach()[CQuibGridStore::Index(column, row)].hit;
    if (reach.IsEmpty())
        return m_rStore.CellRange(column, row).begin != m_rStore.CellRange(column, row).end;
    const float dx = std::max({reach.minX - point.x, point.x - reach.maxX, 0.0f});
    const float dy = std::max({reach.minY - point.y, point.y - reach.maxY, 0.0f});
    // A point of slack keeps rounding on the side of looking.
    const float slack = radius + 1.0f;
    return dx * dx + dy * dy <= slack * slack;
}

[[gnu::always_inline]] inline bool CQuibGridSearch::CellCanBeTouched(int column, int row, const CVec2& point,
                                                                     float reach) const
{
    const SQuibGridReach::SBox& bodies = m_rStore.GridReach()[CQuibGridStore::Index(column, row)].body;
    if (bodies.IsEmpty())
        return m_rStore.CellRange(column, row).begin != m_rStore.CellRange(column, row).end;
    const float dx = std::max({bodies.minX - point.x, point.x - bodies.maxX, 0.0f});
    const float dy = std::max({bodies.minY - point.y, point.y - bodies.maxY, 0.0f});
    // A point of slack keeps rounding on the side of looking; a reach that is not a number looks.
    const float slack = reach + 1.0f;
    return !(dx * dx + dy * dy > slack * slack);
}

[[gnu::always_inline]] inline const SQuibGridReach::SBox* CQuibGridSearch::PlacesBox(int cell) const
{
    // A place p widened by an addon a of at least zero reaches the box: rounding keeps the order of
    // exact values, so p - a rounds to at most p and p + a to at least p.
    const SQuibGridReach& reach = m_rStore.GridReach()[static_cast<size_t>(cell)];
    if (!reach.numbers || !(reach.leastHitAddon >= 0.0f) || reach.hit.IsEmpty())
        return nullptr;
    return &reach.hit;
}

[[gnu::always_inline]] inline float CQuibGridSearch::NearestSquaredInCell(int cell, const CVec2& point) const
{
    // The difference of a place from the point is at least the box's (when the point lies outside
    // it), and so are their squares and sums, as rounding keeps the order of exact values. A point
    // that is not a number gives no number, which passes over nothing.
    const SQuibGridReach::SBox* box = PlacesBox(cell);
    if (box == nullptr)
        return std::numeric_limits<float>::quiet_NaN();
    const float dx = std::max({box->minX - point.x, point.x - box->maxX, 0.0f});
    const float dy = std::max({box->minY - point.y, point.y - box->maxY, 0.0f});
    return dx * dx + dy * dy;
}

[[gnu::always_inline]] inline bool CQuibGridSearch::CellWhollyInRange(int cell, const CVec2& point, float radius) const
{
    // IsInRange's comparison on the box's farthest corner and the least addon: every quib's
    // difference from the point is at most the corner's and its reach at least the least one.
    // Anything that is not a number answers false.
    const SQuibGridReach::SBox* box = PlacesBox(cell);
    if (box == nullptr)
        return false;
    const float least = m_rStore.GridReach()[static_cast<size_t>(cell)].leastHitAddon + radius;
    const float dx = std::max(std::fabs(box->minX - point.x), std::fabs(box->maxX - point.x));
    const float dy = std::max(std::fabs(box->minY - point.y), std::fabs(box->maxY - point.y));
    return least >= 0.0f && least * least >= dx * dx + dy * dy;
}

template <CQuibGridSearch::eWalkOrder kOrder, typename TMayHold, typename TVisit>
[[gnu::always_inline]] inline void CQuibGridSearch::WalkSearchRanges(const CVec2& point, float radius,
                                                                     TMayHold&& mayHold, TVisit&& visit) const
{
    const SSlotRange& large = m_rStore.SlotRanges()[kOverflowRange];
    if constexpr (kOrder != eWalkOrder::CellsFirst)
    {
        if (!visit(large, true))
            return;
    }
    // Every visitor takes targets only: only the rows of the cells that hold a target are read.
    // The visitor's own keys first, which are the cheaper test.
    const SWindow window = GetWindow(point, radius);
    auto visitCell = [&](int column, int row) __attribute__((always_inline))
    {
        return !mayHold(column, row) || !CellCanReach(column, row, point, radius) ||
               visit(m_rStore.CellRange(column, row), false);
    };
    if constexpr (kOrder == eWalkOrder::Backwards)
    {
        for (uint32_t columns = ColumnsWithTargetsInWindow(window); columns != 0;)
        {
            const int column = 31 - std::countl_zero(columns);
            columns &= ~(1u << column);
            for (uint32_t rows = TargetRowsInWindow(column, window); rows != 0;)
            {
                const int row = 31 - std::countl_zero(rows);
                rows &= ~(1u << row);
                if (!visitCell(column, row))
                    return;
            }
        }
        return;
    }
    for (uint32_t columns = ColumnsWithTargetsInWindow(window); columns != 0; columns &= columns - 1)
    {
        const int column = std::countr_zero(columns);
        for (uint32_t rows = TargetRowsInWindow(column, window); rows != 0; rows &= rows - 1)
        {
            if (!visitCell(column, std::countr_zero(rows)))
                return;
        }
    }
    if constexpr (kOrder == eWalkOrder::CellsFirst)
        visit(large, true);
}

inline bool CQuibGridSearch::IsInRange(const SQuibGridSlot& slot, const CVec2& point, float radius)
{
    const float dx = slot.position.x - point.x;
    const float dy = slot.position.y - point.y;
    const float reach = slot.hitAddon + radius;
    return reach * reach >= dx * dx + dy * dy;
}
