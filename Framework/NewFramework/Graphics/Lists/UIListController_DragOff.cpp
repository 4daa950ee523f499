#include "Framework/NewFramework/Graphics/Lists/UIListController_DragOff.h"

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Types/Angles.h"

CUIListController_DragOff::CUIListController_DragOff(IBasePointers* pointers, CVec2 direction, float maximumAngle,
                                                     float distance)
    : m_pPointers(pointers), m_vDirection(direction), m_fMaximumAngle(maximumAngle), m_fDistance(distance)
{
}

void CUIListController_DragOff::Input(CUIList* list, const SGameTime& /*time*/)
{
    CInput* input = m_pPointers ? m_pPointers->m_pInput : nullptr;
    if (!m_bEnabled || !list || !input)
        return;

    const CVec2 start = input->GetPosition(0, TOUCHTYPE_START);

    // A touch that begins outside keeps whatever the flag was.
    if (input->IsTouch(0, TOUCHSTATE_BEGAN))
    {
        m_bDraggedOff = false;
        m_bRejected = false;
        if (list->HitTest(start))
            m_bTouchInList = true;
    }

    // A drag far enough along the direction drags the item off; any other is rejected.
    if (input->IsTouch(0, TOUCHSTATE_DOWN) && m_bTouchInList && !m_bRejected && !m_bDraggedOff)
    {
        const CVec2 d = input->GetPosition(0, TOUCHTYPE_CURRENT) - start;
        if (d.Length() > m_fDistance)
        {
            // Either way along the direction counts.
            float angle = GetAngleBetweenVectors(d, m_vDirection);
            if (angle > 90.0f)
                angle = 180.0f - angle;
            if (angle < m_fMaximumAngle)
            {
                m_bDraggedOff = true;
                const int item = list->HitTestItems(start, 1.0f);
                TellListeners([&](IUIListListener_DragOff& l) { l.UIListDraggedOffItem(list, item); });
            }
            else
            {
                m_bRejected = true;
            }
        }
    }

    // The end of the touch clears the flags.
    if (input->IsTouch(0, TOUCHSTATE_ENDED))
    {
        m_bTouchInList = false;
        m_bDraggedOff = false;
        m_bRejected = false;
    }
}
