#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Event.h"

// Tiers of a tower were bought for medallions, which unlocked its battle cards; carries the tower
// type.
class CTowerCardUnlockedEvent : public IEvent
{
public:
    explicit CTowerCardUnlockedEvent(uint64_t towerType) : m_uTowerType(towerType) {}

    uint64_t m_uTowerType = 0;
};
