#pragma once

#include <string>
#include <vector>

class CBaseButton;
class CBaseScreen;
class IButtonDelegate;
struct SGameTime;

// The buttons a screen builds itself: each registered with the screen as its click listener,
// driven by the screen's Input and found by name. The buttons live in the scene.
class CScreenButtons
{
public:
    // Registers the button's clicks with the listener and keeps it; answers the button.
    CBaseButton* Add(CBaseButton* button, IButtonDelegate* listener);
    // Keeps a button that already has its listeners.
    void Keep(CBaseButton* button) { m_Buttons.push_back(button); }
    // The first button of the name, or null.
    CBaseButton* Find(const std::string& name) const;
    void InputAll(const SGameTime& time);
    void Clear() { m_Buttons.clear(); }

private:
    std::vector<CBaseButton*> m_Buttons;
};

// The top of the screen tree the screen is in: the screen manager when known, else the screen's
// last parent.
CBaseScreen* FindRootScreen(CBaseScreen* screen, CBaseScreen* manager);
