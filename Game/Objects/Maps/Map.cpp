#include "Game/Objects/Maps/Map.h"

CMap::~CMap() = default;
