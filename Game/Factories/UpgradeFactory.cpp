#include "Game/Factories/UpgradeFactory.h"

#include <utility>

CUpgradeFactory::~CUpgradeFactory() = default;
