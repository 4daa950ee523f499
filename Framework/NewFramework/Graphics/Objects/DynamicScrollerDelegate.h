#pragma once

class CDynamicScroller;

// What a scroller tells its owners. Every call names the scroller and an item index (−1 for no
// item); every operation does nothing unless overridden.
class CDynamicScrollerDelegate
{
public:
    virtual ~CDynamicScrollerDelegate() = default;

    // The item nearest the centre changed.
    virtual void ScrollerCenterItemChanged(CDynamicScroller* /*scroller*/, int /*item*/) {}
    virtual void ScrollerClickedItem(CDynamicScroller* /*scroller*/, int /*item*/) {}
    virtual void ScrollerDoubleTappedItem(CDynamicScroller* /*scroller*/, int /*item*/) {}
    // A touch left the scroll axis: the item under its start is being pulled out.
    virtual void ScrollerDraggedOffItem(CDynamicScroller* /*scroller*/, int /*item*/) {}
    // Every frame while a touch rests on the scroller without dragging.
    virtual void ScrollerFirstTouchItem(CDynamicScroller* /*scroller*/, int /*item*/) {}
    virtual void ScrollerKeyPressItem(CDynamicScroller* /*scroller*/, int /*item*/) {}
    virtual void ScrollerForceTouchItem(CDynamicScroller* /*scroller*/, int /*item*/) {}
};
