#pragma once

#include "Framework/NewFramework/Events/Event.h"

// A profile save started a buffered upload of the profile.
class CSaveUploadEvent : public IEvent
{
};
