#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Lives were drained from a side: the HUDs show the effect at that side's health bar, and a
// ghost opponent loses the amount.
class CAddLifeVampireEffect : public IEvent
{
public:
    CAddLifeVampireEffect(int32_t damagedSide, int32_t amount) : m_DamagedSide(damagedSide), m_Amount(amount) {}

    int32_t m_DamagedSide;
    int32_t m_Amount;
};
