#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

class CBaseScrollerItem;
class CBaseScrollSorter;
class CDynamicScrollerDelegate;
class CInput;
class IBasePointers;

// How far the scroll position may go.
enum eRestrictScrollMode : int32_t
{
    RESTRICT_SCROLL_NONE = 0,
    RESTRICT_SCROLL_ITEM_AT_CENTRE = 1, // some item always reaches the centre
    RESTRICT_SCROLL_WITHIN_VIEW = 2,    // the content stays inside the view
};

// A tap that waits for the double-tap window to pass before it counts as a click.
struct SPendingTap
{
    double dStart = 0.0; // the tap's time plus the window: the tap is due once now reaches it
    int iItem = -1;
};

// A row (or column) of items at a fixed step that the player drags with touch 0, flings, and that
// springs back inside its bounds and optionally settles on whole items. Taps, double taps, drags
// off the axis, force touches and shortcut keys become calls on its delegates.
//
// The node's position is the centre of the view, and the view is the node's size, centred. Item i
// sits at (i + s) × step, s being the scroll position in items: s = −k puts item k at the centre.
// The owning screen calls Input, Process and Draw. Main thread only.
class CDynamicScroller : public CBasePositionableObject
{
public:
    // Takes the input store and the transition table from the bundle.
    CDynamicScroller(IBasePointers* pointers, CVec2 pos, CVec2 size);
    // Cancels the pending taps and deletes the items, the sorter and the transition slot.
    ~CDynamicScroller() override;

    // --- Delegates (not owned, told in the order they were added) ---
    // Ignored when already present.
    void AddDelegate(CDynamicScrollerDelegate* delegate);
    void RemoveDelegate(CDynamicScrollerDelegate* delegate);
    void ClearDelegates();

    // --- Items (owned, and children of the node) ---
    void AddItem(CBaseScrollerItem* item);
    // Inserts before the index; an index past the last item appends.
    void AddItemIndex(CBaseScrollerItem* item, unsigned index);
    // The owning forms: the scroller takes the item over and answers it, now borrowed.
    template <class T> T* AddItem(std::unique_ptr<T> item);
    template <class T> T* AddItemIndex(std::unique_ptr<T> item, unsigned index);
    // The item at the index taken modulo the count (−1 is the last); null when empty.
    CBaseScrollerItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<CBaseScrollerItem*>& GetItems() const { return m_items; }
    // Take the item out of the list; it stays a child of the node and the caller owns it.
    void RemoveItem(int index);
    void RemoveItem(CBaseScrollerItem* item);
    // Take the item out of the list and delete it with its subtree.
    void DeleteItem(int index);
    void DeleteItem(CBaseScrollerItem* item);
    // Gives every item its position in the list.
    void UpdateIndices();
    // Every child, items included, is deleted; the list is left empty.
    void DeleteChildren() override;
    void _DeleteChildrenInternal() override;

    // --- Hit tests, in the coordinates of the scroller's parent chain ---
    using CBasePositionableObject::HitTest;
    // Strictly inside the view.
    bool HitTest(CVec2 point);
    // The visible item whose slot centre is nearest the point, and nearer than one step length;
    // −1 outside the view or when none is near enough.
    int HitTestItems(CVec2 point);
    // Whether the item's slot overlaps the view.
    virtual bool ItemInVisibleArea(int index);

    // --- Scrolling ---
    void SetRestrictScrollMode(eRestrictScrollMode mode, float startMargin, float overscrollMargin);
    // Scrolls so that the content has moved back by the distance in points.
    void SetScroll(float distance);
    // Sets the scroll position in items, then processes every item once with no time passing.
    void SetIncrementalScroll(float position);
    // Glides the scroll position, in items, with the scroller's own transition.
    void SetScrollTransition(float from, float to, float duration, TRANSITION_TYPE type);
    void HaltMomentum();
    // Places every item and reports a change of the centre item.
    virtual void UpdateItemPositions();

    // --- Switches ---
    void SetEnableInput(bool enable);
    void SetEnableDragging(bool enable);
    // Takes ownership; the previous sorter is deleted.
    void SetScrollSorter(CBaseScrollSorter* sorter);
    // The item indices in the order Draw draws them: the sorter's, else item order.
    std::vector<unsigned> GetDrawOrder();
    // Forgets the taps that wait for the double-tap window.
    void CancelAllTaps();
    void DrawOutline() {}

    // --- Queries ---
    float GetScrollPosition() const { return m_fScrollPosition; }
    float GetScrollOffset() const { return m_fScrollOffset; }
    int GetCurrentItem() const { return m_iCurrentItem; }
    int GetPreviousCurrentItem() const { return m_iPreviousCurrentItem; }
    int GetHoveredItem() const { return m_iHoveredItem; }
    bool IsDragging() const { return m_bDragging; }
    bool IsTransitionRunning() const { return m_bTransitionRunning; }
    eRestrictScrollMode GetRestrictScrollMode() const { return m_eRestrictMode; }
    TRANS_ID GetTransitionId() const { return m_transitionId; }

