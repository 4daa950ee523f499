// The text input screen: filtering, case rules, limits that never split a character, the red
// flash, pasting through the same filter, backspaces and the delegate's calls.
#include "Game/Screens/Generic/Menu/TextInputScreen.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
class CRecordingTextDelegate : public ITextInputScreenDelegate
{
public:
    void TextInput(const std::string& text) override { texts.push_back(text); }
    void TextInputCancel() override { calls.push_back("cancel"); }
    void TextInputAccept() override { calls.push_back("accept"); }

    std::vector<std::string> texts;
    std::vector<std::string> calls;
};

// A platform with a clipboard.
class CClipboardPlatform : public CHeadlessPlatformSystem
{
public:
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool HasClipboardText() override { return !clipboard.empty(); }
    std::string GetClipboardText() override { return clipboard; }
    std::string clipboard;
};

// A screen with one button, counting its presses: the screen a popup stands over.
class CScreenWithAButton : public CBaseScreen, public IButtonDelegate
{
public:
    explicit CScreenWithAButton(const std::string& name) : CBaseScreen(name) {}
    ~CScreenWithAButton() override { delete button; }
    void Init(IScreenData* data) override
    {
        CBaseScreen::Init(data);
        button = new CColouredButton(m_pInput, GetName() + "Button", CVec2(), CVec2(120.0f, 40.0f), false);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    }
    void Input(const SGameTime& time) override { button->Input(time); }
    void ButtonPressed(CBaseButton* /*button*/, SButtonCB& /*cb*/) override { ++presses; }

    CColouredButton* button = nullptr;
    int presses = 0;
};

using Modifiers = std::map<unsigned int, bool>;
const Modifiers kNoModifiers;

class TextInputScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        CCore::SetPlatformSystem(&platform);
    }
    void TearDown() override
    {
        CCore::SetPlatformSystem(nullptr);
        CTextInputScreen::s_fEstimatedKeyboardHeight = -1.0f;
        PopupFixture::TearDown();
    }

    CTextInputScreen* OpenInput(float maxLines, float maxWidth, int maxCharacters,
                                TextInputRules::Capitalisation capitalisation = TextInputRules::None,
                                std::vector<uint32_t> excluded = {})
    {
        STextInputScreenData data(&delegate, "", "Enter a name", "Accept", maxLines, maxWidth, maxCharacters, 9,
                                  capitalisation, 0, false);
        data.excludedCharacters = std::move(excluded);
        auto* screen = new CTextInputScreen();
        menu->Load(screen, &data, -10, 0);
        return screen;
    }
    void Type(CTextInputScreen* screen, const std::string& keys, const Modifiers& modifiers = kNoModifiers)
    {
        for (char key : keys)
            screen->KeyPressed(std::string(1, key), modifiers);
    }
    void Step(CTextInputScreen* screen, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        transitions.ProcessTransitions(seconds);
        screen->Process(time);
    }

    // A mouse click at the point through whole frames of the screen manager: down, held, up.
    void ClickThroughFrames(const CVec2& at)
    {
        SGameTime time;
        input.SetFirstTouch(0, at.x, at.y, &m_clickMouse, POINTER_MOUSE, 0.0f);
        manager->Tick(time);
        input.EndOfFrame();
        manager->Tick(time);
        input.EndOfFrame();
        input.SetReleasedTouch(0, at.x, at.y, &m_clickMouse, POINTER_MOUSE);
        for (int frame = 0; frame < 4; ++frame)
        {
            manager->Tick(time);
            input.EndOfFrame();
        }
    }

    CClipboardPlatform platform;
    CRecordingTextDelegate delegate;
    int m_clickMouse = 0;
};
} // namespace

