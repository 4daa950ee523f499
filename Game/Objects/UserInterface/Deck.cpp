#include "Game/Objects/UserInterface/Deck.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Platform/Core.h"

namespace
{
// Arrows sit this far inside the layout's edges.
constexpr float kArrowInset = 30.0f;
// A held arrow key repeats at this interval; quicker presses are dropped.
constexpr double kArrowRepeatSeconds = 0.15;
// Each second the glide covers this many times the target's distance from the focus.
constexpr float kGlideRate = 5.0f;
constexpr unsigned char kArrowAlpha = 220;
constexpr unsigned char kDisabledArrowAlpha = 100;

// The width the arrows are placed across: the layout width (the larger of the design height at
// the widest aspect and the window), but never past the window, where a narrow window would hide
// them. That leaves the window's width, or the design width before the window is known.
int32_t ArrowSpan()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int32_t window = globals->fullWidth.load();
    return window > 0 ? window : globals->screenWidth.load();
}
} // namespace

CDeck::CDeck(IBasePointers* pointers, CVec2 position, CVec2 size) : CDynamicScroller(pointers, position, size)
{
    if (pointers)
        Subscribe(pointers->m_pEventManager);

    const SSpriteInfo* frame = nullptr;
    if (pointers && pointers->m_pTextureManager)
        frame = pointers->m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "scroll_arrow_shared");
    m_pPreviousArrow = MakeArrow("PrevCard", frame);
    m_pNextArrow = MakeArrow("NextCard", frame);
    m_pNextArrow->SetScaleX(-1.0f);

    // The integer half, unlike a resize, which halves exactly.
    const int32_t halfWidth = ArrowSpan() / 2;
    PlaceArrows(static_cast<float>(halfWidth));
}

CDeck::~CDeck()
{
    // While the delegate part still stands, so the arrows can take their listeners off it.
    delete m_pPreviousArrow;
    m_pPreviousArrow = nullptr;
    delete m_pNextArrow;
    m_pNextArrow = nullptr;
}

CSpriteButton* CDeck::MakeArrow(const char* name, const SSpriteInfo* frame)
{
    auto* arrow = new CSpriteButton(m_pInput, name, CVec2(), frame, true);
    arrow->SetParent(this);
    arrow->SetScaleY(1.5f);
    arrow->SetAlpha(kArrowAlpha, SPRITE_CORNER_ALL);
    // Held and released, never clicked: a press acts as soon as it lands.
    for (eButtonMode mode : {BUTTON_MODE_HELD_INSIDE, BUTTON_MODE_RELEASED_INSIDE})
    {
        SButtonListener listener;
        listener.uTouchMask = TOUCH_FLAG_ALL;
        listener.uModes = mode;
        listener.pDelegate = this;
        arrow->RegisterListener(listener);
    }
    return arrow;
}

void CDeck::PlaceArrows(float halfWidth)
{
    if (m_pPreviousArrow)
        m_pPreviousArrow->SetXY(-ClearOfItems(m_pPreviousArrow, -MATHS::roundf(-halfWidth + kArrowInset)), 0.0f);
    if (m_pNextArrow)
        m_pNextArrow->SetXY(ClearOfItems(m_pNextArrow, MATHS::roundf(halfWidth - kArrowInset)), 0.0f);
}

float CDeck::ClearOfItems(const CSpriteButton* arrow, float x) const
{
    if (m_fArrowClearItemWidth <= 0.0f)
        return x;
    const float arrowHalf = arrow->GetW() * 0.5f * MATHS::fabs(arrow->GetScale().x);
    return ArrowClearOfItems(x, arrowHalf, m_fArrowClearItemWidth * 0.5f, m_fStepLength);
}

void CDeck::KeepArrowsBetweenItems(float itemWidth)
{
    m_fArrowClearItemWidth = itemWidth;
    PlaceArrows(static_cast<float>(ArrowSpan()) * 0.5f);
}

float CDeck::ArrowClearOfItems(float x, float arrowHalfWidth, float itemHalfWidth, float step)
{
    // 1. Without room between the items no place is clear.
    if (step <= 0.0f || itemHalfWidth <= 0.0f || step - 2.0f * itemHalfWidth < 2.0f * arrowHalfWidth)
        return x;
    // 2. Clear where the arrow's span touches neither the nearest item nor its neighbours.
    const float nearest = MATHS::roundf(x / step);
    bool onItem = false;
    for (float k = nearest - 1.0f; k <= nearest + 1.0f; k += 1.0f)
        onItem = onItem || MATHS::fabs(x - k * step) < itemHalfWidth + arrowHalfWidth;
    if (!onItem)
        return x;
    // 3. The gap towards the focus, unless the arrow stands on the focused item itself.
    const float gap = (std::floor(x / step - 0.5f) + 0.5f) * step;
    return gap > 0.0f ? gap : x;
}

void CDeck::_DeleteChildrenInternal()
{
    CDynamicScroller::_DeleteChildrenInternal();
    m_pPreviousArrow = nullptr;
    m_pNextArrow = nullptr;
}

