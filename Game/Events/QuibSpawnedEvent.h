#pragma once

#include <cstdint>

#include "Game/Events/BaseQuibEvent.h"

// A quib was placed at the start of its path. Its delivery key is the quib's type when that is one
// bit: a watcher of some types alone need not hear every quib.
class CQuibSpawnedEvent : public CBaseQuibEvent
{
public:
    CQuibSpawnedEvent(CQuib* quib, bool sent, bool ownDecal, uint32_t type = 0)
        : CBaseQuibEvent(quib), m_bSent(sent), m_bOwnDecal(ownDecal)
    {
        m_DeliveryKey = type != 0 && (type & (type - 1)) == 0 ? type : 0;
    }

    bool m_bSent;     // sent by the opponent
    bool m_bOwnDecal; // carries the side's own player's decal
};
