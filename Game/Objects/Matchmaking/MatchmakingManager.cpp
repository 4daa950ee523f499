#include "Game/Objects/Matchmaking/MatchmakingManager.h"

CMatchmakingManager::~CMatchmakingManager() = default;
