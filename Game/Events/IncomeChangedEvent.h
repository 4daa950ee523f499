#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A side's income changed by some amount; the kind says who changed it.
class CIncomeChangedEvent : public IEvent
{
public:
    enum eKind : int32_t
    {
        eKind_IncomeBoostScreen = 1,
        eKind_QuibSend = 2,
        eKind_IncomeChangeTask = 3,
        eKind_OpponentTickCorrection = 4,
    };

    CIncomeChangedEvent(float change, int32_t kind) : m_Change(change), m_Kind(kind) {}

    float m_Change;
    int32_t m_Kind;
};
