#pragma once

#include <cstdint>

class CGameSystemPointers;

// The gifts the main menu hands out: the inbox's popup, asked for while gifts wait, whose emptying
// saves the profile with a buffered upload; and, once per menu, the starting medallions the server
// settings give a new player and the medallion gift of a live event. Main thread only.
class CMainMenuGifts
{
public:
    explicit CMainMenuGifts(CGameSystemPointers* pointers) : m_pPointers(pointers) {}

    // One frame of the inbox, from a menu past its start-up with an open session. popupsOpen: a
    // popup of the menu is up, so no new one is asked for.
    void ProcessInbox(bool popupsOpen);
    // The starting medallions and the live event's gift, once per menu; waits (without counting
    // as done) until the server settings have arrived. nowMs: service time.
    void ProcessEventGifts(uint64_t nowMs);
    bool EventGiftsChecked() const { return m_bEventGiftsChecked; }

    // The inbox's popup flag lives for the whole run, beyond any one menu.
    static void ResetForTests() { s_bGiftPopupSent = false; }

private:
    CGameSystemPointers* m_pPointers = nullptr;
    bool m_bEventGiftsChecked = false;
    static inline bool s_bGiftPopupSent = false;
};
