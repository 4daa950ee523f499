#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The tournament service module. Its operations come with the service's messages.
class BRModuleTournament : public BRModule
{
};
