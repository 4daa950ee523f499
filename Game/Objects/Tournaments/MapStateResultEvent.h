#pragma once

// The map-state outcome lives with the other request outcomes.
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
