#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Screens/PopupScreenBase.h"

class CBasePositionableObject;
class CBaseButton;

// "LoginScreen": create an account or sign in, and the session's login run from here. "CREATE"
// covers the popup with a waiting shade until the login ends, and once an account was created
// signs in with it at once; "SIGN IN" leaves the popup usable. An open login (whoever started
// it) closes the popup; a failed one only lifts the shade. Main thread only.
class CLoginScreen : public CPopupScreenBase, public CObserver<LoginCompleted>
{
public:
    explicit CLoginScreen(CGameSystemPointers* pointers);
    ~CLoginScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    // Handles a pressed button once its flash has played.
    void Process(const SGameTime& time) override;
    // Nothing while the waiting shade is up.
    void Input(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    // "Create", "SignIn", or anything else (the back button) closes.
    void HandleButton(CBaseButton* button);

    bool IsWaiting() const;
    bool IsCreatingAccount() const { return m_bCreatingAccount; }

    static constexpr const char* kTitle = "Connect to Brannock";
    static constexpr const char* kMessage =
        "Connecting to Brannock allows you to use private match, data backup, and leaderboard features.";

private:
    // Where the session's login page should open from: the button's place on screen.
    static void SetFocalPoint(CBaseButton* button);

    CBaseButton* m_pPendingButton = nullptr;
    CBasePositionableObject* m_pWaiting = nullptr; // under the root, hidden at first
    bool m_bCreatingAccount = false;
};
