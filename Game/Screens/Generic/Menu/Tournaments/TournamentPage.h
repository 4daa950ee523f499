#pragma once

// What a tournament container (the bracket screen or the open's screen) drives on the page it
// shows: its own use of BACK and FORWARD, its hiding before a swap or the container's close, and
// whether it takes input yet.
class ITournamentPage
{
public:
    virtual ~ITournamentPage() = default;

    // True when the page used the back press; false lets the container leave.
    virtual bool HandleBack() = 0;
    // The forward button's press.
    virtual void HandleNext() = 0;
    virtual void HideSubScreen(bool animated) = 0;
    // True once the page has slid away and may be unloaded.
    virtual bool SubScreenHidden() = 0;
    // False while the page slides in or out.
    virtual bool ReadyForInput() = 0;
};
