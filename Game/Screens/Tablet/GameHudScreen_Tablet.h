#pragma once

#include "Game/Screens/Generic/Game/GameHudScreen.h"

// The in-match HUD in the tablet layout. So far only its place in the screen registry.
class CGameHudScreen_Tablet : public CGameHudScreen
{
public:
    explicit CGameHudScreen_Tablet(CGameSystemPointers* pointers);
};
