#pragma once

#include "Game/Events/BaseTowerEvent.h"

// A tower marked for removal was taken off the map.
class CTowerRemovedEvent : public CBaseTowerEvent
{
public:
    CTowerRemovedEvent(CBaseTower* tower, bool sendRemovalToOpponent)
        : CBaseTowerEvent(tower), m_bSendRemovalToOpponent(sendRemovalToOpponent)
    {
    }

    // False when the opponent's copy of the side removes the tower by itself (a timed tower
    // running out, a task's forced sale).
    bool m_bSendRemovalToOpponent;
};
