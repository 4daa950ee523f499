#pragma once

#include "Framework/NewFramework/Events/Event.h"

class CBasePositionableObject;

// Asks the application to queue a notification banner at the back of its queue. The application
// owns the content node from then on.
class CQueueNotificationEvent : public IEvent
{
public:
    CQueueNotificationEvent(float duration, CBasePositionableObject* content)
        : m_fDuration(duration), m_pContent(content)
    {
    }

    float m_fDuration = 0.0f; // seconds, both slides included
    CBasePositionableObject* m_pContent = nullptr;
};
