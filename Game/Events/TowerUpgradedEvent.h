#pragma once

#include "Game/Events/BaseTowerEvent.h"

// A tower took an upgrade on one of its two paths.
class CTowerUpgradedEvent : public CBaseTowerEvent
{
public:
    CTowerUpgradedEvent(CBaseTower* tower, unsigned int path, bool sendToOpponent)
        : CBaseTowerEvent(tower), m_uPath(path), m_bSendToOpponent(sendToOpponent)
    {
    }

    unsigned int m_uPath;
    bool m_bSendToOpponent;
};
