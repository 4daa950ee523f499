#pragma once

#include "Framework/NewFramework/Events/Event.h"

class REZodedudadData;

// An analytics record that engine code hands to the game, which sends it once its analytics are
// ready. With m_bOwnsData the receiver deletes the record; otherwise the sender keeps it alive
// until SendEvent returns.
class CFrameworkAnalyticsEvent : public IEvent
{
public:
    CFrameworkAnalyticsEvent(REZodedudadData* data, bool checkpoint, bool ownsData)
        : m_pData(data), m_bCheckpoint(checkpoint), m_bOwnsData(ownsData)
    {
    }

    REZodedudadData* m_pData;
    bool m_bCheckpoint; // handed to REZodedudad::SendDataEvent
    bool m_bOwnsData;
};
