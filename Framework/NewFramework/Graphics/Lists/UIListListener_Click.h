#pragma once

class CUIList;

// What a screen hears from a list's click controller. Item indices are positions in the list's
// current order; -1 means no item was under the pointer. Every notice does nothing by default.
class IUIListListener_Click
{
public:
    virtual ~IUIListListener_Click() = default;

    virtual void UIListTouchDown(CUIList* /*list*/, int /*item*/) {}
    virtual void UIListTouch(CUIList* /*list*/, int /*item*/) {}
    virtual void UIListTouchUp(CUIList* /*list*/, int /*item*/) {}
    virtual void UIListClick(CUIList* /*list*/, int /*item*/) {}
    virtual void UIListClickCanceled(CUIList* /*list*/, int /*item*/) {}
    virtual void UIListHover(CUIList* /*list*/, int /*item*/) {}
    // The held touch is outside the list it began in; told in every such frame.
    virtual void UIListLostFocus(CUIList* /*list*/) {}
};
