#include "Game/Screens/Generic/Menu/TextInputScreen.h"

#include <algorithm>

#include <utf8.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/HardwareKeyboard.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

float CTextInputScreen::s_fEstimatedKeyboardHeight = -1.0f;

namespace
{
constexpr const char* kTextInputFont = "vudadure_20_black_stroke";
constexpr float kTextInputSlideSeconds = 0.25f;
// The anchors of the buttons: right and bottom (Accept, Paste), left and bottom (Cancel).
constexpr unsigned char kAnchorBottomRight = 10;
constexpr unsigned char kAnchorBottomLeft = 6;
constexpr unsigned kKeyShift = 256;
constexpr unsigned kKeyCapsLock = 257;
constexpr unsigned kKeyControl = 259;
constexpr unsigned kKeyCommand = 260;

bool IsModifierHeld(const std::map<unsigned int, bool>& modifiers, unsigned code)
{
    const auto found = modifiers.find(code);
    return found != modifiers.end() && found->second;
}

// The largest length not above n that does not end inside a UTF-8 character.
size_t BackToCharacterStart(const std::string& text, size_t n)
{
    if (n >= text.size())
        return text.size();
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

float MeasureTextWidth(CTextObject* textObject, const std::string& text)
{
    textObject->SetText(text);
    textObject->RefreshVertices();
    return textObject->GetW();
}
} // namespace

float GetTextBoxWidth()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = display->preferScreenSize ? static_cast<float>(display->screenWidth.load())
                                                  : static_cast<float>(display->fullWidth.load());
    return width - 187.0f;
}

std::pair<std::string, bool> TruncateStringToPixelSize(const std::string& text, CTextObject* textObject, float maxWidth,
                                                       int maxCharacters)
{
    // The byte limit first, at a character's start.
    size_t cut = text.size();
    if (maxCharacters >= 0)
        cut = BackToCharacterStart(text, std::min(cut, static_cast<size_t>(maxCharacters)));

    if (textObject && maxWidth > -1.0f && cut > 0 && MeasureTextWidth(textObject, text.substr(0, cut)) > maxWidth)
    {
        // One character less usually fits.
        const size_t shorter = BackToCharacterStart(text, cut - 1);
        if (MeasureTextWidth(textObject, text.substr(0, shorter)) <= maxWidth)
            return {text.substr(0, shorter), true};
        // Otherwise halve towards the longest prefix that fits.
        size_t low = 0;
        size_t high = shorter;
        while (low < high)
        {
            const size_t middle = BackToCharacterStart(text, (low + high + 1) / 2);
            if (middle <= low)
                break;
            const float width = MeasureTextWidth(textObject, text.substr(0, middle));
            if (width == maxWidth)
            {
                low = middle;
                break;
            }
            if (width < maxWidth)
                low = middle;
            else
                high = BackToCharacterStart(text, middle - 1);
        }
        return {text.substr(0, low), true};
    }
    std::string result = text.substr(0, cut);
    const bool truncated = result != text;
    return {std::move(result), truncated};
}

std::pair<std::string, bool> TruncateStringToLines(const std::string& text, int lines)
{
    std::string result;
    int breaks = 0;
    for (char c : text)
    {
        if (breaks >= lines)
            break;
        if (c == '\n')
        {
            ++breaks;
            result += ' ';
            continue;
        }
        result += c;
    }
    return {result, lines >= 0 && breaks >= lines};
}

namespace FontHelper
{
std::string GetAllowedTextForFont(const std::string& text, const std::shared_ptr<CFont>& font,
                                  const std::vector<uint32_t>& excluded)
{
    std::string allowed;
    auto it = text.begin();
    while (it != text.end())
    {
        uint32_t codePoint = 0;
        if (utf8::internal::validate_next(it, text.end(), codePoint) != utf8::internal::UTF8_OK)
            break;
        if (std::find(excluded.begin(), excluded.end(), codePoint) != excluded.end())
            continue;
        if (font && !font->HasCharacter(codePoint))
            continue;
        utf8::append(codePoint, std::back_inserter(allowed));
    }
    return allowed;
}
} // namespace FontHelper

