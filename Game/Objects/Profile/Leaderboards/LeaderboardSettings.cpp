#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"

namespace NLeaderboard
{
bool SSettings::ReadFromSKU(const nlohmann::json& object)
{
    return block.Keep(object);
}
} // namespace NLeaderboard
