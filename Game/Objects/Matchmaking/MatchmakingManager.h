#pragma once

class CDisconnectHelper;
class CEventManager;
class CLegacyNetworkQueue;

// Finds and sets up live matches; created once real-time networking starts.
class CMatchmakingManager
{
public:
    CMatchmakingManager() = default;
    virtual ~CMatchmakingManager();
    CMatchmakingManager(const CMatchmakingManager&) = delete;
    CMatchmakingManager& operator=(const CMatchmakingManager&) = delete;

    void SetEventManager(CEventManager* events) { m_pEventManager = events; }
    void SetLegacyNetworkQueue(CLegacyNetworkQueue* queue) { m_pNetworkQueue = queue; }
    void SetDisconnectHelper(CDisconnectHelper* helper) { m_pDisconnectHelper = helper; }

    CEventManager* m_pEventManager = nullptr;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    CDisconnectHelper* m_pDisconnectHelper = nullptr;
};
