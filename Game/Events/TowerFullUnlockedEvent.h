#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// A bought tower unlock has unlocked a tower with all its upgrades.
class CTowerFullUnlockedEvent : public IEvent
{
public:
    explicit CTowerFullUnlockedEvent(uint64_t towerType) : m_uTowerType(towerType) {}

    uint64_t m_uTowerType;
};
