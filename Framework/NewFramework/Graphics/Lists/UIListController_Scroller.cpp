#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Angles.h"

namespace
{
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

CVec2 Min(CVec2 a, CVec2 b)
{
    return CVec2(std::min(a.x, b.x), std::min(a.y, b.y));
}
} // namespace

CUIListController_Scroller::CUIListController_Scroller(IBasePointers* pointers, bool horizontal, bool vertical)
    : m_pPointers(pointers), m_bHorizontal(horizontal), m_bVertical(vertical)
{
    if (CTransitions* transitions = GetTransitions())
        m_glide = transitions->CreateTransition(0, true);
}

CUIListController_Scroller::~CUIListController_Scroller()
{
    CTransitions* transitions = GetTransitions();
    if (transitions && m_glide > 0)
        transitions->DeleteTransition(m_glide);
}

CTransitions* CUIListController_Scroller::GetTransitions() const
{
    return m_pPointers ? m_pPointers->m_pTransitions : nullptr;
}

// --- List steps ---

void CUIListController_Scroller::Input(CUIList* list, const SGameTime& time)
{
    CInput* input = m_pPointers ? m_pPointers->m_pInput : nullptr;
    if (!m_bEnabled || !list || !input)
        return;
    m_pList = list;

    // A touch that begins in the list stops the momentum.
    if (input->IsTouch(0, TOUCHSTATE_BEGAN))
    {
        m_bDragRejected = false;
        m_bDragging = false;
        if (list->HitTest(input->GetPosition(0, TOUCHTYPE_START)))
        {
            HaltMomentum();
            m_bTouchInList = true;
            m_bGliding = false;
        }
        else
        {
            m_bTouchInList = false;
        }
    }

    // A suspended drag ignores the touch.
    if (m_bDragSuspended)
        return;

    const CVec2 current = input->GetPosition(0, TOUCHTYPE_CURRENT);

    // While the touch is down:
    if (input->IsTouch(0, TOUCHSTATE_DOWN))
    {
        // a. Start a drag once it has moved far enough within the allowed angle.
        if (m_bTouchInList && !m_bDragging && !m_bDragRejected)
        {
            const CVec2 d = current - input->GetPosition(0, TOUCHTYPE_START);
            if (d.Length() > m_fDragThreshold)
            {
                float angle = GetAngleBetweenVectors(m_vDragAxis, d);
                if (angle > 90.0f)
                    angle = 180.0f - angle;
                if (m_fMaxDragAngle >= angle)
                {
                    m_bDragging = true;
                    m_vDragStartPoint = current;
                    m_vScrollAtDragStart = m_vScroll;
                    TellListeners([&](IUIListListener_Scroller& l) { l.UIListDragStarted(list, d, m_vScroll); });
                }
                else
                {
                    m_bDragRejected = true;
                }
            }
        }

        // b. Follow the drag and measure its velocity.
        if (m_bDragging)
        {
            const CVec2 previous = m_vScroll;
            const CVec2 delta = current - m_vDragStartPoint;
            if (m_bHorizontal)
                m_vScroll.x = m_vScrollAtDragStart.x + delta.x;
            if (m_bVertical)
                m_vScroll.y = m_vScrollAtDragStart.y + delta.y;

            // Only a new sample of the finger gives a velocity; frames without one keep the last.
            const double stamp = input->GetTouchTime(0, TOUCHTYPE_CURRENT);
            if (stamp != m_dLastTouchTime && time.fDeltaTime != 0.0f)
            {
                m_dLastTouchTime = stamp;
                m_vVelocity = (m_vScroll - previous) / time.fDeltaTime;
                const float speed = m_vVelocity.Length();
                if (speed > m_fMaxSpeed)
                    m_vVelocity = m_vVelocity * (m_fMaxSpeed / speed);
            }
            if (m_vScroll != previous)
                TellListeners([&](IUIListListener_Scroller& l) { l.UIListScrollChanged(list, m_vScroll); });
            TellListeners([&](IUIListListener_Scroller& l) { l.UIListDragStayed(list, delta, m_vScroll); });
        }
    }

    // The end of the touch ends the drag and may fling the list.
    if (input->IsTouch(0, TOUCHSTATE_ENDED))
    {
        if (m_bDragging)
        {
            const CVec2 delta = current - m_vDragStartPoint;
            TellListeners([&](IUIListListener_Scroller& l) { l.UIListDragEnded(list, delta, m_vScroll); });
            if (m_bMomentumEnabled && m_vVelocity.Length() > m_fMinFlingSpeed)
            {
                m_bMomentum = true;
                TellListeners([&](IUIListListener_Scroller& l)
                              { l.UIListMomentumStarted(list, m_vVelocity, m_vScroll); });
            }
        }
        m_bTouchInList = false;
        m_bDragRejected = false;
        m_bDragging = false;
    }
    else if (!input->IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN))
    {
        m_bTouchInList = false;
        m_bDragging = false;
    }

    // A turn against the motion brakes it.
    const float wheel = input->GetWheelDelta();
    if (input->IsTouch(0, TOUCHSTATE_HOVER) && list->HitTest(input->GetPosition(0, TOUCHTYPE_HOVER)) && !m_bGliding &&
        m_bMomentumEnabled && m_bVertical && wheel != 0.0f)
    {
        const float v = 2.0f * wheel * m_fWheelFactor + m_vVelocity.y;
        m_vVelocity.y = std::fabs(v) < std::fabs(m_vVelocity.y) ? v / 2.0f : v;
        if (!m_bMomentum)
            TellListeners([&](IUIListListener_Scroller& l) { l.UIListMomentumStarted(list, m_vVelocity, m_vScroll); });
        m_bMomentum = true;
    }
}

