#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"

CBaseButton::CBaseButton(CInput* input, const std::string& name, bool scaleOnPress)
    : m_pDefaultBox(new AABoundingBox2D()), m_pInput(input), m_name(name), m_bScaleOnPress(scaleOnPress),
      m_bScaleOnHover(scaleOnPress)
{
    if (m_pInput)
        m_pInput->RegisterCallback(this);
}

CBaseButton::~CBaseButton()
{
    delete m_pDefaultBox;
    m_pDefaultBox = nullptr;
    delete m_pCustomGeometry;
    m_pCustomGeometry = nullptr;
    if (m_pInput)
        m_pInput->UnRegisterCallback(this);
    // The drawing subclass is gone by now, so this releases nothing visible; it frees the touches.
    ResetInput();
    ClearListeners();
}

void CBaseButton::FirstTouch(unsigned id, CVec2& point)
{
    STouchNode*& node = m_touches[id];
    if (!node)
        node = new STouchNode();
    node->uTouchId = id;
    node->uState = STouchNode::kBegan;
    node->uPreviousState = 0;
    node->vStart = point;
    node->vCurrent = point;
    node->vPrevious = point;
}

void CBaseButton::ContinuedTouch(unsigned id, CVec2& point)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    STouchNode* node = it->second;
    node->uPreviousState = node->uState;
    node->uState = STouchNode::kContinued;
    node->vPrevious = node->vCurrent;
    node->vCurrent = point;
}

void CBaseButton::TouchReleased(unsigned id, CVec2& point)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    STouchNode* node = it->second;
    node->uPreviousState = node->uState;
    node->uState = STouchNode::kReleased;
    node->vPrevious = node->vCurrent;
    node->vCurrent = point;
}

void CBaseButton::TouchTerminated(unsigned id)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    delete it->second;
    m_touches.erase(it);
}

void CBaseButton::ResetInput()
{
    m_bResetDeferred = false;
    // Never empty the touch map under the running Input loop.
    if (m_bInInput)
    {
        m_bResetDeferred = true;
        return;
    }
    for (auto& entry : m_touches)
        delete entry.second;
    SetReleased();
    m_touches.clear();
}

CBoundingGeometryBase* CBaseButton::GetHitArea() const
{
    if (m_pCustomGeometry)
        return m_pCustomGeometry;
    return m_pDefaultBox;
}

void CBaseButton::ScaleHitArea(const CVec2& factor)
{
    CBoundingGeometryBase* area = GetHitArea();
    if (area)
        area->GetScaled(factor, area);
}

void CBaseButton::FinishInput(const CVec2& applied)
{
    // Undo exactly what was applied: a look changed during the step must not shrink the area.
    ScaleHitArea(CVec2(1.0f / applied.x, 1.0f / applied.y));
    m_bInInput = false;
    if (m_bResetDeferred)
        ResetInput();
}

void CBaseButton::Input(const SGameTime& /*time*/)
{
    // The hit area at the unpressed, unhovered size.
    const CVec2 hitScale = m_vHitScale;
    ScaleHitArea(hitScale);
    CBoundingGeometryBase* area = GetHitArea();

    // Hover.
    m_bHovered = false;
    if (m_pInput && m_pInput->IsTouch(0, TOUCHSTATE_HOVER))
        m_bHovered = CheckHit(m_touchTransform * m_pInput->GetPosition(0, TOUCHTYPE_HOVER), area);

    // Disabled buttons record touches but evaluate none.
    if (IsDisabled())
    {
        FinishInput(hitScale);
        return;
    }

    // Each touch in ascending id order.
    m_bInInput = true;
    const bool hasArea = area != nullptr;
    auto it = m_touches.begin();
    while (it != m_touches.end())
    {
        STouchNode* touch = it->second;
        const bool startInside = CheckHit(m_touchTransform * touch->vStart, area);
        const bool currentInside = CheckHit(m_touchTransform * touch->vCurrent, area);
        const bool previousInside = CheckHit(m_touchTransform * touch->vPrevious, area);

        UpdateLookForTouch(*touch, hasArea, currentInside, previousInside);

        // Callbacks may register or remove listeners, so walk by index over a snapshot.
        const std::vector<SButtonListener*> listeners = m_listeners;
        for (SButtonListener* listener : listeners)
        {
            if (m_touches.empty())
                break;
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
                continue;
            ReportTouch(*listener, *touch, hasArea, startInside, currentInside, previousInside);
        }
        // A callback made the input store terminate the touches.
        if (m_touches.empty())
        {
            FinishInput(hitScale);
            return;
        }

        // The touch may have been terminated by a callback even though others remain.
        auto current = m_touches.find(touch->uTouchId);
        if (current == m_touches.end() || current->second != touch)
        {
            it = m_touches.upper_bound(touch->uTouchId);
            continue;
        }
        if (touch->uState == STouchNode::kReleased)
        {
            delete touch;
            it = m_touches.erase(current);
        }
        else
        {
            ++it;
        }
    }

    // Finish the frame's input.
    FinishInput(hitScale);
}

