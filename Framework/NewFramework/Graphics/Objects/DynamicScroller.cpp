#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollSorter.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Angles.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
// A touch that ends nearer its start than this is a tap.
constexpr float kTapDistance = 20.0f;
// A fling glides for this long, whatever its speed.
constexpr float kFlingSeconds = 1.0f;
// A fling travels this fraction of its speed in items, and at least one item.
constexpr float kFlingReach = 0.25f;
// Settling covers this many times the remaining distance per second.
constexpr float kSettleRate = 10.0f;
// Closer than this (in points) the settling lands on its target.
constexpr float kLandWithinView = 0.1f;
constexpr float kLandOnItem = 0.125f;

// The share of the remaining distance a frame of that length settles. A slow frame (a loaded
// machine, a hitch) goes at most the whole way: further, the list would swing past its target,
// and past twice the distance it would swing wider every frame.
float SettleShare(float deltaSeconds)
{
    return std::min(kSettleRate * deltaSeconds, 1.0f);
}
} // namespace

CDynamicScroller::CDynamicScroller(IBasePointers* pointers, CVec2 pos, CVec2 size) : m_pPointers(pointers)
{
    if (m_pPointers)
    {
        m_pInput = m_pPointers->m_pInput;
        m_pTransitions = m_pPointers->m_pTransitions;
    }
    SetXY(pos);
    SetWH(size);
    if (m_pTransitions)
        m_transitionId = m_pTransitions->CreateTransition(0, true);
}

CDynamicScroller::~CDynamicScroller()
{
    CancelAllTaps();
    std::vector<CBaseScrollerItem*> items;
    items.swap(m_items);
    for (CBaseScrollerItem* item : items)
    {
        item->DeleteChildren();
        delete item;
    }
    delete m_pSorter;
    m_pSorter = nullptr;
    if (m_pTransitions && m_transitionId >= 0)
        m_pTransitions->DeleteTransition(m_transitionId);
}

// --- Delegates ---

void CDynamicScroller::AddDelegate(CDynamicScrollerDelegate* delegate)
{
    if (!delegate || std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
        return;
    m_delegates.push_back(delegate);
}

void CDynamicScroller::RemoveDelegate(CDynamicScrollerDelegate* delegate)
{
    std::erase(m_delegates, delegate);
}

void CDynamicScroller::ClearDelegates()
{
    m_delegates.clear();
}

template <class Call> void CDynamicScroller::TellDelegates(Call call)
{
    const std::vector<CDynamicScrollerDelegate*> delegates = m_delegates;
    for (CDynamicScrollerDelegate* delegate : delegates)
    {
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
            call(*delegate);
    }
}

// --- Items ---

void CDynamicScroller::AddItem(CBaseScrollerItem* item)
{
    AddItemIndex(item, static_cast<unsigned>(m_items.size()));
}

void CDynamicScroller::AddItemIndex(CBaseScrollerItem* item, unsigned index)
{
    // Listing an item twice would delete it twice.
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    item->SetParent(this);
    item->m_pScroller = this;
    const size_t at = std::min<size_t>(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), item);
    ItemsChanged();
}

CBaseScrollerItem* CDynamicScroller::GetItem(int index) const
{
    if (m_items.empty())
        return nullptr;
    const int count = static_cast<int>(m_items.size());
    return m_items[static_cast<size_t>(((index % count) + count) % count)];
}

void CDynamicScroller::RemoveItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_items.erase(m_items.begin() + index);
    ItemsChanged();
}

void CDynamicScroller::RemoveItem(CBaseScrollerItem* item)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    ItemsChanged();
}

void CDynamicScroller::DeleteItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    CBaseScrollerItem* item = m_items[static_cast<size_t>(index)];
    RemoveItem(index);
    item->DeleteChildren();
    delete item;
}

void CDynamicScroller::DeleteItem(CBaseScrollerItem* item)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    DeleteItem(static_cast<int>(it - m_items.begin()));
}

void CDynamicScroller::UpdateIndices()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_iIndex = static_cast<int>(i);
}

void CDynamicScroller::ItemsChanged()
{
    UpdateIndices();
    UpdateItemPositions();
}

void CDynamicScroller::DeleteChildren()
{
    CBasePositionableObject::DeleteChildren();
    m_items.clear();
    UpdateItemPositions();
}

void CDynamicScroller::_DeleteChildrenInternal()
{
    // The items are children too: the node's walk deletes them, once.
    m_items.clear();
}

// --- Hit tests ---

