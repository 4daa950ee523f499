#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Slides the currency overlay's open-tournament token counter in (show) or out.
class CShowOverlayOpenTokens : public IEvent
{
public:
    explicit CShowOverlayOpenTokens(bool show) : m_bShow(show) {}

    bool m_bShow = false;
};
