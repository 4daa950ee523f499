#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib popped; sent before its children are placed.
class CQuibPoppedEvent : public CBaseQuibEvent
{
public:
    CQuibPoppedEvent(CQuib* quib, CQuib* firstChild, bool destroyedEntirely)
        : CBaseQuibEvent(quib), m_pFirstChild(firstChild), m_bDestroyedEntirely(destroyedEntirely)
    {
    }

    CQuib* m_pFirstChild;      // null when it released none
    bool m_bDestroyedEntirely; // no children were released
};
