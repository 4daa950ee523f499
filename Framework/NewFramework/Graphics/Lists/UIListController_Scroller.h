#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListController.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Scroller.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class IBasePointers;

// Makes a list scroll: the first touch drags the items, a fling glides and slows down, the mouse
// wheel pushes, and at rest the list settles inside its range (onto whole cells when asked) with
// an elastic ease. The scroll is applied by moving every item from its home position. Glides use
// one transition of the shared table. Main thread only.
class CUIListController_Scroller : public CUIListController<IUIListListener_Scroller>
{
public:
    // How far the scroll may go.
    enum eRestrictScrollMode : int32_t
    {
        RESTRICT_SCROLL_NONE = 0,
        RESTRICT_SCROLL_CONTENTS = 1, // each end of the contents may come to the middle of the view
        RESTRICT_SCROLL_VIEW = 2,     // the contents keep covering the view
        RESTRICT_SCROLL_MARGIN = 3,   // only the margin, around 0
    };

    CUIListController_Scroller(IBasePointers* pointers, bool horizontal, bool vertical);
    ~CUIListController_Scroller() override;
    CUIListController_Scroller(const CUIListController_Scroller&) = delete;
    CUIListController_Scroller& operator=(const CUIListController_Scroller&) = delete;

    // --- List steps (each remembers the list, for the operations that take none) ---
    void Input(CUIList* list, const SGameTime& time) override;
    void Process(CUIList* list, const SGameTime& time) override;
    // Every item at its home position plus the scroll.
    void ApplyControllerEffects(CUIList* list) override;
    void SetEnabled(bool enabled) override { m_bEnabled = enabled; }
    bool GetEnabled() const override { return m_bEnabled; }
    void SetDeceleration(float pointsPerSecondSquared) override { m_fDeceleration = pointsPerSecondSquared; }

    // --- Configuration ---
    void SetRestrictScrollMode(eRestrictScrollMode mode, CVec2 margin, CVec2 overscroll);

    // --- Commands ---
    // Tells listeners that a glide after a fling or wheel turn stopped.
    void HaltMomentum();
    // On the enabled axes only, with no restriction and no notice.
    void SetScroll(CVec2 scroll);
    // The scroll in whole cells of the list, on the enabled axes; nothing without a list.
    void SetIncrementalScroll(CVec2 cells, CUIList* list);
    // Clamps the scroll into the range (the elastic one unless strict); nothing without a list.
    void ApplyScrollRestrictions(CUIList* list, bool strict);
    // Glides to the target's resting place. Asking beyond an end while resting there bumps out
    // by half the overscroll and springs back. A duration of -1 takes the glide duration.
    void SetAutoScrollTarget(CVec2 target, bool bump, float duration);

    // --- Queries ---
    const CVec2& GetScroll() const { return m_vScroll; }
    // Points per second, of a drag or a glide after a fling.
    const CVec2& GetVelocity() const { return m_vVelocity; }
    // The scroll in cells; an axis whose cell size is 0 answers 0. (0, 0) without a list.
    CVec2 GetIncrementalScroll(CUIList* list) const;
    // The scroll clamped into the range for a view and contents of those sizes.
    CVec2 GetRestrictedScroll(bool strict, CVec2 scroll, CVec2 viewSize, CVec2 contentsSize, CUIList* list) const;
    // Each enabled axis rounded to whole cells, when snapping.
    CVec2 GetSnappedScroll(CVec2 scroll, CVec2 cellSize) const;
    // Where the list would rest from that scroll, without snapping.
    CVec2 GetRestingScroll(CVec2 scroll, CUIList* list) const;
    // The resting scroll plus the item's home position; (0, 0) for a bad index.
    CVec2 GetRestingOffsetForItem(int index, CVec2 scroll, CUIList* list) const;
    // One end of the strict range measured against the view rather than the contents: the
    // minimum when far, else the maximum. (0, 0) without a list.
    CVec2 GetScrollLimit(bool far) const;

    bool m_bMomentumEnabled = false; // flings and the mouse wheel work only when set
    CVec2 m_vDragAxis{1.0f, 0.0f};   // a drag must run along it, either way
    float m_fMaxDragAngle = 90.0f;   // degrees
    bool m_bSnapToCells = false;
    bool m_bDragSuspended = false; // touches after their first frame are ignored while set
    float m_fWheelFactor = 1.0f;

private:
    // Glides from the scroll to the target in one elastic segment.
    void StartGlide(CVec2 target, float duration);
    // The glide transition's table, or null.
    CTransitions* GetTransitions() const;
    // The range of the restrict mode for contents of that size, before any snapping.
    void GetRange(CVec2 extra, CVec2 viewSize, CVec2 contentsSize, CUIList* list, CVec2& maximum, CVec2& minimum) const;

    IBasePointers* m_pPointers; // not owned
    CUIList* m_pList = nullptr; // the list of the latest call; not owned
    bool m_bEnabled = true;
    bool m_bHorizontal;
    bool m_bVertical;
    float m_fDragThreshold = 10.0f; // points
    float m_fDeceleration = 1500.0f;
    float m_fMaxSpeed = 2000.0f;
    float m_fMinFlingSpeed = 100.0f;
    float m_fGlideDuration = 0.4f; // seconds
    eRestrictScrollMode m_eRestrictMode = RESTRICT_SCROLL_NONE;
    CVec2 m_vMargin;
    CVec2 m_vOverscroll;
    CVec2 m_vScroll;
    CVec2 m_vScrollAtDragStart;
    bool m_bDragging = false;
    CVec2 m_vDragStartPoint;
    bool m_bTouchInList = false;
    bool m_bMomentum = false;
    CVec2 m_vVelocity; // points per second
    double m_dLastTouchTime = 0.0;
    TRANS_ID m_glide = -1;
    bool m_bGliding = false;
    CVec2 m_vGlideFrom;
    CVec2 m_vGlideTo;
    bool m_bDragRejected = false;
};
