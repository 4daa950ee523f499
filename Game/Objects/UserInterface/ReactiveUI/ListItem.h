#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace ReactiveUI
{
class ReshapeableContainer;

// A list row whose content is a reshapeable row: sizing the row lays its content out again.
class CListItem : public CUIListItem
{
public:
    using CUIListItem::CUIListItem;

    // Sets the size, lays the content out over it and takes the content's scaled size as the
    // row's extent (what the list tests to see whether the row is in view).
    void SetWH(CVec2 size) override;

    // The row's content; set by the user, who also makes it a child of the row.
    ReshapeableContainer* m_pContent = nullptr;
};
} // namespace ReactiveUI
