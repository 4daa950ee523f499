#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/BaseKeyboard.h"
#include "Framework/NewFramework/IO/HardwareKeyboard.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/IO/KeyboardListener.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A text field: keeps what it was sent.
class CTextField : public IKeyboardListener
{
public:
    void KeyPressed(const std::string& text, const std::map<unsigned int, bool>& modifiers) override
    {
        texts.push_back(text);
        lastModifiers = modifiers;
        if (onText)
            onText();
    }
    void BackSpace() override { ++backspaces; }
    void TextChanged(const char* text) override { changes.push_back(text); }

    std::vector<std::string> texts;
    std::map<unsigned int, bool> lastModifiers;
    std::vector<std::string> changes;
    int backspaces = 0;
    std::function<void()> onText;
};

class HardwareKeyboardTest : public ::testing::Test
{
protected:
    HardwareKeyboardTest() : keyboard(CreateKeyboard(&input))
    {
        keyboard->SetDelegate(&field);
        keyboard->ShowKeyboard();
    }

    // A key goes down and up again through the input state, as the platform view reports it.
    void Type(unsigned code)
    {
        if (code >= CInput::kFirstSpecialKey)
        {
            input.KeyPressed(static_cast<eSpecialKeyCodes>(code));
            input.KeyReleased(static_cast<eSpecialKeyCodes>(code));
        }
        else
        {
            input.KeyPressed(code);
            input.KeyReleased(code);
        }
    }

    CInput input;
    CTextField field;
    std::unique_ptr<CHardwareKeyboard> keyboard;
};

TEST_F(HardwareKeyboardTest, ShiftedLetterCarriesTheShiftState)
{
    input.KeyPressed(SPECIAL_KEY_SHIFT);
    Type(65);
    ASSERT_EQ(field.texts, std::vector<std::string>{"A"});
    EXPECT_TRUE(field.lastModifiers.at(SPECIAL_KEY_SHIFT));

    input.KeyReleased(SPECIAL_KEY_SHIFT);
    Type(98);
    ASSERT_EQ(field.texts, (std::vector<std::string>{"A", "b"}));
    EXPECT_FALSE(field.lastModifiers.at(SPECIAL_KEY_SHIFT));
}

TEST_F(HardwareKeyboardTest, KeysBecomeTextByCode)
{
    struct SCase
    {
        unsigned code;
        const char* text; // null: no text
    };
    const SCase cases[] = {
        {97, "a"},
        {233, "\xC3\xA9"}, // é, two bytes of UTF-8
        {255, "\xC3\xBF"},
        {32, " "},
        {SPECIAL_KEY_RETURN, "\n"},
        {SPECIAL_KEY_SPACE, " "},
        {22, "^V"},
        {SPECIAL_KEY_TAB, nullptr},
        {SPECIAL_KEY_ESCAPE, nullptr},
        {SPECIAL_KEY_LEFT, nullptr},
        {SPECIAL_KEY_RIGHT, nullptr},
        {SPECIAL_KEY_PAGE_UP, nullptr},
        {SPECIAL_KEY_HOME, nullptr},
        {SPECIAL_KEY_FORWARD_DELETE, nullptr},
        {SPECIAL_KEY_DOWN, nullptr},
        {SPECIAL_KEY_CONTROL, nullptr},
    };
    for (const SCase& c : cases)
    {
        field.texts.clear();
        keyboard->KeyPressed(c.code);
        if (c.text)
            EXPECT_EQ(field.texts, std::vector<std::string>{c.text}) << c.code;
        else
            EXPECT_TRUE(field.texts.empty()) << c.code;
    }
    EXPECT_EQ(field.backspaces, 0);
}

TEST_F(HardwareKeyboardTest, CodesPastTheSpecialKeysTypeNothing)
{
    keyboard->KeyPressed(275);
    keyboard->KeyPressed(0xF702);
    EXPECT_TRUE(field.texts.empty());
}

TEST_F(HardwareKeyboardTest, BackspaceAsksTheFieldToErase)
{
    Type(SPECIAL_KEY_BACKSPACE);
    EXPECT_EQ(field.backspaces, 1);
    EXPECT_TRUE(field.texts.empty());
}

