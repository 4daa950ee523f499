#include "Game/Objects/Maps/Masks/MapMask.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Maps/Masks/MapMaskModifier.h"

namespace
{
// int() of a float, truncating toward zero; values far outside any grid saturate instead of
// overflowing, and NaN lands far outside.
int64_t MaskTruncate(float value)
{
    constexpr float kLimit = 1.0e12f;
    if (!(value > -kLimit))
        return static_cast<int64_t>(-kLimit);
    if (value > kLimit)
        return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(value);
}

// A channel counts as set above this.
constexpr uint8_t kMaskChannelThreshold = 10;

// The first modifier that can answer decides, in the order they were added: one whose value
// answers and that passes the first test says yes; one that passes the second says no.
template <class TYes, class TNo>
bool MapMaskAskModifiers(const std::vector<CMapMaskModifier*>& modifiers, unsigned int mask, TYes yesTest, TNo noTest,
                         bool& answer, CMapMaskModifier** modifier)
{
    for (CMapMaskModifier* candidate : modifiers)
    {
        const bool yes = (candidate->m_Value & mask) != 0 && yesTest(*candidate);
        if (yes || noTest(*candidate))
        {
            answer = yes;
            if (modifier != nullptr)
                *modifier = candidate;
            return true;
        }
    }
    return false;
}
} // namespace

void CMapMask::InitialiseMask(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
    {
        LOG_ERROR("Invalid dimension size (%d, %d)", static_cast<int>(width), static_cast<int>(height));
        return;
    }
    const uint64_t cells = static_cast<uint64_t>(width) * height;
    const size_t bytes = static_cast<size_t>((cells + 1) / 2);
    if (width == m_Width && height == m_Height && !m_Data.empty())
    {
        Clear();
        return;
    }
    m_Data.assign(bytes, 0);
    m_Width = width;
    m_Height = height;
}

void CMapMask::Clear()
{
    std::fill(m_Data.begin(), m_Data.end(), 0);
}

unsigned int CMapMask::GetCell(uint32_t x, uint32_t y) const
{
    if (x >= m_Width || y >= m_Height)
        return 0;
    const uint64_t index = static_cast<uint64_t>(y) * m_Width + x;
    const uint8_t byte = m_Data[static_cast<size_t>(index / 2)];
    return (index % 2 == 0 ? byte : byte >> 4) & 0x0F;
}

void CMapMask::SetCell(uint32_t x, uint32_t y, unsigned int bits)
{
    if (x >= m_Width || y >= m_Height)
        return;
    const uint64_t index = static_cast<uint64_t>(y) * m_Width + x;
    uint8_t& byte = m_Data[static_cast<size_t>(index / 2)];
    if (index % 2 == 0)
        byte = static_cast<uint8_t>((byte & 0xF0) | (bits & 0x0F));
    else
        byte = static_cast<uint8_t>((byte & 0x0F) | ((bits & 0x0F) << 4));
}

void CMapMask::AddModifier(CMapMaskModifier* modifier)
{
    if (modifier != nullptr)
        m_Modifiers.push_back(modifier);
}

void CMapMask::RemoveModifier(CMapMaskModifier* modifier)
{
    const auto found = std::find(m_Modifiers.begin(), m_Modifiers.end(), modifier);
    if (found != m_Modifiers.end())
        m_Modifiers.erase(found);
}

CMapMask::SCellRange CMapMask::RangeOf(const RectStruct& rect) const
{
    // Each edge truncated to a whole number, made relative to the origin, truncated again.
    SCellRange range;
    range.x0 = MaskTruncate(static_cast<float>(MaskTruncate(rect.minX)) - m_Origin.x);
    range.x1 = MaskTruncate(static_cast<float>(MaskTruncate(rect.maxX)) - m_Origin.x);
    range.y0 = MaskTruncate(static_cast<float>(MaskTruncate(rect.minY)) - m_Origin.y);
    range.y1 = MaskTruncate(static_cast<float>(MaskTruncate(rect.maxY)) - m_Origin.y);
    return range;
}

