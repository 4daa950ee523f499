#pragma once

class CUIList;

// Keyboard selection of a list item; no list controller calls it yet.
class IUIListListener_KeyPress
{
public:
    virtual ~IUIListListener_KeyPress() = default;

    virtual void UIListKeyDown(CUIList* list, int item) = 0;
};
