#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// The HUD flashes a side's health bar.
class CFlashHealthBar : public IEvent
{
public:
    explicit CFlashHealthBar(int32_t damagedSide) : m_DamagedSide(damagedSide) {}

    int32_t m_DamagedSide;
};
