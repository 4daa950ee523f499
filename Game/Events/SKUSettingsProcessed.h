#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A pass over the server settings ended; `applied` is false when the content settings wait for
// the screens that show them to close.
class CSKUSettingsProcessed : public IEvent
{
public:
    explicit CSKUSettingsProcessed(bool applied) : m_bApplied(applied) {}

    bool m_bApplied = false;
};
