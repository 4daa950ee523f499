#include "Game/Managers/GiftingManager.h"

CGiftingManager::~CGiftingManager() = default;
