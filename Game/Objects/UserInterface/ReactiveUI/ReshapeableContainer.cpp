#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"

#include <utility>

#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"

namespace ReactiveUI
{
void ReshapeableContainer::AddItem(ReshapeableObject* item)
{
    if (!item)
        return;
    item->SetParent(this);
    m_vItems.push_back(item);
}

void ReshapeableContainer::InsertItem(ReshapeableObject* item, size_t index)
{
    if (!item)
        return;
    AddItem(item);
    if (index + 1 < m_vItems.size())
        std::swap(m_vItems[index], m_vItems.back());
}

void ReshapeableContainer::ClearItems()
{
    m_vItems.clear();
}

void ReshapeableContainer::DeleteItems()
{
    for (ReshapeableObject* item : m_vItems)
    {
        item->DeleteChildren();
        delete item;
    }
    m_vItems.clear();
}

void ReshapeableContainer::SetWH(CVec2 size)
{
    CBasePositionableObject::SetWH(size);
    Reshape(size);
}

void ReshapeableContainer::Reshape(CVec2 size)
{
    // 1. Inside a row stretched by scale, the layout works in drawn widths.
    float inverse = 1.0f;
    float available = size.x;
    const auto* self = dynamic_cast<const ReshapeableObject*>(this);
    if (self && self->m_bScaled && GetScale().x != 0.0f)
    {
        inverse = 1.0f / GetScale().x;
        available = size.x * GetScale().x;
    }
    // 2. The sums.
    float bases = 0.0f;
    float margins = 0.0f;
    float grows = 0.0f;
    float shrinks = 0.0f;
    for (const ReshapeableObject* item : m_vItems)
    {
        bases += item->m_vBaseSize.x;
        margins += item->m_fLeftMargin + item->m_fRightMargin;
        grows += item->m_fGrow;
        shrinks += item->m_fShrink;
    }
    // 3. The stretch: only a row that can both grow and shrink shares out space.
    float stretch = 0.0f;
    if (grows != 0.0f && shrinks != 0.0f)
    {
        const float free = available - bases - margins;
        if (free != 0.0f)
            stretch = free / (free >= 0.0f ? grows : shrinks);
    }
    // 4. From the left edge, positions being relative to the centre.
    float cursor = -size.x / 2.0f;
    for (ReshapeableObject* item : m_vItems)
    {
        // 5.1. The width.
        const float width = item->m_vBaseSize.x + stretch * (stretch >= 0.0f ? item->m_fGrow : item->m_fShrink);
        // 5.2. Stretched or resized; either lays out the item's own items.
        float drawn = width;
        if (item->m_bScaled)
        {
            item->SetScaleX(item->m_vBaseSize.x != 0.0f ? width / item->m_vBaseSize.x : 1.0f);
            item->SetWH(item->m_vBaseSize);
            drawn = item->GetW(); // already the scaled width
        }
        else
        {
            item->SetScaleX(inverse);
            item->SetWH(CVec2(width, item->m_vBaseSize.y));
        }
        // 5.3. The position by the item's alignment.
        float x = cursor + item->m_fLeftMargin;
        if (item->GetAlignmentX() == SPRITE_ALIGNMENT_CENTRE)
            x += drawn / 2.0f * inverse;
        else if (item->GetAlignmentX() == SPRITE_ALIGNMENT_RIGHT)
            x += drawn * inverse;
        item->SetX(x);
        // 5.4. On to the next.
        cursor += (width + item->m_fLeftMargin + item->m_fRightMargin) * inverse;
    }
}
} // namespace ReactiveUI