bool CDynamicScroller::HitTest(CVec2 point)
{
    const CVec3 position = GetPosConcat();
    return PointWithinScaledArea(point, CVec2(position.x, position.y), m_vHalfSize, 1.0f);
}

int CDynamicScroller::HitTestItems(CVec2 point)
{
    if (!HitTest(point))
        return -1;
    const CVec3 position = GetPosConcat();
    const CVec2 origin(position.x, position.y);
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
    {
        if (!ItemInVisibleArea(i))
            continue;
        const CVec2 centre = origin + m_vStep * (static_cast<float>(i) + m_fScrollPosition);
        const float distance = (point - centre).Length();
        if (distance >= m_fStepLength)
            continue;
        if (nearest == -1 || distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool CDynamicScroller::ItemInVisibleArea(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    const float p = static_cast<float>(index) + m_fScrollPosition;
    const CVec2 centre = m_vStep * p;
    const CVec2 halfSlot(MATHS::fabs(m_vStep.x) * 0.5f, MATHS::fabs(m_vStep.y) * 0.5f);
    if (centre.x - halfSlot.x > m_vHalfSize.x || centre.x + halfSlot.x < -m_vHalfSize.x)
        return false;
    if (centre.y - halfSlot.y > m_vHalfSize.y || centre.y + halfSlot.y < -m_vHalfSize.y)
        return false;
    return true;
}

// --- Scrolling ---

float CDynamicScroller::OffsetToItems(float offset) const
{
    return m_fStepLength != 0.0f ? offset / m_fStepLength : 0.0f;
}

float CDynamicScroller::HalfViewInItems() const
{
    return OffsetToItems(m_vHalfSize.x * m_vScale.x);
}

void CDynamicScroller::RestrictScroll(bool hard)
{
    const float margin = m_fStartMargin + (hard ? 0.0f : m_fOverscrollMargin);
    const float count = static_cast<float>(m_items.size());
    if (m_eRestrictMode == RESTRICT_SCROLL_ITEM_AT_CENTRE)
    {
        m_fScrollPosition = MATHS::clampf(m_fScrollPosition, -count - margin + 1.0f, margin);
    }
    else if (m_eRestrictMode == RESTRICT_SCROLL_WITHIN_VIEW)
    {
        const float halfView = HalfViewInItems();
        m_fScrollPosition = MATHS::clampf(m_fScrollPosition, -count - margin + halfView + 1.0f, margin - halfView);
    }
    m_fScrollOffset = m_fScrollPosition * m_fStepLength;
}

void CDynamicScroller::SetRestrictScrollMode(eRestrictScrollMode mode, float startMargin, float overscrollMargin)
{
    m_eRestrictMode = mode;
    m_fStartMargin = startMargin;
    m_fOverscrollMargin = overscrollMargin;
    RestrictScroll(true);
}

void CDynamicScroller::SetScroll(float distance)
{
    m_fScrollOffset = -distance;
    m_fScrollPosition = OffsetToItems(-distance);
    RestrictScroll(true);
    UpdateItemPositions();
}

void CDynamicScroller::SetIncrementalScroll(float position)
{
    m_fScrollPosition = position;
    m_fScrollOffset = position * m_fStepLength;
    RestrictScroll(true);
    UpdateItemPositions();
    const SGameTime still;
    const std::vector<CBaseScrollerItem*> items = m_items;
    for (CBaseScrollerItem* item : items)
        item->Process(still);
}

void CDynamicScroller::SetScrollTransition(float from, float to, float duration, TRANSITION_TYPE type)
{
    m_bTransitionRunning = true;
    if (m_pTransitions)
        m_pTransitions->ChangeTransition(m_transitionId, from, to, duration, type, 0, true);
}

void CDynamicScroller::HaltMomentum()
{
    m_bTransitionRunning = false;
}

void CDynamicScroller::UpdateItemPositions()
{
    // Place every item along the scroll and find the one nearest the centre.
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CBaseScrollerItem* item = m_items[i];
        item->m_bInView = ItemInVisibleArea(static_cast<int>(i));
        const float p = static_cast<float>(i) + m_fScrollPosition;
        item->SetXY(m_vStep * p);
        item->m_fOffset = p * m_fStepLength;
        item->m_fOffsetInItems = p;
        // The lowest index wins a tie.
        if (nearest == -1 || MATHS::fabs(p) < nearestDistance)
        {
            nearest = static_cast<int>(i);
            nearestDistance = MATHS::fabs(p);
        }
    }

    // Tell the delegates when the centre item changes.
    if (nearest == m_iCurrentItem)
        return;
    m_iPreviousCurrentItem = m_iCurrentItem;
    m_iCurrentItem = nearest;
    TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerCenterItemChanged(this, nearest); });
}

