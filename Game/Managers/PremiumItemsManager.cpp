#include "Game/Managers/PremiumItemsManager.h"

CPremiumItemsManager::~CPremiumItemsManager() = default;

void CPremiumItemsManager::Load() {}
