#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class AABoundingBox2D;
class CBoundingGeometryBase;
class ConsoleVariable;
class IButtonDelegate;
struct SGameTime;

// Which touches a listener cares about: ids 0 to 3 have a bit each, any other id matches all.
enum eTouchFlags : uint32_t
{
    TOUCH_FLAG_0 = 1,
    TOUCH_FLAG_1 = 2,
    TOUCH_FLAG_2 = 4,
    TOUCH_FLAG_3 = 8,
    TOUCH_FLAG_ALL = 15,
};

enum eButtonState : uint32_t
{
    BUTTON_STATE_NONE = 0,
};

// The events a button reports; a listener names the ones it wants.
enum eButtonMode : uint32_t
{
    BUTTON_MODE_DOWN = 1,
    BUTTON_MODE_RELEASED_INSIDE = 2,
    BUTTON_MODE_HELD_INSIDE = 4,
    BUTTON_MODE_CLICK = 8, // also key presses and key repeats
    BUTTON_MODE_DRAGGED_OUT = 16,
    BUTTON_MODE_OUTSIDE = 32,
};

// One recorded touch, in screen coordinates.
struct STouchNode
{
    static constexpr uint32_t kBegan = 1;
    static constexpr uint32_t kContinued = 2;
    static constexpr uint32_t kReleased = 4;

    uint32_t uTouchId = 0;
    uint32_t uState = 0;
    uint32_t uPreviousState = 0; // 0 for a new touch
    CVec2 vStart;
    CVec2 vCurrent;
    CVec2 vPrevious;
};

// What a button hands to its delegate: one event, and the touch behind it (null for keys).
struct SButtonCB
{
    SButtonCB() = default;
    SButtonCB(eTouchFlags flags, eButtonState state, eButtonMode mode, STouchNode* touch)
        : eFlags(flags), eState(state), eMode(mode), pTouch(touch)
    {
    }

    eTouchFlags eFlags = TOUCH_FLAG_0;
    eButtonState eState = BUTTON_STATE_NONE;
    eButtonMode eMode = BUTTON_MODE_DOWN;
    STouchNode* pTouch = nullptr;
};

// One registration: the touches and events a delegate wants from a button.
struct SButtonListener
{
    uint32_t uTouchMask = TOUCH_FLAG_ALL; // eTouchFlags bits
    uint32_t uModes = BUTTON_MODE_CLICK;  // eButtonMode bits
    IButtonDelegate* pDelegate = nullptr; // not owned
};

// The logic of every button: records the touches the input store reports, evaluates them each
// frame against the hit area, tells its delegates and asks its drawing subclass to look pressed
// or released. It draws nothing. Main thread only.
class CBaseButton : public IInput
{
public:
    static constexpr uint32_t kDisabledFlag = 1;

    // Registers with the input store at once.
    CBaseButton(CInput* input, const std::string& name, bool scaleOnPress);
    ~CBaseButton() override;
    CBaseButton(const CBaseButton&) = delete;
    CBaseButton& operator=(const CBaseButton&) = delete;

    // --- Touch notices from the input store (they only record) ---
    void FirstTouch(unsigned id, CVec2& point) override;
    void ContinuedTouch(unsigned id, CVec2& point) override;
    void TouchReleased(unsigned id, CVec2& point) override;
    void TouchTerminated(unsigned id) override;
    // Forgets every touch and releases the look; asked during Input, it waits until Input ends.
    void ResetInput() override;

    // --- Per frame ---
    virtual void Input(const SGameTime& time);

    // --- Listeners ---
    virtual void RegisterListener(const SButtonListener& listener);
    void RemoveListener(IButtonDelegate* delegate);
    void ClearListeners();
    // Tells the delegates whose modes equal the record's mode exactly.
    void NotifiyListeners(SButtonCB& cb);

    // --- Looks, for drawing subclasses ---
    virtual void SetClicked() {}
    virtual void SetPressed() {}
    virtual void SetReleased() {}
    virtual void SetDisabled(bool disabled);
    virtual void SetInvisibleAndDisabled();
    virtual void SetVisibleAndEnabled();
    // Refreshes the default box and the touch transform from the visual.
    virtual void UpdateHitArea() {}

    // --- Keys ---
    // A click when the key went down this frame; false when disabled or not pressed.
    bool ActOnKeyPress(unsigned key);
    // A click while the key is held, at most once per repeat interval of running time.
    bool ActOnKeyHold(unsigned key, SGameTime time);
    void SetPressTime(double seconds) { m_dRepeatInterval = seconds; }

    // --- Hit area ---
    // Takes ownership.
    void SetBoundingGeometry(CBoundingGeometryBase* geometry);
    // Left and right inset the box's x edges, top and bottom its y edges.
    void SetButtonAreaMargin(const RectStruct& margin);
    const RectStruct& GetButtonAreaMargin() const { return m_areaMargin; }
    static bool CheckHit(const CVec2& point, CBoundingGeometryBase* geometry);
    static eTouchFlags TouchIDToFlag(unsigned id);

    // --- Queries ---
    const std::string& GetName() const { return m_name; }
    bool IsDisabled() const { return (m_uFlags & kDisabledFlag) != 0; }
    bool IsHovered() const { return m_bHovered; }
    const CVec2& GetHitScale() const { return m_vHitScale; }
    CBoundingGeometryBase* GetHitArea() const;
    size_t GetTouchCount() const { return m_touches.size(); }
    size_t GetListenerCount() const { return m_listeners.size(); }

    // --- Geometry outlines (a debug switch; drawing them does nothing) ---
    static void SetAddGeometryOutlines(bool on);
    static ConsoleVariable& GeometryOutlinesVariable();
    void DrawGeometryOutline() {}

protected:
    // The shared press and hover looks of the drawing subclasses, applied to their visual.
    void ApplyPressLook(class CBasePositionableObject& visual);
    void RemovePressLook(class CBasePositionableObject& visual);
    void UpdateHoverLook(class CBasePositionableObject& visual);

    CBoundingGeometryBase* m_pCustomGeometry = nullptr; // owned
    AABoundingBox2D* m_pDefaultBox = nullptr;           // owned
    RectStruct m_areaMargin;
    CInput* m_pInput = nullptr;                // not owned
    std::vector<SButtonListener*> m_listeners; // owned
    std::map<unsigned, STouchNode*> m_touches; // owned
    uint32_t m_uFlags = 0;
    std::string m_name;
    CMatrix m_touchTransform{1};
    CVec2 m_vHitScale{1.0f, 1.0f};
    bool m_bPressedLook = false;
    bool m_bHoverLook = false;
    float m_fPressedScale = 0.9f;
    float m_fHoverScale = 1.05f;
    bool m_bScaleOnPress = false;
    bool m_bScaleOnHover = false;
    double m_dLastRepeatTime = 0.0;
    double m_dRepeatInterval = 0.2;
    bool m_bHovered = false;
    bool m_bInInput = false;
    bool m_bResetDeferred = false;

private:
    void ScaleHitArea(const CVec2& factor);
    // Undoes the frame's hit scaling and ends the Input step.
    void FinishInput(const CVec2& applied);
    // Step a of Input: the look the touch asks for.
    void UpdateLookForTouch(const STouchNode& touch, bool hasArea, bool currentInside, bool previousInside);
    // Step b for one listener.
    void ReportTouch(SButtonListener& listener, STouchNode& touch, bool hasArea, bool startInside, bool currentInside,
                     bool previousInside);
};
