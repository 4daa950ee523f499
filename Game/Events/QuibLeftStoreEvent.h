#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib a tower held (a shredder's) goes back to its path; quib stores drop it as they do a
// popped or escaped quib. Sent at once on the side's event manager.
class CQuibLeftStoreEvent : public CBaseQuibEvent
{
public:
    explicit CQuibLeftStoreEvent(CQuib* quib) : CBaseQuibEvent(quib) {}
};