// --- Switches ---

void CDynamicScroller::SetEnableInput(bool enable)
{
    m_bInputEnabled = enable;
}

void CDynamicScroller::SetEnableDragging(bool enable)
{
    m_bDraggingEnabled = enable;
}

void CDynamicScroller::SetScrollSorter(CBaseScrollSorter* sorter)
{
    if (sorter == m_pSorter)
        return;
    delete m_pSorter;
    m_pSorter = sorter;
}

void CDynamicScroller::CancelAllTaps()
{
    for (SPendingTap* tap : m_pendingTaps)
        delete tap;
    m_pendingTaps.clear();
}

// --- Input ---

void CDynamicScroller::Input(const SGameTime& time)
{
    if (!m_pInput)
        return;
    const bool down = m_pInput->IsTouch(0, TOUCHSTATE_DOWN);
    const bool ended = m_pInput->IsTouch(0, TOUCHSTATE_ENDED);

    // A touch that went away without ending (the input store was reset, or the touch cancelled)
    // leaves neither a tap nor a drag behind for the next touch to inherit.
    if (!down && !ended)
    {
        m_bArmed = false;
        m_bDragging = false;
    }

    // A touch that begins on the scroller arms it.
    if (m_pInput->IsTouch(0, TOUCHSTATE_BEGAN) && m_bInputEnabled && HitTest(m_pInput->GetPosition(0, TOUCHTYPE_START)))
    {
        m_bArmed = true;
        m_bDraggedOff = false;
    }

    // While the touch is down, start or follow a drag.
    if (down)
    {
        if (m_bArmed && !m_bDragging && !m_bDraggedOff)
        {
            ReportFirstTouch();
            StartDragIfMoved();
        }
        if (m_bDragging)
            FollowDrag(time);
    }

    // End the touch when it is lifted or input is off.
    if (ended || !m_bInputEnabled)
        EndTouch(time);

    // Report the shortcut keys.
    ReportShortcutKeys();

    // Follow the hover.
    UpdateHover(time);
}

void CDynamicScroller::ReportFirstTouch()
{
    const int item = HitTestItems(m_pInput->GetPosition(0, TOUCHTYPE_CURRENT));
    TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerFirstTouchItem(this, item); });
    if (m_bForceTouchEnabled && m_pInput->IsForceTouch(0, m_fForcePressure, m_fForceDuration))
        TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerForceTouchItem(this, item); });
}

void CDynamicScroller::StartDragIfMoved()
{
    const CVec2 start = m_pInput->GetPosition(0, TOUCHTYPE_START);
    const CVec2 current = m_pInput->GetPosition(0, TOUCHTYPE_CURRENT);
    const CVec2 movement = current - start;
    if (movement.Length() <= m_fDragThreshold || !m_bDraggingEnabled)
        return;

    if (m_bDragOffDetection)
    {
        const float angle = GetAngleBetweenVectors(movement, m_vStep);
        if (MATHS::fabs(angle - 90.0f) < 90.0f - m_fDragOffTolerance)
        {
            m_bDraggedOff = true;
            const int item = HitTestItems(start);
            TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerDraggedOffItem(this, item); });
        }
    }
    if (!m_bDraggedOff && m_bDragScrolls)
    {
        m_vDragStartPoint = current;
        m_fDragStartOffset = m_fScrollOffset;
        m_bTransitionRunning = false;
        m_bDragging = true;
    }
}

void CDynamicScroller::FollowDrag(const SGameTime& time)
{
    // The movement turned so that the axis lies along x.
    const CVec2 movement = m_pInput->GetPosition(0, TOUCHTYPE_CURRENT) - m_vDragStartPoint;
    const float radians = MATHS::DegToRad(-GetAngleFromVector2(m_vStep));
    const float c = MATHS::cosf(radians);
    const float s = MATHS::sinf(radians);
    m_vDragDelta = CVec4(movement.x * c - movement.y * s, movement.x * s + movement.y * c, 0.0f, 0.0f);

    const float offset = m_fDragStartOffset + m_vDragDelta.x;
    const double touchTime = m_pInput->GetTouchTime(0, TOUCHTYPE_CURRENT);
    if (touchTime != m_dLastTouchTime)
    {
        m_dLastTouchTime = touchTime;
        // A frame without time gives no speed.
        if (time.fDeltaTime > 0.0f)
            m_fFlingVelocity = (offset - m_fScrollOffset) * m_fVelocityFactor / time.fDeltaTime;
    }
    m_fScrollOffset = offset;
    m_fScrollPosition = OffsetToItems(offset);
    RestrictScroll(false);
    UpdateItemPositions();
}

