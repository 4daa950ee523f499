#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The player accepted the offer of a rewarded advert (such as a free room entry).
class CAdRewardPopupAcceptedEvent : public IEvent
{
};
