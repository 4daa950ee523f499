#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"

// The leaderboard service module. Its operations come with the service's messages.
class BRModuleLeaderboard : public BRModule
{
};