CTextInputScreen::CTextInputScreen() : CBaseScreen("TextInputScreen")
{
    // It covers the whole window: a press on it is never the screen's below.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTextInputScreen::~CTextInputScreen()
{
    if (m_pKeyboard)
        m_pKeyboard->HideKeyboard();
    m_pKeyboard.reset();
    if (m_pRoot)
        m_pRoot->DeleteChildren();
}

void CTextInputScreen::Init(IScreenData* data)
{
    CBaseScreen::Init(data);
    // Named in the log as the other screens are as they show and hide.
    LOG_WARNING("(%s)", GetName().c_str());
    if (const auto* request = ReceivedData(data))
    {
        m_pDelegate = request->delegate;
        m_fMaxLines = request->maxLines;
        m_fMaxWidth = request->maxWidth;
        m_iMaxCharacters = request->maxCharacters;
        m_iReturnKeyType = request->returnKeyType;
        m_iKeyboardType = request->keyboardType;
        m_sAcceptText = request->acceptText;
        m_sPlaceholder = request->placeholder;
        m_sEditText = request->initialText;
        m_excluded = request->excludedCharacters;
        m_eCapitalisation = request->capitalisation;
        m_bInGameLook = request->inGameLook;
    }
    if (m_fMaxLines <= 1.0f)
        m_fFieldHeight = 30.0f;

    BuildNodes();
    UpdateEditFieldText(m_sEditText);

    m_pKeyboard.reset(CreateKeyboard(m_pInput));
    m_pKeyboard->SetDelegate(this);
    m_pKeyboard->ShowKeyboard();

    // The keyboard area starts at the last known height and settles at the keyboard's.
    const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    if (s_fEstimatedKeyboardHeight == -1.0f)
        s_fEstimatedKeyboardHeight = 0.57f * h;
    m_fKeyboardHeight = s_fEstimatedKeyboardHeight;
    m_fKeyboardTarget = s_fEstimatedKeyboardHeight;
    if (m_pTransitions)
    {
        m_iHeightTransition = m_pTransitions->CreateTransition(m_fKeyboardHeight, m_fKeyboardTarget,
                                                               kTextInputSlideSeconds, TRANSITION_QUAD_OUT, 0, true);
        m_pTransitions->SetTransitionEnded(m_iHeightTransition);
        m_iFlashTransition =
            m_pTransitions->CreateTransition(0.0f, 1.0f, kTextInputSlideSeconds, TRANSITION_LINEAR, 0, true);
        m_pTransitions->SetTransitionEnded(m_iFlashTransition);
    }
    UpdateHeight(m_fKeyboardHeight);
    ProcessKeyboard();
}

void CTextInputScreen::BuildNodes()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());
    const float bandWidth = std::max(h * display->layoutAspectRatio, static_cast<float>(display->fullWidth.load()));
    const SButtonListener listener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this};
    const std::string sheet = m_bInGameLook ? "in_game_pop_ups" : "lobby_screen";
    const std::string buttonSheet = m_bInGameLook ? "in_game_pop_ups" : "clans_sheet";
    auto frame = [this](const std::string& sheetName, const std::string& name) -> SSpriteInfo*
    { return m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(sheetName, name) : nullptr; };
    const std::shared_ptr<CFont> font = m_pFontManager ? m_pFontManager->GetFont(kTextInputFont) : nullptr;

    m_pRoot = std::make_unique<CBasePositionableObject>();

    // The cancel area above the band.
    m_pCancelArea = new CColouredButton(m_pInput, "Cancel", CVec2(w / 2.0f, 0.0f), CVec2(bandWidth, 0.4f * h), false);
    m_pCancelArea->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    m_pCancelArea->SetColourf(0.0f, 0.0f, 0.05f, 0.85f, COLOURED_CORNER_ALL);
    m_pCancelArea->SetParent(m_pRoot.get());
    m_pCancelArea->RegisterListener(listener);

    // The band with its edge line.
    m_pBand = new CColouredQuad(CVec2(w / 2.0f, 0.4f * h), CVec2(bandWidth, h));
    m_pBand->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    m_pBand->SetColour(25, 144, 221, 255, COLOURED_CORNER_ALL);
    m_pBand->SetParent(m_pRoot.get());
    auto* line = new CColouredQuad(CVec2(0.0f, -h / 2.0f), CVec2(bandWidth, 2.0f));
    line->SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);
    line->SetColour(101, 178, 233, 255, COLOURED_CORNER_ALL);
    line->SetParent(m_pBand);

    // The edit field.
    const float boxWidth = GetTextBoxWidth();
    m_pInset = UIHelpers::CreateInset(CVec2(0.0f, 0.65f * m_fFieldHeight - h / 2.0f), CVec2(boxWidth, m_fFieldHeight),
                                      m_pTextureManager, sheet, "recess_blue");
    m_pInset->SetParent(m_pBand);
    m_pText = new CTextObject(CVec2(10.0f - boxWidth / 2.0f, 5.0f - m_fFieldHeight / 2.0f), font, "");
    m_pText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pText->SetWrap(boxWidth - 20.0f, true);
    m_pText->SetParent(m_pInset);

    // Accept, Cancel and Paste.
    m_pAcceptButton = new CSpriteChangeButton(m_pInput, "Accept", CVec2(), frame(buttonSheet, "clans_rect_button"),
                                              frame(buttonSheet, "clans_rect_button_pressed"),
                                              frame(buttonSheet, "clans_rect_button_greyed"), "TAP", true);
    const float buttonWidth = m_pAcceptButton->GetW();
    m_pAcceptAnchor = new CAnchoredObject(kAnchorBottomRight, CVec2(-10.0f - buttonWidth, -0.65f * m_fFieldHeight));
    m_pAcceptAnchor->SetParent(m_pRoot.get());
    m_pAcceptButton->SetParent(m_pAcceptAnchor);
    m_pAcceptButton->RegisterListener(listener);
    (new CTextObject(CVec2(), font, m_sAcceptText))->SetParent(m_pAcceptButton);

    m_pCancelButton = new CSpriteChangeButton(m_pInput, "Cancel", CVec2(), frame(buttonSheet, "clans_rect_button"),
                                              frame(buttonSheet, "clans_rect_button_pressed"), nullptr, "TAP", true);
    m_pCancelAnchor = new CAnchoredObject(kAnchorBottomLeft, CVec2(10.0f + buttonWidth, -0.65f * m_fFieldHeight));
    m_pCancelAnchor->SetParent(m_pRoot.get());
    m_pCancelButton->SetParent(m_pCancelAnchor);
    m_pCancelButton->RegisterListener(listener);
    (new CTextObject(CVec2(), font, "Cancel"))->SetParent(m_pCancelButton);

    if (CCore::IsClipboardSupported())
    {
        m_pPasteButton =
            new CSpriteButton(m_pInput, "PasteFromClipboard", CVec2(), frame("shared_sheet", "paste_icon"), true);
        // Both buttons stand about their centres: the icon's right edge keeps 13 points from the
        // Accept button's left edge, clear of its label.
        const float pasteX = -10.0f - buttonWidth - buttonWidth / 2.0f - 13.0f - m_pPasteButton->GetW() / 2.0f;
        const CVec2 offset = m_fMaxLines > 1.0f ? CVec2(-10.0f - buttonWidth / 2.0f,
                                                        -0.65f * m_fFieldHeight + m_pAcceptButton->GetH() + 5.0f)
                                                : CVec2(pasteX, -0.65f * m_fFieldHeight);
        m_pPasteAnchor = new CAnchoredObject(kAnchorBottomRight, offset);
        m_pPasteAnchor->SetParent(m_pRoot.get());
        m_pPasteButton->SetParent(m_pPasteAnchor);
        m_pPasteButton->RegisterListener(listener);
    }
}

