#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The push service module. Its operations come with the service's messages.
class BRModulePush : public BRModule
{
};
