#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/PopupScreenBase.h"

class CSprite;
class CTextObject;

// What an alert shows; built from (delegate, title, message), the rest set by the caller.
struct SAlertScreenData : public IScreenData
{
    SAlertScreenData(IButtonDelegate* delegate, std::string title, std::string message)
        : delegate(delegate), title(std::move(title)), message(std::move(message))
    {
    }

    IButtonDelegate* delegate = nullptr; // told when the button acts; may be null
    std::string title;
    CVec2 spare;
    std::string message;
    SPRITE_ALIGNMENT messageAlignment = SPRITE_ALIGNMENT_CENTRE;
    float wrapFactor = 0.8f; // of the background's width
    CVec2 messageOffset;
    std::string footnote;
    CVec2 footnoteOffset;
    std::string buttonText = "OK";
    std::string buttonNameSuffix; // appended to "AlertOk"
    bool closeOnPress = true;
    float buttonXOffset = 20.0f; // the button's right edge beyond the background's
    float buttonYOffset = 0.0f;  // the button's centre below the background's bottom edge
    float scale = 1.0f;
    std::string backgroundFile;
    std::string headerFile;
    CSprite* extraSprite = nullptr; // handed over to the alert
    bool inGameStyle = false;
    float autoCloseTime = -1.0f; // seconds until the button presses itself; 0 or less: never
};

// The game's message box under the name "AlertScreen": a title, a wrapped message, an optional
// footnote and picture and one button ("OK"). The button's click tells the delegate and, by
// default, slides the alert away. While it is open the back key reaches no other game screen.
class CAlertScreen : public CPopupScreenBase
{
public:
    explicit CAlertScreen(CGameSystemPointers* pointers);
    ~CAlertScreen() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // The button acts at once; answers true.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    CBaseButton* GetButton() const { return m_pButton; }
    CTextObject* GetMessageText() const { return m_pMessage; }
    CTextObject* GetButtonLabel() const { return m_pButtonLabel; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetFootnoteText() const { return m_pFootnote; }
    class CCompoundSprite* GetBackground() const { return m_pBackground; }

protected:
    // For screens that are an alert under a name of their own.
    CAlertScreen(CGameSystemPointers* pointers, const std::string& name);

private:
    // Slides away when asked to, then tells the delegate.
    void ButtonActs(CBaseButton* button);

    CBaseButton* m_pButton = nullptr; // a child of the root
    CButtonDelegateWatcher m_delegateWatcher;
    CBaseButton* m_pPendingButton = nullptr;
    bool m_bCloseOnPress = true;
    float m_fAutoCloseTime = -1.0f;
    class CCompoundSprite* m_pBackground = nullptr; // a child of the root
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pMessage = nullptr;
    CTextObject* m_pButtonLabel = nullptr;
    CTextObject* m_pFootnote = nullptr;
};
