#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/IO/GameController.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "platform/Linux/SDLInputTranslator.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Lines = std::vector<std::string>;

// The input state, writing down every call the translator makes on it before doing it.
class CRecordingInput : public CInput
{
public:
    void SetFirstTouch(unsigned id, float x, float y, void* handle, ePointerType type, float pressure) override
    {
        Note("First %u %g,%g %s type %u pressure %g", id, x, y, HandleName(handle), unsigned(type), pressure);
        CInput::SetFirstTouch(id, x, y, handle, type, pressure);
    }
    void SetContinuedTouch(unsigned id, float x, float y, void* handle, ePointerType type, float pressure) override
    {
        Note("Continued %u %g,%g %s type %u pressure %g", id, x, y, HandleName(handle), unsigned(type), pressure);
        CInput::SetContinuedTouch(id, x, y, handle, type, pressure);
    }
    void SetReleasedTouch(unsigned id, float x, float y, void* handle, ePointerType type) override
    {
        Note("Released %u %g,%g %s type %u", id, x, y, HandleName(handle), unsigned(type));
        CInput::SetReleasedTouch(id, x, y, handle, type);
    }
    void KeyPressed(unsigned code) override
    {
        Note("KeyPressed char %u", code);
        CInput::KeyPressed(code);
    }
    void KeyReleased(unsigned code) override
    {
        Note("KeyReleased char %u", code);
        CInput::KeyReleased(code);
    }
    void KeyPressed(eSpecialKeyCodes code) override
    {
        Note("KeyPressed special %u", unsigned(code));
        CInput::KeyPressed(code);
    }
    void KeyReleased(eSpecialKeyCodes code) override
    {
        Note("KeyReleased special %u", unsigned(code));
        CInput::KeyReleased(code);
    }
    void MouseWheelScrolled(float delta) override
    {
        Note("Wheel %g", delta);
        CInput::MouseWheelScrolled(delta);
    }

    Lines calls;

private:
    static const char* HandleName(void* handle)
    {
        return handle == CSDLInputTranslator::MouseHandle() ? "mouse" : "other";
    }
    template <typename... Args> void Note(const char* format, Args... args)
    {
        calls.push_back(StringHelper::Format(format, args...));
    }
};

SDL_Event MouseButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y)
{
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(Sint32 x, Sint32 y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Wheel(float preciseX, float preciseY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseX = preciseX;
    event.wheel.preciseY = preciseY;
    event.wheel.x = static_cast<Sint32>(preciseX);
    event.wheel.y = static_cast<Sint32>(preciseY);
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    event.key.keysym.scancode = scancode;
    return event;
}

SDL_Event ControllerAxis(Uint8 axis, Sint16 value)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

SDL_Event ControllerButton(Uint8 button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = button;
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event ControllerDevice(Uint32 type, Sint32 which)
{
    SDL_Event event{};
    event.type = type;
    event.cdevice.which = which;
    return event;
}

class SDLInputTranslatorTest : public ::testing::Test
{
protected:
    void Send(const SDL_Event& event) { translator.Translate(event, input, transform); }
    void Press(SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode = SDL_SCANCODE_A)
    {
        Send(Key(SDL_KEYDOWN, sym, mod, scancode));
    }
    void Release(SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode = SDL_SCANCODE_A)
    {
        Send(Key(SDL_KEYUP, sym, mod, scancode));
    }

    CRecordingInput input;
    CSDLInputTranslator translator;
    SViewInputTransform transform;
};

// --- Mouse ---

TEST_F(SDLInputTranslatorTest, LeftPressBeginsTheMouseTouchAtTheDesignPoint)
{
    // A 1366 x 768 window over a 512 x 384 design: two pixels a point, 171 pixels of border.
    transform.inputScale = 2.0f;
    transform.inputOffset = CVec2(171.0f, 0.0f);

    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 371, 100));

    EXPECT_EQ(input.calls, Lines{"First 0 100,50 mouse type 1 pressure 1"});
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN));
    EXPECT_NE(input.FindTouchInfo(CSDLInputTranslator::MouseHandle()), nullptr);
}

