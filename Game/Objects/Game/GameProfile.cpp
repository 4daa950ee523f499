#include "Game/Objects/Game/GameProfile.h"

CGameProfile::~CGameProfile() = default;
