#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The HUD shows or hides its rules button (the card hand hides it while it fans out).
class CShowRulesButton : public IEvent
{
public:
    explicit CShowRulesButton(bool show) : m_bShow(show) {}
    bool m_bShow;
};
