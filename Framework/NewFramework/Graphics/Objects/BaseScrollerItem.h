#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/IO/KeyboardInput.h"

class CDynamicScroller;

// One entry of a dynamic scroller: a node the scroller places along its axis. Subclasses draw
// themselves as children. The scroller writes the placement fields; the owner sets the shortcut
// and the hover look.
class CBaseScrollerItem : public CBasePositionableObject, public IKeyboardInput
{
public:
    CBaseScrollerItem() = default;

    // Nothing: items that animate override it.
    void Process(const SGameTime& time) override;
    // Whether the mouse pointer rests on the item, with the hover look when asked for.
    virtual void Input(const SGameTime& time, CVec2& pointer);

    char m_cShortcutKey = 0; // lower case; its upper case selects the item too
    bool m_bHasShortcut = false;
    float m_fOffset = 0.0f;        // distance from the scroller's centre along the axis, in points
    float m_fOffsetInItems = 0.0f; // the same in items: index + scroll position
    int m_iIndex = -1;
    CDynamicScroller* m_pScroller = nullptr; // not owned; set when added
    bool m_bInView = true;
    bool m_bHovered = false;
    bool m_bScaleOnHover = false;
    bool m_bHoverLook = false; // the hover scale is applied
    float m_fHoverScale = 0.95f;
};
