#include "platform/Linux/SDLInputTranslator.h"

#include <SDL.h>

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/GameController.h"

namespace
{
// The characters the desktop reports for the keys that have no printable character.
constexpr uint32_t kCharUpArrow = 0xF700;
constexpr uint32_t kCharDownArrow = 0xF701;
constexpr uint32_t kCharLeftArrow = 0xF702;
constexpr uint32_t kCharRightArrow = 0xF703;
constexpr uint32_t kCharForwardDelete = 0xF728;
constexpr uint32_t kCharHome = 0xF729;
constexpr uint32_t kCharEnd = 0xF72B;
constexpr uint32_t kCharPageUp = 0xF72C;
constexpr uint32_t kCharPageDown = 0xF72D;
constexpr uint32_t kCharBackspace = 127;
constexpr uint32_t kCharEscape = 27;
constexpr uint32_t kCharReturn = 13;
constexpr uint32_t kCharTab = 9;
constexpr uint32_t kCharSpace = 32;
// Characters above this are the desktop's function keys; only the listed ones reach the input.
constexpr uint32_t kLastPlainCharacter = 0xF6FF;

// Special key code to the character the desktop reports for that key.
const std::map<eSpecialKeyCodes, unsigned long>& SpecialKeyMap()
{
    static const std::map<eSpecialKeyCodes, unsigned long> specialkey_map = {
        {SPECIAL_KEY_LEFT, kCharLeftArrow},
        {SPECIAL_KEY_RIGHT, kCharRightArrow},
        {SPECIAL_KEY_BACKSPACE, kCharBackspace},
        {SPECIAL_KEY_ESCAPE, kCharEscape},
        {SPECIAL_KEY_RETURN, kCharReturn},
        {SPECIAL_KEY_TAB, kCharTab},
        {SPECIAL_KEY_SPACE, kCharSpace},
        {SPECIAL_KEY_PAGE_UP, kCharPageUp},
        {SPECIAL_KEY_PAGE_DOWN, kCharPageDown},
        {SPECIAL_KEY_HOME, kCharHome},
        {SPECIAL_KEY_END, kCharEnd},
        {SPECIAL_KEY_FORWARD_DELETE, kCharForwardDelete},
        {SPECIAL_KEY_UP, kCharUpArrow},
        {SPECIAL_KEY_DOWN, kCharDownArrow},
    };
    return specialkey_map;
}

// Modifier code to SDL's modifier bits; either side's key counts, as the desktop's
// device-independent flags do.
const std::map<eSpecialKeyCodes, unsigned long>& ModifierKeyMap()
{
    static const std::map<eSpecialKeyCodes, unsigned long> modifierkey_map = {
        {SPECIAL_KEY_SHIFT, KMOD_SHIFT},  {SPECIAL_KEY_CAPS_LOCK, KMOD_CAPS}, {SPECIAL_KEY_OPTION, KMOD_ALT},
        {SPECIAL_KEY_CONTROL, KMOD_CTRL}, {SPECIAL_KEY_COMMAND, KMOD_GUI},
    };
    return modifierkey_map;
}

bool IsModifierKey(SDL_Keycode keycode)
{
    switch (keycode)
    {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_CAPSLOCK:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LGUI:
    case SDLK_RGUI:
        return true;
    default:
        return false;
    }
}

// The keypad types its characters whatever the modifiers, as on the desktop.
uint32_t KeypadCharacter(SDL_Keycode keycode)
{
    switch (keycode)
    {
    case SDLK_KP_0:
        return '0';
    case SDLK_KP_1:
        return '1';
    case SDLK_KP_2:
        return '2';
    case SDLK_KP_3:
        return '3';
    case SDLK_KP_4:
        return '4';
    case SDLK_KP_5:
        return '5';
    case SDLK_KP_6:
        return '6';
    case SDLK_KP_7:
        return '7';
    case SDLK_KP_8:
        return '8';
    case SDLK_KP_9:
        return '9';
    case SDLK_KP_PERIOD:
        return '.';
    case SDLK_KP_DIVIDE:
        return '/';
    case SDLK_KP_MULTIPLY:
        return '*';
    case SDLK_KP_MINUS:
        return '-';
    case SDLK_KP_PLUS:
        return '+';
    case SDLK_KP_EQUALS:
        return '=';
    default:
        return 0;
    }
}

// The shifted form of an unshifted character. SDL names a key by its unshifted character only,
// so letters shift by case (Latin-1 included) and the rest by the US layout's shift level.
uint32_t ShiftedCharacter(uint32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    static constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
    static constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    static_assert(sizeof(kUnshifted) == sizeof(kShifted));
    for (size_t i = 0; i + 1 < sizeof(kUnshifted); ++i)
    {
        if (c == static_cast<unsigned char>(kUnshifted[i]))
            return static_cast<unsigned char>(kShifted[i]);
    }
    return c;
}

void PressKey(CInput& input, const SKeyCode& key)
{
    if (key.bSpecial)
        input.KeyPressed(static_cast<eSpecialKeyCodes>(key.code));
    else
        input.KeyPressed(static_cast<unsigned>(key.code));
}

void ReleaseKey(CInput& input, const SKeyCode& key)
{
    if (key.bSpecial)
        input.KeyReleased(static_cast<eSpecialKeyCodes>(key.code));
    else
        input.KeyReleased(static_cast<unsigned>(key.code));
}

std::optional<C_GameController::eGCTRL_Input> ControllerAxisInput(uint8_t axis)
{
    switch (axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return C_GameController::GCTRL_LEFT_STICK_X;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return C_GameController::GCTRL_LEFT_STICK_Y;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return C_GameController::GCTRL_RIGHT_STICK_X;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return C_GameController::GCTRL_RIGHT_STICK_Y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return C_GameController::GCTRL_TRIGGER_LEFT;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return C_GameController::GCTRL_TRIGGER_RIGHT;
    default:
        return std::nullopt;
    }
}

// Stick clicks, the guide button and the extra buttons of some pads have no input of their own.
std::optional<C_GameController::eGCTRL_Input> ControllerButtonInput(uint8_t button)
{
    switch (button)
    {
    case SDL_CONTROLLER_BUTTON_A:
        return C_GameController::GCTRL_BUTTON_A;
    case SDL_CONTROLLER_BUTTON_B:
        return C_GameController::GCTRL_BUTTON_B;
    case SDL_CONTROLLER_BUTTON_X:
        return C_GameController::GCTRL_BUTTON_X;
    case SDL_CONTROLLER_BUTTON_Y:
        return C_GameController::GCTRL_BUTTON_Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return C_GameController::GCTRL_BACK;
    case SDL_CONTROLLER_BUTTON_START:
        return C_GameController::GCTRL_START;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return C_GameController::GCTRL_SHOULDER_LEFT;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return C_GameController::GCTRL_SHOULDER_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return C_GameController::GCTRL_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return C_GameController::GCTRL_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return C_GameController::GCTRL_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return C_GameController::GCTRL_DPAD_RIGHT;
    default:
        return std::nullopt;
    }
}

// SDL's axes run from -32768 to 32767 (triggers from 0).
float AxisValue(int16_t value)
{
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}
} // namespace

