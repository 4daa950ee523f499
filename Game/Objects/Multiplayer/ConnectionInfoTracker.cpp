#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"

CConnectionInfoTracker::~CConnectionInfoTracker() = default;
