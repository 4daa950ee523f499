#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseScreen;
class CFlashingButton;
class CTransitionHelper;
class CGameSystemPointers;
class IScreenData;

// The base of the two tournament containers (the bracket screen and the open's screen): the road
// out of them. BACK goes to the page first, then leaves; leaving picks the return screen, slides
// out and, once out, opens the return screen and unloads the container. Main thread only.
class CTournamentContainerScreen : public CQuibsBaseScreen, public CMainMenuSubScreen
{
public:
    bool HandleBackButton() override;
    // The base screen's show, the title hidden and a first frame processed, then the intro.
    void Show() override;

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

    // --- The pages: one queued to load, one shown, one still hiding ---
    // A page of the kind by name, made for the display's paradigm; null (logged) when the name
    // makes no page of that kind.
    template <class TPage> TPage* MakePage(const std::string& name, const char* kind);
    // Queues the page in place of one queued before, and starts hiding the shown one; a page still
    // hiding from an earlier swap is unloaded at once.
    template <class TPage>
    void QueuePage(TPage* page, bool animatedHide, std::unique_ptr<TPage>& queued, TPage*& current, TPage*& hiding);
    // Loads the queued page with its data (then dropped) as the shown one.
    template <class TPage>
    void LoadQueuedPage(std::unique_ptr<TPage>& queued, std::unique_ptr<IScreenData>& data, TPage*& current);
    // Unloads the hiding page once it is hidden.
    template <class TPage> void UnloadHiddenPage(TPage*& hiding);

    // Consecutive group ids from the helper's counter, one a field in the order given (none while
    // the counter is negative).
    static void TakeGroupIds(CTransitionHelper& tweens, std::initializer_list<int*> groups);
    // A side button's slides, 0.2 s and linear: in the show group from `offX` to its place, shown at
    // once and enabled once in; in the hide group back out, disabled at once and hidden once out.
    static void AddButtonSlides(CTransitionHelper& tweens, int showGroup, int hideGroup, CFlashingButton* button,
                                float offX);
    // Starts the container's slide in.
    virtual void StartIntro() = 0;

    // The end of the slide out: opens the return screen and unloads the container.
    void OnTransitionOut();
    CBaseScreen* MenuScreen() const;

    std::string m_sReturnScreen;

private:
    CQuibsBaseScreen* MakeScreen(const std::string& name);
    // Deletes what the name made, which is no page of the kind.
    static void DropNonPage(CQuibsBaseScreen* created, const std::string& name, const char* kind);
};

template <class TPage> TPage* CTournamentContainerScreen::MakePage(const std::string& name, const char* kind)
{
    CQuibsBaseScreen* created = MakeScreen(name);
    auto* page = dynamic_cast<TPage*>(created);
    if (page == nullptr)
        DropNonPage(created, name, kind);
    return page;
}

template <class TPage>
void CTournamentContainerScreen::QueuePage(TPage* page, bool animatedHide, std::unique_ptr<TPage>& queued,
                                           TPage*& current, TPage*& hiding)
{
    queued.reset(page);
    if (current == nullptr)
        return;
    current->HideSubScreen(animatedHide);
    if (hiding != nullptr)
        Unload(hiding);
    hiding = current;
    current = nullptr;
}

template <class TPage>
void CTournamentContainerScreen::LoadQueuedPage(std::unique_ptr<TPage>& queued, std::unique_ptr<IScreenData>& data,
                                                TPage*& current)
{
    // The screen tree takes the page.
    TPage* page = queued.release();
    Load(page, data.get(), 5.0f, 0);
    current = page;
    data.reset();
}

template <class TPage> void CTournamentContainerScreen::UnloadHiddenPage(TPage*& hiding)
{
    if (hiding == nullptr || !hiding->SubScreenHidden())
        return;
    Unload(hiding);
    hiding = nullptr;
}
