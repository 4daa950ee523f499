#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/IO/Input.h"

CUIListController_Click::CUIListController_Click(IBasePointers* pointers, bool cancelOnDrag, float cancelDistance)
    : m_pPointers(pointers), m_bCancelOnDrag(cancelOnDrag), m_fCancelDistance(cancelDistance)
{
}

void CUIListController_Click::Input(CUIList* list, const SGameTime& /*time*/)
{
    CInput* input = m_pPointers ? m_pPointers->m_pInput : nullptr;
    if (!m_bEnabled || !list || !input)
        return;

    // A touch that begins in the list reports a touch down. The flags belong to one touch: a new
    // one starts them afresh, even when the list missed the end of the last (a screen in front
    // took the input until it was over).
    if (input->IsTouch(0, TOUCHSTATE_BEGAN))
    {
        m_bTouchStartedInList = false;
        m_bClickCancelled = false;
    }
    if (input->IsTouch(0, TOUCHSTATE_BEGAN) && list->HitTest(input->GetPosition(0, TOUCHTYPE_START)))
    {
        m_bTouchStartedInList = true;
        const int item = list->HitTestItems(input->GetPosition(0, TOUCHTYPE_CURRENT), 1.0f);
        TellListeners([&](IUIListListener_Click& l) { l.UIListTouchDown(list, item); });
    }

    // While down, report leaving the list and cancel the click on a drag.
    if (input->IsTouch(0, TOUCHSTATE_DOWN))
    {
        const CVec2 current = input->GetPosition(0, TOUCHTYPE_CURRENT);
        const int item = list->HitTestItems(current, 1.0f);
        const bool inside = list->HitTest(current);
        if (!inside && m_bTouchStartedInList)
            TellListeners([&](IUIListListener_Click& l) { l.UIListLostFocus(list); });
        if (m_bTouchStartedInList && m_bCancelOnDrag && !m_bClickCancelled &&
            (current - input->GetPosition(0, TOUCHTYPE_START)).Length() > m_fCancelDistance)
        {
            m_bClickCancelled = true;
            TellListeners([&](IUIListListener_Click& l) { l.UIListClickCanceled(list, item); });
        }
        if (inside)
            TellListeners([&](IUIListListener_Click& l) { l.UIListTouch(list, item); });
    }

    // Report the item under the hover.
    if (input->IsTouch(0, TOUCHSTATE_HOVER))
    {
        const CVec2 hover = input->GetPosition(0, TOUCHTYPE_HOVER);
        if (list->HitTest(hover))
        {
            const int item = list->HitTestItems(hover, 1.0f);
            TellListeners([&](IUIListListener_Click& l) { l.UIListHover(list, item); });
        }
    }

    // A touch that ends in the list reports a touch up and the click.
    if (input->IsTouch(0, TOUCHSTATE_ENDED))
    {
        const CVec2 end = input->GetPosition(0, TOUCHTYPE_END);
        const int item = list->HitTestItems(end, 1.0f);
        if (list->HitTest(end))
        {
            TellListeners([&](IUIListListener_Click& l) { l.UIListTouchUp(list, item); });
            if (m_bTouchStartedInList && !m_bClickCancelled)
                TellListeners([&](IUIListListener_Click& l) { l.UIListClick(list, item); });
        }
        m_bTouchStartedInList = false;
        m_bClickCancelled = false;
    }
}
