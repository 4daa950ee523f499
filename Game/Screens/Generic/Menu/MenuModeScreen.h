#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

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

    // Resumes the slides; the earn bars come back with the screens that show them.
    void Show() override;
    // Only while idle with no press waiting for its flash.
    void Input(const SGameTime& time) override;

    int GetState() const { return m_eState; }
    // A mode button of the name, or the back button for "Back"; null for any other.
    CFlashingButton* GetButton(const std::string& name) const;

protected:
    static constexpr float kSlideSeconds = 0.2f; // each way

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
    float m_fWidth = 0.0f;

private:
    bool m_bShowsEarnBars;
};
