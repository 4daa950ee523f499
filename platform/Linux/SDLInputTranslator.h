#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct _SDL_GameController;

// How the view maps a window position to design points: window coordinates times pixelsPerPoint
// give drawable pixels, less the offset of the design area, divided by inputScale.
struct SViewInputTransform
{
    float pixelsPerPoint = 1.0f; // drawable pixels per window coordinate (above 1 on high-density screens)
    float inputScale = 1.0f;     // the view's drawable pixels per design point
    CVec2 inputOffset;           // the design area's left (x) and top (y) edge in drawable pixels

    CVec2 ToDesignPoint(float windowX, float windowY) const;
};

// A key as the input state takes it: a character code (0 to 255 reach the key table) or a
// special key code (256 to 274).
struct SKeyCode
{
    uint32_t code = 0;
    bool bSpecial = false;

    bool operator==(const SKeyCode&) const = default;
};

// Turns SDL's input events into the calls the platform view makes on the input state: the mouse is
// touch 0, keys report the character the desktop gives ignoring every modifier but Shift (the keys
// without one by their special codes), modifier keys re-report every held modifier, the wheel is
// scaled by 5, and game controllers feed the input state's gamepad.
//
// The view calls Translate for every event of its loop while the application exists. The
// translator opens the controllers SDL announces (the view starts SDL_INIT_GAMECONTROLLER) and
// closes them when they go or when it is destroyed, which must happen before SDL_Quit.
class CSDLInputTranslator
{
public:
    // The mouse's touch: id 0, handle 0xFF, pointer type mouse, pressure 1.
    static constexpr unsigned kMouseTouchId = 0;
    static void* MouseHandle() { return reinterpret_cast<void*>(uintptr_t{0xFF}); }

    CSDLInputTranslator() = default;
    ~CSDLInputTranslator();
    CSDLInputTranslator(const CSDLInputTranslator&) = delete;
    CSDLInputTranslator& operator=(const CSDLInputTranslator&) = delete;

    // The one entry: events that are not input are ignored.
    void Translate(const SDL_Event& event, CInput& input, const SViewInputTransform& transform);
    // Reports where the pointer is without an event, as the view does when its size changes.
    void ReportPointer(CInput& input, float windowX, float windowY, const SViewInputTransform& transform);
    // Closes every controller this translator opened; call before SDL_Quit.
    void CloseControllers();
    size_t GetOpenControllerCount() const { return m_controllers.size(); }

    // The window's full-screen shortcut: Control+Command+F or F11, on release. The view toggles;
    // the release still goes to Translate.
    static bool IsFullScreenShortcut(const SDL_KeyboardEvent& event);

    // The mapping steps, for the view and for tests.
    // The character the desktop reports for a key (SDL keycode and modifiers), ignoring every
    // modifier but Shift; the listed function keys give the desktop's private-use characters;
    // 0 when the key has no character.
    static uint32_t KeyCharacter(int32_t keycode, uint16_t modifiers);
    // The listed function keys by their special code, other characters up to 0xF6FF as they
    // are; nothing for the rest of the function-key range or for 0.
    static std::optional<SKeyCode> KeyCodeForCharacter(uint32_t character);
    // Every modifier (Shift, Caps Lock, Option, Control, Command, in that order) that the SDL
    // modifier state holds is pressed; every other one that the input state holds is released.
    static void ApplyModifierFlags(CInput& input, uint16_t modifiers);

private:
    void TranslateKey(const SDL_KeyboardEvent& event, CInput& input);
    void AddController(int deviceIndex);
    void RemoveController(int32_t instanceId, CInput& input);

    // The code each held key reported when pressed, by scancode, so that its release matches
    // even when Shift changed in between.
    std::map<int, SKeyCode> m_pressedKeys;
    // Open game controllers by joystick instance id.
    std::map<int32_t, _SDL_GameController*> m_controllers;
};
