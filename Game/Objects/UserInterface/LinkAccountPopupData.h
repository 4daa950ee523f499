#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

class IButtonDelegate;

// What the account-connection question asks; the opener owns it, the popup copies it.
struct SLinkAccountPopup_Data : public IScreenData
{
    IButtonDelegate* handler = nullptr; // hears the pressed button
    std::string title;
    std::string message;
    std::string acceptLabel = "Ok";
    std::string declineLabel = "No";
    // The flow that asked, reported with the next login as "LinkAccountPopup:<source>".
    std::string source;
};
