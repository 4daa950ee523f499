#pragma once

// The menu's popup requests are the objects' own; screens include them from there.
#include "Game/Objects/UI/MenuPopupEvents.h"
