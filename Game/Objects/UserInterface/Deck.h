#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Events/ScreenResizedEvent.h"

class CSpriteButton;
struct SSpriteInfo;

// A scroller that pages through its items one at a time, like a deck of cards: arrow buttons at
// the screen's left and right edges, and the left and right arrow keys, move the focus one item
// and the list glides there. The arrows show only while the player uses the mouse. Main thread
// only, inside its screen's input, process and draw passes.
class CDeck : public CDynamicScroller, public IButtonDelegate, public CObserver<ScreenResizedEvent>
{
public:
    // Builds the two arrows as children and listens for window resizes.
    CDeck(IBasePointers* pointers, CVec2 position, CVec2 size);
    ~CDeck() override;

    // --- Per frame ---
    // The arrows, then the list, then the arrow keys.
    void Input(const SGameTime& time) override;
    using CDynamicScroller::Process;
    // The glide or the list's own settling, then the arrows' looks.
    void Process(const SGameTime& time) override;
    // The items, then the arrows.
    void Draw(bool drawChildren) override;
    // One step of the glide towards the target item.
    void AutoScroll(const SGameTime& time);

    // --- Events ---
    // A press on either arrow (or its key) moves the target one item, at most every 0.15 s.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    using CObserver<ScreenResizedEvent>::HandleEvent;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // The arrows are deleted with the other children; forget them first.
    void _DeleteChildrenInternal() override;

    // --- Layout ---
    // Items of this width, one step apart with the focus at the centre, keep the arrows off them:
    // an arrow that would stand on an item moves into the gap before it. Zero switches it off.
    void KeepArrowsBetweenItems(float itemWidth);
    // Where an arrow placed at x (its half width given) stands clear of items of that half width
    // at every multiple of the step: x itself, or the nearest gap's centre towards the focus. An
    // arrow that fits no gap, or that would stand on the focused item, stays at x.
    static float ArrowClearOfItems(float x, float arrowHalfWidth, float itemHalfWidth, float step);

    // --- Queries ---
    bool IsAutoScrolling() const { return m_bAutoScrolling; }
    int32_t GetTargetItem() const { return m_iTargetItem; }
    CSpriteButton* GetPreviousArrow() const { return m_pPreviousArrow; }
    CSpriteButton* GetNextArrow() const { return m_pNextArrow; }

private:
    CSpriteButton* MakeArrow(const char* name, const SSpriteInfo* frame);
    void PlaceArrows(float halfWidth);
    float ClearOfItems(const CSpriteButton* arrow, float x) const;
    // Shown, enabled and bright only with a mouse and away from the arrow's end of the list.
    void UpdateArrow(CSpriteButton* arrow, int endIndex, bool mouse);

    float m_fArrowClearItemWidth = 0.0f; // 0: the arrows stand where the layout width puts them
    bool m_bAutoScrolling = false;
    int32_t m_iTargetItem = 0;
    double m_dLastArrowTime = 0.0;             // clock seconds of the last accepted press
    CSpriteButton* m_pPreviousArrow = nullptr; // a child of the deck
    CSpriteButton* m_pNextArrow = nullptr;     // a child of the deck
};
