#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

class CUIList;

// One column of the open staging page's player list: its own vertical list of ten rows, made the
// first time the column comes into view, and a mark asking for the rows to be filled again.
class CTourPlayerColumnListItem : public CUIListItem
{
public:
    explicit CTourPlayerColumnListItem(CVec2 size);
    ~CTourPlayerColumnListItem() override;

    // Takes the list as the column's rows, deleting the rows it had; the same list changes nothing.
    void SetList(CUIList* list);
    CUIList* GetList() const { return m_pColumnList; }
    void Input(const SGameTime& time) override;

    bool m_bNeedsRefresh = true;

private:
    CUIList* m_pColumnList = nullptr; // a child node
};
