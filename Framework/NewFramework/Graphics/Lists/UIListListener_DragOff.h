#pragma once

class CUIList;

// What a screen hears when the user drags an item out of a list (a card pulled onto the map).
class IUIListListener_DragOff
{
public:
    virtual ~IUIListListener_DragOff() = default;

    // item is the one under the finger where the touch began, or -1.
    virtual void UIListDraggedOffItem(CUIList* list, int item) = 0;
};
