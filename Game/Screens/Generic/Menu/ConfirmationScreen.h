#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Objects/UserInterface/ConfirmationScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CSprite;
class CTextObject;
struct SConfirmationScreenData;

// The game's yes/no question under the name "ConfirmationScreen". Either button closes it; the
// delegate hears the button and then the action is told Yes or No. Escape answers no; a
// disconnect of the live match closes it without an answer.
class CConfirmationScreen : public CPopupScreenBase,
                            public CObserver<CDisconnectGameEvent>,
                            public CScreenDataReceiver<SConfirmationScreenData>
{
public:
    explicit CConfirmationScreen(CGameSystemPointers* pointers);
    ~CConfirmationScreen() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // When shown the no button acts and the answer is true; otherwise nothing and false.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;
    // The screen that asked goes away: forget it and unload at once, telling no one.
    void ClearHandlerAndUnload(IButtonDelegate* delegate);

    CBaseButton* GetYesButton() const { return m_pYesButton; }
    CBaseButton* GetNoButton() const { return m_pNoButton; }
    CBasePositionableObject* GetContainer() const { return m_pContainer; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetMessageText() const { return m_pMessage; }
    CTextObject* GetYesLabel() const { return m_pYesLabel; }
    CTextObject* GetNoLabel() const { return m_pNoLabel; }
    bool HoldsAction() const { return m_pAction != nullptr; }

protected:
    // For popups that ask a question of their own under another screen name.
    CConfirmationScreen(const std::string& name, CGameSystemPointers* pointers);

private:
    // Slides away, tells the delegate, then the action.
    void ButtonActs(CBaseButton* button);

    CBaseButton* m_pNoButton = nullptr;
    CBaseButton* m_pYesButton = nullptr;
    CButtonDelegateWatcher m_delegateWatcher;
    std::unique_ptr<IConfirmationResultAction> m_pAction; // until told
    CBaseButton* m_pPendingButton = nullptr;
    std::string m_sMessage; // for the log lines
    CBasePositionableObject* m_pContainer = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pMessage = nullptr;
    CTextObject* m_pYesLabel = nullptr;
    CTextObject* m_pNoLabel = nullptr;
};
