#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListController.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"

class IBasePointers;

// Turns the first touch slot into touch, hover and click notices on a list's items. A touch that
// moves further than the cancel distance no longer clicks, so a drag to scroll is not a tap.
class CUIListController_Click : public CUIListController<IUIListListener_Click>
{
public:
    CUIListController_Click(IBasePointers* pointers, bool cancelOnDrag, float cancelDistance);

    // Nothing while disabled; the flags are kept.
    void Input(CUIList* list, const SGameTime& time) override;
    void SetEnabled(bool enabled) override { m_bEnabled = enabled; }
    bool GetEnabled() const override { return m_bEnabled; }

private:
    IBasePointers* m_pPointers; // not owned
    bool m_bCancelOnDrag;
    bool m_bTouchStartedInList = false;
    bool m_bClickCancelled = false;
    float m_fCancelDistance;
    bool m_bEnabled = true;
};