// --- Per frame ---

void CDeck::Input(const SGameTime& time)
{
    // Let the arrows and the list take the input.
    if (m_pPreviousArrow)
        m_pPreviousArrow->Input(time);
    if (m_pNextArrow)
        m_pNextArrow->Input(time);
    CDynamicScroller::Input(time);
    if (!m_pInput)
        return;

    // A touch on a coasting list only stops it.
    if (m_pInput->IsTouch(0, TOUCHSTATE_BEGAN) && !m_bDragging && m_bTransitionRunning)
    {
        HaltMomentum();
        const STouchInfo* touch = m_pInput->GetTouchInfo(0);
        m_pInput->SetCancelledTouch(0, touch->pHandle, touch->ePointer);
        // The list armed itself on this touch; its release must not become a tap.
        m_bArmed = false;
    }

    // A drag ends the automatic scrolling.
    if (m_bDragging)
    {
        m_bAutoScrolling = false;
        return;
    }

    // Held arrow keys press the arrows.
    SButtonCB cb;
    if (m_pInput->IsKey(SPECIAL_KEY_LEFT, KEYSTATE_HELD))
        ButtonPressed(m_pPreviousArrow, cb);
    if (m_pInput->IsKey(SPECIAL_KEY_RIGHT, KEYSTATE_HELD))
        ButtonPressed(m_pNextArrow, cb);
}

void CDeck::Process(const SGameTime& time)
{
    // Scroll towards the target, or let the list settle.
    if (m_bAutoScrolling)
        AutoScroll(time);
    else
        CDynamicScroller::Process(time, false);

    // Show or hide the arrows.
    const bool mouse = m_pInput && m_pInput->PrimaryInputIsMouse();
    UpdateArrow(m_pPreviousArrow, 0, mouse);
    UpdateArrow(m_pNextArrow, GetItemCount() - 1, mouse);
}

void CDeck::UpdateArrow(CSpriteButton* arrow, int endIndex, bool mouse)
{
    if (!arrow)
        return;
    arrow->m_bVisible = mouse;
    const bool atEnd = m_iCurrentItem == endIndex;
    if (!arrow->IsDisabled() && (atEnd || !mouse))
    {
        arrow->SetDisabled(true);
        arrow->SetAlpha(kDisabledArrowAlpha, SPRITE_CORNER_ALL);
    }
    else if (arrow->IsDisabled() && !atEnd && mouse)
    {
        arrow->SetDisabled(false);
        arrow->SetAlpha(kArrowAlpha, SPRITE_CORNER_ALL);
    }
}

void CDeck::AutoScroll(const SGameTime& time)
{
    // Items taken away during a glide must not leave it chasing an index that is gone.
    if (m_iTargetItem >= GetItemCount())
        m_iTargetItem = GetItemCount() - 1;

    // Nothing to scroll to stops.
    if (m_iTargetItem == -1)
    {
        LOG_ERROR("Nothing to scroll");
        m_bAutoScrolling = false;
        return;
    }

    // Never past the focus.
    const float distance = GetItem(m_iTargetItem)->m_fOffsetInItems;
    const float reach = MATHS::fabs(distance);
    const float step = MATHS::clampf(distance * -kGlideRate * time.fDeltaTime, -reach, reach);
    SetIncrementalScroll(m_fScrollPosition + step);

    // Snapping would pull the list back to the nearest item while it glides.
    const bool snap = m_bSnapToItems;
    m_bSnapToItems = false;
    CDynamicScroller::Process(time, true);
    m_bSnapToItems = snap;

    // Reaching the target stops.
    if (m_iCurrentItem == m_iTargetItem)
        m_bAutoScrolling = false;
}

void CDeck::Draw(bool drawChildren)
{
    // The arrows belong to the row: a hidden row shows neither.
    if (!m_bVisible)
        return;
    CDynamicScroller::Draw(drawChildren);
    if (m_pPreviousArrow)
        m_pPreviousArrow->Draw(drawChildren);
    if (m_pNextArrow)
        m_pNextArrow->Draw(drawChildren);
}

// --- Events ---

void CDeck::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    // Only this deck's own arrows count, while it is shown.
    if (!button || !m_bVisible || (button != m_pPreviousArrow && button != m_pNextArrow))
        return;

    // Presses during a glide add up.
    const double now = CCore::getCurrentTime();
    if (now - m_dLastArrowTime >= kArrowRepeatSeconds)
    {
        m_dLastArrowTime = now;
        const int base = m_bAutoScrolling ? m_iTargetItem : m_iCurrentItem;
        const int target = button == m_pPreviousArrow ? base - 1 : base + 1;
        m_iTargetItem = MATHS::clampi(target, 0, GetItemCount() - 1);
        m_bAutoScrolling = true;
    }

    // The press must not reach the list below.
    if (m_pInput)
        m_pInput->ResetInput();
}

void CDeck::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceArrows(static_cast<float>(ArrowSpan()) * 0.5f);
}