void CTextInputScreen::Uninit()
{
    LOG_WARNING("(%s)", GetName().c_str());
    CBaseScreen::Uninit();
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
    m_pCancelArea = nullptr;
    m_pBand = nullptr;
    m_pInset = nullptr;
    m_pText = nullptr;
    m_pAcceptButton = nullptr;
    m_pCancelButton = nullptr;
    m_pPasteButton = nullptr;
    if (m_pInput)
        m_pInput->ResetInput();
    if (m_pTransitions)
    {
        m_pTransitions->DeleteTransition(m_iFlashTransition);
        m_pTransitions->DeleteTransition(m_iHeightTransition);
    }
    m_iFlashTransition = -1;
    m_iHeightTransition = -1;
}

void CTextInputScreen::KeyPressed(const std::string& text, const std::map<unsigned int, bool>& modifiers)
{
    // Shortcuts: Command or Control with V pastes; nothing else types.
    if (IsModifierHeld(modifiers, kKeyCommand) || IsModifierHeld(modifiers, kKeyControl))
    {
        if ((text == "v" || text == "V" || text == "^V") && CCore::IsClipboardSupported())
            PasteText(CCore::PasteFromClipboard());
        return;
    }
    // Return accepts.
    if (text == "\n")
    {
        Accept();
        return;
    }
    // Shift and caps lock.
    std::string typed = text;
    if (m_eCapitalisation == TextInputRules::None)
    {
        const bool shift = IsModifierHeld(modifiers, kKeyShift);
        const bool caps = IsModifierHeld(modifiers, kKeyCapsLock);
        if (shift != caps)
            typed = StringHelper::ToUpper(typed);
        else if (shift && caps)
            typed = StringHelper::ToLower(typed);
    }
    // Filtered, then limited.
    UpdateEditFieldText(
        FontHelper::GetAllowedTextForFont(m_sEditText + typed, m_pText ? m_pText->GetFont() : nullptr, m_excluded));
}

