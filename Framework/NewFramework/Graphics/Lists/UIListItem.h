#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

struct SGameTime;
class CUIList;

// The offset from a node's position to the centre of its box of the given half size, placed by
// its alignment: a left- or top-aligned box lies after its position, a right- or bottom-aligned
// one before it, any other alignment centres it.
CVec2 GetAlignedBoxCentreOffset(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY, CVec2 halfSize);

// One entry of a CUIList: a node placed in a cell of the list's grid. Screens subclass it to draw
// rows; any node can also be wrapped in a plain item of size (0, 0). The list keeps the index,
// the visibility flag and the home position current.
class CUIListItem : public CBasePositionableObject
{
public:
    explicit CUIListItem(CVec2 size);

    // When visible: updates the transform and draws the children, unless the item lies outside
    // its list's area and the list does not draw every item.
    void Draw(bool drawChildren) override;
    // From the list's Input, before its controllers.
    virtual void Input(const SGameTime& time);
    using CBasePositionableObject::HitTest;
    // Strictly inside the item's unscaled box, placed by its alignment.
    virtual bool HitTest(CVec2 point) const;
    virtual void KeyboardShortcutUpdated(unsigned shortcut);

    // The position in the list's order, -1 outside a list.
    int GetIndex() const { return m_iIndex; }
    CUIList* GetList() const { return m_pList; }
    // Whether the item overlapped the list's area at the list's latest processing or layout.
    bool IsInListArea() const { return m_bInListArea; }
    // Where the layout put the item, before any scrolling.
    const CVec2& GetHomePosition() const { return m_vHomePosition; }
    const CVec2& GetExtent() const { return m_vExtent; }
    // For items whose rows differ in size: used by the visibility test when larger than the cell.
    void SetExtent(CVec2 extent) { m_vExtent = extent; }

private:
    friend class CUIList;

    int m_iIndex = -1;
    CUIList* m_pList = nullptr; // not owned
    bool m_bInListArea = true;
    CVec2 m_vHomePosition;
    CVec2 m_vExtent;
};
