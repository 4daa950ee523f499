#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Screens/PopupScreenBase.h"

class CFlashingButton;
class CTextObject;

// The question asked when the player leaves the tutorial match: "QUIT?", with YES (surrender the
// tutorial), NO (stay) and, for a player who is not signed in and has never finished the
// tutorial, "I'VE PLAYED BEFORE", which signs in so that an existing save can come back.
class CTutorialQuitConfirmationScreen : public CPopupScreenBase, public CObserver<LoginCompleted>
{
public:
    static constexpr const char* kNewPlayerMessage =
        "It is recommended that you complete the tutorial to learn the basics of Kesh Vornix.\n"
        "But if you feel like you're ready to take on a real challenger then let's go!";
    static constexpr const char* kReturningPlayerMessage =
        "Are you sure you want to quit the tutorial?\n"
        "Remember, you can access the tutorial at any time from the Play menu.";
    // The key code of Return.
    static constexpr unsigned kReturnKey = 265;

    explicit CTutorialQuitConfirmationScreen(CGameSystemPointers* pointers);
    ~CTutorialQuitConfirmationScreen() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    // Return answers as YES does; otherwise the buttons, only while idle with none pressed.
    void Input(const SGameTime& time) override;
    // Closes as NO does, but not while a button flashes.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(const std::string& name);
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    CFlashingButton* GetYesButton() const { return m_pYesButton; }
    CFlashingButton* GetNoButton() const { return m_pNoButton; }
    CFlashingButton* GetPlayedBeforeButton() const { return m_pPlayedBeforeButton; }
    CTextObject* GetMessage() const { return m_pMessage; }

private:
    CFlashingButton* MakeButton(const std::string& name, const char* layout, CBasePositionableObject* parent);

    CFlashingButton* m_pPressedButton = nullptr;
    CFlashingButton* m_pPlayedBeforeButton = nullptr; // in the root's tree when shown
    CFlashingButton* m_pYesButton = nullptr;
    CFlashingButton* m_pNoButton = nullptr;
    CTextObject* m_pMessage = nullptr;
};