TEST_F(SDLInputTranslatorTest, HighDensityWindowCoordinatesBecomePixelsFirst)
{
    transform.pixelsPerPoint = 2.0f;
    transform.inputScale = 4.0f;
    transform.inputOffset = CVec2(342.0f, 8.0f);

    Send(MouseMotion(371, 104));

    EXPECT_EQ(input.calls, Lines{"Continued 0 100,50 mouse type 1 pressure 1"});
}

TEST_F(SDLInputTranslatorTest, RightPressIsIgnoredAndItsReleaseReleasesTheMouseTouch)
{
    Send(MouseMotion(10, 20));
    input.calls.clear();

    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
    EXPECT_TRUE(input.calls.empty());

    Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 11, 21));
    EXPECT_EQ(input.calls, Lines{"Released 0 11,21 mouse type 1"});
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_ENDED));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_END), CVec2(11, 21));
}

TEST_F(SDLInputTranslatorTest, MiddlePressIsIgnoredToo)
{
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1));
    EXPECT_TRUE(input.calls.empty());
}

TEST_F(SDLInputTranslatorTest, MovesHoverUntilPressedThenDrag)
{
    Send(MouseMotion(5, 6));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_HOVER));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(5, 6));

    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6));
    input.EndOfFrame();
    Send(MouseMotion(7, 8));

    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_CURRENT), CVec2(7, 8));
    EXPECT_EQ(input.GetPosition(0, TOUCHTYPE_HOVER), CVec2(5, 6));
}

TEST_F(SDLInputTranslatorTest, ReportedPointerMovesTheMouseTouch)
{
    transform.inputScale = 2.0f;
    translator.ReportPointer(input, 40.0f, 60.0f, transform);
    EXPECT_EQ(input.calls, Lines{"Continued 0 20,30 mouse type 1 pressure 1"});
}

TEST_F(SDLInputTranslatorTest, WheelTurnsAreScaledByFiveAndFlatTurnsIgnored)
{
    struct SCase
    {
        float x, y;
        const char* call; // null: nothing
    };
    const SCase cases[] = {
        {0.0f, 1.5f, "Wheel 7.5"},   {0.0f, -1.0f, "Wheel -5"},
        {0.0f, 0.25f, "Wheel 1.25"}, {3.0f, 0.0f, nullptr}, // sideways only
        {0.0f, 0.0f, nullptr},
    };
    for (const SCase& c : cases)
    {
        input.calls.clear();
        Send(Wheel(c.x, c.y));
        if (c.call)
            EXPECT_EQ(input.calls, Lines{c.call}) << c.y;
        else
            EXPECT_TRUE(input.calls.empty()) << c.x;
    }
}

// --- Keys ---

