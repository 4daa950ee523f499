#pragma once

#include "Game/Events/BaseQuibEvent.h"

// A quib is replaced by a quib of a stronger type.
class CQuibUpgradedEvent : public CBaseQuibEvent
{
public:
    CQuibUpgradedEvent(CQuib* oldQuib, CQuib* newQuib) : CBaseQuibEvent(oldQuib), m_pNewQuib(newQuib) {}

    CQuib* m_pNewQuib;
};
