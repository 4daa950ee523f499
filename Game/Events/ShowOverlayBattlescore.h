#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Slides the currency overlay's battle-score counter in (show) or out.
class CShowOverlayBattlescore : public IEvent
{
public:
    explicit CShowOverlayBattlescore(bool show) : m_bShow(show) {}

    bool m_bShow = false;
};

// Some screens know the same event by the battle score's other name.
using CShowOverlayVornixcore = CShowOverlayBattlescore;
