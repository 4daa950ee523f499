#include "Game/Managers/QuibGridSearch.h"

using QuibGridWalk::kColumnSpans;
using QuibGridWalk::kRowSpans;

void CQuibGridSearch::SumNearTargetRows() const
{
    m_rStore.ForgetTargetRowsGained();
    std::array<uint32_t, kGridColumns> rows{};
    for (int column = 0; column < kGridColumns; ++column)
    {
        uint32_t near = m_rStore.TargetRowsByColumn()[static_cast<size_t>(column)];
        for (int shift = 1; shift <= kNearCells; ++shift)
            near |= m_rStore.TargetRowsByColumn()[static_cast<size_t>(column)] << shift |
                    m_rStore.TargetRowsByColumn()[static_cast<size_t>(column)] >> shift;
        rows[static_cast<size_t>(column)] = near;
    }
    for (int column = 0; column < kGridColumns; ++column)
    {
        uint32_t near = 0;
        for (int other = std::max(0, column - kNearCells); other <= std::min(kGridColumns - 1, column + kNearCells);
             ++other)
            near |= rows[static_cast<size_t>(other)];
        m_NearTargetRows[static_cast<size_t>(column)] = near;
    }

    // By half cell: the first half of cell c reaches cells c - 2 to c + 1, the second c - 1 to
    // c + 2, in rows and in columns alike. A column's rows are spread to the even bits of its half
    // rows' word, its second halves' to the odd ones.
    auto spread = [](uint32_t bits)
    {
        bits &= 0xFFFFu;
        bits = (bits | bits << 8) & 0x00FF00FFu;
        bits = (bits | bits << 4) & 0x0F0F0F0Fu;
        bits = (bits | bits << 2) & 0x33333333u;
        return (bits | bits << 1) & 0x55555555u;
    };
    static_assert(2 * kGridRows <= 32, "a column's half rows are the bits of one word");
    std::array<uint32_t, kGridColumns> halfRows{};
    for (int column = 0; column < kGridColumns; ++column)
    {
        const uint32_t targets = m_rStore.TargetRowsByColumn()[static_cast<size_t>(column)];
        const uint32_t firstHalves = targets << 2 | targets << 1 | targets | targets >> 1;
        const uint32_t secondHalves = targets << 1 | targets | targets >> 1 | targets >> 2;
        halfRows[static_cast<size_t>(column)] = spread(firstHalves) | spread(secondHalves) << 1;
    }
    for (int half = 0; half < 2 * kGridColumns; ++half)
    {
        const int column = half / 2;
        const int first = half % 2 == 0 ? column - 2 : column - 1;
        uint32_t near = 0;
        for (int other = std::max(0, first); other <= std::min(kGridColumns - 1, first + 3); ++other)
            near |= halfRows[static_cast<size_t>(other)];
        m_NearTargetHalves[static_cast<size_t>(half)] = near;
        m_NearTargetCellHalves[static_cast<size_t>(half)] = spread(m_NearTargetRows[static_cast<size_t>(column)]) * 3u;
    }
}

bool CQuibGridSearch::MayHoldTargetAround(const CVec2& point, float radius) const
{
    const SSlotRange& large = m_rStore.SlotRanges()[kOverflowRange];
    if (large.begin != large.end)
        return true;
#if defined(__SSE2__)
    // GetWindow's four edges at once in floats. A float quotient may round up to a whole number
    // that the double one stays below, but by at most one part in 2^24: each edge is pushed out by
    // a part in 2^20 (and 2^-20 besides, for quotients near zero) before it is cut to a whole
    // number, so no edge lies inside GetWindow's. The clamps take the low end for a quotient that
    // is not a number (max answers its second operand then), and a last edge below zero is taken
    // as zero, which only widens the window.
    constexpr float kPush = 1.0f / 1048576.0f;
    const __m128 outwards = _mm_setr_ps(-kPush, -kPush, kPush, kPush);
    const __m128 place = _mm_setr_ps(point.x, point.y, point.x, point.y);
    const __m128 reach = _mm_xor_ps(_mm_set1_ps(radius), _mm_setr_ps(-0.0f, -0.0f, 0.0f, 0.0f));
    const __m128 quotient =
        _mm_div_ps(_mm_add_ps(place, reach), _mm_setr_ps(m_rStore.GetCellWidth(), m_rStore.GetCellHeight(),
                                                         m_rStore.GetCellWidth(), m_rStore.GetCellHeight()));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), quotient);
    const __m128 pushed = _mm_add_ps(_mm_add_ps(quotient, _mm_mul_ps(magnitude, outwards)), outwards);
    const __m128 clamped = _mm_min_ps(_mm_max_ps(pushed, _mm_setr_ps(1.0f, 1.0f, 0.0f, 0.0f)),
                                      _mm_setr_ps(kGridColumns, kGridRows, kGridColumns - 2, kGridRows - 2));
    alignas(16) int32_t edges[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(edges),
                    _mm_add_epi32(_mm_cvttps_epi32(clamped), _mm_setr_epi32(-1, -1, 1, 1)));
    const uint32_t rows = kRowSpans[static_cast<size_t>(edges[1] * kGridRows + edges[3])];
    uint32_t columns = m_rStore.UsedColumns() & kColumnSpans[static_cast<size_t>(edges[0] * kGridColumns + edges[2])];
    for (; columns != 0; columns &= columns - 1)
    {
        if ((m_rStore.TargetRowsByColumn()[static_cast<size_t>(std::countr_zero(columns))] & rows) != 0)
            return true;
    }
    return false;
#else
    (void)point;
    (void)radius;
    return true;
#endif
}
