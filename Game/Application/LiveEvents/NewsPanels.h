#pragma once

class CGameContext;

// The news panels of the menus: built from the live events and, for a week from its first offer
// until it is bought, the club starter pack's own panel. Without the server time the panels
// cannot be placed in time, so a rebuild asked for before it waits for the first frame that
// knows it. Main thread only.
class CNewsPanels
{
public:
    explicit CNewsPanels(const CGameContext& context);

    // Rebuilds the panels and tells their observers.
    void Update();
    // The frame's step: a rebuild that waited for the server time, then the panels' downloads.
    void Process();

private:
    const CGameContext& m_context;
    // A rebuild was asked for before the server time was known.
    bool m_bAwaitsServerTime = false;
};