void CUIListController_Scroller::Process(CUIList* list, const SGameTime& time)
{
    if (!m_bEnabled || !list)
        return;
    m_pList = list;
    const float dt = time.fDeltaTime;

    // Keep the scroll within its range; meeting the end stops the momentum.
    const CVec2 previous = m_vScroll;
    m_vScroll = GetRestrictedScroll(false, m_vScroll, list->GetWH(), list->GetContentsWH(), list);
    if (m_vScroll != previous)
    {
        m_vVelocity = CVec2();
        HaltMomentum();
    }

    // Left alone, the list coasts, glides or starts a glide to rest:
    if (!m_bDragging && !m_bTouchInList)
    {
        if (m_bMomentum)
        {
            // a. Coast and brake.
            const CVec2 step = m_vVelocity * dt;
            const float speed = m_vVelocity.Length();
            const float braking = m_fDeceleration * dt;
            if (braking >= speed)
            {
                m_vVelocity = CVec2();
                HaltMomentum();
            }
            else
            {
                m_vVelocity = m_vVelocity * ((speed - braking) / speed);
            }
            m_vScroll += step;
        }
        else if (m_bGliding)
        {
            // b. Follow the glide.
            CTransitions* transitions = GetTransitions();
            if (transitions && transitions->IsActive(m_glide))
                m_vScroll = m_vGlideFrom + (m_vGlideTo - m_vGlideFrom) * transitions->GetCurrentValue(m_glide);
            else
                m_bGliding = false;
        }
        else
        {
            // c. Glide to the nearest resting place.
            const CVec2 target = GetSnappedScroll(
                GetRestrictedScroll(true, m_vScroll, list->GetWH(), list->GetContentsWH(), list), list->m_vCellSize);
            if (target != m_vScroll)
                StartGlide(target, m_fGlideDuration);
        }
    }

    // Report a changed scroll.
    if (m_vScroll != previous)
        TellListeners([&](IUIListListener_Scroller& l) { l.UIListScrollChanged(list, m_vScroll); });
}

void CUIListController_Scroller::ApplyControllerEffects(CUIList* list)
{
    if (!m_bEnabled || !list)
        return;
    m_pList = list;
    for (CUIListItem* item : list->GetItems())
        item->SetXY(item->GetHomePosition() + m_vScroll);
}

// --- Configuration and commands ---

void CUIListController_Scroller::SetRestrictScrollMode(eRestrictScrollMode mode, CVec2 margin, CVec2 overscroll)
{
    m_eRestrictMode = mode;
    m_vMargin = margin;
    m_vOverscroll = overscroll;
}

void CUIListController_Scroller::HaltMomentum()
{
    if (m_bMomentum)
        TellListeners([&](IUIListListener_Scroller& l) { l.UIListMomentumEnded(m_pList, m_vScroll); });
    m_bMomentum = false;
}

void CUIListController_Scroller::SetScroll(CVec2 scroll)
{
    if (m_bHorizontal)
        m_vScroll.x = scroll.x;
    if (m_bVertical)
        m_vScroll.y = scroll.y;
}

