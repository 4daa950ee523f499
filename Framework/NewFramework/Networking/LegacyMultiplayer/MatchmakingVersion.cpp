#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"

#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"

namespace LegacyNet
{
unsigned int MatchmakingVersionMajor()
{
    switch (LegacyFeatures::eLegacyNetGame)
    {
    case 0:
        return 7;
    case 1:
        return 2;
    default:
        return 0;
    }
}

unsigned int MatchmakingVersionMinor()
{
    switch (LegacyFeatures::eLegacyNetGame)
    {
    case 0:
        return 23;
    case 1:
        return 24;
    default:
        return 0;
    }
}

std::string GetMatchmakingVersionString()
{
    return std::to_string(MatchmakingVersionMajor()) + "." + std::to_string(MatchmakingVersionMinor());
}

bool ValidMatchmakingVersion(unsigned int major, unsigned int minor)
{
    switch (LegacyFeatures::eLegacyNetGame)
    {
    case 0:
        return major > 3 || (major == 3 && minor > 9);
    case 1:
        return major > 1;
    default:
        return false;
    }
}
} // namespace LegacyNet
