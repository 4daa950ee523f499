#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"

namespace AnalyticsEventGroups
{
const char* const names[GroupCount] = {"global", "alwaysSend", "gameplay", "network", "account", "framework", "assert"};
const Server server[GroupCount] = {Server0, Server0, Server0, Server0, Server0, Server0, Server1};
} // namespace AnalyticsEventGroups
