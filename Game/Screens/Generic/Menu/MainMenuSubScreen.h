#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

// The base of the main menu's sub-menus and of the screens they open: how the main menu asks one
// of them to close, and what the close opens next (a screen name and its data).
class CMainMenuSubScreen
{
public:
    virtual ~CMainMenuSubScreen() = default;

    // Back to the main menu's top level.
    virtual void CloseToMenu() = 0;
    // Whether the sub-screen agrees to close towards the named screen. One that agrees takes the
    // data (it may be null); one that refuses leaves it with the caller.
    virtual bool CloseToScreen(const std::string& name, IScreenData* data) = 0;
    // Closes without a target.
    virtual void Close() = 0;
    // The screen it opened hands back; whether it shows itself again.
    virtual bool ReShow() { return false; }

    std::string m_sPendingScreenName;
    std::unique_ptr<IScreenData> m_pPendingScreenData;
};
