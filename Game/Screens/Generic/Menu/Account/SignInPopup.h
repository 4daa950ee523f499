#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

class IButtonDelegate;

// What the sign-in prompt says and where it was opened from.
struct SSignInPopupData : public IScreenData
{
    IButtonDelegate* delegate = nullptr;
    std::string message;
    std::string title;
    std::string buttonText = "SIGN IN";
    bool showBadgeWins = true;
    bool closeOnPress = true;
    // Reported with the login's result as "SignInPopup:<origin>".
    std::string origin;
};

// The prompt to back the player's data up to an online account, under the name "SignInPopup".
// Its sign-in button asks the main menu for the account login ("ZelkLogin") with the prompt's
// origin; "NOT NOW" only closes it. Opened without data it asks the default question.
class CSignInPopup : public CConfirmationScreen
{
public:
    explicit CSignInPopup(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;

    // The texts of the prompt the ad handler shows.
    static const char* const kDefaultTitle;
    static const char* const kDefaultMessage;
};