CMapMask::SCellRange CMapMask::RangeOf(const CVec2& centre, float radius) const
{
    const CVec2 local = centre - m_Origin;
    const float fx = static_cast<float>(MaskTruncate(local.x));
    const float fy = static_cast<float>(MaskTruncate(local.y));
    SCellRange range;
    range.x0 = MaskTruncate(fx - radius);
    range.x1 = MaskTruncate(fx + radius);
    range.y0 = MaskTruncate(fy - radius);
    range.y1 = MaskTruncate(fy + radius);
    return range;
}

bool CMapMask::IsInside(SCellRange& range) const
{
    range.inside = !m_Data.empty() && range.x0 >= 0 && range.y0 >= 0 && range.x1 < static_cast<int64_t>(m_Width) &&
                   range.y1 < static_cast<int64_t>(m_Height);
    return range.inside;
}

// A hit test: a modifier whose value answers has the say; otherwise one that wholly holds the
// shape stands in for the cells beneath, and the answer is no.
bool CMapMask::HitTestModifiers(const RectStruct& rect, unsigned int mask, bool& answer,
                                CMapMaskModifier** modifier) const
{
    return MapMaskAskModifiers(
        m_Modifiers, mask, [&](const CMapMaskModifier& m) { return m.HitTest(rect); },
        [&](const CMapMaskModifier& m) { return m.ContainTest(rect); }, answer, modifier);
}

bool CMapMask::HitTestModifiers(const CVec2& centre, float radius, unsigned int mask, bool& answer,
                                CMapMaskModifier** modifier) const
{
    return MapMaskAskModifiers(
        m_Modifiers, mask, [&](const CMapMaskModifier& m) { return m.HitTest(centre, radius); },
        [&](const CMapMaskModifier& m) { return m.ContainTest(centre, radius); }, answer, modifier);
}

// A contain test: a modifier whose value answers and that holds the whole shape says yes; one
// that only touches the shape cannot answer for all of it, and the answer is no.
bool CMapMask::ContainTestModifiers(const RectStruct& rect, unsigned int mask, bool& answer,
                                    CMapMaskModifier** modifier) const
{
    return MapMaskAskModifiers(
        m_Modifiers, mask, [&](const CMapMaskModifier& m) { return m.ContainTest(rect); },
        [&](const CMapMaskModifier& m) { return m.HitTest(rect); }, answer, modifier);
}

bool CMapMask::ContainTestModifiers(const CVec2& centre, float radius, unsigned int mask, bool& answer,
                                    CMapMaskModifier** modifier) const
{
    return MapMaskAskModifiers(
        m_Modifiers, mask, [&](const CMapMaskModifier& m) { return m.ContainTest(centre, radius); },
        [&](const CMapMaskModifier& m) { return m.HitTest(centre, radius); }, answer, modifier);
}

bool CMapMask::HitTest(const RectStruct& rect, unsigned int mask, CMapMaskModifier** modifier) const
{
    SCellRange range = RangeOf(rect);
    if (!IsInside(range))
        return false;
    if (modifier != nullptr)
        *modifier = nullptr;

    // The modifier pass.
    bool answer = false;
    if (HitTestModifiers(rect, mask, answer, modifier))
        return answer;

    // The cells, in row order.
    for (int64_t y = range.y0; y <= range.y1; ++y)
    {
        for (int64_t x = range.x0; x <= range.x1; ++x)
        {
            if ((GetCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & mask) != 0)
                return true;
        }
    }
    return false;
}

bool CMapMask::HitTest(const CVec2& centre, float radius, unsigned int mask, CMapMaskModifier** modifier) const
{
    SCellRange range = RangeOf(centre, radius);
    if (!IsInside(range))
        return false;
    if (modifier != nullptr)
        *modifier = nullptr;

    // The modifier pass.
    bool answer = false;
    if (HitTestModifiers(centre, radius, mask, answer, modifier))
        return answer;

    // The cells whose corner lies within the circle.
    const CVec2 local = centre - m_Origin;
    for (int64_t y = range.y0; y <= range.y1; ++y)
    {
        for (int64_t x = range.x0; x <= range.x1; ++x)
        {
            const float dx = static_cast<float>(x) - local.x;
            const float dy = static_cast<float>(y) - local.y;
            if (radius * radius >= dx * dx + dy * dy &&
                (GetCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & mask) != 0)
                return true;
        }
    }
    return false;
}

