#pragma once

#include <cstdint>

class CBaseScreen;

// When the main menu looks for private-match invitations and when it lets one be announced. The
// screens are looked for under the menu's parent, where the areas it opens are loaded.
class CMainMenuInviteGate
{
public:
    // Whether invitations may be polled: the game connects to matches, and no match is being
    // made, no lobby is up and no spectated match is being waited for.
    static bool MayCheckForInvites(CBaseScreen& parent);
    // Whether one may be announced: the menu is settled (a sub-menu or later), no match is being
    // made, no lobby or loading screen is up, and no popup is open or waits in the queue.
    static bool IsReadyForInvites(int32_t menuState, CBaseScreen& parent, bool popupsOpen, bool popupsQueued);
};