CVec2 SViewInputTransform::ToDesignPoint(float windowX, float windowY) const
{
    // Before the view has its size there is no scale yet; positions pass unscaled.
    const float scale = inputScale > 0.0f ? inputScale : 1.0f;
    return CVec2((windowX * pixelsPerPoint - inputOffset.x) / scale,
                 (windowY * pixelsPerPoint - inputOffset.y) / scale);
}

CSDLInputTranslator::~CSDLInputTranslator()
{
    CloseControllers();
}

void CSDLInputTranslator::Translate(const SDL_Event& event, CInput& input, const SViewInputTransform& transform)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    {
        // Only the left button presses; every button's release releases the mouse touch.
        if (event.button.button != SDL_BUTTON_LEFT)
            return;
        const CVec2 p = transform.ToDesignPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        input.SetFirstTouch(kMouseTouchId, p.x, p.y, MouseHandle(), POINTER_MOUSE, 1.0f);
        return;
    }
    case SDL_MOUSEBUTTONUP:
    {
        const CVec2 p = transform.ToDesignPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        input.SetReleasedTouch(kMouseTouchId, p.x, p.y, MouseHandle(), POINTER_MOUSE);
        return;
    }
    case SDL_MOUSEMOTION:
        ReportPointer(input, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), transform);
        return;
    case SDL_MOUSEWHEEL:
        if (event.wheel.preciseY != 0.0f)
            input.MouseWheelScrolled(event.wheel.preciseY * 5.0f);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, input);
        return;
    case SDL_CONTROLLERDEVICEADDED:
        AddController(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        RemoveController(event.cdevice.which, input);
        return;
    case SDL_CONTROLLERAXISMOTION:
        if (C_GameController* pad = input.GetGameController())
        {
            if (const auto which = ControllerAxisInput(event.caxis.axis))
                pad->SetControlValue(*which, AxisValue(event.caxis.value));
        }
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (C_GameController* pad = input.GetGameController())
        {
            if (const auto which = ControllerButtonInput(event.cbutton.button))
                pad->SetControlValue(*which, event.cbutton.state == SDL_PRESSED ? 1.0f : 0.0f);
        }
        return;
    default:
        return;
    }
}

void CSDLInputTranslator::ReportPointer(CInput& input, float windowX, float windowY,
                                        const SViewInputTransform& transform)
{
    const CVec2 p = transform.ToDesignPoint(windowX, windowY);
    input.SetContinuedTouch(kMouseTouchId, p.x, p.y, MouseHandle(), POINTER_MOUSE, 1.0f);
}

// --- Keys ---

