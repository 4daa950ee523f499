#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib was placed at the start of its path.
class CQuibSpawnedEvent : public CBaseQuibEvent
{
public:
    CQuibSpawnedEvent(CQuib* quib, bool sent, bool ownDecal)
        : CBaseQuibEvent(quib), m_bSent(sent), m_bOwnDecal(ownDecal)
    {
    }

    bool m_bSent;     // sent by the opponent
    bool m_bOwnDecal; // carries the side's own player's decal
};
