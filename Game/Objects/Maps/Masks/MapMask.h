#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CMapMaskModifier;

// The placement mask of one side's map: a grid of cells of four terrain bits each, packed two
// cells a byte (an even cell index in the low half). Mask modifiers laid over it at run time
// take precedence over the cells beneath. A shape that reaches outside the grid hits nothing
// and contains nothing.
class CMapMask
{
public:
    // Terrain bits of a cell, one per question.
    enum eMask : unsigned int
    {
        Mask_Blocked = 1, // red: no tower on land or in water
        Mask_Path = 2,    // green: towers allowed on the path may stand here
        Mask_Water = 4,   // blue
        Mask_Unused = 8,  // alpha
    };

    CMapMask() = default;
    CMapMask(const CMapMask&) = delete;
    CMapMask& operator=(const CMapMask&) = delete;

    // --- Size and cells ---
    // A zero size is logged and changes nothing; otherwise every cell ends zero.
    void InitialiseMask(uint32_t width, uint32_t height);
    void Clear();
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    uint32_t GetLength() const { return static_cast<uint32_t>(m_Data.size()); }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    // The packed bytes; the helper's reader fills them.
    std::vector<uint8_t>& GetMutableData() { return m_Data; }
    // The bits of a cell; 0 outside the grid.
    unsigned int GetCell(uint32_t x, uint32_t y) const;
    void SetCell(uint32_t x, uint32_t y, unsigned int bits);

    // --- Placement in the side ---
    void SetOrigin(const CVec2& origin) { m_Origin = origin; }
    const CVec2& GetOrigin() const { return m_Origin; }

    // --- Modifiers, in the order added ---
    void AddModifier(CMapMaskModifier* modifier);
    void RemoveModifier(CMapMaskModifier* modifier);
    const std::vector<CMapMaskModifier*>& GetModifiers() const { return m_Modifiers; }

    // --- Tests; the out modifier receives the deciding modifier or null ---
    // Whether any cell under the shape has a bit of the mask.
    bool HitTest(const RectStruct& rect, unsigned int mask, CMapMaskModifier** modifier = nullptr) const;
    bool HitTest(const CVec2& centre, float radius, unsigned int mask, CMapMaskModifier** modifier = nullptr) const;
    // Whether every cell under the shape has a bit of the mask.
    bool ContainTest(const RectStruct& rect, unsigned int mask, CMapMaskModifier** modifier = nullptr) const;
    bool ContainTest(const CVec2& centre, float radius, unsigned int mask, CMapMaskModifier** modifier = nullptr) const;
    // The modifier passes of the tests: whether a modifier decided, and its answer.
    bool HitTestModifiers(const RectStruct& rect, unsigned int mask, bool& answer, CMapMaskModifier** modifier) const;
    bool HitTestModifiers(const CVec2& centre, float radius, unsigned int mask, bool& answer,
                          CMapMaskModifier** modifier) const;
    bool ContainTestModifiers(const RectStruct& rect, unsigned int mask, bool& answer,
                              CMapMaskModifier** modifier) const;
    bool ContainTestModifiers(const CVec2& centre, float radius, unsigned int mask, bool& answer,
                              CMapMaskModifier** modifier) const;

    // --- The map editor's images: 8-bit RGBA, rowLength pixels a row ---
    void ReadDataAsRGBAImage(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t* image, uint32_t rowLength) const;
    void SetDataFromRGBAImage(uint32_t x, uint32_t y, uint32_t w, uint32_t h, const uint8_t* image, uint32_t rowLength);

    void Draw() {}

private:
    // Cells under a shape, inclusive; `inside` is false when the range leaves the grid.
    struct SCellRange
    {
        int64_t x0 = 0;
        int64_t x1 = -1;
        int64_t y0 = 0;
        int64_t y1 = -1;
        bool inside = false;
    };
    SCellRange RangeOf(const RectStruct& rect) const;
    SCellRange RangeOf(const CVec2& centre, float radius) const;
    bool IsInside(SCellRange& range) const;

    std::vector<uint8_t> m_Data;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    CVec2 m_Origin;
    std::vector<CMapMaskModifier*> m_Modifiers;
};
