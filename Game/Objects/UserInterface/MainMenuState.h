#pragma once

// What the game's services may ask of the main menu without knowing the screen.
class IMainMenuState
{
public:
    virtual ~IMainMenuState() = default;

    // Past its start-up steps: the menu itself is on screen.
    virtual bool IsShowingMenu() const = 0;
};
