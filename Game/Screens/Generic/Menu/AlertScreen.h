#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Objects/UserInterface/AlertScreenData.h"

class CSprite;
class CTextObject;
struct SAlertScreenData;

// The game's message box under the name "AlertScreen": a title, a wrapped message, an optional
// footnote and picture and one button ("OK"). The button's click tells the delegate and, by
// default, slides the alert away. While it is open the back key reaches no other game screen.
class CAlertScreen : public CPopupScreenBase, public CScreenDataReceiver<SAlertScreenData>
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
