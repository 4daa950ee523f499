#pragma once

class CMainMenuContext;
class CEnergyUpdated;
class CMoveToMainMenuEvent;
class DisplayEmailSupportButtonEvent;
class PowerXpMultsAllConsumedEvent;

// The main menu's reactions to the game around it: the new-items badge, the earn-energy button,
// the support button of the start-up, the close towards the menu, the booster's renewal offer, the
// store's product links, the rewarded advert before a battle, and a failed invitation. Main thread
// only.
class CMainMenuReactions
{
public:
    explicit CMainMenuReactions(CMainMenuContext& context) : m_Context(context) {}

    // The badge with the number of new items on the powers-and-towers button, and its glow.
    void UpdateTowersQuibsNewItems();
    // An accepted private-match invitation that failed: an alert queued with the error's text.
    void HandlePrivateMatchAcceptedError(int error);
    // Whether a screen is open over which the menu neither opens the store for a link nor offers
    // the booster.
    bool IsStoreBlockingScreenOpen() const;
    // In the idle menu with nothing in the way: the oldest product link opens the store on it.
    void ProcessIAPLinks();
    // The offer of a rewarded advert before a battle; true when it was made.
    bool ShowVideoPrompt();

    // In the idle menu: the earn-energy button shows while the energy is 4 or less.
    void HandleEvent(CEnergyUpdated* event, bool& handled);
    void HandleEvent(DisplayEmailSupportButtonEvent* event, bool& handled);
    // Every open sub-screen closes towards the menu.
    void HandleEvent(CMoveToMainMenuEvent* event, bool& handled);
    // The last booster ran out: the renewal is offered once per profile, from the idle menu or a
    // sub-menu with nothing in the way; elsewhere the event waits for a later frame.
    void HandleEvent(PowerXpMultsAllConsumedEvent* event, bool& handled);

private:
    CMainMenuContext& m_Context;
};