void CUIListController_Scroller::SetIncrementalScroll(CVec2 cells, CUIList* list)
{
    if (!list)
        return;
    SetScroll(cells * list->m_vCellSize);
}

void CUIListController_Scroller::ApplyScrollRestrictions(CUIList* list, bool strict)
{
    if (!list)
        return;
    m_vScroll = GetRestrictedScroll(strict, m_vScroll, list->GetWH(), list->GetContentsWH(), list);
}

void CUIListController_Scroller::StartGlide(CVec2 target, float duration)
{
    CTransitions* transitions = GetTransitions();
    if (!transitions)
    {
        // With no table to ease with, go straight there.
        m_vScroll = target;
        HaltMomentum();
        return;
    }
    m_vGlideFrom = m_vScroll;
    m_vGlideTo = target;
    transitions->ChangeTransition(m_glide, 0.0f, 1.0f, duration, TRANSITION_ELASTIC_OUT, 0, true);
    // A change keeps the ended flag of the glide before, so a glide of no length would end
    // without ever showing its end value and the list would stop short of its target.
    transitions->Reset(m_glide);
    m_bGliding = true;
    HaltMomentum();
}

void CUIListController_Scroller::SetAutoScrollTarget(CVec2 target, bool bump, float duration)
{
    CUIList* list = m_pList;
    if (!list)
        return;

    // Where the target rests, snapped to the cells.
    const CVec2 resting = GetRestrictedScroll(true, target, list->GetWH(), list->GetContentsWH(), list);
    const CVec2 snapped = GetSnappedScroll(resting, list->m_vCellSize);

    // A target past the end at rest bumps out and back.
    CTransitions* transitions = GetTransitions();
    if (resting != target && m_vScroll == snapped && bump && transitions)
    {
        CVec2 peak = snapped;
        if (m_bHorizontal)
            peak.x += Sign(target.x - snapped.x) * m_vOverscroll.x / 2.0f;
        if (m_bVertical)
            peak.y += Sign(target.y - snapped.y) * m_vOverscroll.y / 2.0f;
        m_vGlideFrom = m_vScroll;
        m_vGlideTo = peak;
        const float quarter = m_fGlideDuration / 4.0f;
        transitions->ChangeTransition(m_glide, 0.0f, 1.0f, quarter, TRANSITION_QUAD_IN_OUT, 0, true);
        transitions->AddCoreToTransition(m_glide, 1.0f, 0.0f, quarter, TRANSITION_ELASTIC_OUT);
        transitions->Reset(m_glide); // as for any glide: forget how the last one ended
        m_bGliding = true;
        HaltMomentum();
        return;
    }

    // Glide there.
    if (snapped != m_vScroll)
        StartGlide(snapped, duration == -1.0f ? m_fGlideDuration : duration);
}

// --- Queries ---

CVec2 CUIListController_Scroller::GetIncrementalScroll(CUIList* list) const
{
    if (!list)
        return CVec2();
    const CVec2 cell = list->m_vCellSize;
    CVec2 cells;
    // A list whose cells have no size on a scrolling axis has no whole cells to count.
    if (cell.x != 0.0f)
        cells.x = m_vScroll.x / cell.x;
    else if (m_bHorizontal)
        LOG_ERROR("The list's cell width is 0; its scroll cannot be counted in cells");
    if (cell.y != 0.0f)
        cells.y = m_vScroll.y / cell.y;
    else if (m_bVertical)
        LOG_ERROR("The list's cell height is 0; its scroll cannot be counted in cells");
    return cells;
}

void CUIListController_Scroller::GetRange(CVec2 extra, CVec2 viewSize, CVec2 contentsSize, CUIList* list,
                                          CVec2& maximum, CVec2& minimum) const
{
    switch (m_eRestrictMode)
    {
    case RESTRICT_SCROLL_CONTENTS:
        maximum = contentsSize / 2.0f + extra;
        minimum = -contentsSize / 2.0f - extra;
        list->AdjustRestrictedScroll(maximum, minimum);
        break;
    case RESTRICT_SCROLL_VIEW:
    {
        const CVec2 spare = contentsSize - Min(contentsSize, viewSize);
        maximum = spare / 2.0f + extra;
        minimum = -spare / 2.0f - extra;
        list->AdjustRestrictedScroll(maximum, minimum);
        break;
    }
    case RESTRICT_SCROLL_MARGIN:
        maximum = extra;
        minimum = -extra;
        break;
    default:
        break;
    }
}

