#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class C_GameController;
class CTextureManager;

// Touch state bits; queries take any combination and answer whether one of them is set.
enum eTouchState : uint32_t
{
    TOUCHSTATE_NONE = 0,
    TOUCHSTATE_BEGAN = 1, // began this frame
    TOUCHSTATE_DOWN = 2,  // held
    TOUCHSTATE_HOVER = 4, // a mouse moving with no button pressed
    TOUCHSTATE_ENDED = 8, // ended this frame
};

constexpr eTouchState operator|(eTouchState a, eTouchState b)
{
    return static_cast<eTouchState>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// Which stored point or time of a touch to read.
enum eTouchType : uint32_t
{
    TOUCHTYPE_START = 0,
    TOUCHTYPE_CURRENT = 1, // while pressed
    TOUCHTYPE_HOVER = 2,
    TOUCHTYPE_END = 3,
    TOUCHTYPE_COUNT = 4,
};

// Key state bits; queries take any combination.
enum eKeyState : uint32_t
{
    KEYSTATE_NONE = 0,
    KEYSTATE_PRESSED = 1,  // pressed this frame
    KEYSTATE_RELEASED = 4, // released this frame
    KEYSTATE_HELD = 8,
};

constexpr eKeyState operator|(eKeyState a, eKeyState b)
{
    return static_cast<eKeyState>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// The kind of device behind a touch.
enum ePointerType : uint32_t
{
    POINTER_NONE = 0,
    POINTER_MOUSE = 1,
};

// Keys without a character, numbered after the 256 character codes so that both share one table.
enum eSpecialKeyCodes : uint32_t
{
    SPECIAL_KEY_SHIFT = 256,
    SPECIAL_KEY_CAPS_LOCK = 257,
    SPECIAL_KEY_OPTION = 258,
    SPECIAL_KEY_CONTROL = 259,
    SPECIAL_KEY_COMMAND = 260,
    SPECIAL_KEY_LEFT = 261,
    SPECIAL_KEY_RIGHT = 262,
    SPECIAL_KEY_BACKSPACE = 263,
    SPECIAL_KEY_ESCAPE = 264,
    SPECIAL_KEY_RETURN = 265,
    SPECIAL_KEY_TAB = 266,
    SPECIAL_KEY_SPACE = 267,
    SPECIAL_KEY_PAGE_UP = 268,
    SPECIAL_KEY_PAGE_DOWN = 269,
    SPECIAL_KEY_HOME = 270,
    SPECIAL_KEY_END = 271,
    SPECIAL_KEY_FORWARD_DELETE = 272,
    SPECIAL_KEY_UP = 273,
    SPECIAL_KEY_DOWN = 274,
};

// One touch slot. A slot is found by its handle; a free slot has a null handle and id -1.
struct STouchInfo
{
    int32_t iId = -1;
    uint32_t uState = 0;                // eTouchState bits
    CVec2 positions[TOUCHTYPE_COUNT];   // design points, indexed by eTouchType
    double times[TOUCHTYPE_COUNT] = {}; // CCore::getCurrentTime() when each position was stored
    float fPressure = 1.0f;
    ePointerType ePointer = POINTER_NONE;
    void* pHandle = nullptr;
};

// A listener of the input state. Every operation does nothing unless overridden.
class IInput
{
public:
    virtual ~IInput() = default;
    virtual void FirstTouch(unsigned id, CVec2& position);
    // Called at the end of every frame while a touch is down; id is the slot index.
    virtual void ContinuedTouch(unsigned id, CVec2& position);
    virtual void TouchReleased(unsigned id, CVec2& position);
    virtual void TouchTerminated(unsigned id);
    virtual void TouchCancelled(unsigned id);
    // Also called for presses of keys that are already held (key repeat).
    virtual void KeyPressed(unsigned code);
    virtual void KeyReleased(unsigned code);
    virtual void ResetInput();
    virtual void Scrolling(float delta);
};

// The pointer and key state that screens poll during a frame, fed by the platform view between
// frames; it forwards every change to its listeners. Main thread only.
class CInput
{
public:
    static constexpr unsigned kTouchCount = 6;
    static constexpr unsigned kKeyCount = 275;
    static constexpr unsigned kFirstSpecialKey = SPECIAL_KEY_SHIFT;

    CInput();
    virtual ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // Touches, from the platform view. A touch takes the slot holding its handle, else the first
    // free slot; with all six slots taken it is ignored.
    virtual void SetFirstTouch(unsigned id, float x, float y, void* handle, ePointerType type, float pressure);
    // Dropped in the frame the touch began; a mouse without a button down moves its hover point.
    virtual void SetContinuedTouch(unsigned id, float x, float y, void* handle, ePointerType type, float pressure);
    virtual void SetReleasedTouch(unsigned id, float x, float y, void* handle, ePointerType type);
    // Only for a handle that some slot holds.
    virtual void SetCancelledTouch(unsigned id, void* handle, ePointerType type);

    // Keys: the unsigned forms take character codes 0 to 255, the special forms 256 to 274.
    virtual void KeyPressed(unsigned code);
    virtual void KeyReleased(unsigned code);
    virtual void KeyPressed(eSpecialKeyCodes code);
    virtual void KeyReleased(eSpecialKeyCodes code);
    virtual void MouseWheelScrolled(float delta);

    // The cursor is the platform view's on this platform.
    virtual void CreateCursor(CTextureManager* textureManager);
    virtual void EnableCursor(bool enable);
    virtual void Draw();

    // Per frame, from the application object.
    virtual void StartOfFrame();
    // Turns the "this frame" states into steady ones and tells listeners about held touches.
    virtual void EndOfFrame();

    // Touch queries. A slot above 5 answers false, (0, 0) or 0.
    bool IsTouch(unsigned slot, eTouchState states) const;
    CVec2 GetPosition(unsigned slot, eTouchType type) const;
    double GetTouchTime(unsigned slot, eTouchType type) const;
    // Down, pressed harder than minPressure and held longer than minSeconds. A mouse counts as
    // pressing with 0.
    bool IsForceTouch(unsigned slot, float minPressure, float minSeconds) const;
    STouchInfo* FindTouchInfo(void* handle);
    // The slot's record (its handle and pointer kind); null above 5.
    const STouchInfo* GetTouchInfo(unsigned slot) const;
    // The first slot used by the mouse, or -1.
    int FindMouse() const;
    bool PrimaryInputIsMouse() const;

    // Key queries. The special form answers false outside 256 to 274, the character form
    // outside 0 to 274.
    bool IsKey(eSpecialKeyCodes code, eKeyState states) const;
    bool IsKey(unsigned code, eKeyState states) const;
    bool IsAnyKey(eKeyState states) const;
    // The wheel movement summed over this frame's events; 0 after the end of the frame.
    float GetWheelDelta() const { return m_fWheelDelta; }
    C_GameController* GetGameController() const { return m_pGameController.get(); }

    // Resets.
    void ResetKey(unsigned code);
    void ResetSpecialKey(eSpecialKeyCodes code);
    void ResetTouch(int slot);
    // Makes the slot a hovering mouse.
    void ResetMouse(int slot);
    // Frees every touch (the mouse goes back to hovering), clears keys and wheel, tells listeners.
    void ResetInput();

    // Listeners, told in registration order. A listener may unregister itself, or another, while
    // being told; one registered while others are told hears from the next notice on.
    void RegisterCallback(IInput* listener);
    void UnRegisterCallback(IInput* listener);
    void NotifyFirstTouch(unsigned id, CVec2& position);
    void NotifyContinuedTouch(unsigned id, CVec2& position);
    void NotifyTouchReleased(unsigned id, CVec2& position);
    void NotifyTouchCancelled(unsigned id);
    void NotifyTouchTerminated(unsigned id);
    void NotifyKeyPressed(unsigned code);
    void NotifyKeyReleased(unsigned code);
    void NotifyScrolling(float delta);
    void NotifyResetInput();

    // When set, the end of the frame also tells listeners that an ended touch is terminated.
    static bool s_bNotifyTouchTerminated;

private:
    struct SKeyInfo
    {
        uint32_t uState = 0;         // eKeyState bits
        uint32_t uPreviousState = 0; // the state at the previous end of frame
    };

    // The slot holding the handle, else the first free one; null when all are taken.
    STouchInfo* FindSlotFor(void* handle);
    void SetKeyPressed(unsigned code);
    void SetKeyReleased(unsigned code);
    void FreeSlot(STouchInfo& touch);
    // Calls the operation on every listener, coping with listeners that come and go meanwhile.
    template <typename Call> void ForEachListener(Call call);

    STouchInfo m_touches[kTouchCount];
    SKeyInfo m_keys[kKeyCount];
    std::unique_ptr<C_GameController> m_pGameController;
    std::vector<IInput*> m_callbacks; // unregistered entries become null while listeners are told
    float m_fWheelDelta = 0.0f;
    int m_iNotifyDepth = 0;
};
