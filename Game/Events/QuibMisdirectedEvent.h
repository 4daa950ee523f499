#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib was sent back along its path.
class CQuibMisdirectedEvent : public CBaseQuibEvent
{
public:
    explicit CQuibMisdirectedEvent(CQuib* quib) : CBaseQuibEvent(quib) {}
};