bool CMapMask::ContainTest(const RectStruct& rect, unsigned int mask, CMapMaskModifier** modifier) const
{
    SCellRange range = RangeOf(rect);
    if (!IsInside(range))
        return false;
    if (modifier != nullptr)
        *modifier = nullptr;

    // The modifier pass.
    bool answer = false;
    if (ContainTestModifiers(rect, mask, answer, modifier))
        return answer;

    // Every cell must have a bit of the mask.
    for (int64_t y = range.y0; y <= range.y1; ++y)
    {
        for (int64_t x = range.x0; x <= range.x1; ++x)
        {
            if ((GetCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & mask) == 0)
                return false;
        }
    }
    return true;
}

bool CMapMask::ContainTest(const CVec2& centre, float radius, unsigned int mask, CMapMaskModifier** modifier) const
{
    SCellRange range = RangeOf(centre, radius);
    if (!IsInside(range))
        return false;
    if (modifier != nullptr)
        *modifier = nullptr;

    // The modifier pass.
    bool answer = false;
    if (ContainTestModifiers(centre, radius, mask, answer, modifier))
        return answer;

    // Every cell under the circle must have a bit of the mask.
    const CVec2 local = centre - m_Origin;
    for (int64_t y = range.y0; y <= range.y1; ++y)
    {
        for (int64_t x = range.x0; x <= range.x1; ++x)
        {
            const float dx = static_cast<float>(x) - local.x;
            const float dy = static_cast<float>(y) - local.y;
            if (radius * radius >= dx * dx + dy * dy &&
                (GetCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & mask) == 0)
                return false;
        }
    }
    return true;
}

void CMapMask::ReadDataAsRGBAImage(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t* image,
                                   uint32_t rowLength) const
{
    if (image == nullptr || m_Data.empty())
    {
        LOG_ERROR("Invalid map mask data");
        return;
    }
    for (uint32_t row = 0; row < h && static_cast<uint64_t>(y) + row < m_Height; ++row)
    {
        for (uint32_t col = 0; col < w && static_cast<uint64_t>(x) + col < m_Width; ++col)
        {
            const unsigned int bits = GetCell(x + col, y + row);
            uint8_t* pixel = image + (static_cast<size_t>(rowLength) * row + col) * 4;
            pixel[0] = (bits & Mask_Blocked) != 0 ? 255 : 0;
            pixel[1] = (bits & Mask_Path) != 0 ? 255 : 0;
            pixel[2] = (bits & Mask_Water) != 0 ? 255 : 0;
            pixel[3] = (bits & Mask_Unused) != 0 ? 255 : 0;
        }
    }
}

void CMapMask::SetDataFromRGBAImage(uint32_t x, uint32_t y, uint32_t w, uint32_t h, const uint8_t* image,
                                    uint32_t rowLength)
{
    if (image == nullptr || m_Data.empty())
    {
        LOG_ERROR("Invalid map mask data");
        return;
    }
    for (uint32_t row = 0; row < h && static_cast<uint64_t>(y) + row < m_Height; ++row)
    {
        for (uint32_t col = 0; col < w && static_cast<uint64_t>(x) + col < m_Width; ++col)
        {
            const uint8_t* pixel = image + (static_cast<size_t>(rowLength) * row + col) * 4;
            unsigned int bits = 0;
            bits |= pixel[0] > kMaskChannelThreshold ? static_cast<unsigned int>(Mask_Blocked) : 0u;
            bits |= pixel[1] > kMaskChannelThreshold ? static_cast<unsigned int>(Mask_Path) : 0u;
            bits |= pixel[2] > kMaskChannelThreshold ? static_cast<unsigned int>(Mask_Water) : 0u;
            bits |= pixel[3] > kMaskChannelThreshold ? static_cast<unsigned int>(Mask_Unused) : 0u;
            SetCell(x + col, y + row, bits);
        }
    }
}
