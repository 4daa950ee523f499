#include "Game/Objects/Matchmaking/MatchmakingManager.h"

CMatchmakingManager::~CMatchmakingManager() = default;

void CMatchmakingManager::ApplyConfiguration(const nlohmann::json& configuration)
{
    m_configuration.Keep(configuration);
}

void CMatchmakingManager::Process(const SGameTime& /*time*/) {}

void CMatchmakingManager::NotifyLostInternetAccess() {}