void CTextInputScreen::BackSpace()
{
    ++m_iPendingErases;
}

void CTextInputScreen::TextChanged(const char* text)
{
    UpdateEditFieldText(
        FontHelper::GetAllowedTextForFont(text ? text : "", m_pText ? m_pText->GetFont() : nullptr, m_excluded));
}

void CTextInputScreen::PasteText(const std::string& text)
{
    TextChanged((m_sEditText + text).c_str());
}

void CTextInputScreen::SetEditText(const std::string& text)
{
    m_sEditText = text;
    if (m_pText)
        UpdateEditFieldText(text);
}

void CTextInputScreen::SetDefaultEditText(const std::string& placeholder)
{
    m_sPlaceholder = placeholder;
    if (m_pText)
        UpdateEditFieldText(m_sEditText);
}

void CTextInputScreen::SetMaxNumLines(float lines)
{
    m_fMaxLines = lines;
}

void CTextInputScreen::UpdateEditFieldText(const std::string& text)
{
    m_sEditText = text;
    if (m_sEditText.empty() || StringHelper::IsAllWhiteSpace(m_sEditText))
    {
        // Nothing to accept.
        m_sEditText.clear();
        if (m_pText)
            m_pText->SetText(m_sPlaceholder);
        if (m_pAcceptButton)
            m_pAcceptButton->SetDisabled(true);
    }
    else
    {
        // The case rule, then the limits.
        if (m_eCapitalisation == TextInputRules::AllUpper)
            m_sEditText = StringHelper::ToUpper(m_sEditText);
        else if (m_eCapitalisation == TextInputRules::AllLower)
            m_sEditText = StringHelper::ToLower(m_sEditText);

        if (m_fMaxWidth > -1.0f || m_iMaxCharacters >= 0)
        {
            bool truncated = false;
            std::tie(m_sEditText, truncated) =
                TruncateStringToPixelSize(m_sEditText, m_pText, m_fMaxWidth, m_iMaxCharacters);
            m_bTruncated = m_bTruncated || truncated;
        }
        else if (m_fMaxLines > 1.0f && m_pText)
        {
            m_pText->SetText(m_sEditText);
            m_pText->RefreshVertices();
            std::string wrapped = m_pText->GetWrappedText();
            if (!m_sEditText.empty() && m_sEditText.back() == ' ' && (wrapped.empty() || wrapped.back() != ' '))
                wrapped += ' ';
            bool truncated = false;
            std::tie(m_sEditText, truncated) = TruncateStringToLines(wrapped, static_cast<int>(m_fMaxLines + 1.0f));
            m_bTruncated = m_bTruncated || truncated;
            m_pText->SetText(m_sEditText);
            m_pText->RefreshVertices();
            while (!m_sEditText.empty() && static_cast<float>(m_pText->GetNumLines()) > m_fMaxLines)
            {
                // Whole characters only.
                m_sEditText.resize(BackToCharacterStart(m_sEditText, m_sEditText.size() - 1));
                m_pText->SetText(m_sEditText);
                m_pText->RefreshVertices();
                m_bTruncated = true;
            }
        }
        if (m_pText)
            m_pText->SetText(m_sEditText);
        if (m_pAcceptButton)
            m_pAcceptButton->SetDisabled(false);
    }
    // The delegate hears every change.
    if (m_pDelegate)
        m_pDelegate->TextInput(m_sEditText);
}

void CTextInputScreen::EraseCharacters(int count)
{
    if (count <= 0)
        return;
    const size_t characters = utf8::distance(m_sEditText.begin(), m_sEditText.end());
    if (characters <= static_cast<size_t>(count))
    {
        UpdateEditFieldText("");
        return;
    }
    auto end = m_sEditText.begin();
    utf8::advance(end, characters - static_cast<size_t>(count), m_sEditText.end());
    UpdateEditFieldText(std::string(m_sEditText.begin(), end));
}