void CBaseButton::UpdateLookForTouch(const STouchNode& touch, bool hasArea, bool currentInside, bool previousInside)
{
    const bool inside = hasArea && currentInside;
    const bool wasActive = touch.uPreviousState == STouchNode::kBegan || touch.uPreviousState == STouchNode::kContinued;
    if (touch.uState == STouchNode::kBegan && inside)
        SetPressed();
    else if (touch.uState == STouchNode::kContinued && wasActive && inside && !previousInside)
        SetPressed();
    else if (touch.uState != STouchNode::kReleased && inside)
        return;
    else
        SetReleased();
}

void CBaseButton::ReportTouch(SButtonListener& listener, STouchNode& touch, bool hasArea, bool startInside,
                              bool currentInside, bool previousInside)
{
    const eTouchFlags flag = TouchIDToFlag(touch.uTouchId);
    if ((listener.uTouchMask & flag) == 0)
        return;

    const bool began = touch.uState == STouchNode::kBegan;
    const bool continued = touch.uState == STouchNode::kContinued;
    const bool released = touch.uState == STouchNode::kReleased;
    const bool wasActive = touch.uPreviousState == STouchNode::kBegan || touch.uPreviousState == STouchNode::kContinued;

    auto report = [&](eButtonMode mode)
    {
        if ((listener.uModes & mode) == 0 || !listener.pDelegate)
            return;
        SButtonCB cb(flag, BUTTON_STATE_NONE, mode, &touch);
        listener.pDelegate->ButtonPressed(this, cb);
    };
    auto wants = [&](eButtonMode mode) { return (listener.uModes & mode) != 0; };

    if (hasArea && began && startInside)
        report(BUTTON_MODE_DOWN);
    if (hasArea && continued && currentInside)
        report(BUTTON_MODE_HELD_INSIDE);
    if (hasArea && released && currentInside && wants(BUTTON_MODE_RELEASED_INSIDE))
    {
        SetReleased();
        report(BUTTON_MODE_RELEASED_INSIDE);
    }
    if (hasArea && released && currentInside && startInside && wants(BUTTON_MODE_CLICK))
    {
        SetClicked();
        report(BUTTON_MODE_CLICK);
    }
    if (hasArea && continued && wasActive && previousInside && !currentInside)
        report(BUTTON_MODE_DRAGGED_OUT);
    if (continued && (!hasArea || !currentInside))
        report(BUTTON_MODE_OUTSIDE);
}

void CBaseButton::RegisterListener(const SButtonListener& listener)
{
    m_listeners.push_back(new SButtonListener(listener));
    if (listener.pDelegate)
        listener.pDelegate->AddButton(this);
}

void CBaseButton::RemoveListener(IButtonDelegate* delegate)
{
    for (auto it = m_listeners.begin(); it != m_listeners.end();)
    {
        SButtonListener* listener = *it;
        if (listener->pDelegate != delegate)
        {
            ++it;
            continue;
        }
        if (delegate)
            delegate->RemoveButton(this);
        delete listener;
        it = m_listeners.erase(it);
    }
}

void CBaseButton::ClearListeners()
{
    std::vector<SButtonListener*> listeners;
    listeners.swap(m_listeners);
    for (SButtonListener* listener : listeners)
    {
        if (listener->pDelegate)
            listener->pDelegate->RemoveButton(this);
        delete listener;
    }
}

void CBaseButton::NotifiyListeners(SButtonCB& cb)
{
    const std::vector<SButtonListener*> listeners = m_listeners;
    for (SButtonListener* listener : listeners)
    {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            continue;
        if (listener->uModes == static_cast<uint32_t>(cb.eMode) && listener->pDelegate)
            listener->pDelegate->ButtonPressed(this, cb);
    }
}

void CBaseButton::SetDisabled(bool disabled)
{
    if (IsDisabled() == disabled)
        return;
    ResetInput();
    if (disabled)
        m_uFlags |= kDisabledFlag;
    else
        m_uFlags &= ~kDisabledFlag;
}

