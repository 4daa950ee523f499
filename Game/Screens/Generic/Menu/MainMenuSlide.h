#pragma once

#include <cstddef>
#include <vector>

class CBasePositionableObject;
class CMainMenuContext;

// The main menu's slides: its own tween, which drops the scene (0 at rest, 1 dropped), and one a
// main button, which moves the button's holder out to its side (0 in place, 1 off-screen: even
// rows go left, odd right). The tweens live in the screen's transitions; without them nothing
// moves and every slide counts as ended. Main thread only.
class CMainMenuSlide
{
public:
    explicit CMainMenuSlide(CMainMenuContext& context) : m_Context(context) {}

    // --- Set-up ---
    // The menu's tween, paused.
    void MakeMenuTween();
    // A main button's tween, running until PauseButtons.
    void AddButton(CBasePositionableObject* holder);
    void PauseButtons();
    // Deletes every tween and forgets the holders.
    void Release();

    // --- Queries ---
    bool MenuEnded() const;
    bool ButtonsEnded() const;
    float MenuValue() const;
    // The last button's value, which the edge layers follow; 0 without buttons.
    float LastButtonValue() const;
    bool HasButtons() const { return !m_Buttons.empty(); }

    // --- Commands ---
    // Sets a tween's first start and last end value, restarts and resumes it, after a delay.
    void RunMenu(float from, float to, float delay);
    // Runs every button's tween the same way, the first after firstDelay and each next one step
    // later.
    void RunButtons(float from, float to, float firstDelay, float step);
    void ResumeMenuIfPaused();
    // Places the holders by their tweens.
    void PlaceButtons();
    // Places the holders the distance out from the centre, each to its side.
    void PlaceButtonsAt(float distance);

private:
    struct SButton
    {
        int iTransition = -1;
        CBasePositionableObject* pHolder = nullptr; // a node of the menu's scene
    };
    void Run(int id, float from, float to, float delay);

    CMainMenuContext& m_Context;
    int m_iMenuTransition = -1;
    std::vector<SButton> m_Buttons;
};
