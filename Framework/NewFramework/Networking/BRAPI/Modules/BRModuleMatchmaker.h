#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The match-maker service module. Its operations come with the service's messages.
class BRModuleMatchmaker : public BRModule
{
};
