#pragma once

// The popups' layouts and builders are the objects' own; screens include them from there.
#include "Game/Objects/UI/PopupLayouts.h"
