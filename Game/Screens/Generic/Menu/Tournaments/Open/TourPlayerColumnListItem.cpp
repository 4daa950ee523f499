#include "Game/Screens/Generic/Menu/Tournaments/Open/TourPlayerColumnListItem.h"

#include "Framework/NewFramework/Graphics/Lists/UIList.h"

CTourPlayerColumnListItem::CTourPlayerColumnListItem(CVec2 size) : CUIListItem(size) {}

CTourPlayerColumnListItem::~CTourPlayerColumnListItem()
{
    DeleteChildren();
    m_pColumnList = nullptr;
}

void CTourPlayerColumnListItem::SetList(CUIList* list)
{
    if (list == m_pColumnList)
        return;
    if (m_pColumnList != nullptr)
    {
        RemoveChild(m_pColumnList);
        delete m_pColumnList;
    }
    m_pColumnList = list;
    if (m_pColumnList != nullptr)
        m_pColumnList->SetParent(this);
}

void CTourPlayerColumnListItem::Input(const SGameTime& time)
{
    if (m_pColumnList != nullptr)
        m_pColumnList->Input(time, true);
}
