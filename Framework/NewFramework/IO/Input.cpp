#include "Framework/NewFramework/IO/Input.h"

#include <algorithm>

#include "Framework/NewFramework/IO/GameController.h"
#include "Framework/NewFramework/Platform/Core.h"

void IInput::FirstTouch(unsigned /*id*/, CVec2& /*position*/) {}
void IInput::ContinuedTouch(unsigned /*id*/, CVec2& /*position*/) {}
void IInput::TouchReleased(unsigned /*id*/, CVec2& /*position*/) {}
void IInput::TouchTerminated(unsigned /*id*/) {}
void IInput::TouchCancelled(unsigned /*id*/) {}
void IInput::KeyPressed(unsigned /*code*/) {}
void IInput::KeyReleased(unsigned /*code*/) {}
void IInput::ResetInput() {}
void IInput::Scrolling(float /*delta*/) {}

bool CInput::s_bNotifyTouchTerminated = false;

namespace
{
bool IsCharacterKey(unsigned code)
{
    return code < CInput::kFirstSpecialKey;
}

bool IsSpecialKey(unsigned code)
{
    return code >= CInput::kFirstSpecialKey && code < CInput::kKeyCount;
}

void ClearPositions(STouchInfo& touch)
{
    touch.positions[TOUCHTYPE_START] = CVec2();
    touch.positions[TOUCHTYPE_CURRENT] = CVec2();
    touch.positions[TOUCHTYPE_END] = CVec2();
}
} // namespace

CInput::CInput()
{
    for (STouchInfo& touch : m_touches)
    {
        touch = STouchInfo();
        touch.fPressure = 1.0f;
        touch.ePointer = POINTER_NONE;
    }
    m_pGameController.reset(CreateGameController());
    ResetInput();
}

// The input state owns its game controller, so it goes with it.
CInput::~CInput()
{
    m_callbacks.clear();
}

// --- Touches ---

STouchInfo* CInput::FindSlotFor(void* handle)
{
    if (STouchInfo* held = FindTouchInfo(handle))
        return held;
    for (STouchInfo& touch : m_touches)
    {
        if (touch.pHandle == nullptr)
            return &touch;
    }
    return nullptr;
}

void CInput::SetFirstTouch(unsigned id, float x, float y, void* handle, ePointerType type, float pressure)
{
    STouchInfo* touch = FindSlotFor(handle);
    if (!touch)
        return;

    const double now = CCore::getCurrentTime();
    touch->iId = static_cast<int32_t>(id);
    touch->pHandle = handle;
    touch->uState = (touch->uState & TOUCHSTATE_ENDED) | TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN;
    touch->positions[TOUCHTYPE_START] = CVec2(x, y);
    touch->positions[TOUCHTYPE_CURRENT] = CVec2(x, y);
    touch->times[TOUCHTYPE_START] = now;
    touch->times[TOUCHTYPE_CURRENT] = now;
    touch->ePointer = type;
    touch->fPressure = pressure;

    CVec2 start = touch->positions[TOUCHTYPE_START];
    NotifyFirstTouch(static_cast<unsigned>(touch->iId), start);
}

void CInput::SetContinuedTouch(unsigned id, float x, float y, void* handle, ePointerType type, float pressure)
{
    STouchInfo* touch = FindSlotFor(handle);
    if (!touch)
        return;
    // The press position stands for the whole frame in which the touch began.
    if (touch->uState & TOUCHSTATE_BEGAN)
        return;

    eTouchType target = TOUCHTYPE_CURRENT;
    if (type == POINTER_MOUSE && !(touch->uState & TOUCHSTATE_DOWN))
    {
        touch->uState |= TOUCHSTATE_HOVER;
        target = TOUCHTYPE_HOVER;
    }
    touch->iId = static_cast<int32_t>(id);
    touch->pHandle = handle;
    touch->times[target] = CCore::getCurrentTime();
    touch->positions[target] = CVec2(x, y);
    touch->ePointer = type;
    touch->fPressure = pressure;
}

void CInput::SetReleasedTouch(unsigned /*id*/, float x, float y, void* handle, ePointerType type)
{
    STouchInfo* touch = FindSlotFor(handle);
    if (!touch)
        return;

    // A press released within the frame it began in (a quick click) keeps its start, so the
    // frame sees both and the click is not lost.
    touch->uState = (touch->uState & TOUCHSTATE_BEGAN) | TOUCHSTATE_ENDED;
    touch->positions[TOUCHTYPE_END] = CVec2(x, y);
    touch->times[TOUCHTYPE_END] = CCore::getCurrentTime();
    touch->ePointer = type;
    touch->fPressure = 1.0f;

    CVec2 end = touch->positions[TOUCHTYPE_END];
    NotifyTouchReleased(static_cast<unsigned>(touch->iId), end);
}

