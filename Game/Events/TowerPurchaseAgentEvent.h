#pragma once

#include "Game/Events/BaseTowerEvent.h"

// An agent tower was bought for the side.
class CTowerPurchaseAgentEvent : public CBaseTowerEvent
{
public:
    explicit CTowerPurchaseAgentEvent(CBaseTower* tower) : CBaseTowerEvent(tower) {}
};
