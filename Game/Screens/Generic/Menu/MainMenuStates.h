#pragma once

#include <cstdint>

#include "Game/Screens/Generic/Menu/MainMenuContext.h"

// The main menu's state machine: the opening (user switch, fade-in, the start-up task chain, the
// title, the slide-in), the idle menu's steps, and the slides to and from the sub-menus and the
// full screens, with each state's entry actions and the placing of the edge layers that follow
// the slides. Main thread only.
class CMainMenuStates
{
public:
    explicit CMainMenuStates(CMainMenuContext& context) : m_Context(context) {}

    // Switches the state and runs the new state's entry actions.
    void ChangeState(EMainMenuState state);
    // Sets the state and its visuals at once, without animation or entry actions.
    void ForceState(EMainMenuState state);
    // Opens the area named by the hit button, then changes to the state.
    void ActOnHitButton(EMainMenuState nextState);
    // The state's step of the frame.
    void ProcessState(float deltaSeconds);
    // Brings the hall-of-fame layer in while the tournaments menu is up, and out otherwise.
    void PlaceHallOfFameLayer();

private:
    void ProcessIdle(float deltaSeconds);
    // Places the main buttons, and with edges the bottom, quit and side layers, from the tweens.
    void PlaceMainButtons(bool edges, bool quitAlways);
    // Places the background, the dark overlay and the information bar from the menu tween.
    void PlaceMenuDrop();
    void SetEdgeLayersAtRest();
    void SetEdgeLayersOutOfView();
    void ShowNewDecalMarker();
    void SetCloudScale(float scale);
    void SendTitle(bool show);
    // "profileError": the fade-in ended on a session that is neither open nor a failed login.
    void SendProfileError(int32_t sessionState) const;

    CMainMenuContext& m_Context;
};
