#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"

#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"

namespace ReactiveUI
{
void CListItem::SetWH(CVec2 size)
{
    CUIListItem::SetWH(size);
    if (!m_pContent)
        return;
    m_pContent->Reshape(size);
    SetExtent(m_pContent->GetWH()); // already the scaled size
}
} // namespace ReactiveUI
