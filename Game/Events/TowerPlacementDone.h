#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CBaseTower;

// The tower placement screen's answer: the tower it handled (null when nothing was placed),
// whether that tower now stands, and whether the player goes on placing.
class CTowerPlacementDone : public IEvent
{
public:
    CTowerPlacementDone(CBaseTower* tower, bool placed, bool keepPlacing)
        : m_pTower(tower), m_bPlaced(placed), m_bKeepPlacing(keepPlacing)
    {
    }

    CBaseTower* m_pTower;
    bool m_bPlaced;
    bool m_bKeepPlacing;
};
