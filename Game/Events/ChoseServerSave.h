#pragma once

#include "Framework/NewFramework/Events/Event.h"

// The player took the cloud copy of the profile in a save conflict.
class ChoseServerSave : public IEvent
{
};