TEST_F(SDLInputTranslatorTest, KeysReportTheirCharacterOrSpecialCode)
{
    struct SCase
    {
        const char* name;
        SDL_Keycode sym;
        Uint16 mod;
        const char* press; // what the press reports; null: nothing
    };
    const SCase cases[] = {
        {"Escape", SDLK_ESCAPE, KMOD_NONE, "KeyPressed special 264"},
        {"Space", SDLK_SPACE, KMOD_NONE, "KeyPressed special 267"},
        {"Return", SDLK_RETURN, KMOD_NONE, "KeyPressed special 265"},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, "KeyPressed special 265"},
        {"Tab", SDLK_TAB, KMOD_NONE, "KeyPressed special 266"},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, "KeyPressed special 266"},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, "KeyPressed special 263"},
        {"Delete", SDLK_DELETE, KMOD_NONE, "KeyPressed special 272"},
        {"Left", SDLK_LEFT, KMOD_NONE, "KeyPressed special 261"},
        {"Right", SDLK_RIGHT, KMOD_NONE, "KeyPressed special 262"},
        {"Up", SDLK_UP, KMOD_NONE, "KeyPressed special 273"},
        {"Down", SDLK_DOWN, KMOD_NONE, "KeyPressed special 274"},
        {"Page Up", SDLK_PAGEUP, KMOD_NONE, "KeyPressed special 268"},
        {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, "KeyPressed special 269"},
        {"Home", SDLK_HOME, KMOD_NONE, "KeyPressed special 270"},
        {"End", SDLK_END, KMOD_NONE, "KeyPressed special 271"},
        {"a", SDLK_a, KMOD_NONE, "KeyPressed char 97"},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, "KeyPressed char 65"},
        {"right Shift+a", SDLK_a, KMOD_RSHIFT, "KeyPressed char 65"},
        {"Control+a ignores Control", SDLK_a, KMOD_LCTRL, "KeyPressed char 97"},
        {"Option+a ignores Option", SDLK_a, KMOD_LALT, "KeyPressed char 97"},
        {"Command+a ignores Command", SDLK_a, KMOD_LGUI, "KeyPressed char 97"},
        {"Caps Lock+a ignores the lock", SDLK_a, KMOD_CAPS, "KeyPressed char 97"},
        {"Shift+1", SDLK_1, KMOD_LSHIFT, "KeyPressed char 33"},
        {"Shift+/", SDLK_SLASH, KMOD_LSHIFT, "KeyPressed char 63"},
        {"e acute", 0xE9, KMOD_NONE, "KeyPressed char 233"},
        {"Shift+e acute", 0xE9, KMOD_LSHIFT, "KeyPressed char 201"},
        {"Shift+division sign", 0xF7, KMOD_LSHIFT, "KeyPressed char 247"},
        {"keypad 5", SDLK_KP_5, KMOD_NONE, "KeyPressed char 53"},
        {"keypad /", SDLK_KP_DIVIDE, KMOD_NONE, "KeyPressed char 47"},
        {"a macron passes as a character, not as Caps Lock", 0x101, KMOD_NONE, "KeyPressed char 257"},
        {"F1", SDLK_F1, KMOD_NONE, nullptr},
        {"Insert", SDLK_INSERT, KMOD_NONE, nullptr},
        {"unknown key", SDLK_UNKNOWN, KMOD_NONE, nullptr},
    };
    for (const SCase& c : cases)
    {
        input.calls.clear();
        Press(c.sym, c.mod);
        Release(c.sym, c.mod);
        if (!c.press)
        {
            EXPECT_TRUE(input.calls.empty()) << c.name;
            continue;
        }
        std::string release = c.press;
        release.replace(0, 10, "KeyReleased");
        EXPECT_EQ(input.calls, (Lines{c.press, release})) << c.name;
    }
}

TEST_F(SDLInputTranslatorTest, ReleaseMatchesItsPressWhenShiftChangesBetween)
{
    Press(SDLK_a, KMOD_LSHIFT);
    Release(SDLK_a, KMOD_NONE);

    EXPECT_EQ(input.calls, (Lines{"KeyPressed char 65", "KeyReleased char 65"}));
    EXPECT_TRUE(input.IsKey(65u, KEYSTATE_RELEASED));
    EXPECT_FALSE(input.IsKey(97u, KEYSTATE_HELD | KEYSTATE_RELEASED));
}

TEST_F(SDLInputTranslatorTest, RepeatsReportTheCodeOfTheFirstPress)
{
    Press(SDLK_1, KMOD_NONE, SDL_SCANCODE_1);
    Send(Key(SDL_KEYDOWN, SDLK_1, KMOD_LSHIFT, SDL_SCANCODE_1, true));
    Release(SDLK_1, KMOD_LSHIFT, SDL_SCANCODE_1);

    EXPECT_EQ(input.calls, (Lines{"KeyPressed char 49", "KeyPressed char 49", "KeyReleased char 49"}));
}

TEST_F(SDLInputTranslatorTest, KeysHeldTogetherReleaseByTheirOwnScancode)
{
    Press(SDLK_a, KMOD_LSHIFT, SDL_SCANCODE_A);
    Press(SDLK_1, KMOD_NONE, SDL_SCANCODE_1);
    Release(SDLK_a, KMOD_NONE, SDL_SCANCODE_A);
    Release(SDLK_1, KMOD_LSHIFT, SDL_SCANCODE_1);

    EXPECT_EQ(input.calls,
              (Lines{"KeyPressed char 65", "KeyPressed char 49", "KeyReleased char 65", "KeyReleased char 49"}));
}

TEST_F(SDLInputTranslatorTest, ReleaseWithoutAPressUsesTheKeysCharacterNow)
{
    Release(SDLK_b, KMOD_LSHIFT);
    EXPECT_EQ(input.calls, Lines{"KeyReleased char 66"});
}

