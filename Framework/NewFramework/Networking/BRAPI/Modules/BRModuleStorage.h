#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The storage service module. Its operations come with the service's messages.
class BRModuleStorage : public BRModule
{
};