TEST_F(TextInputScreenTest, ASeventhCharacterOverTheLimitIsDroppedAndTheTextFlashesRed)
{
    CTextInputScreen* screen = OpenInput(1.0f, 115.0f, 6);
    Step(screen, 0.3f);
    EXPECT_FALSE(screen->IsFlashing());
    Type(screen, "abcdef");
    Step(screen, 0.016f);
    EXPECT_FALSE(screen->IsFlashing());
    Type(screen, "g");
    EXPECT_EQ(screen->GetEditText(), "abcdef");
    EXPECT_EQ(delegate.texts.back(), "abcdef");
    Step(screen, 0.0f);
    EXPECT_TRUE(screen->IsFlashing());
    EXPECT_EQ(screen->GetTextObject()->GetColourTop().R(), 235);
    EXPECT_EQ(screen->GetTextObject()->GetColourTop().G(), 100);
    Step(screen, 0.3f);
    Step(screen, 0.016f);
    EXPECT_FALSE(screen->IsFlashing());
    EXPECT_EQ(screen->GetTextObject()->GetColourTop().G(), 255);
}

TEST_F(TextInputScreenTest, SpacesOnlyShowThePlaceholderAndDisableAccept)
{
    CTextInputScreen* screen = OpenInput(1.0f, -1.0f, -1);
    EXPECT_TRUE(screen->GetAcceptButton()->IsDisabled());
    Type(screen, "x");
    EXPECT_FALSE(screen->GetAcceptButton()->IsDisabled());
    screen->TextChanged("   ");
    EXPECT_EQ(screen->GetEditText(), "");
    EXPECT_EQ(delegate.texts.back(), "");
    EXPECT_EQ(screen->GetTextObject()->GetText(), "Enter a name");
    EXPECT_TRUE(screen->GetAcceptButton()->IsDisabled());

    // Return accepts even so.
    screen->KeyPressed("\n", kNoModifiers);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"accept"});
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(TextInputScreenTest, PastingGoesThroughTheSameFilterAndLimits)
{
    CTextInputScreen* screen = OpenInput(1.0f, -1.0f, 6, TextInputRules::None, {'!'});
    CCore::CopyToClipboard("he!llo world");
    screen->KeyPressed("v", {{259, true}});
    EXPECT_EQ(screen->GetEditText(), "hello ");
    screen->TextChanged("");
    screen->KeyPressed("V", {{260, true}});
    EXPECT_EQ(screen->GetEditText(), "hello ") << "Command-V pastes too";
    screen->TextChanged("");
    screen->KeyPressed("c", {{259, true}});
    EXPECT_EQ(screen->GetEditText(), "") << "other shortcuts type nothing";
}

TEST_F(TextInputScreenTest, ExcludedCharactersAreRefusedButTheDelegateIsStillTold)
{
    CTextInputScreen* screen = OpenInput(1.0f, -1.0f, -1, TextInputRules::None, {'q'});
    Type(screen, "ab");
    const size_t told = delegate.texts.size();
    Type(screen, "q");
    EXPECT_EQ(screen->GetEditText(), "ab");
    EXPECT_EQ(delegate.texts.size(), told + 1);
    EXPECT_EQ(delegate.texts.back(), "ab");
}

TEST_F(TextInputScreenTest, ShiftAndCapsLockFollowTheCaseRule)
{
    struct SCase
    {
        TextInputRules::Capitalisation rule;
        Modifiers modifiers;
        const char* typed;
    };
    const SCase cases[] = {
        {TextInputRules::None, {{256, true}}, "AB"},
        {TextInputRules::None, {{257, true}}, "AB"},
        {TextInputRules::None, {{256, true}, {257, true}}, "ab"},
        {TextInputRules::AllUpper, {}, "AB"},
        {TextInputRules::AllLower, {{256, true}}, "ab"},
    };
    for (const SCase& c : cases)
    {
        CTextInputScreen* screen = OpenInput(1.0f, -1.0f, -1, c.rule);
        Type(screen, "ab", c.modifiers);
        EXPECT_EQ(screen->GetEditText(), c.typed) << c.rule;
    }
}

