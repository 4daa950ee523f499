#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CCompoundSpriteButton;

// An upgrade card of the tower shop was tapped; queued, so that the shop closes its upgrade view
// after the button's own processing of the frame.
struct SUpgradeCardPressedEvent : public IEvent
{
    explicit SUpgradeCardPressedEvent(CCompoundSpriteButton* button) : m_pButton(button) {}

    CCompoundSpriteButton* m_pButton = nullptr; // may be null
};