void CInput::SetCancelledTouch(unsigned /*id*/, void* handle, ePointerType type)
{
    STouchInfo* touch = FindTouchInfo(handle);
    if (!touch)
        return;

    touch->uState = TOUCHSTATE_ENDED;
    touch->positions[TOUCHTYPE_END] = touch->positions[TOUCHTYPE_CURRENT];
    touch->ePointer = type;
    touch->fPressure = 1.0f;
    NotifyTouchCancelled(static_cast<unsigned>(touch->iId));
}

// --- Keys and wheel ---

void CInput::SetKeyPressed(unsigned code)
{
    SKeyInfo& key = m_keys[code];
    if (!(key.uState & KEYSTATE_HELD))
        key.uState = KEYSTATE_PRESSED | KEYSTATE_HELD;
    NotifyKeyPressed(code);
}

void CInput::SetKeyReleased(unsigned code)
{
    m_keys[code].uState = KEYSTATE_RELEASED;
    NotifyKeyReleased(code);
}

void CInput::KeyPressed(unsigned code)
{
    if (IsCharacterKey(code))
        SetKeyPressed(code);
}

void CInput::KeyReleased(unsigned code)
{
    if (IsCharacterKey(code))
        SetKeyReleased(code);
}

void CInput::KeyPressed(eSpecialKeyCodes code)
{
    if (IsSpecialKey(code))
        SetKeyPressed(code);
}

void CInput::KeyReleased(eSpecialKeyCodes code)
{
    if (IsSpecialKey(code))
        SetKeyReleased(code);
}

void CInput::MouseWheelScrolled(float delta)
{
    m_fWheelDelta += delta;
    NotifyScrolling(delta);
}

// --- Cursor and frame ---

void CInput::CreateCursor(CTextureManager* /*textureManager*/) {}

void CInput::EnableCursor(bool /*enable*/) {}

void CInput::Draw() {}

void CInput::StartOfFrame()
{
    if (m_pGameController)
        m_pGameController->Update();
}

void CInput::EndOfFrame()
{
    // Keys: this frame's presses become held, this frame's releases become up.
    for (SKeyInfo& key : m_keys)
    {
        key.uPreviousState = key.uState;
        if (key.uState & KEYSTATE_RELEASED)
            key.uState = 0;
        else if (key.uState & KEYSTATE_PRESSED)
            key.uState &= ~static_cast<uint32_t>(KEYSTATE_PRESSED);
    }

    // Touches. An ended touch is checked first, so a release and a new press in one frame
    // end the touch.
    for (unsigned slot = 0; slot < kTouchCount; ++slot)
    {
        STouchInfo& touch = m_touches[slot];
        if (touch.uState & TOUCHSTATE_ENDED)
        {
            if (s_bNotifyTouchTerminated)
                NotifyTouchTerminated(static_cast<unsigned>(touch.iId));
            if (touch.ePointer == POINTER_MOUSE)
            {
                // The mouse keeps its slot and hovers where it was let go.
                touch.uState = TOUCHSTATE_HOVER;
                touch.positions[TOUCHTYPE_HOVER] = touch.positions[TOUCHTYPE_END];
                ClearPositions(touch);
            }
            else
            {
                touch.pHandle = nullptr;
                touch.iId = -1;
                touch.uState = 0;
                ClearPositions(touch);
            }
        }
        else if (touch.uState & TOUCHSTATE_BEGAN)
        {
            touch.uState = TOUCHSTATE_DOWN;
            touch.positions[TOUCHTYPE_CURRENT] = touch.positions[TOUCHTYPE_START];
            CVec2 current = touch.positions[TOUCHTYPE_CURRENT];
            NotifyContinuedTouch(slot, current);
        }
        else if (touch.uState & TOUCHSTATE_DOWN)
        {
            CVec2 current = touch.positions[TOUCHTYPE_CURRENT];
            NotifyContinuedTouch(slot, current);
        }
    }

    // The wheel counts per frame.
    m_fWheelDelta = 0.0f;
}

// --- Queries ---

bool CInput::IsTouch(unsigned slot, eTouchState states) const
{
    if (slot >= kTouchCount)
        return false;
    return (m_touches[slot].uState & states) != 0;
}

CVec2 CInput::GetPosition(unsigned slot, eTouchType type) const
{
    if (slot >= kTouchCount || type >= TOUCHTYPE_COUNT)
        return CVec2();
    return m_touches[slot].positions[type];
}

double CInput::GetTouchTime(unsigned slot, eTouchType type) const
{
    if (slot >= kTouchCount || type >= TOUCHTYPE_COUNT)
        return 0.0;
    return m_touches[slot].times[type];
}

bool CInput::IsForceTouch(unsigned slot, float minPressure, float minSeconds) const
{
    if (slot >= kTouchCount)
        return false;
    const STouchInfo& touch = m_touches[slot];
    // A mouse has no pressure, whatever the platform stored for it.
    const float pressure = touch.ePointer == POINTER_MOUSE ? 0.0f : touch.fPressure;
    return (touch.uState & TOUCHSTATE_DOWN) && pressure > minPressure &&
           touch.times[TOUCHTYPE_CURRENT] - touch.times[TOUCHTYPE_START] > minSeconds;
}

