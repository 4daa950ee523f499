#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The card placement screen closed: the HUD brings the card hand back. Used is true when the card
// was played or trashed, false when it went back to the hand.
class CCardPlacementDone : public IEvent
{
public:
    explicit CCardPlacementDone(bool used = false) : m_bUsed(used) {}

    bool m_bUsed;
};