void CDynamicScroller::EndTouch(const SGameTime& time)
{
    if (m_bDragging)
    {
        if (m_bMomentumEnabled && MATHS::fabs(m_fFlingVelocity) > m_fMinFlingSpeed)
        {
            m_bTransitionRunning = true;
            const float velocity = OffsetToItems(m_fFlingVelocity);
            float reach = kFlingReach * velocity;
            if (MATHS::fabs(reach) < 1.0f)
                reach = MATHS::signf(velocity);
            const float from = m_fScrollPosition + velocity * time.fDeltaTime;
            const float to = MATHS::roundf(m_fScrollPosition + reach);
            if (m_pTransitions)
                m_pTransitions->ChangeTransition(m_transitionId, from, to, kFlingSeconds, TRANSITION_QUAD_OUT, 0, true);
        }
    }
    else if (m_bArmed && !m_bDraggedOff)
    {
        const CVec2 start = m_pInput->GetPosition(0, TOUCHTYPE_START);
        const CVec2 current = m_pInput->GetPosition(0, TOUCHTYPE_CURRENT);
        if ((current - start).Length() < kTapDistance)
            ReportTap(HitTestItems(m_pInput->GetPosition(0, TOUCHTYPE_END)));
    }
    m_bArmed = false;
    m_bDragging = false;
}

void CDynamicScroller::ReportTap(int item)
{
    if (!m_bDoubleTapDetection)
    {
        TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerClickedItem(this, item); });
        return;
    }
    if (item == -1)
        return;

    const double now = CCore::getCurrentTime();
    if (now - m_dTapTimerStart < m_fDoubleTapWindow && item == m_iLastTappedItem)
    {
        CancelAllTaps();
        TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerDoubleTappedItem(this, item); });
        m_dTapTimerStart = -1.0e12;
        m_iLastTappedItem = -1;
        return;
    }
    m_iLastTappedItem = item;
    m_pendingTaps.push_back(new SPendingTap{now + m_fDoubleTapWindow, item});
    m_dTapTimerStart = now;
}

void CDynamicScroller::ReportShortcutKeys()
{
    int pressed = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const CBaseScrollerItem* item = m_items[i];
        if (!item->m_bHasShortcut)
            continue;
        const unsigned key = static_cast<unsigned char>(item->m_cShortcutKey);
        const unsigned upper = static_cast<unsigned>(std::toupper(static_cast<int>(key)));
        if (m_pInput->IsKey(key, KEYSTATE_PRESSED) || m_pInput->IsKey(upper, KEYSTATE_PRESSED))
            pressed = static_cast<int>(i);
    }
    if (pressed != -1)
        TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerKeyPressItem(this, pressed); });
}

void CDynamicScroller::UpdateHover(const SGameTime& time)
{
    CVec2 pointer;
    if (m_pInput->IsTouch(0, TOUCHSTATE_HOVER))
        pointer = m_pInput->GetPosition(0, TOUCHTYPE_HOVER);
    int hovered = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CBaseScrollerItem* item = m_items[i];
        if (!item->m_bVisible || !item->m_bInView)
            continue;
        item->Input(time, pointer);
        if (item->m_bHovered)
            hovered = static_cast<int>(i);
    }
    m_iHoveredItem = hovered;
}

// --- Process ---

void CDynamicScroller::Process(const SGameTime& time)
{
    Process(time, true);
}

void CDynamicScroller::Process(const SGameTime& time, bool processItems)
{
    // Report the taps that are due once no touch is down.
    if (!m_pInput || !m_pInput->IsTouch(0, TOUCHSTATE_DOWN))
        ReportDueTaps();

    // Process the items.
    if (processItems)
    {
        const std::vector<CBaseScrollerItem*> items = m_items;
        for (CBaseScrollerItem* item : items)
            item->Process(time);
    }

    // A drag moves the items itself.
    if (m_bDragging)
        return;

    // Follow a running transition.
    if (m_bTransitionRunning)
    {
        FollowTransition();
        UpdateItemPositions();
        return;
    }

    // Otherwise settle within the view or on an item.
    if (m_eRestrictMode == RESTRICT_SCROLL_WITHIN_VIEW)
        SettleWithinView(time);
    else
        SettleOnItems(time);
}