void CTextInputScreen::Accept()
{
    if (m_pKeyboard)
        m_pKeyboard->HideKeyboard();
    if (m_pDelegate)
        m_pDelegate->TextInputAccept();
    if (m_pScreenManager)
        m_pScreenManager->Unload(this);
}

void CTextInputScreen::Cancel()
{
    if (m_pKeyboard)
        m_pKeyboard->HideKeyboard();
    if (m_pDelegate)
        m_pDelegate->TextInputCancel();
    if (m_pScreenManager)
        m_pScreenManager->Unload(this);
}

void CTextInputScreen::BackButtonPressed()
{
    CBaseScreen::BackButtonPressed();
    Cancel();
}

void CTextInputScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == m_pCancelArea || button == m_pCancelButton)
        Cancel();
    else if (button == m_pAcceptButton)
        Accept();
    else if (m_pPasteButton && button == m_pPasteButton)
        PasteText(CCore::PasteFromClipboard());
}

void CTextInputScreen::Input(const SGameTime& time)
{
    for (CBaseButton* button :
         std::initializer_list<CBaseButton*>{m_pCancelButton, m_pPasteButton, m_pAcceptButton, m_pCancelArea})
    {
        if (button)
            button->Input(time);
    }
}

void CTextInputScreen::ProcessKeyboard()
{
    // The desktop's keyboard takes no room on screen.
    if (!m_pKeyboard || m_fKeyboardTarget == 0.0f)
        return;
    m_fKeyboardTarget = 0.0f;
    if (m_pTransitions && m_iHeightTransition != -1)
    {
        m_pTransitions->ChangeTransition(m_iHeightTransition, m_fKeyboardHeight, m_fKeyboardTarget,
                                         kTextInputSlideSeconds, TRANSITION_QUAD_OUT, 0, true);
    }
    s_fEstimatedKeyboardHeight = m_fKeyboardTarget;
}

void CTextInputScreen::UpdateHeight(float height)
{
    m_fKeyboardHeight = height;
    const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    if (m_pBand)
        m_pBand->SetY(h - height - 1.3f * m_fFieldHeight);
    if (m_pCancelArea && m_pBand)
        m_pCancelArea->SetH(m_pBand->GetY());
    for (CBasePositionableObject* button : std::initializer_list<CBasePositionableObject*>{
             m_pAcceptButton, m_pCancelButton,
             m_pPasteButton ? static_cast<CBasePositionableObject*>(m_pPasteButton) : nullptr})
    {
        if (button)
            button->SetY(-height);
    }
}

void CTextInputScreen::Process(const SGameTime& time)
{
    if (m_pRoot)
        m_pRoot->Process_r(time);
    ProcessKeyboard();

    // Backspaces of the frame at once.
    const int erases = m_iPendingErases;
    m_iPendingErases = 0;
    EraseCharacters(erases);

    if (m_pTransitions && m_pTransitions->IsActive(m_iHeightTransition))
        UpdateHeight(m_pTransitions->GetCurrentValue(m_iHeightTransition));

    // The field follows the view's width.
    const float boxWidth = GetTextBoxWidth();
    if (m_pInset && m_pText)
    {
        m_pInset->SetW(boxWidth);
        m_pText->SetX(10.0f - boxWidth / 2.0f);
        m_pText->SetWrap(boxWidth - 20.0f, true);
    }

    // A cut text flashes red.
    if (m_bTruncated)
    {
        m_bTruncated = false;
        if (m_pTransitions)
            m_pTransitions->ChangeTransition(m_iFlashTransition, 0.0f, 1.0f, kTextInputSlideSeconds, TRANSITION_LINEAR,
                                             0, true);
    }
    if (m_pText)
    {
        if (IsFlashing())
        {
            const float t = m_pTransitions->GetCurrentValue(m_iFlashTransition);
            m_pText->SetColour(CRGBA(static_cast<unsigned char>(235.0f + 20.0f * t),
                                     static_cast<unsigned char>(100.0f + 155.0f * t),
                                     static_cast<unsigned char>(100.0f + 155.0f * t), 255),
                               0);
        }
        else
        {
            m_pText->SetColour(CRGBA(255, 255, 255, 255), 0);
        }
    }
}

bool CTextInputScreen::IsFlashing() const
{
    return m_pTransitions && m_iFlashTransition != -1 && m_pTransitions->IsActive(m_iFlashTransition);
}

void CTextInputScreen::Draw()
{
    if (m_pRoot)
        m_pRoot->Draw(true);
}
