#pragma once

#include "Framework/NewFramework/Events/Event.h"

// An income tax moved money: positive on the side that received it, negative on the side that paid.
class CTaxEffectEvent : public IEvent
{
public:
    explicit CTaxEffectEvent(double amount) : m_Amount(amount) {}

    double m_Amount;
};
