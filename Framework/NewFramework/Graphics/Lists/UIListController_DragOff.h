#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListController.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_DragOff.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class IBasePointers;

// Reports when the first touch drags an item out of a list along a direction (either way). The
// direction is judged once, when the touch has moved the distance; a touch that went another way
// cannot drag off until it is released.
class CUIListController_DragOff : public CUIListController<IUIListListener_DragOff>
{
public:
    CUIListController_DragOff(IBasePointers* pointers, CVec2 direction, float maximumAngle, float distance);

    // Nothing while disabled; the flags are kept.
    void Input(CUIList* list, const SGameTime& time) override;
    void SetEnabled(bool enabled) override { m_bEnabled = enabled; }
    bool GetEnabled() const override { return m_bEnabled; }

private:
    IBasePointers* m_pPointers; // not owned
    CVec2 m_vDirection;
    float m_fMaximumAngle; // degrees; a drag must lie strictly within it
    float m_fDistance;     // points
    bool m_bTouchInList = false;
    bool m_bDraggedOff = false;
    bool m_bRejected = false;
    bool m_bEnabled = true;
};
