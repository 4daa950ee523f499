#include "Game/Objects/UI/ReactiveUI/ListItem.h"

#include "Game/Objects/UI/ReactiveUI/ReshapeableContainer.h"

namespace ReactiveUI
{
void CListItem::SetWH(CVec2 size)
{
    CUIListItem::SetWH(size);
    if (!m_pContent)
        return;
    m_pContent->Reshape(size);
    const CVec2 content = m_pContent->GetWH();
    SetExtent(CVec2(content.x * m_pContent->GetScale().x, content.y * m_pContent->GetScale().y));
}
} // namespace ReactiveUI
