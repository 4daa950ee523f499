#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"
#include "Game/Settings/SettingsBlock.h"

class CDisconnectHelper;
class CEventManager;
class CLegacyNetworkQueue;
struct SGameTime;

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

    // Keeps the "matchmaking" block of the server settings; the states read their values from it.
    void ApplyConfiguration(const nlohmann::json& configuration);
    const CSettingsBlock& GetConfiguration() const { return m_configuration; }

    // Advances the current states once a frame.
    virtual void Process(const SGameTime& time);
    // The state the foreground machine is in.
    MatchmakingState::eState GetCurrentState() const { return m_eCurrentState; }
    // The network went away while a match was being found or played.
    virtual void NotifyLostInternetAccess();

    CEventManager* m_pEventManager = nullptr;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    CDisconnectHelper* m_pDisconnectHelper = nullptr;

protected:
    MatchmakingState::eState m_eCurrentState = MatchmakingState::eIdle;
    CSettingsBlock m_configuration;
};