TEST_F(HardwareKeyboardTest, HiddenKeyboardTypesNothingButStillHearsModifierReleases)
{
    input.KeyPressed(SPECIAL_KEY_COMMAND);
    keyboard->HideKeyboard();
    EXPECT_FALSE(keyboard->IsShowing());

    Type(97);
    Type(SPECIAL_KEY_BACKSPACE);
    input.KeyPressed(SPECIAL_KEY_SHIFT); // a press while hidden is not recorded
    input.KeyReleased(SPECIAL_KEY_COMMAND);

    EXPECT_TRUE(field.texts.empty());
    EXPECT_EQ(field.backspaces, 0);
    EXPECT_FALSE(keyboard->GetModifiers().at(SPECIAL_KEY_COMMAND));
    EXPECT_FALSE(keyboard->GetModifiers().at(SPECIAL_KEY_SHIFT));
}

TEST_F(HardwareKeyboardTest, ModifierTableCoversEverySpecialKeyAndStartsClear)
{
    CHardwareKeyboard fresh(nullptr);
    const std::map<unsigned int, bool>& modifiers = fresh.GetModifiers();
    ASSERT_EQ(modifiers.size(), 19u);
    EXPECT_EQ(modifiers.begin()->first, 256u);
    EXPECT_EQ(modifiers.rbegin()->first, 274u);
    for (const auto& [code, held] : modifiers)
        EXPECT_FALSE(held) << code;
    EXPECT_TRUE(fresh.GetIsHardwareKeyboard());
    EXPECT_FALSE(fresh.IsShowing());
}

TEST_F(HardwareKeyboardTest, DeletedKeyboardNoLongerListens)
{
    keyboard.reset();
    Type(97); // would reach freed memory if the keyboard had stayed registered
    EXPECT_TRUE(field.texts.empty());
}

TEST_F(HardwareKeyboardTest, FieldMayDeleteTheKeyboardWhenReturnIsTyped)
{
    CHardwareKeyboard* raw = keyboard.release();
    field.onText = [&]
    {
        delete raw;
        field.onText = nullptr;
    };
    CTextField other;
    CHardwareKeyboard second(&input);
    second.SetDelegate(&other);
    second.ShowKeyboard();

    Type(SPECIAL_KEY_RETURN);
    Type(97);

    EXPECT_EQ(field.texts, std::vector<std::string>{"\n"});
    EXPECT_EQ(other.texts, (std::vector<std::string>{"\n", "a"}));
}

TEST_F(HardwareKeyboardTest, ShowingWithoutAFieldLogsInsteadOfCrashing)
{
    keyboard->SetDelegate(nullptr);
    CCaptureLog log;

    Type(97);
    Type(SPECIAL_KEY_BACKSPACE);

    EXPECT_TRUE(log.HasLineEndingWith("The keyboard is showing without a delegate"));
}

// An on-screen keyboard of another platform; it only passes text through.
class CSoftKeyboard : public CBaseKeyboard
{
public:
    void ShowKeyboard() override { m_bShowing = true; }
    void HideKeyboard() override { m_bShowing = false; }
};

TEST(BaseKeyboard, PassesTextToItsDelegateWhenItHasOne)
{
    CSoftKeyboard soft;
    const std::map<unsigned int, bool> none;
    soft.KeyPressed("x", none); // no delegate yet: nothing to reach
    soft.BackSpace();

    CTextField field;
    soft.SetDelegate(&field);
    soft.KeyPressed("x", none);
    soft.BackSpace();
    soft.TextChanged("xy");

    EXPECT_EQ(field.texts, std::vector<std::string>{"x"});
    EXPECT_EQ(field.backspaces, 1);
    EXPECT_EQ(field.changes, std::vector<std::string>{"xy"});
    EXPECT_FALSE(soft.GetIsHardwareKeyboard());
    EXPECT_FALSE(soft.GetIsHidden());
    EXPECT_EQ(soft.GetSize(), CVec2(0, 0));
}
} // namespace
