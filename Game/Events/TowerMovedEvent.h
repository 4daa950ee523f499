#pragma once

#include "Game/Events/BaseTowerEvent.h"

// A tower moved on its side; with the flag set its aircraft lay their paths around the new place.
class CTowerMovedEvent : public CBaseTowerEvent
{
public:
    CTowerMovedEvent(CBaseTower* tower, bool movePaths) : CBaseTowerEvent(tower), m_bMovePaths(movePaths) {}

    bool m_bMovePaths;
};