STouchInfo* CInput::FindTouchInfo(void* handle)
{
    for (STouchInfo& touch : m_touches)
    {
        if (touch.pHandle == handle)
            return &touch;
    }
    return nullptr;
}

const STouchInfo* CInput::GetTouchInfo(unsigned slot) const
{
    if (slot >= kTouchCount)
        return nullptr;
    return &m_touches[slot];
}

int CInput::FindMouse() const
{
    for (unsigned slot = 0; slot < kTouchCount; ++slot)
    {
        if (m_touches[slot].ePointer == POINTER_MOUSE)
            return static_cast<int>(slot);
    }
    return -1;
}

bool CInput::PrimaryInputIsMouse() const
{
    return m_touches[0].ePointer == POINTER_MOUSE;
}

bool CInput::IsKey(eSpecialKeyCodes code, eKeyState states) const
{
    if (!IsSpecialKey(code))
        return false;
    return (m_keys[code].uState & states) != 0;
}

bool CInput::IsKey(unsigned code, eKeyState states) const
{
    if (code >= kKeyCount)
        return false;
    return (m_keys[code].uState & states) != 0;
}

bool CInput::IsAnyKey(eKeyState states) const
{
    return std::any_of(std::begin(m_keys), std::end(m_keys),
                       [states](const SKeyInfo& key) { return (key.uState & states) != 0; });
}

// --- Resets ---

void CInput::ResetKey(unsigned code)
{
    if (IsCharacterKey(code))
        m_keys[code].uState = 0;
}

void CInput::ResetSpecialKey(eSpecialKeyCodes code)
{
    if (IsSpecialKey(code))
        m_keys[code].uState = 0;
}

void CInput::FreeSlot(STouchInfo& touch)
{
    touch.pHandle = nullptr;
    touch.iId = -1;
    touch.uState = 0;
    for (unsigned type = 0; type < TOUCHTYPE_COUNT; ++type)
    {
        touch.positions[type] = CVec2();
        touch.times[type] = 0.0;
    }
    touch.fPressure = 0.0f;
    touch.ePointer = POINTER_NONE;
}

void CInput::ResetTouch(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(kTouchCount))
        return;
    FreeSlot(m_touches[slot]);
}

void CInput::ResetMouse(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(kTouchCount))
        return;
    STouchInfo& touch = m_touches[slot];
    touch.ePointer = POINTER_MOUSE;
    touch.uState = TOUCHSTATE_HOVER;
    ClearPositions(touch);
}

void CInput::ResetInput()
{
    for (STouchInfo& touch : m_touches)
    {
        if (touch.ePointer == POINTER_MOUSE)
        {
            touch.uState = TOUCHSTATE_HOVER;
            ClearPositions(touch);
        }
        else
        {
            FreeSlot(touch);
        }
    }
    for (SKeyInfo& key : m_keys)
        key = SKeyInfo();
    m_fWheelDelta = 0.0f;
    NotifyResetInput();
}

// --- Listeners ---

void CInput::RegisterCallback(IInput* listener)
{
    m_callbacks.push_back(listener);
}

void CInput::UnRegisterCallback(IInput* listener)
{
    if (m_iNotifyDepth > 0)
    {
        // Erasing now would shift the list under the loop that is telling listeners.
        std::replace(m_callbacks.begin(), m_callbacks.end(), listener, static_cast<IInput*>(nullptr));
        return;
    }
    std::erase(m_callbacks, listener);
}

template <typename Call> void CInput::ForEachListener(Call call)
{
    ++m_iNotifyDepth;
    const size_t count = m_callbacks.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (IInput* listener = m_callbacks[i])
            call(*listener);
    }
    if (--m_iNotifyDepth == 0)
        std::erase(m_callbacks, nullptr);
}

void CInput::NotifyFirstTouch(unsigned id, CVec2& position)
{
    ForEachListener([&](IInput& listener) { listener.FirstTouch(id, position); });
}

void CInput::NotifyContinuedTouch(unsigned id, CVec2& position)
{
    ForEachListener([&](IInput& listener) { listener.ContinuedTouch(id, position); });
}

void CInput::NotifyTouchReleased(unsigned id, CVec2& position)
{
    ForEachListener([&](IInput& listener) { listener.TouchReleased(id, position); });
}

void CInput::NotifyTouchCancelled(unsigned id)
{
    ForEachListener([&](IInput& listener) { listener.TouchCancelled(id); });
}

void CInput::NotifyTouchTerminated(unsigned id)
{
    ForEachListener([&](IInput& listener) { listener.TouchTerminated(id); });
}

void CInput::NotifyKeyPressed(unsigned code)
{
    ForEachListener([&](IInput& listener) { listener.KeyPressed(code); });
}

void CInput::NotifyKeyReleased(unsigned code)
{
    ForEachListener([&](IInput& listener) { listener.KeyReleased(code); });
}

void CInput::NotifyScrolling(float delta)
{
    ForEachListener([&](IInput& listener) { listener.Scrolling(delta); });
}

void CInput::NotifyResetInput()
{
    ForEachListener([&](IInput& listener) { listener.ResetInput(); });
}
