#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The camo toggle of the quib sending screen was pressed; the tutorial waits for it.
class CCamoPressed : public IEvent
{
public:
    explicit CCamoPressed(bool on) : m_bOn(on) {}

    bool m_bOn; // the toggle is now on
};
