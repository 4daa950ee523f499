#include "Game/Objects/UserInterface/VariableUIList.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

CVariableUIList::CVariableUIList(IBasePointers* pointers, CVec2 position, CVec2 visibleSize)
    : CUIList(pointers, position, visibleSize)
{
    m_vGap = CVec2(0.0f, 0.0f);
}

void CVariableUIList::AddBasePositionableItem(CBasePositionableObject* node, CVec2 size)
{
    auto* item = new CUIListItem(size);
    if (node)
        node->SetParent(item);
    AddItem(item);
}

CVec2 CVariableUIList::GetItemWH(int index) const
{
    const CUIListItem* item = GetItem(index);
    return item ? item->GetWH() : CVec2();
}

void CVariableUIList::UpdateLayout()
{
    // Nothing to stack.
    const std::vector<CUIListItem*>& items = GetItems();
    if (items.empty())
    {
        UpdateItemInfo();
        return;
    }

    // Stack on whole points; every step truncates towards zero.
    int y = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const float h = GetItemWH(static_cast<int>(i)).y;
        const int centre = static_cast<int>(static_cast<float>(y) + h / 2.0f);
        items[i]->SetY(static_cast<float>(centre));
        y = static_cast<int>(static_cast<float>(centre + static_cast<int>(h / 2.0f)) + m_vGap.y);
    }

    // The total, one gap after the last item included, then the alignment.
    const float total = static_cast<float>(y);
    float shift = 0.0f;
    if (GetAlignmentY() == SPRITE_ALIGNMENT_BOTTOM)
        shift = total;
    else if (GetAlignmentY() == SPRITE_ALIGNMENT_CENTRE)
        shift = total / 2.0f;
    for (CUIListItem* item : items)
    {
        item->SetY(item->GetY() - shift);
        // Scrolling starts from here.
        SetItemHomePosition(*item, item->GetXY());
    }

    // Indices and visibility.
    UpdateItemInfo();
}

CVec2 CVariableUIList::GetContentsWH() const
{
    CVec2 contents;
    const int count = static_cast<int>(GetItems().size());
    for (int i = 0; i < count; ++i)
    {
        const CVec2 size = GetItemWH(i);
        if (m_bVertical)
        {
            contents.x = std::max(contents.x, size.x);
            contents.y += size.y + m_vGap.y;
        }
        else
        {
            contents.x += size.x + m_vGap.x;
            contents.y = std::max(contents.y, size.y);
        }
    }
    return contents;
}

void CVariableUIList::AdjustRestrictedScroll(CVec2& maximum, CVec2& minimum) const
{
    const CVec2 contents = GetContentsWH();
    const CVec2 visible = GetWH();
    const float dx = (contents.x - visible.x) / 2.0f;
    const float dy = (contents.y - visible.y) / 2.0f;
    if (GetAlignmentX() == SPRITE_ALIGNMENT_RIGHT)
    {
        maximum.x += dx;
        minimum.x += dx;
    }
    else if (GetAlignmentX() == SPRITE_ALIGNMENT_LEFT)
    {
        maximum.x -= dx;
        minimum.x -= dx;
    }
    if (GetAlignmentY() == SPRITE_ALIGNMENT_TOP)
    {
        maximum.y -= dy;
        minimum.y -= dy;
    }
    else if (GetAlignmentY() == SPRITE_ALIGNMENT_BOTTOM)
    {
        maximum.y += dy;
        minimum.y += dy;
    }
}
