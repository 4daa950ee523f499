#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "Game/Events/PopupEvent.h"

// Watching a match ends. The reason (the end kind) is 0 when the spectator quits, 1 when a watched
// player died, 2 when one surrendered and 3 when a watched player's disconnect became final.
class CStopSpectatingEvent : public CPopupEvent
{
public:
    enum eEndKind : uint32_t
    {
        eEnd_SpectatorLeft = 0,
        eEnd_SideDied = 1,
        eEnd_SideSurrendered = 2,
        eEnd_SideGone = 3,
    };

    // The spectator's own quit: no winner and no round-limit lives.
    explicit CStopSpectatingEvent(uint32_t reason, std::string returnScreen = std::string())
        : CPopupEvent(ePopup_StopSpectating), m_Reason(reason), m_sReturnScreen(std::move(returnScreen))
    {
    }
    // The watched match ended: the winner's side and, when a side died, both sides' round-limit
    // lives (0 and 0 otherwise).
    CStopSpectatingEvent(int winningSide, int side0Lives, int side1Lives, uint32_t reason)
        : CPopupEvent(ePopup_StopSpectating), m_iWinningSide(winningSide), m_RoundLimitLives{side0Lives, side1Lives},
          m_Reason(reason)
    {
    }

    int m_iWinningSide = -1;
    std::array<int, 2> m_RoundLimitLives{-1, -1};
    uint32_t m_Reason;
    // Where a spectator who leaves goes: "MainMenuScreen", "TournamentScreen" or another name.
    std::string m_sReturnScreen;
};
