#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CUIList;

// What a screen hears from a list's scroller. Deltas are the finger's movement since the drag was
// recognised; scroll is the offset the items are moved by. Only the scroll change must be heard.
class IUIListListener_Scroller
{
public:
    virtual ~IUIListListener_Scroller() = default;

    virtual void UIListDragStarted(CUIList* /*list*/, CVec2 /*delta*/, CVec2 /*scroll*/) {}
    virtual void UIListDragStayed(CUIList* /*list*/, CVec2 /*delta*/, CVec2 /*scroll*/) {}
    virtual void UIListDragEnded(CUIList* /*list*/, CVec2 /*delta*/, CVec2 /*scroll*/) {}
    virtual void UIListMomentumStarted(CUIList* /*list*/, CVec2 /*velocity*/, CVec2 /*scroll*/) {}
    virtual void UIListMomentumEnded(CUIList* /*list*/, CVec2 /*scroll*/) {}
    virtual void UIListScrollChanged(CUIList* list, CVec2 scroll) = 0;
};
