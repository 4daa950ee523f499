#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib was let out of the quib store that held it (a shredding effect releases it).
class CQuibLeftStoreEvent : public CBaseQuibEvent
{
public:
    explicit CQuibLeftStoreEvent(CQuib* quib) : CBaseQuibEvent(quib) {}
};