    // --- Per frame ---
    // Touch 0, shortcut keys and hover.
    virtual void Input(const SGameTime& time);
    void Process(const SGameTime& time) override;
    // Due taps, then the items when asked, then the glide or the settling into bounds.
    void Process(const SGameTime& time, bool processItems);
    // The items only, in the sorter's order; other children are not drawn.
    void Draw(bool drawChildren) override;

protected:
    // Clamps the scroll position by the restrict mode; a soft clamp allows the overscroll margin.
    void RestrictScroll(bool hard);
    // Half the view's width in items.
    float HalfViewInItems() const;
    // Points to items; 0 while the step length is unset.
    float OffsetToItems(float offset) const;

    IBasePointers* m_pPointers = nullptr;   // not owned
    CInput* m_pInput = nullptr;             // not owned
    CTransitions* m_pTransitions = nullptr; // not owned
    std::vector<CDynamicScrollerDelegate*> m_delegates;
    std::vector<CBaseScrollerItem*> m_items; // owned
    eRestrictScrollMode m_eRestrictMode = RESTRICT_SCROLL_NONE;
    CBaseScrollSorter* m_pSorter = nullptr; // owned
    bool m_bInputEnabled = true;
    bool m_bDraggingEnabled = true;

public:
    // Set by the owner: the offset from one item to the next (its direction is the scroll axis)
    // and the points per item along the axis, normally the step's length.
    CVec2 m_vStep;
    float m_fStepLength = 0.0f;
    float m_fDragThreshold = 10.0f; // points a touch moves before it drags

protected:
    float m_fScrollOffset = 0.0f;   // s × step length, in points
    float m_fScrollPosition = 0.0f; // s, in items
    float m_fDragStartOffset = 0.0f;
    CVec2 m_vDragStartPoint;
    float m_fStartMargin = 0.0f;      // bound margin in items
    float m_fOverscrollMargin = 0.0f; // items a drag or fling may pass a bound before springing back
    bool m_bArmed = false;            // touch 0 began inside the view
    bool m_bDragging = false;

public:
    bool m_bSnapToItems = false;
    bool m_bDragOffDetection = false;

protected:
    bool m_bDraggedOff = false;

public:
    bool m_bDragScrolls = true;
    float m_fDragOffTolerance = 45.0f; // degrees from the axis beyond which a drag leaves it

protected:
    CVec4 m_vDragDelta; // the last drag movement turned onto the axis (x along it, y across)

public:
    bool m_bMomentumEnabled = false;

protected:
    bool m_bTransitionRunning = false;
    float m_fFlingVelocity = 0.0f; // points per second along the axis

public:
    float m_fVelocityFactor = 1.5f;
    float m_fMinFlingSpeed = 200.0f; // points per second

protected:
    TRANS_ID m_transitionId = -1;
    int m_iCurrentItem = -1;
    int m_iPreviousCurrentItem = -1;

public:
    bool m_bDoubleTapDetection = false;
    float m_fDoubleTapWindow = 0.2f; // seconds

protected:
    int m_iLastTappedItem = -1;
    double m_dTapTimerStart = -1.0e12;       // long ago
    std::vector<SPendingTap*> m_pendingTaps; // owned
    int m_iHoveredItem = -1;
    double m_dLastTouchTime = 0.0;

public:
    bool m_bForceTouchEnabled = false;
    float m_fForcePressure = 4.0f;
    float m_fForceDuration = 0.1f; // seconds

private:
    // Input steps.
    void ReportFirstTouch();
    void StartDragIfMoved();
    void FollowDrag(const SGameTime& time);
    void EndTouch(const SGameTime& time);
    void ReportTap(int item);
    void ReportShortcutKeys();
    void UpdateHover(const SGameTime& time);
    // Process steps.
    void ReportDueTaps();
    void FollowTransition();
    void SettleWithinView(const SGameTime& time);
    void SettleOnItems(const SGameTime& time);

    // Calls the operation on every delegate, in order, coping with delegates removed meanwhile.
    template <class Call> void TellDelegates(Call call);
    // Renumbers and places the items after the list changed.
    void ItemsChanged();
};

template <class T> T* CDynamicScroller::AddItem(std::unique_ptr<T> item)
{
    return AddItemIndex(std::move(item), static_cast<unsigned>(m_items.size()));
}

template <class T> T* CDynamicScroller::AddItemIndex(std::unique_ptr<T> item, unsigned index)
{
    T* added = AddChild(std::move(item));
    CBaseScrollerItem* asItem = added;
    AddItemIndex(asItem, index);
    return added;
}