void CSDLInputTranslator::TranslateKey(const SDL_KeyboardEvent& event, CInput& input)
{
    const SDL_Keycode keycode = event.keysym.sym;
    const uint16_t modifiers = event.keysym.mod;
    // A modifier key changes the flags; the event's modifier state is SDL's after the change.
    // Held modifier keys that repeat change nothing.
    if (IsModifierKey(keycode))
    {
        if (!event.repeat)
            ApplyModifierFlags(input, modifiers);
        return;
    }

    const int scancode = event.keysym.scancode;
    if (event.type == SDL_KEYDOWN)
    {
        const auto held = m_pressedKeys.find(scancode);
        if (event.repeat && held != m_pressedKeys.end())
        {
            PressKey(input, held->second);
            return;
        }
        const std::optional<SKeyCode> key = KeyCodeForCharacter(KeyCharacter(keycode, modifiers));
        if (!key)
            return;
        m_pressedKeys[scancode] = *key;
        PressKey(input, *key);
        return;
    }

    std::optional<SKeyCode> key;
    if (const auto held = m_pressedKeys.find(scancode); held != m_pressedKeys.end())
    {
        key = held->second;
        m_pressedKeys.erase(held);
    }
    else
    {
        key = KeyCodeForCharacter(KeyCharacter(keycode, modifiers));
    }
    if (key)
        ReleaseKey(input, *key);
}

uint32_t CSDLInputTranslator::KeyCharacter(int32_t keycode, uint16_t modifiers)
{
    switch (keycode)
    {
    case SDLK_LEFT:
        return kCharLeftArrow;
    case SDLK_RIGHT:
        return kCharRightArrow;
    case SDLK_UP:
        return kCharUpArrow;
    case SDLK_DOWN:
        return kCharDownArrow;
    case SDLK_PAGEUP:
        return kCharPageUp;
    case SDLK_PAGEDOWN:
        return kCharPageDown;
    case SDLK_HOME:
        return kCharHome;
    case SDLK_END:
        return kCharEnd;
    case SDLK_DELETE:
        return kCharForwardDelete;
    case SDLK_BACKSPACE:
        return kCharBackspace;
    case SDLK_ESCAPE:
        return kCharEscape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return kCharReturn;
    case SDLK_TAB:
        return kCharTab;
    case SDLK_SPACE:
        return kCharSpace;
    default:
        break;
    }
    if (const uint32_t keypad = KeypadCharacter(keycode))
        return keypad;
    // Keys named by scancode have no character; nor do the remaining control characters.
    if (keycode <= 0 || (keycode & SDLK_SCANCODE_MASK) || keycode < 32 || keycode == 127)
        return 0;

    const uint32_t c = static_cast<uint32_t>(keycode);
    return (modifiers & KMOD_SHIFT) ? ShiftedCharacter(c) : c;
}

std::optional<SKeyCode> CSDLInputTranslator::KeyCodeForCharacter(uint32_t character)
{
    if (character == 0)
        return std::nullopt;
    for (const auto& [code, keyCharacter] : SpecialKeyMap())
    {
        if (keyCharacter == character)
            return SKeyCode{code, true};
    }
    if (character <= kLastPlainCharacter)
        return SKeyCode{character, false};
    return std::nullopt;
}

void CSDLInputTranslator::ApplyModifierFlags(CInput& input, uint16_t modifiers)
{
    for (const auto& [code, mask] : ModifierKeyMap())
    {
        if (modifiers & mask)
            input.KeyPressed(code);
        else if (input.IsKey(code, KEYSTATE_HELD))
            input.KeyReleased(code);
    }
}

bool CSDLInputTranslator::IsFullScreenShortcut(const SDL_KeyboardEvent& event)
{
    if (event.type != SDL_KEYUP)
        return false;
    if (event.keysym.sym == SDLK_F11)
        return true;
    return event.keysym.sym == SDLK_f && (event.keysym.mod & KMOD_CTRL) && (event.keysym.mod & KMOD_GUI);
}

// --- Game controllers ---

void CSDLInputTranslator::AddController(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
    {
        LOG_ERROR("Could not open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Opening an open controller only counts another reference; keep one.
    if (!m_controllers.emplace(id, controller).second)
        SDL_GameControllerClose(controller);
}

void CSDLInputTranslator::RemoveController(int32_t instanceId, CInput& input)
{
    const auto open = m_controllers.find(instanceId);
    if (open == m_controllers.end())
        return;
    SDL_GameControllerClose(open->second);
    m_controllers.erase(open);
    // Whatever the pad held is let go; the button states follow at the next frame.
    if (C_GameController* pad = input.GetGameController())
        pad->ZeroInputs();
}

void CSDLInputTranslator::CloseControllers()
{
    // After SDL_Quit the controllers are already closed and their handles gone.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        for (const auto& [id, controller] : m_controllers)
            SDL_GameControllerClose(controller);
    }
    m_controllers.clear();
}
