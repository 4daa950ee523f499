#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The clan service module. Its operations come with the service's messages.
class BRModuleGuild : public BRModule
{
};
