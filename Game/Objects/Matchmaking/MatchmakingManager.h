#pragma once

// Finds and sets up live matches; created once real-time networking starts.
class CMatchmakingManager
{
public:
    CMatchmakingManager() = default;
    virtual ~CMatchmakingManager();
    CMatchmakingManager(const CMatchmakingManager&) = delete;
    CMatchmakingManager& operator=(const CMatchmakingManager&) = delete;
};
