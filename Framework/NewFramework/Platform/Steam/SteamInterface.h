#pragma once

#include <string>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"

// The Steam client as the game sees it. No Steam client is reachable on this platform.
class CSteamInterface : public CAchievementScoreInterface
{
public:
    CSteamInterface() = default;

    // Whether the Steam client runs; the first answer holds for the whole run.
    static bool IsSteamRunning() { return false; }
    // The signed-in Steam user's data folder; false when no Steam user is available.
    static bool GetUserDataFolder(std::string& folder)
    {
        folder.clear();
        return false;
    }
};
