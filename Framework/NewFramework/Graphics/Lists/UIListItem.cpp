#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"

CVec2 GetAlignedBoxCentreOffset(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY, CVec2 halfSize)
{
    CVec2 offset;
    if (alignmentX == SPRITE_ALIGNMENT_LEFT)
        offset.x = halfSize.x;
    else if (alignmentX == SPRITE_ALIGNMENT_RIGHT)
        offset.x = -halfSize.x;
    if (alignmentY == SPRITE_ALIGNMENT_TOP)
        offset.y = halfSize.y;
    else if (alignmentY == SPRITE_ALIGNMENT_BOTTOM)
        offset.y = -halfSize.y;
    return offset;
}

CUIListItem::CUIListItem(CVec2 size)
{
    SetWH(size);
}

void CUIListItem::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    UpdateTransform(false);
    if (!drawChildren)
        return;
    if (!m_pList || m_pList->m_bDrawAllItems || m_pList->ItemInListArea(m_iIndex))
        BaseDrawChildren();
}

void CUIListItem::Input(const SGameTime& /*time*/) {}

bool CUIListItem::HitTest(CVec2 point) const
{
    const CVec3 position = GetPosConcat();
    const CVec2 centre =
        CVec2(position.x, position.y) + GetAlignedBoxCentreOffset(m_eAlignmentX, m_eAlignmentY, m_vHalfSize);
    return PointWithinScaledArea(point, centre, m_vHalfSize, 1.0f);
}

void CUIListItem::KeyboardShortcutUpdated(unsigned /*shortcut*/) {}
