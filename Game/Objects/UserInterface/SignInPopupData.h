#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

class IButtonDelegate;

// What the sign-in prompt says, who hears its answer and where it was opened from.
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