void CDynamicScroller::ReportDueTaps()
{
    const double now = CCore::getCurrentTime();
    std::vector<int> due;
    for (auto it = m_pendingTaps.begin(); it != m_pendingTaps.end();)
    {
        SPendingTap* tap = *it;
        if (now - tap->dStart < 0.0)
        {
            ++it;
            continue;
        }
        due.push_back(tap->iItem);
        delete tap;
        it = m_pendingTaps.erase(it);
    }
    if (!m_bInputEnabled)
        return;
    for (int item : due)
        TellDelegates([&](CDynamicScrollerDelegate& delegate) { delegate.ScrollerClickedItem(this, item); });
}

void CDynamicScroller::FollowTransition()
{
    if (m_pTransitions && m_pTransitions->IsActive(m_transitionId))
    {
        m_fScrollPosition = m_pTransitions->GetCurrentValue(m_transitionId);
        m_fScrollOffset = m_fScrollPosition * m_fStepLength;
        const float unclamped = m_fScrollPosition;
        RestrictScroll(false);
        if (m_fScrollPosition != unclamped)
            m_pTransitions->SetTransitionEnded(m_transitionId);
    }
    if (!m_pTransitions || !m_pTransitions->IsActive(m_transitionId))
        m_bTransitionRunning = false;
}

void CDynamicScroller::SettleWithinView(const SGameTime& time)
{
    const float count = static_cast<float>(m_items.size());
    const float halfView = HalfViewInItems();
    float restUpper = m_fStartMargin - halfView;
    float restLower = -count - m_fStartMargin + halfView + 1.0f;
    // Content shorter than the view rests at the upper bound, as the clamp puts it; letting the
    // lower bound pull the other way would make the list jump between the two every frame.
    restLower = std::min(restLower, restUpper);
    const float upper = restUpper + m_fOverscrollMargin;
    const float lower = restLower - m_fOverscrollMargin;

    if (m_fScrollPosition > upper)
        m_fScrollPosition = upper;
    else if (m_fScrollPosition < lower)
        m_fScrollPosition = lower;

    float bound = m_fScrollPosition;
    if (m_fScrollPosition > restUpper)
        bound = restUpper;
    else if (m_fScrollPosition < restLower)
        bound = restLower;
    if (bound != m_fScrollPosition)
    {
        if (MATHS::fabs((bound - m_fScrollPosition) * m_fStepLength) < kLandWithinView)
            m_fScrollPosition = bound;
        else
            m_fScrollPosition += (bound - m_fScrollPosition) * SettleShare(time.fDeltaTime);
    }
    m_fScrollOffset = m_fScrollPosition * m_fStepLength;
    UpdateItemPositions();
}

void CDynamicScroller::SettleOnItems(const SGameTime& time)
{
    const float count = static_cast<float>(m_items.size());
    float lower = -count - m_fStartMargin + 1.0f;
    float upper = m_fStartMargin;
    if (m_bSnapToItems)
    {
        lower = MATHS::ceilf(lower);
        upper = MATHS::floorf(upper);
    }

    const float s = m_fScrollPosition;
    float target = s;
    if (s < lower || s > upper)
    {
        target = MATHS::fabs(upper - s) <= MATHS::fabs(lower - s) ? upper : lower;
    }
    else if (m_bSnapToItems)
    {
        target = MATHS::roundf(s);
        while (target > upper)
            target -= 1.0f;
        while (target < lower)
            target += 1.0f;
    }

    const float d = target - s;
    if (d == 0.0f)
        return;
    if (MATHS::fabs(d * m_fStepLength) > kLandOnItem)
        m_fScrollPosition += d * SettleShare(time.fDeltaTime);
    else
        m_fScrollPosition = target;
    m_fScrollOffset = m_fScrollPosition * m_fStepLength;
    UpdateItemPositions();
}

// --- Draw ---

void CDynamicScroller::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    UpdateTransform(false);
    for (unsigned index : GetDrawOrder())
    {
        if (index < m_items.size())
            m_items[index]->Draw(drawChildren);
    }
}

std::vector<unsigned> CDynamicScroller::GetDrawOrder()
{
    std::vector<unsigned> order;
    if (m_pSorter)
    {
        m_pSorter->GetDrawOrder(m_items, order);
        return order;
    }
    order.reserve(m_items.size());
    for (size_t index = 0; index < m_items.size(); ++index)
        order.push_back(static_cast<unsigned>(index));
    return order;
}
