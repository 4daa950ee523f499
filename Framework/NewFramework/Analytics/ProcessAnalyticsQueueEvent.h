#pragma once

#include "Framework/NewFramework/Events/Event.h"

// Asks the analytics collector sink to post what it has queued; carries no data.
class CProcessAnalyticsQueueEvent : public IEvent
{
};