TEST_F(SDLInputTranslatorTest, EveryModifierEventReReportsEveryHeldModifier)
{
    Press(SDLK_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(input.calls, Lines{"KeyPressed special 256"});

    input.calls.clear();
    Press(SDLK_LCTRL, KMOD_LSHIFT | KMOD_LCTRL, SDL_SCANCODE_LCTRL);
    EXPECT_EQ(input.calls, (Lines{"KeyPressed special 256", "KeyPressed special 259"}));
    input.EndOfFrame();

    input.calls.clear();
    Release(SDLK_LSHIFT, KMOD_LCTRL, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(input.calls, (Lines{"KeyReleased special 256", "KeyPressed special 259"}));
    // Control stays held without a new press in the input state.
    EXPECT_TRUE(input.IsKey(SPECIAL_KEY_CONTROL, KEYSTATE_HELD));
    EXPECT_FALSE(input.IsKey(SPECIAL_KEY_CONTROL, KEYSTATE_PRESSED));
    EXPECT_TRUE(input.IsKey(SPECIAL_KEY_SHIFT, KEYSTATE_RELEASED));
}

TEST_F(SDLInputTranslatorTest, ModifierBitsMapToTheirSpecialCodes)
{
    Press(SDLK_RGUI, KMOD_RGUI | KMOD_RALT | KMOD_CAPS, SDL_SCANCODE_RGUI);
    EXPECT_EQ(input.calls, (Lines{"KeyPressed special 257", "KeyPressed special 258", "KeyPressed special 260"}));

    input.calls.clear();
    Release(SDLK_RGUI, KMOD_NONE, SDL_SCANCODE_RGUI);
    EXPECT_EQ(input.calls, (Lines{"KeyReleased special 257", "KeyReleased special 258", "KeyReleased special 260"}));
}

TEST_F(SDLInputTranslatorTest, RepeatingModifierKeyChangesNothing)
{
    Press(SDLK_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_LSHIFT);
    input.calls.clear();
    Send(Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_LSHIFT, true));
    EXPECT_TRUE(input.calls.empty());
}

TEST_F(SDLInputTranslatorTest, FullScreenShortcutIsControlCommandFOrF11OnRelease)
{
    struct SCase
    {
        const char* name;
        Uint32 type;
        SDL_Keycode sym;
        Uint16 mod;
        bool toggles;
    };
    const SCase cases[] = {
        {"Control+Command+F up", SDL_KEYUP, SDLK_f, KMOD_LCTRL | KMOD_LGUI, true},
        {"with Shift too", SDL_KEYUP, SDLK_f, KMOD_RCTRL | KMOD_RGUI | KMOD_LSHIFT, true},
        {"Control+Command+F down", SDL_KEYDOWN, SDLK_f, KMOD_LCTRL | KMOD_LGUI, false},
        {"Control+F", SDL_KEYUP, SDLK_f, KMOD_LCTRL, false},
        {"Command+F", SDL_KEYUP, SDLK_f, KMOD_LGUI, false},
        {"Control+Command+G", SDL_KEYUP, SDLK_g, KMOD_LCTRL | KMOD_LGUI, false},
        {"F11 up", SDL_KEYUP, SDLK_F11, KMOD_NONE, true},
        {"F11 down", SDL_KEYDOWN, SDLK_F11, KMOD_NONE, false},
    };
    for (const SCase& c : cases)
    {
        const SDL_Event event = Key(c.type, c.sym, c.mod, SDL_SCANCODE_F);
        EXPECT_EQ(CSDLInputTranslator::IsFullScreenShortcut(event.key), c.toggles) << c.name;
    }
}

TEST_F(SDLInputTranslatorTest, FullScreenShortcutStillReleasesTheF)
{
    Press(SDLK_f, KMOD_LCTRL | KMOD_LGUI, SDL_SCANCODE_F);
    Release(SDLK_f, KMOD_LCTRL | KMOD_LGUI, SDL_SCANCODE_F);
    EXPECT_EQ(input.calls, (Lines{"KeyPressed char 102", "KeyReleased char 102"}));
}

TEST_F(SDLInputTranslatorTest, OtherEventsAreIgnored)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    Send(event);
    event.type = SDL_TEXTINPUT;
    Send(event);
    event.type = SDL_QUIT;
    Send(event);
    EXPECT_TRUE(input.calls.empty());
}

