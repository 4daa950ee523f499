#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The user service module. Its operations come with the service's messages.
class BRModuleUser : public BRModule
{
};
