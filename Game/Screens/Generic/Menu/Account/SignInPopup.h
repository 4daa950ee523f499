#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Objects/UserInterface/SignInPopupData.h"

class CBasePositionableObject;
class CCompoundSprite;
class CSpriteChangeButton;
class CTextObject;
class IButtonDelegate;
struct SSignInPopupData;

// "SignInPopup": the prompt a screen shows when a feature needs an online account. It only
// explains; the player's answer goes back to the screen that opened it ("CloudConnect" to sign in,
// "SignIn_Back" for LATER and the back key), which starts the login itself. A prompt nobody
// answers for (the advert handler's) asks the main menu for the login.
class CSignInPopup : public CPopupScreenBase, public CScreenDataReceiver<SSignInPopupData>
{
public:
    explicit CSignInPopup(CGameSystemPointers* pointers);
    ~CSignInPopup() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void ChangeState(eScreenSubState state) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    CCompoundSprite* GetPanel() const { return m_pPanel; }
    CSpriteChangeButton* GetSignInButton() const { return m_pSignInButton; }
    CSpriteChangeButton* GetLaterButton() const { return m_pLaterButton; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetMessageText() const { return m_pMessage; }
    const std::vector<CBasePositionableObject*>& GetBadges() const { return m_Badges; }

    // The texts of the prompt the advert handler shows.
    static const char* const kDefaultTitle;
    static const char* const kDefaultMessage;

private:
    CSpriteChangeButton* MakeButton(const std::string& name, const std::string& label, float x, float y);
    void AddBadges();
    // Tells the opener of the press, or, when none listens, asks the menu for the login.
    void HandBack(CBaseButton* button, SButtonCB& cb);

    CCompoundSprite* m_pPanel = nullptr;
    CSpriteChangeButton* m_pSignInButton = nullptr;
    CSpriteChangeButton* m_pLaterButton = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pMessage = nullptr;
    std::vector<CBasePositionableObject*> m_Badges;
    IButtonDelegate* m_pHandler = nullptr;
    bool m_bCloseOnSignIn = true;
    std::string m_sTag;
};
