#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class CBaseButton;
class CBaseScreen;
class CFlashingButton;

// A main-menu sub-screen of big mode buttons that slide in from alternate sides under a back
// button: it opens, waits idle for a press, lets the pressed button flash, and slides out again.
class CMenuModeScreen : public CRootedScreen, public CMainMenuSubScreen, public CObserver<ScreenResizedEvent>
{
public:
    enum eModeState
    {
        MODE_OPENING = 0,
        MODE_CLOSING = 1,
        MODE_IDLE = 2
    };

    CMenuModeScreen(const std::string& name, CGameSystemPointers* pointers, bool showsEarnBars);
    // The slides' transitions and the nodes go with the screen.
    ~CMenuModeScreen() override;

    // Resumes the slides; the earn bars come back with the screens that show them.
    void Show() override;
    // Clears the buttons and the nodes; a screen with widgets of its own clears them too.
    void Uninit() override;
    // The slides, then a pressed button's act once its flash is over.
    void Process(const SGameTime& time) override;
    // Only while idle with no press waiting for its flash.
    void Input(const SGameTime& time) override;
    // Back to the menu, while idle and unless the screen holds it.
    bool HandleBackButton() override;
    void CloseToMenu() override { CloseTo("Back"); }
    void Close() override { CloseTo(""); }

    // Slides the buttons out; the target acts once they are out.
    void CloseTo(const std::string& target);

    int GetState() const { return m_eState; }
    const std::string& GetCloseTarget() const { return m_sCloseTarget; }
    // A mode button of the name, or the back button for "Back"; null for any other.
    CFlashingButton* GetButton(const std::string& name) const;

protected:
    static constexpr float kSlideSeconds = 0.2f; // each way

    // Where the slides run, and what moves beside them each frame of a slide (by default the
    // back button's holder, out to the left); `last` is the last slide's value.
    virtual float SlideWidth() const { return m_fWidth; }
    virtual float SlideCentre() const { return m_fWidth / 2.0f; }
    virtual void PlaceBesideSlides(float last);
    // The slides have ended out: the close target acts.
    virtual void ActOnCloseTarget() = 0;
    // A pressed mode button's flash is over: by default the screen slides out towards it.
    virtual void ActOnPendingButton(const std::string& name) { CloseTo(name); }
    // Whether the back button is held for now, besides while the screen is busy.
    virtual bool IsBackHeld() { return false; }
    // Opens the registry's screen of the name under the parent (tests see what would open).
    virtual CBaseScreen* OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth);

    // A press of a mode button waits for its flash, towards the button's name; whether it was one.
    bool TakeModePress(CBaseButton* button);
    // Whether the main menu the screen is on has popups open.
    bool MenuPopupsOpen();
    // The parent, where the screens it leads to open; itself without one.
    CBaseScreen* ParentOrSelf();

    bool IsIdle() const { return m_eState == MODE_IDLE && m_pPendingButton == nullptr; }
    // Places the sliding nodes, odd rows left of the centre and even rows right, by their
    // transitions; `last` takes the last one's value. Whether every slide has ended.
    bool PlaceSlides(float width, float centre, float& last);
    // A mode button, its node sliding in from 1 (outside) to 0 (in place).
    void AddModeButton(CFlashingButton* button, CBasePositionableObject* node);
    // Turns every slide round to go out, and the screen to closing.
    void SlideOut();

    int m_eState = MODE_OPENING;
    std::vector<std::pair<int, CBasePositionableObject*>> m_vSlides; // transition id, button node
    std::vector<CFlashingButton*> m_Buttons;
    CFlashingButton* m_pBackButton = nullptr;
    CFlashingButton* m_pPendingButton = nullptr; // pressed, acting once its flash is over
    CBasePositionableObject* m_pBackHolder = nullptr;
    std::string m_sCloseTarget;
    float m_fWidth = 0.0f;

private:
    bool m_bShowsEarnBars;
};
