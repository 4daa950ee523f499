#include "Game/Managers/QuibGridSearch.h"

using QuibGridWalk::kColumnSpans;
using QuibGridWalk::kRowSpans;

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