void CBaseButton::SetInvisibleAndDisabled()
{
    _BRAssert(false, "Calling empty base method: CBaseButton::SetInvisibleAndDisabled().", __FILE__,
              __PRETTY_FUNCTION__, __LINE__);
}

void CBaseButton::SetVisibleAndEnabled()
{
    _BRAssert(false, "Calling empty base method: CBaseButton::SetVisibleAndEnabled().", __FILE__, __PRETTY_FUNCTION__,
              __LINE__);
}

bool CBaseButton::ActOnKeyPress(unsigned key)
{
    if (IsDisabled() || !m_pInput || !m_pInput->IsKey(key, KEYSTATE_PRESSED))
        return false;
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    NotifiyListeners(cb);
    return true;
}

bool CBaseButton::ActOnKeyHold(unsigned key, SGameTime time)
{
    if (time.dTotalTime < m_dLastRepeatTime + m_dRepeatInterval)
        return false;
    if (IsDisabled() || !m_pInput || !m_pInput->IsKey(key, KEYSTATE_HELD))
        return false;
    m_dLastRepeatTime = time.dTotalTime;
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    NotifiyListeners(cb);
    return true;
}

void CBaseButton::SetBoundingGeometry(CBoundingGeometryBase* geometry)
{
    if (geometry == m_pCustomGeometry)
        return;
    delete m_pCustomGeometry;
    m_pCustomGeometry = geometry;
}

void CBaseButton::SetButtonAreaMargin(const RectStruct& margin)
{
    m_areaMargin = margin;
    UpdateHitArea();
    auto* box = new AABoundingBox2D(*m_pDefaultBox);
    box->m_minX += margin.minX;
    box->m_maxX -= margin.maxX;
    box->m_minY += margin.minY;
    box->m_maxY -= margin.maxY;
    SetBoundingGeometry(box);
}

bool CBaseButton::CheckHit(const CVec2& point, CBoundingGeometryBase* geometry)
{
    if (!geometry)
        return false;
    return geometry->IsPointInside(point);
}

eTouchFlags CBaseButton::TouchIDToFlag(unsigned id)
{
    switch (id)
    {
    case 0:
        return TOUCH_FLAG_0;
    case 1:
        return TOUCH_FLAG_1;
    case 2:
        return TOUCH_FLAG_2;
    case 3:
        return TOUCH_FLAG_3;
    default:
        return TOUCH_FLAG_ALL;
    }
}

ConsoleVariable& CBaseButton::GeometryOutlinesVariable()
{
    static ConsoleVariable variable("button.geometry_outlines", "Flag to display button geometry outlines", "0");
    return variable;
}

void CBaseButton::SetAddGeometryOutlines(bool on)
{
    cvar::set_integer(&GeometryOutlinesVariable(), on ? 1 : 0);
}

void CBaseButton::ApplyPressLook(CBasePositionableObject& visual)
{
    if (!m_bScaleOnPress || m_bPressedLook)
        return;
    const CVec2 scale = visual.GetScale();
    visual.SetScale(scale.x * m_fPressedScale, scale.y * m_fPressedScale);
    m_vHitScale.x /= m_fPressedScale;
    m_vHitScale.y /= m_fPressedScale;
    m_bPressedLook = true;
}

void CBaseButton::RemovePressLook(CBasePositionableObject& visual)
{
    if (!m_bPressedLook)
        return;
    const CVec2 scale = visual.GetScale();
    visual.SetScale(scale.x / m_fPressedScale, scale.y / m_fPressedScale);
    m_vHitScale.x *= m_fPressedScale;
    m_vHitScale.y *= m_fPressedScale;
    m_bPressedLook = false;
}

void CBaseButton::UpdateHoverLook(CBasePositionableObject& visual)
{
    if (!m_bScaleOnHover)
        return;
    if (m_bHovered && !m_bHoverLook && !IsDisabled())
    {
        const CVec2 scale = visual.GetScale();
        visual.SetScale(scale.x * m_fHoverScale, scale.y * m_fHoverScale);
        m_vHitScale.x /= m_fHoverScale;
        m_vHitScale.y /= m_fHoverScale;
        m_bHoverLook = true;
    }
    else if (!m_bHovered && m_bHoverLook)
    {
        const CVec2 scale = visual.GetScale();
        visual.SetScale(scale.x / m_fHoverScale, scale.y / m_fHoverScale);
        m_vHitScale.x *= m_fHoverScale;
        m_vHitScale.y *= m_fHoverScale;
        m_bHoverLook = false;
    }
}
