#pragma once

#include <string>

#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CTextObject;

// "AgeGatePromptPopup": asks the player's age, checks it and records it in the profile. Three
// wrong or empty answers get an alert; the fourth records the strictest age, 1, and closes. Only
// a recorded age closes it: the back key does nothing. Nothing in the game opens it; it is
// reached by its name. Main thread only.
class CAgeGatePromptPopup : public CPopupScreenBase, public ITextInputScreenDelegate
{
public:
    explicit CAgeGatePromptPopup(CGameSystemPointers* pointers);
    ~CAgeGatePromptPopup() override;

    // Screen.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Handles a pressed button once its flash has played.
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override { return false; }
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // The text entry: every edit arrives here, filtered to what the font can show.
    void TextInput(const std::string& text) override;
    void TextInputCancel() override {}
    void TextInputAccept() override {}

    // "Text_Edit" opens the entry; a name with "Accept" in it checks the age.
    void HandleButton(CBaseButton* button);
    void OpenKeyboardForField();
    // Reads the age as strtol does; 1 to 120 is recorded, anything else is an error.
    void ValidateAge();
    // One error alert, or past the allowance the strictest age instead.
    void ShowErrorPopup(const std::string& title, const std::string& message, const std::string& suffix);
    // Records the age (clamped to 0..120) in the profile, saves it and closes.
    void SetAge(int age);
    void UpdateAgeText(const std::string& text);

    const std::string& GetAgeText() const { return m_sAgeText; }
    CTextObject* GetAgeTextObject() const { return m_pAgeText; }
    int GetErrorAllowance() const { return m_iErrorAllowance; }
    CBaseButton* GetAcceptButton() const { return m_pAcceptButton; }
    CBaseButton* GetEditButton() const { return m_pEditButton; }

    static constexpr int kMaxAge = 120;

private:
    CBasePositionableObject* m_pContent = nullptr; // below the popup's root
    CBaseButton* m_pPendingButton = nullptr;
    CTextObject* m_pAgeText = nullptr;
    std::string m_sAgeText;
    TextInputRules::Capitalisation m_eCapitalisation = TextInputRules::AllUpper;
    int m_iErrorAllowance = 3;
    CBaseButton* m_pAcceptButton = nullptr;
    CBaseButton* m_pEditButton = nullptr;
};
