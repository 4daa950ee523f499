#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The count of new-item marks changed; the menus refresh their notification badges.
class CNewItemsNotificationUpdated : public IEvent
{
};
