#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib reached the end of its path; sent before it is deleted. The side takes its RBE in lives.
class CQuibEscapedEvent : public CBaseQuibEvent
{
public:
    explicit CQuibEscapedEvent(CQuib* quib) : CBaseQuibEvent(quib) {}
};
