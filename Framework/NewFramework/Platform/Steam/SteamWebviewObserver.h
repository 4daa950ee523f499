#pragma once

#include <string>

// Hears what the Steam web view does with its page.
class C_SteamWebview_Observer
{
public:
    virtual ~C_SteamWebview_Observer() = default;

    // Asked before every navigation; false refuses it.
    virtual bool CanNavigateToUrl(const std::string& url) = 0;
    // The close button was pressed, the browser closed, or an allowed navigation did not finish.
    virtual void OnCloseRequested() = 0;
    virtual void FinishedShowing() = 0;
    virtual void FinishedHiding() = 0;
};
