#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The publish/subscribe channels service module. Its operations come with the service's messages.
class BRModulePubSub : public BRModule
{
};
