#pragma once

#include <string>

#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseScreen;
class CGameSystemPointers;
class IScreenData;

// The base of the two tournament containers (the bracket screen and the open's screen): the road
// out of them. BACK goes to the page first, then leaves; leaving picks the return screen, slides
// out and, once out, opens the return screen and unloads the container. Main thread only.
class CTournamentContainerScreen : public CQuibsBaseScreen, public CMainMenuSubScreen
{
public:
    bool HandleBackButton() override;

    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    void Close() override;
    // Leaves towards the return screen; always true.
    bool HandleLeaveScreen();

    const std::string& GetReturnScreen() const { return m_sReturnScreen; }

protected:
    CTournamentContainerScreen(const std::string& name, CGameSystemPointers* pointers);

    // Whether a BACK press is taken now (the page settled, no popup, no request running).
    virtual bool TakesBackPress() = 0;
    // The current page's own use of BACK.
    virtual bool PageHandlesBack() = 0;
    // Tells the current page to hide as the container closes.
    virtual void HideCurrentPage() = 0;
    // Marks the container closing and starts its slide out.
    virtual void StartSlideOut() = 0;
    // Whether the container was reached from the replays (the browser then opens view-only).
    virtual bool CameFromReplays() const = 0;
    // A return screen the container opens its own way; true when it did.
    virtual bool LeaveToOwnReturnScreen() { return false; }
    // The data a sub-menu return screen gets.
    virtual IScreenData* NewSubMenuReturnData() const { return nullptr; }
    // Called once the return screen (other than the main menu) was opened.
    virtual void ReturnScreenOpened() {}

    // The end of the slide out: opens the return screen and unloads the container.
    void OnTransitionOut();
    CBaseScreen* MenuScreen() const;

    std::string m_sReturnScreen;
};
