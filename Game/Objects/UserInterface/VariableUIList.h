#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIList.h"

// A list that stacks items of different heights one under another, on whole points, instead of
// the grid of equal cells of CUIList (the chat's message list stands on it). The list's vertical
// flag is its direction (set: vertical).
class CVariableUIList : public CUIList
{
public:
    CVariableUIList(IBasePointers* pointers, CVec2 position, CVec2 visibleSize);

    // Wraps the node in a new item of the size and adds it.
    void AddBasePositionableItem(CBasePositionableObject* node, CVec2 size);
    // The item's size, (0, 0) for an index outside the list.
    CVec2 GetItemWH(int index) const;
    // Vertical: the widest item by the sum of heights and gaps; horizontal: the sum of widths and
    // gaps by the tallest item.
    CVec2 GetContentsWH() const override;
    void UpdateLayout() override;
    void AdjustRestrictedScroll(CVec2& maximum, CVec2& minimum) const override;

    // The gaps between items, (0, 0) at construction.
    CVec2 m_vGap;
};
