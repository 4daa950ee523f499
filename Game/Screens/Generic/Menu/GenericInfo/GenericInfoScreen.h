#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/GenericInfo/GenericInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CColouredQuad;
class CCompoundSprite;
class CExplodedPoppingObject;
class CScissorObject;
class CSpriteChangeButton;
class CTextObject;

// A full-window information popup: side buttons down one column and a content area that shows
// one sub-screen at a time, created by registry name. The derived screen builds its own objects,
// the clip node and the side buttons' parent in Init, and loads the pending sub-screen when asked
// (LoadPendingSubScreen). It also offers a spinner, error and notification popups and text entry
// for one edit field. While it is open the currency overlays of the rest of the game are hidden.
class CGenericInfoScreen : public CPopupScreenBase,
                           public CGenericInfoSubScreen,
                           public CObserver<ScreenResizedEvent>,
                           public ITextInputScreenDelegate
{
public:
    CGenericInfoScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CGenericInfoScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // A flashing button is handled once its flash has ended; any other at once.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- What the derived screen gives ---
    virtual void OpenKeyboardForField();
    virtual void HandleButton(CBaseButton* /*button*/) {}
    // Shows the element groups of the mask (the derived screen says how).
    virtual void ShowBaseElements(uint32_t /*mask*/, bool /*hideOthers*/) {}
    virtual void RefreshScreen() {}
    // Remembers the text as the last entered and shows it (censored; blank shows as empty).
    virtual void UpdateEditFieldText(CTextObject* text, const std::string& value);
    // Loads the pending sub-screen as a child and makes it current.
    virtual void LoadPendingSubScreen() {}
    virtual void CalculateScreenPoints() {}
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void TextInput(const std::string& /*text*/) override {}
    void TextInputCancel() override {}
    void TextInputAccept() override {}

    // --- Shared tools ---
    // A side button for the sub-screen of the registry name, with its text, icon and the
    // selected mark of the layout; parented to the side-button parent.
    CSpriteChangeButton* CreateSideButton(const std::string& subScreen, const std::string& text,
                                          const std::string& iconSheet, const std::string& icon,
                                          const std::string& buttonSheet, const std::string& buttonSprite,
                                          const std::string& markFolder, const std::string& markFile, CVec2 position);
    void CreateSpinner(const std::string& text, const std::string& spinnerSheet, const std::string& spinnerSprite,
                       const std::string& iconSheet, const std::string& iconSprite);
    void ShowSpinner(bool show, bool dim, const std::string& text);
    // Switches to the sub-screen of the registry name; ignored while another is pending.
    void ShowSubScreen(const std::string& name);
    // "ERROR OCCURRED" with the message; the button is "AlertOk" + suffix, told to this screen.
    void ShowErrorPopup(const std::string& message, const std::string& buttonSuffix);
    void ShowNotificationPopup(const std::string& title, const std::string& message, const std::string& buttonSuffix);

    // --- Queries ---
    bool IsSpinnerShowing() const;
    CBaseScreen* GetCurrentSubScreen() const { return m_pCurrentScreen; }
    CBaseScreen* GetPendingSubScreen() const { return m_pPendingScreen; }
    CTextObject* GetSpinnerText() const { return m_pSpinnerText; }
    CColouredQuad* GetDimmingQuad() const { return m_pDimmingQuad; }
    const std::map<std::string, CSpriteChangeButton*>& GetSideButtons() const { return m_SideButtons; }
    const std::string& GetLastEnteredText() const { return m_sLastEnteredText; }

protected:
    // The sub-screen side of a screen, or null.
    static CGenericInfoSubScreen* SubScreenOf(CBaseScreen* screen);
    // Whether a popping group is still moving.
    bool AnyGroupMoving() const;
    // Drops the side buttons and marks (their nodes belong to the side-button parent).
    void ForgetSideButtons();

    std::array<std::string, 6> m_Fonts;
    CBasePositionableObject* m_pRootNode = nullptr; // a child of the popup's root
    CBaseButton* m_pDeferredButton = nullptr;
    CTextObject* m_pSpinnerText = nullptr;
    CColouredQuad* m_pDimmingQuad = nullptr;
    CScissorObject* m_pClipNode = nullptr; // installed by the derived screen; owned by it
    std::map<int32_t, CExplodedPoppingObject*> m_PoppingObjects;
    CBasePositionableObject* m_pSideButtonParent = nullptr;
    std::map<std::string, CSpriteChangeButton*> m_SideButtons;
    std::map<std::string, CCompoundSprite*> m_SelectedMarks;
    CBaseScreen* m_pCurrentScreen = nullptr;
    CBaseScreen* m_pPendingScreen = nullptr;
    CTextObject* m_pEditField = nullptr;
    std::string m_sLastEnteredText;
    ScreenPointMap m_ScreenPoints;
    float m_fMargin = 10.0f;
    float m_fGap = 5.0f;
    int32_t m_iComputed = 0;
    float m_fBackgroundWidth = 0.0f;
};
