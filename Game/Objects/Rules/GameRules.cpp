#include "Game/Objects/Rules/GameRules.h"

CGameRules::~CGameRules() = default;