// --- Game controllers ---

TEST_F(SDLInputTranslatorTest, ControllerAxesAndButtonsFeedTheGamepad)
{
    using Pad = C_GameController;
    Send(ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Send(ControllerAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    Send(ControllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384));
    Send(ControllerButton(SDL_CONTROLLER_BUTTON_A, true));
    Send(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    Send(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
    Send(ControllerButton(SDL_CONTROLLER_BUTTON_GUIDE, true)); // no input of its own

    const Pad& pad = *input.GetGameController();
    EXPECT_FLOAT_EQ(pad.GetControlValue(Pad::GCTRL_LEFT_STICK_X), 1.0f);
    EXPECT_FLOAT_EQ(pad.GetControlValue(Pad::GCTRL_LEFT_STICK_Y), -1.0f);
    EXPECT_NEAR(pad.GetControlValue(Pad::GCTRL_TRIGGER_RIGHT), 0.5f, 0.001f);
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_BUTTON_A), 1.0f);
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_DPAD_LEFT), 0.0f);
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_START), 0.0f);
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_BACK), 0.0f);

    input.StartOfFrame();
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_BUTTON_A), Pad::GCTRL_STATE_PRESSED);
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_LEFT_STICK_X), Pad::GCTRL_STATE_PRESSED);
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_LEFT_STICK_Y), Pad::GCTRL_STATE_UP);
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_DPAD_LEFT), Pad::GCTRL_STATE_UP);
    EXPECT_TRUE(input.calls.empty()); // the pad reaches no key or touch
}

TEST_F(SDLInputTranslatorTest, ControllerThatCannotBeOpenedIsLoggedAndSkipped)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    CCaptureLog log;

    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, 3));
    Send(ControllerDevice(SDL_CONTROLLERDEVICEREMOVED, 3));

    EXPECT_EQ(translator.GetOpenControllerCount(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Could not open game controller 3"), std::string::npos) << log.lines[0];
}

// A pad that SDL itself simulates: plugged in, pressed and pulled out through SDL's own events.
class SDLVirtualPadTest : public SDLInputTranslatorTest
{
protected:
    void SetUp() override
    {
        // Other tests of the process may have left windows open, none with focus; SDL drops pad
        // input while no window of the program has focus unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        translator.CloseControllers();
        // Only what this test started: the GL tests of the same process keep SDL's video.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void DeliverEvents()
    {
        SDL_GameControllerUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Send(event);
    }
};

TEST_F(SDLVirtualPadTest, PluggedPadIsOpenedFedAndClosedWhenPulledOut)
{
    using Pad = C_GameController;
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    DeliverEvents();
    ASSERT_EQ(translator.GetOpenControllerCount(), 1u);

    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    DeliverEvents();
    input.StartOfFrame();

    const Pad& pad = *input.GetGameController();
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_BUTTON_B), 1.0f);
    EXPECT_FLOAT_EQ(pad.GetControlValue(Pad::GCTRL_RIGHT_STICK_X), 1.0f);
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_BUTTON_B), Pad::GCTRL_STATE_PRESSED);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    DeliverEvents();
    input.StartOfFrame();

    EXPECT_EQ(translator.GetOpenControllerCount(), 0u);
    EXPECT_EQ(pad.GetControlValue(Pad::GCTRL_BUTTON_B), 0.0f);
    EXPECT_EQ(pad.GetButtonState(Pad::GCTRL_BUTTON_B), Pad::GCTRL_STATE_RELEASED);
}

TEST_F(SDLVirtualPadTest, PadAnnouncedTwiceIsOpenedOnce)
{
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    DeliverEvents();
    Send(ControllerDevice(SDL_CONTROLLERDEVICEADDED, device));
    ASSERT_EQ(translator.GetOpenControllerCount(), 1u);

    // One close must be enough to let SDL forget it: the pad's removal is reported.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    translator.CloseControllers();
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr);
    SDL_JoystickDetachVirtual(device);
}
} // namespace