TEST_F(TextInputScreenTest, BackspacesOfAFrameEraseWholeCharactersInTheNextFrame)
{
    CTextInputScreen* screen = OpenInput(1.0f, -1.0f, -1);
    screen->TextChanged("ab\xC3\xA9\xC3\xA9");
    screen->BackSpace();
    screen->BackSpace();
    screen->BackSpace();
    EXPECT_EQ(screen->GetEditText(), "ab\xC3\xA9\xC3\xA9");
    Step(screen, 0.016f);
    EXPECT_EQ(screen->GetEditText(), "a");
    for (int i = 0; i < 4; ++i)
        screen->BackSpace();
    Step(screen, 0.016f);
    EXPECT_EQ(screen->GetEditText(), "");
}

TEST_F(TextInputScreenTest, FieldsAreThirtyPointsHighForOneLineAndNinetyForMore)
{
    EXPECT_FLOAT_EQ(OpenInput(1.0f, -1.0f, -1)->GetFieldHeight(), 30.0f);
    EXPECT_FLOAT_EQ(OpenInput(3.0f, -1.0f, -1)->GetFieldHeight(), 90.0f);
}

TEST_F(TextInputScreenTest, TheBackKeyCancels)
{
    CTextInputScreen* screen = OpenInput(1.0f, -1.0f, -1);
    screen->BackButtonPressed();
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST(TextInputTruncationTest, CutsNeverSplitAUtf8Character)
{
    struct SCase
    {
        std::string text;
        int maxCharacters;
        std::string kept;
        bool truncated;
    };
    const SCase cases[] = {
        {"a\xC3\xA9", 2, "a", true},
        {"a\xC3\xA9", 3, "a\xC3\xA9", false},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC", true},
        {"abc", 0, "", true},
        {"abc", -1, "abc", false},
    };
    for (const SCase& c : cases)
    {
        const auto [kept, truncated] = TruncateStringToPixelSize(c.text, nullptr, -1.0f, c.maxCharacters);
        EXPECT_EQ(kept, c.kept) << c.maxCharacters;
        EXPECT_EQ(truncated, c.truncated) << c.maxCharacters;
    }
}

TEST(TextInputTruncationTest, LinesEndAtTheirBreakCountAndBreaksBecomeSpaces)
{
    EXPECT_EQ(TruncateStringToLines("a\nb\nc", 2), std::make_pair(std::string("a b "), true));
    EXPECT_EQ(TruncateStringToLines("a\nb", 3), std::make_pair(std::string("a b"), false));
}

TEST(TextInputFilterTest, MalformedUtf8EndsTheText)
{
    EXPECT_EQ(FontHelper::GetAllowedTextForFont("ab\xC3\xA9", nullptr, {}), "ab\xC3\xA9");
    EXPECT_EQ(FontHelper::GetAllowedTextForFont("ab\xC3x yz", nullptr, {}), "ab");
    EXPECT_EQ(FontHelper::GetAllowedTextForFont("abc", nullptr, {'b'}), "ac");
}

// The Paste icon stands clear of the Accept button and its label, whatever the label says and in a
// full and a half-size window alike.
TEST_F(TextInputScreenTest, ThePasteIconCoversNoLetterOfTheAcceptLabel)
{
    struct SCase
    {
        const char* label;
        int width;
        int height;
    };
    const SCase cases[] = {
        {"Search", 1024, 768}, {"Search", 636, 477}, {"Search", 512, 384}, {"Go", 1024, 768}, {"Accept", 636, 477}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->screenWidth = c.width;
        display->screenHeight = c.height;
        display->fullWidth = c.width;
        display->fullHeight = c.height;
        STextInputScreenData data(&delegate, "", "Search...", c.label, 1.0f, 137.0f, -1, 6, TextInputRules::None, 0,
                                  false);
        auto* screen = new CTextInputScreen();
        menu->Load(screen, &data, -10, 0);
        Step(screen, 0.5f);
        CSpriteChangeButton* accept = screen->GetAcceptButton();
        CSpriteButton* paste = screen->GetPasteButton();
        ASSERT_NE(accept, nullptr);
        ASSERT_NE(paste, nullptr) << "the test's platform has a clipboard";
        CTextObject* label = nullptr;
        for (const CBasePositionableObject& child : accept->GetChildren())
            label = label ? label : dynamic_cast<CTextObject*>(const_cast<CBasePositionableObject*>(&child));
        ASSERT_NE(label, nullptr);
        // Its size as drawn.
        label->RefreshVertices();
        ASSERT_EQ(label->GetText(), c.label);
        const panel_boxes::SBox icon = panel_boxes::BoxOf(*paste);
        ASSERT_GT(icon.Width(), 0.0f);
        ASSERT_GT(panel_boxes::BoxOf(*label).Width(), 0.0f);
        EXPECT_FALSE(panel_boxes::Overlap(icon, panel_boxes::BoxOf(*label)))
            << "the icon " << panel_boxes::Describe(icon) << " covers the label "
            << panel_boxes::Describe(panel_boxes::BoxOf(*label));
        EXPECT_FALSE(panel_boxes::Overlap(icon, panel_boxes::BoxOf(*accept)))
            << "the icon " << panel_boxes::Describe(icon) << " covers the button "
            << panel_boxes::Describe(panel_boxes::BoxOf(*accept));
        // Both inside the window.
        EXPECT_TRUE(panel_boxes::Inside(
            icon, panel_boxes::SBox{0.0f, 0.0f, static_cast<float>(c.width), static_cast<float>(c.height)}))
            << panel_boxes::Describe(icon);
        screen->Cancel();
    }
}

// A press the text input takes never reaches the screen under it, also when it closes the input:
// its Cancel over the browser's Back button.
TEST_F(TextInputScreenTest, APressThatClosesTheInputNeverReachesTheScreenUnderIt)
{
    auto* below = new CScreenWithAButton("Below");
    menu->Load(below, nullptr, -5, 0);
    manager->Tick(SGameTime());
    STextInputScreenData data(&delegate, "", "Search...", "Search", 1.0f, 137.0f, -1, 6, TextInputRules::None, 0,
                              false);
    auto* typing = new CTextInputScreen();
    below->Load(typing, &data, -10, 0);
    manager->Tick(SGameTime());
    const CVec2 at = typing->GetCancelButton()->GetXYConcat();
    const std::string popup = typing->GetName();
    // The button below lies right under Cancel.
    below->button->SetXY(at);
    delegate.calls.clear();
    ClickThroughFrames(at);
    EXPECT_EQ(below->GetScreen(popup), nullptr) << "the press did not close the input";
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(below->presses, 0) << "the press went through to the screen below";
    // The screen below still answers a press of its own.
    ClickThroughFrames(at);
    EXPECT_EQ(below->presses, 1);
}

// A press on the text input's band, where nothing of it answers, is not the screen's below either.
TEST_F(TextInputScreenTest, APressOnTheBandNeverReachesTheScreenUnderIt)
{
    auto* below = new CScreenWithAButton("Below");
    menu->Load(below, nullptr, -5, 0);
    manager->Tick(SGameTime());
    STextInputScreenData data(&delegate, "", "Search...", "Search", 1.0f, 137.0f, -1, 6, TextInputRules::None, 0,
                              false);
    auto* screen = new CTextInputScreen();
    below->Load(screen, &data, -10, 0);
    manager->Tick(SGameTime());
    // Between the Cancel and the Accept buttons, on the band.
    const CVec2 at((screen->GetCancelButton()->GetXYConcat().x + screen->GetAcceptButton()->GetXYConcat().x) / 2.0f,
                   screen->GetCancelButton()->GetXYConcat().y);
    below->button->SetXY(at);
    ClickThroughFrames(at);
    EXPECT_EQ(below->presses, 0) << "the press went through the band";
    EXPECT_EQ(below->GetScreen("TextInputScreen"), screen) << "a press on the band closed the input";
    EXPECT_TRUE(delegate.calls.empty());
}