CVec2 CUIListController_Scroller::GetRestrictedScroll(bool strict, CVec2 scroll, CVec2 viewSize, CVec2 contentsSize,
                                                      CUIList* list) const
{
    if (!list)
        return scroll;
    // An empty list does not scroll.
    if (list->GetItems().empty())
        return CVec2();

    // A slow glide may pass the ends half as far as a fast one.
    CVec2 overscroll = strict ? CVec2() : m_vOverscroll;
    if (m_bMomentum && !m_bTouchInList && !m_bDragging && m_fMaxSpeed > 0.0f)
        overscroll = overscroll * ((m_vVelocity.Length() / m_fMaxSpeed + 1.0f) / 2.0f);
    const CVec2 extra = m_vMargin + overscroll;

    // The range the scroll may take.
    CVec2 maximum = scroll;
    CVec2 minimum = scroll;
    GetRange(extra, viewSize, contentsSize, list, maximum, minimum);

    // Strict snapping keeps the range on whole cells.
    if (m_bSnapToCells && strict)
    {
        const CVec2 cell = list->m_vCellSize;
        if (cell.x != 0.0f)
        {
            minimum.x = std::ceil(minimum.x / cell.x) * cell.x;
            maximum.x = std::floor(maximum.x / cell.x) * cell.x;
        }
        if (cell.y != 0.0f)
        {
            minimum.y = std::ceil(minimum.y / cell.y) * cell.y;
            maximum.y = std::floor(maximum.y / cell.y) * cell.y;
        }
    }

    // A range turned inside out (by snapping) clamps nothing.
    if (m_bVertical && minimum.y > maximum.y)
        return scroll;
    if (m_bHorizontal && minimum.x > maximum.x)
        return scroll;
    CVec2 restricted = scroll;
    if (m_bHorizontal)
        restricted.x = std::min(std::max(scroll.x, minimum.x), maximum.x);
    if (m_bVertical)
        restricted.y = std::min(std::max(scroll.y, minimum.y), maximum.y);
    return restricted;
}

CVec2 CUIListController_Scroller::GetSnappedScroll(CVec2 scroll, CVec2 cellSize) const
{
    if (!m_bSnapToCells)
        return scroll;
    CVec2 snapped = scroll;
    if (m_bHorizontal && cellSize.x != 0.0f)
        snapped.x = MATHS::roundf(scroll.x / cellSize.x) * cellSize.x;
    if (m_bVertical && cellSize.y != 0.0f)
        snapped.y = MATHS::roundf(scroll.y / cellSize.y) * cellSize.y;
    return snapped;
}

CVec2 CUIListController_Scroller::GetRestingScroll(CVec2 scroll, CUIList* list) const
{
    if (!list)
        return scroll;
    return GetRestrictedScroll(true, scroll, list->GetWH(), list->GetContentsWH(), list);
}

CVec2 CUIListController_Scroller::GetRestingOffsetForItem(int index, CVec2 scroll, CUIList* list) const
{
    const CUIListItem* item = list ? list->GetItem(index) : nullptr;
    if (!item)
        return CVec2();
    return GetRestingScroll(scroll, list) + item->GetHomePosition();
}

CVec2 CUIListController_Scroller::GetScrollLimit(bool far) const
{
    if (!m_pList)
        return CVec2();
    const CVec2 view = m_pList->GetWH();
    CVec2 maximum;
    // The view stands where the resting range has the contents.
    switch (m_eRestrictMode)
    {
    case RESTRICT_SCROLL_CONTENTS:
        maximum = view / 2.0f + m_vMargin;
        break;
    case RESTRICT_SCROLL_VIEW:
        maximum = (view - Min(view, m_pList->GetContentsWH())) / 2.0f + m_vMargin;
        break;
    case RESTRICT_SCROLL_MARGIN:
        maximum = m_vMargin;
        break;
    default:
        return CVec2();
    }
    CVec2 minimum = -maximum;
    if (m_eRestrictMode != RESTRICT_SCROLL_MARGIN)
        m_pList->AdjustRestrictedScroll(maximum, minimum);
    return far ? minimum : maximum;
}
