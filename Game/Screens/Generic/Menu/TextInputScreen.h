#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/IO/KeyboardListener.h"

class CBaseButton;
class CColouredButton;
class CColouredQuad;
class CFont;
class CHardwareKeyboard;
class CNineSlice;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class CAnchoredObject;

// The screens that ask for text.
class ITextInputScreenDelegate
{
public:
    virtual ~ITextInputScreenDelegate() = default;
    // The text changed (also when a key was refused: the text is then unchanged).
    virtual void TextInput(const std::string& text) = 0;
    virtual void TextInputCancel() = 0;
    virtual void TextInputAccept() = 0;
};

namespace TextInputRules
{
enum Capitalisation : int32_t
{
    None = 0,
    AllUpper = 1,
    AllLower = 2
};
} // namespace TextInputRules

// What the text input screen edits, and its limits.
struct STextInputScreenData : public IScreenData
{
    STextInputScreenData(ITextInputScreenDelegate* delegate, std::string initialText, std::string placeholder,
                         std::string acceptText, float maxLines, float maxWidth, int maxCharacters,
                         int32_t returnKeyType, TextInputRules::Capitalisation capitalisation, int32_t keyboardType,
                         bool inGameLook)
        : delegate(delegate), maxLines(maxLines), maxWidth(maxWidth), maxCharacters(maxCharacters),
          returnKeyType(returnKeyType), keyboardType(keyboardType), acceptText(std::move(acceptText)),
          placeholder(std::move(placeholder)), initialText(std::move(initialText)), capitalisation(capitalisation),
          inGameLook(inGameLook)
    {
    }

    ITextInputScreenDelegate* delegate = nullptr;
    float maxLines = 0.0f;
    float maxWidth = -1.0f;    // points; -1: none
    int maxCharacters = -1;    // bytes; -1: none
    int32_t returnKeyType = 9; // for on-screen keyboards only
    int32_t keyboardType = 0;  // for on-screen keyboards only
    std::string acceptText;
    std::string placeholder;
    std::string initialText;
    std::vector<uint32_t> excludedCharacters; // code points never accepted
    TextInputRules::Capitalisation capitalisation = TextInputRules::None;
    bool inGameLook = false;
};

// The game's one place for typing text, under the name "TextInputScreen": a band with an edit
// field and Accept, Cancel and Paste buttons. It filters out characters the field's font cannot
// draw, applies the case rule and the limits, reports every change to its delegate and closes
// when the player accepts or cancels.
class CTextInputScreen : public CBaseScreen,
                         public IKeyboardListener,
                         public IButtonDelegate,
                         public CScreenDataReceiver<STextInputScreenData>
{
public:
    CTextInputScreen();
    ~CTextInputScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void BackButtonPressed() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;

    // From the keyboard.
    void KeyPressed(const std::string& text, const std::map<unsigned int, bool>& modifiers) override;
    void BackSpace() override;
    void TextChanged(const char* text) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    void SetDelegate(ITextInputScreenDelegate* delegate) { m_pDelegate = delegate; }
    ITextInputScreenDelegate* GetDelegate() const { return m_pDelegate; }
    void SetEditText(const std::string& text);
    void SetDefaultEditText(const std::string& placeholder);
    void SetMaxNumLines(float lines);
    void PasteText(const std::string& text);
    void Accept();
    void Cancel();

    const std::string& GetEditText() const { return m_sEditText; }
    CTextObject* GetTextObject() const { return m_pText; }
    CSpriteChangeButton* GetAcceptButton() const { return m_pAcceptButton; }
    CSpriteChangeButton* GetCancelButton() const { return m_pCancelButton; }
    CSpriteButton* GetPasteButton() const { return m_pPasteButton; }
    float GetFieldHeight() const { return m_fFieldHeight; }
    // The text's colour while the flash runs: red fading to white.
    bool IsFlashing() const;

    // The estimate of the keyboard's height kept between screens; -1 until the first screen.
    static float s_fEstimatedKeyboardHeight;

private:
    void BuildNodes();
    void UpdateEditFieldText(const std::string& text);
    void EraseCharacters(int count);
    void UpdateHeight(float height);
    void ProcessKeyboard();

    ITextInputScreenDelegate* m_pDelegate = nullptr;
    float m_fMaxLines = 0.0f;
    float m_fMaxWidth = -1.0f;
    int m_iMaxCharacters = -1;
    int32_t m_iReturnKeyType = 9;
    int32_t m_iKeyboardType = 0;
    std::string m_sAcceptText = "Accept";
    std::string m_sPlaceholder = "Enter text...";
    std::string m_sEditText;
    std::vector<uint32_t> m_excluded;
    TextInputRules::Capitalisation m_eCapitalisation = TextInputRules::None;
    bool m_bInGameLook = false;
    float m_fFieldHeight = 90.0f;
    int m_iPendingErases = 0;
    bool m_bTruncated = false;
    float m_fKeyboardHeight = 0.0f;
    float m_fKeyboardTarget = 0.0f;
    int m_iHeightTransition = -1;
    int m_iFlashTransition = -1;

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::unique_ptr<CHardwareKeyboard> m_pKeyboard;
    CColouredButton* m_pCancelArea = nullptr;
    CColouredQuad* m_pBand = nullptr;
    CNineSlice* m_pInset = nullptr;
    CTextObject* m_pText = nullptr;
    CSpriteChangeButton* m_pAcceptButton = nullptr;
    CSpriteChangeButton* m_pCancelButton = nullptr;
    CSpriteButton* m_pPasteButton = nullptr;
    CAnchoredObject* m_pAcceptAnchor = nullptr;
    CAnchoredObject* m_pCancelAnchor = nullptr;
    CAnchoredObject* m_pPasteAnchor = nullptr;
};

// The width of the edit field's text box: the view's width less the buttons' room.
float GetTextBoxWidth();
// The text cut to the byte limit (below 0: none) and the width limit (-1: none), never inside a
// UTF-8 character; the flag tells whether it was cut.
std::pair<std::string, bool> TruncateStringToPixelSize(const std::string& text, CTextObject* textObject, float maxWidth,
                                                       int maxCharacters);
// The text up to its lines-th line break, the breaks turned into spaces; the flag tells whether
// that many breaks were found.
std::pair<std::string, bool> TruncateStringToLines(const std::string& text, int lines);

namespace FontHelper
{
// The code points of the text that are not excluded and that the font can draw (all of them
// without a font); the text ends at its first malformed UTF-8 sequence.
std::string GetAllowedTextForFont(const std::string& text, const std::shared_ptr<CFont>& font,
                                  const std::vector<uint32_t>& excluded);
} // namespace FontHelper
