#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The bank service module. Its operations come with the service's messages.
class BRModuleBank : public BRModule
{
};
